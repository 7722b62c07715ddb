/*
 * Shows two daily night rules as switches and time pickers, the speed rule with a percentage as
 * well, and moves them to and from the terminal. GetParam reads both rules and ApplyAnswer puts
 * each into its controls. SetParam goes the other way, through SpeedRule and MovementRule. Byte
 * layouts and limits are left to the rules functions.
 */
#pragma once
// CDlgNightSetup, the night driving page: night speed limit (0xF001) and
// night movement (0xF002), exchanged through the host's extended callback.
#include "plugin/config/libconfig_termsetup/pages/cfg_base.h"
#include "plugin/config/libconfig_termsetup/pages/page_night_rules.h"

class wxChoice;
class wxCommandEvent;
class wxTimePickerCtrl;

class CDlgNightSetup : public CDlgCfgBase {
public:
    explicit CDlgNightSetup(wxWindow* parent);

    int GetParam() override;
    int SetParam() override;

    static constexpr int kPercentEdit = 4184;
    termsetup::NightRule SpeedRule() const;
    termsetup::NightRule MovementRule() const;
    wxChoice* SpeedSwitch() const { return m_speedSwitch; }
    wxChoice* MovementSwitch() const { return m_movementSwitch; }
    wxTimePickerCtrl* Picker(int id) const;

private:
    void ApplyAnswer(const termsetup::NightAnswer& answer, wxChoice* list, wxTimePickerCtrl* start,
                     wxTimePickerCtrl* end);
    void OnPercentChanged(wxCommandEvent& event);

    // The page's child windows, deleted by wxWidgets along with it.
    wxChoice* m_speedSwitch = nullptr;
    wxChoice* m_movementSwitch = nullptr;
    wxTimePickerCtrl* m_speedStart = nullptr;
    wxTimePickerCtrl* m_speedEnd = nullptr;
    wxTimePickerCtrl* m_moveStart = nullptr;
    wxTimePickerCtrl* m_moveEnd = nullptr;
};
