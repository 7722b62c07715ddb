#pragma once
// The hot-key control: takes the focus, shows the key combination last
// pressed in it ("Ctrl+R") and keeps it as a virtual key with the hot-key
// control's flags.
#include "tarvenor/shell/menus/dlg_hotkey_set_rules.h"

#include <wx/control.h>

class CHotKeyCtrl : public wxControl {
public:
    CHotKeyCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    void SetHotKey(int32_t key, int32_t flags);
    hot_key_set_rules::ControlValue GetHotKey() const { return m_value; }
    wxString GetShownText() const;

    bool AcceptsFocus() const override { return IsEnabled(); }

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnPaint(wxPaintEvent& event);

    hot_key_set_rules::ControlValue m_value;
};
