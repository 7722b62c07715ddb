#pragma once
// The page plug-in pane: hosts the page of one page plug-in. It tells the
// plug-in its start address, lets it make its window inside the pane, keeps
// that window sized to the pane, passes key messages and data to it, and
// reloads the device lists when the plug-in reports changed device data.
//
// The plug-in is not owned (the page plug-in list keeps it until program
// end). A plug-in tells the pane a message by queueing a wxThreadEvent to it
// (page_plugin_api.h); only 0x501 and 0x502 are taken.
#include "controls/window/message_window.h"
#include "libdeskbase/model/mapobj/map_records.h"
#include "tarvenor/shell/work_area/report_pane_rules.h"

#include <wx/panel.h>

#include <functional>
#include <optional>

class CPluginReportEntity;
class wxKeyEvent;
class wxStaticText;
class wxThreadEvent;

class CDlgPaneReport : public wnd::CMessageWindowT<wxPanel> {
public:
    enum { kTemplateId = 352, IDC_PLACEHOLDER = 1456 };
    enum : uint32_t { WM_PLUGIN_NOTICE = 0x501, WM_PLUGIN_DEVICES_CHANGED = 0x502 };

    // What the pane reads from and does to the rest of the program; tests
    // replace parts of it.
    struct Environment {
        std::function<report_pane_rules::StartAddress()> startAddress;
        // The operator's map configuration once it has been loaded.
        std::function<std::optional<_tagUserMapConfig>()> mapConfig;
        // The plug-in changed device data (0x502 with a code other than -2).
        std::function<void(intptr_t code)> devicesChanged;
    };
    static Environment DefaultEnvironment();

    explicit CDlgPaneReport(wxWindow* parent, wxWindowID id = kTemplateId, Environment environment = DefaultEnvironment());
    ~CDlgPaneReport() override;

    // Open and, when it succeeds, Resize.
    void Attach(CPluginReportEntity* plugin);
    // Stores the plug-in; 0 without one. Otherwise CP_Initialize, CP_SetURL
    // with the start address, CP_OpenHandle with the pane, and the map
    // configuration when it has been loaded; 1.
    int Open(CPluginReportEntity* plugin);
    // Keeps the placeholder over the client area and tells the plug-in's
    // window to follow (once it has one).
    void Resize();
    // An alarm record to the plug-in (0x2000001 with value).
    void SendToPlugin(void* data, int value);

    CPluginReportEntity* GetPlugin() const { return m_pPlugin; }
    void* GetPluginWindow() const { return m_hPluginWnd; }
    wxWindow* GetPlaceholder() const;

private:
    void OnCharHook(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void PassKey(wxKeyEvent& event, bool down);
    void OnPluginEvent(wxThreadEvent& event);
    void OnSizePane(wxSizeEvent& event);
    void OnPaintPane(wxPaintEvent& event);

    Environment m_environment;
    wxStaticText* m_placeholder = nullptr;
    CPluginReportEntity* m_pPlugin = nullptr;
    // The plug-in's window as CP_OpenHandle gave it; null until opened.
    void* m_hPluginWnd = nullptr;
    // The record whose address the plug-in got with 0x1000001.
    _tagUserMapConfig m_mapConfig{};
};
