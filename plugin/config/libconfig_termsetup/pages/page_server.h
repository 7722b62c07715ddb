#pragma once
// CDlgServerSetup, page 3003: how the terminal reaches its platform: dial-up
// access of the main and the backup server, their addresses and the ports.
#include "plugin/config/libconfig_termsetup/pages/cfg_base.h"
#include "plugin/config/libconfig_termsetup/pages/page_server_rules.h"

#include <cstdint>

class CEditCheck;

// Posted by the page's ASCII-only edits when they refused input (wParam 0,
// lParam the edit).
inline constexpr uint32_t UM_CFG_INPUT_REFUSED = 0x3401;

class CDlgServerSetup : public CDlgCfgBase {
public:
    explicit CDlgServerSetup(wxWindow* parent);

    int GetParam() override;
    int SetParam() override;

    const termsetup::ServerValues& Values() const { return m_values; }
    CEditCheck* TextEdit(termsetup::ServerField field) const;

private:
    void TakeFromControls();
    void ShowTexts();
    void OnPortLeft(wxFocusEvent& event);

    termsetup::ServerValues m_values;
    CEditCheck* m_textEdits[termsetup::kSrvFieldCount] = {};
};
