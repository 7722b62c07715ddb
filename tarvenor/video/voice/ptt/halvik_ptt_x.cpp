// The push-to-talk control's wrapper.
#include "tarvenor/video/voice/ptt/halvik_ptt_x.h"

#include <wx/gdicmn.h>

// Create makes the hosted control and keeps it in m_control, on which the other methods depend:
// until it succeeds, GetWindow gives null and Invoke does nothing, so callers may invoke without
// checking first.
bool CHalvikPttX::Create(wxWindow* parent, const wxRect& rect, int id)
{
    m_control = control_host::CreateControl(halvik_talk_back_rules::kControlClassId, parent, id, rect);
    if (!m_control)
        return false;
    // Events 1 to 10 carry nothing the window uses.
    m_control->SetEventSink([](int, const control_host::DispatchArgs&) {});
    return true;
}

wxWindow* CHalvikPttX::GetWindow() const
{
    return m_control ? m_control->GetWindow() : nullptr;
}

void CHalvikPttX::Invoke(const halvik_talk_back_rules::Call& call)
{
    if (m_control)
        m_control->Invoke(call.dispatchId, call.arguments);
}
