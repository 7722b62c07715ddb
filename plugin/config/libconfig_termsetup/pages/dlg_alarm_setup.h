#pragma once
// Page 3004: the terminal's alarm switch words and the electronic fence
// radius; the collision and rollover parameters are read into hidden fields
// and never written.
#include "plugin/config/libconfig_termsetup/pages/alarm_setup_rules.h"
#include "plugin/config/libconfig_termsetup/pages/cfg_base.h"

class CDlgAlarmSetup : public CDlgCfgBase {
public:
    enum { kTemplateId = 1012, kPageId = 3004 };

    explicit CDlgAlarmSetup(wxWindow* parent);

    int GetParam() override;
    int SetParam() override;

    const termsetup::AlarmSetupFields& Fields() const { return m_fields; }

private:
    void ReadEdits();
    void ShowFields();
    void OnKillFocusFenceRadius(wxFocusEvent& event);

    termsetup::AlarmSetupFields m_fields;
};
