#pragma once
// CDlgCarSetup, page 3002: the terminal's driving limits, its position
// report strategy and scheme, and its report intervals and distances.
#include "plugin/config/libconfig_termsetup/pages/cfg_base.h"
#include "plugin/config/libconfig_termsetup/pages/page_vehicle_rules.h"

class wxRadioButton;

class CDlgCarSetup : public CDlgCfgBase {
public:
    explicit CDlgCarSetup(wxWindow* parent);

    int GetParam() override;
    int SetParam() override;

    const termsetup::VehicleValues& Values() const { return m_values; }
    wxRadioButton* StrategyButton(int index) const { return m_strategy[index]; }
    wxRadioButton* SchemeButton(int index) const { return m_scheme[index]; }

private:
    // Dialog data exchange: controls into the values, and back.
    void TakeFromControls();
    void ShowValues();
    void OnBalloonEditLeft(wxFocusEvent& event);

    termsetup::VehicleValues m_values;
    wxRadioButton* m_strategy[termsetup::kReportStrategyCount] = {};
    wxRadioButton* m_scheme[termsetup::kReportSchemeCount] = {};
    // Hidden last member of each group: chosen when the group shows no choice.
    wxRadioButton* m_strategyNone = nullptr;
    wxRadioButton* m_schemeNone = nullptr;
};
