#pragma once
// The pages each settings host places in its container, made in one place.
#include <functional>
#include <vector>

class wxWindow;

struct SettingsPageEntry {
    wxWindow* page = nullptr; // a child of the parent given; null: the page does not exist
    int templateId = 0;
    int captionTextId = 0;
};
using SettingsPageFactory = std::function<std::vector<SettingsPageEntry>(wxWindow* parent)>;

// The popup host's pages: parameters, video, and map when the real-time
// map is shown.
std::vector<SettingsPageEntry> CreateSystemSetPages(wxWindow* parent);
// The work area's settings page: the same, then alarm linkage, alarm
// shield and oil sensor, each once it exists.
std::vector<SettingsPageEntry> CreateSystemSetupPages(wxWindow* parent);
