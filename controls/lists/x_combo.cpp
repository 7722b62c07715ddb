// The in-place choice's messages to its list.
#include "controls/lists/x_combo.h"

#include "controls/window/message_window.h"
#include "controls/window/messaging.h"

CXCombo::CXCombo(wxWindow* list) : m_list(list)
{
}

void CXCombo::SendToList(uint32_t msg)
{
    if (m_list)
        wnd::Send(wnd::TargetOf(m_list), msg, 0, 0);
}

void CXCombo::OnComboCancel()
{
    SendToList(WM_XCOMBOLIST_VK_ESCAPE);
}

void CXCombo::OnComboComplete()
{
    SendToList(WM_XCOMBOLIST_COMPLETE);
}

void CXCombo::OnComboKillFocus(wxWindow* newFocus)
{
    CAdvComboBox::OnComboKillFocus(newFocus);
    // A null newFocus counts as leaving the combo. Without the explicit null test it would compare
    // equal to a null drop window, and the completion would not be sent.
    if (!newFocus || newFocus != GetDropWindow())
        SendToList(WM_XCOMBOLIST_COMPLETE);
}
