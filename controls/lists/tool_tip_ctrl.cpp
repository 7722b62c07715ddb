/*
 * Holds a tip text and an on/off state for one window; changing the text shows only after Update,
 * while Activate applies it at once.
 */
#include "controls/lists/tool_tip_ctrl.h"

#include <wx/tooltip.h>
#include <wx/window.h>

CToolTipCtrl::~CToolTipCtrl() = default;

bool CToolTipCtrl::Create(wxWindow* owner)
{
    if (!owner)
        return false;
    m_owner = owner;
    return true;
}

void CToolTipCtrl::Destroy()
{
    if (m_owner)
        m_owner->UnsetToolTip();
    m_owner = nullptr;
}

void CToolTipCtrl::Activate(bool active)
{
    m_active = active;
    Update();
}

void CToolTipCtrl::SetInitialDelay(int ms)
{
    // SetDelay is static in wxWidgets, so the delay applies to the whole program's tooltips.
    wxToolTip::SetDelay(ms);
}

void CToolTipCtrl::UpdateTipText(const wxString& text)
{
    m_text = text;
}

void CToolTipCtrl::Update()
{
    if (!m_owner)
        return;
    if (m_active && !m_text.empty())
        m_owner->SetToolTip(m_text);
    else
        m_owner->UnsetToolTip();
}
