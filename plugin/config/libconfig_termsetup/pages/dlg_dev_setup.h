#pragma once
// Page 3000: the terminal's registration parameters (province, city, plate
// number and colour) and its link parameters (heartbeat, reply time-outs and
// retransmission counts of TCP, UDP and SMS).
#include "plugin/config/libconfig_termsetup/pages/cfg_base.h"
#include "plugin/config/libconfig_termsetup/pages/dev_setup_rules.h"

class wxChoice;

class CDlgDevSetup : public CDlgCfgBase {
public:
    enum { kTemplateId = 1002, kPageId = 3000, kColourListId = 1336 };

    explicit CDlgDevSetup(wxWindow* parent);

    int GetParam() override;
    int SetParam() override;

    const termsetup::DevSetupFields& Fields() const { return m_fields; }

private:
    void LoadTexts();
    void ReadEdits();
    void ShowFields();
    void SelectPlateColour(uint32_t code);
    void OnKillFocusRange(wxFocusEvent& event, int editId);

    wxChoice* m_colours = nullptr;
    termsetup::DevSetupFields m_fields;
};
