#pragma once
// The logo setup window: replaces the login window's background picture
// and sets, moves or removes the logo of the main window's top bar. The top
// bar names itself as the notify window, so that it lets go of the logo
// file while it is replaced and loads the new one afterwards.
#include "controls/dialogs/dlg_popup_base.h"
#include "controls/window/target_registry.h"
#include "tarvenor/shell/dialogs/dlg_logo_setup_rules.h"

#include <functional>
#include <memory>
#include <string>

class CCxTextButton;
class CPicZoomCtrl;
class wxChoice;
class wxTextCtrl;

class CDlgLogoSetup : public CDlgPopupBase {
public:
    enum {
        kTemplateId = 377,
        IDC_CURRENT_PICTURE = 1509,
        IDC_NEW_PICTURE = 1510,
        IDC_BACKGROUND_PATH = 1000,
        IDC_CHOOSE_BACKGROUND = 1004,
        IDC_LOGO_PATH = 1001,
        IDC_CHOOSE_LOGO = 1090,
        IDC_PLACEMENT = 1513,
        IDC_OK = 1014,
        IDC_CANCEL = 1089,
    };
    enum : uint32_t { UM_LOGO_RELOAD = 0x1407, UM_LOGO_RELEASE = 0x1408 };

    // Picks one existing PNG file; empty when the operator cancels.
    using FileChooser = std::function<wxString(wxWindow* parent)>;

    explicit CDlgLogoSetup(wxWindow* parent);
    ~CDlgLogoSetup() override;

    // Before the window runs; kNoTarget sends no notices.
    void SetNotifyWindow(wnd::TargetId window) { m_notify = window; }
    // Tests and automation pick files without the file dialog.
    void SetFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    const logo_setup_rules::CLogoSetupFiles& GetFiles() const { return *m_files; }
    wxTextCtrl* GetBackgroundBox() const { return m_backgroundBox; }
    wxTextCtrl* GetLogoBox() const { return m_logoBox; }
    wxChoice* GetPlacement() const { return m_placement; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ChooseBackground();
    void ChooseLogo();
    void Save();
    void Notify(uint32_t message);
    void ShowText(int textId);
    wxString Choose();

    std::unique_ptr<logo_setup_rules::CLogoSetupFiles> m_files;
    wnd::TargetId m_notify = wnd::kNoTarget;
    FileChooser m_chooser;
    std::string m_chosenBackground;
    CPicZoomCtrl* m_current = nullptr;
    CPicZoomCtrl* m_new = nullptr;
    wxTextCtrl* m_backgroundBox = nullptr;
    wxTextCtrl* m_logoBox = nullptr;
    wxChoice* m_placement = nullptr;
    CCxTextButton* m_buttons[4] = {};
};
