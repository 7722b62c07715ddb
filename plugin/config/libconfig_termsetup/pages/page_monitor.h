#pragma once
// CDlgMonitorSetup, page 3001: telephone answering and call limits, the
// camera image values and the terminal's related telephone numbers.
#include "plugin/config/libconfig_termsetup/pages/cfg_base.h"
#include "plugin/config/libconfig_termsetup/pages/page_monitor_rules.h"

class wxChoice;
class wxRadioButton;

class CDlgMonitorSetup : public CDlgCfgBase {
public:
    explicit CDlgMonitorSetup(wxWindow* parent);

    int GetParam() override;
    int SetParam() override;

    // Sets the radio buttons from a strategy value and keeps the value.
    void ShowAnswerStrategy(uint32_t value);

    const termsetup::MonitorValues& Values() const { return m_values; }
    wxChoice* QualityList() const { return m_quality; }
    wxRadioButton* AutoAnswerButton() const { return m_autoAnswer; }
    wxRadioButton* AccAnswerButton() const { return m_accAnswer; }

private:
    void TakeFromControls();
    void ShowTexts();
    void OnBalloonEditLeft(wxFocusEvent& event);

    termsetup::MonitorValues m_values;
    wxChoice* m_quality = nullptr;
    wxRadioButton* m_autoAnswer = nullptr;
    wxRadioButton* m_accAnswer = nullptr;
    wxRadioButton* m_noAnswer = nullptr; // hidden: chosen while neither shows
};
