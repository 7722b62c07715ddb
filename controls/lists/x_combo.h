#pragma once
// The in-place drop-down choice of a combo cell: tells the list given at
// construction how the choice ended, by the registered messages below.
#include "controls/combos/adv_combo_box.h"
#include "controls/window/registered_message.h"

#include <cstdint>

inline const uint32_t WM_XCOMBOLIST_COMPLETE = wnd::RegisterWindowMessage(L"WM_XCOMBOLIST_COMPLETE");
inline const uint32_t WM_XCOMBOLIST_VK_ESCAPE = wnd::RegisterWindowMessage(L"WM_XCOMBOLIST_VK_ESCAPE");

class CXCombo : public CAdvComboBox {
public:
    // list: the window that hears the choice (a message window); may be null.
    explicit CXCombo(wxWindow* list);

protected:
    // Both send to the list; nothing without one.
    void OnComboCancel() override;
    void OnComboComplete() override;
    // The base (which cancels), then complete unless the focus went to the
    // combo's own drop window: the list hears both on a focus loss.
    void OnComboKillFocus(wxWindow* newFocus) override;

private:
    void SendToList(uint32_t msg);

    wxWindow* m_list;
};
