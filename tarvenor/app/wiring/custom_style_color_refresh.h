#pragma once
// The colour page's refreshes done on the running program's windows,
// reached through the main window; a window that is missing is skipped.
#include "tarvenor/shell/settings/custom/custom_style_color_rules.h"

class CMelbrantDlg;

class CStyleColorMainRefresh : public custom_style_color::IRefreshTarget {
public:
    explicit CStyleColorMainRefresh(CMelbrantDlg& main) : m_main(&main) {}
    void RefreshFor(custom_style_color::Refresh what, COLORREF color) override;

private:
    CMelbrantDlg* m_main;
};
