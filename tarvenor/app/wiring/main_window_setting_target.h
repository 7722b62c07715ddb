#pragma once
// The effects of a changed setting carried out on the main window's panes
// and bars, where they exist.
#include "tarvenor/shell/settings/custom/apply_changed_setting.h"

#include <vector>

class CDlgPaneCam;
class CDlgPaneView;
class CMelbrantDlg;
class wxWindow;

class CMainWindowSettingTarget : public changed_setting::ITarget {
public:
    explicit CMainWindowSettingTarget(CMelbrantDlg* main) : m_main(main) {}
    bool Apply(changed_setting::Effect effect) override;

    // The main window above window (its top-level window's owner chain), or null.
    static CMelbrantDlg* MainWindowOf(wxWindow* window);
    // Setting 144: the camera pane's status page counts its rows again;
    // false without that page.
    static bool RefreshDevStatusRows(CDlgPaneCam* cam);
    // Every video page the main window holds: the preview's pages, the
    // record playback page's and the polling window's.
    static std::vector<CDlgPaneView*> VideoPagesOf(wxWindow* main);

private:
    CMelbrantDlg* m_main;
};
