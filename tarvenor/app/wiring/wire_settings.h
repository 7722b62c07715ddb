#pragma once
// The settings windows' links, which hold no window: the pages of the floors
// above in the work area's settings page, and what the settings pages and
// the customisation tool reach outside their floor (the main window above a
// page, the map-object list). They are installed while any holder lives:
// ConnectSettings makes one for each main window, and a settings window
// made without a main window (a test's) can have its own.
namespace wiring {

class CSettingsLinks {
public:
    CSettingsLinks();
    ~CSettingsLinks();
    CSettingsLinks(const CSettingsLinks&) = delete;
    CSettingsLinks& operator=(const CSettingsLinks&) = delete;
};

} // namespace wiring
