#pragma once
// The pages each settings host places in its container, made in one place.
// The work area's host also holds pages of the floors above; the root gives
// their makers by kind.
#include <functional>
#include <vector>

class wxWindow;

struct SettingsPageEntry {
    wxWindow* page = nullptr; // a child of the parent given; null: the page does not exist
    int templateId = 0;
    int captionTextId = 0;
};
using SettingsPageFactory = std::function<std::vector<SettingsPageEntry>(wxWindow* parent)>;

// The pages of the floors above, in the order the work area's host lists them.
enum class SettingsPageKind { AlarmLinkage, AlarmShield, OilSensor };

struct SettingsPageMaker {
    // Makes the page as a child of parent; null when it cannot.
    std::function<wxWindow*(wxWindow* parent)> make;
    // Starts the page's download (the oil page, when first selected); empty
    // for a page that has none.
    std::function<void(wxWindow* page)> startQuery;
};
// Installs the maker of a kind; an empty maker takes it away. A kind
// without a maker is missing from the host, as a page that cannot be made.
void SetSettingsPageMaker(SettingsPageKind kind, SettingsPageMaker maker);
// Runs the kind's startQuery on page, when it has one.
void StartSettingsPageQuery(SettingsPageKind kind, wxWindow* page);

// The popup host's pages: parameters, video, and map when the real-time
// map is shown.
std::vector<SettingsPageEntry> CreateSystemSetPages(wxWindow* parent);
// The work area's settings page: the same, then alarm linkage, alarm
// shield and oil sensor, each from the maker the root installed.
std::vector<SettingsPageEntry> CreateSystemSetupPages(wxWindow* parent);
