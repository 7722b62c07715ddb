#pragma once
// The launcher of the settings windows most operators need: alarm linkage,
// alarm shield, system settings, recording management, the web client and,
// in one edition, the fence alarm list. Built hidden at start; the top bar
// centres and shows it.
#include "controls/dialogs/dlg_popup_base.h"
#include "tarvenor/app/work_area/launcher_rules.h"

#include <array>
#include <functional>

class CCxButton;
class wxStaticText;

class CDlgOtherSet : public CDlgPopupBase {
public:
    enum { kTemplateId = 282 };

    // What each button opens; the windows of later work plug in here. An
    // empty entry is reported in the log and does nothing else.
    using Commands = std::array<std::function<void()>, launcher_rules::kButtonCount>;

    CDlgOtherSet(wxWindow* parent, Commands commands = DefaultCommands());

    // After login and after the customisation tool.
    void ApplyPrivileges();
    CCxButton* GetButton(launcher_rules::Button button) const { return m_buttons[button]; }
    wxStaticText* GetLabel(int id) const;

    // The handlers the top bar's Settings menu shares.
    void RunCommand(launcher_rules::Button button);

    // The program's windows of every entry but the fence alarm, which
    // the main window fills.
    static Commands DefaultCommands();
    // The recording library's management window over the main window: the
    // record button and the top bar's recording settings (32887).
    static void OpenRecordSettings(wxWindow* main);

protected:
    bool OnInitDialog() override;
    void OnSizeHook(int sizeType, int cx, int cy) override;

private:
    void OnButtonClick(wxCommandEvent& event);

    Commands m_commands;
    std::array<CCxButton*, launcher_rules::kButtonCount> m_buttons{};
    wxStaticText* m_labels[3] = {};
};
