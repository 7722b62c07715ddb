/*
 * Gives a dialog's buttons their tooltips by listening to the buttons' own mouse events and
 * feeding them to one shared tooltip. AttachToButtons sets that tooltip up and registers the
 * children, AddTool binds the handlers, and OnToolMouse passes on what arrives through RelayEvent.
 * The bound controls are remembered as weak references, so the destructor can take the handlers
 * off those still alive.
 */
#include "controls/dialogs/tip_smart.h"

#include "controls/skin/cx_button.h"

#include <algorithm>

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/window.h>

namespace {

const wxEventTypeTag<wxMouseEvent> kRelayedMouseEvents[] = {wxEVT_MOTION, wxEVT_LEAVE_WINDOW, wxEVT_LEFT_DOWN,
                                           wxEVT_RIGHT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_MOUSEWHEEL};

} // namespace

CTipSmart::CTipSmart() = default;

CTipSmart::~CTipSmart()
{
    for (const wxWeakRef<wxWindow>& window : m_bound) {
        // The reference turns null once its control is destroyed, and the handlers went with it.
        if (!window)
            continue;
        for (const auto& type : kRelayedMouseEvents)
            window->Unbind(type, &CTipSmart::OnToolMouse, this);
    }
}

bool CTipSmart::IsButtonWindow(const wxWindow* window)
{
    // The language's casts: the toolkit's class information of the button
    // base is that of every control.
    return dynamic_cast<const wxAnyButton*>(window) || dynamic_cast<const wxCheckBox*>(window) ||
           dynamic_cast<const wxRadioButton*>(window) || dynamic_cast<const CCxButton*>(window);
}

void CTipSmart::AttachToButtons(wxWindow* parent)
{
    if (!parent)
        return;
    m_parent = parent;
    m_toolTip.Create(parent, false);
    m_toolTip.SetDefaultDirection(0);
    m_toolTip.SetBehaviour(1);
    for (wxWindow* child : parent->GetChildren()) {
        if (!child->IsTopLevel() && IsButtonWindow(child))
            AddTool(child, child->GetLabel());
    }
}

void CTipSmart::AddTool(wxWindow* control, const wxString& text)
{
    if (!control)
        return;
    // A control added again passes its new text on but keeps its one set of handlers; a second set
    // would relay each event twice.
    const bool bound = std::any_of(m_bound.begin(), m_bound.end(),
                                   [control](const wxWeakRef<wxWindow>& w) { return w.get() == control; });
    m_toolTip.AddTool(control, text);
    if (bound)
        return;
    for (const auto& type : kRelayedMouseEvents)
        control->Bind(type, &CTipSmart::OnToolMouse, this);
    m_bound.emplace_back(control);
}

void CTipSmart::RelayEvent(wxWindow* window, const wxMouseEvent& event)
{
    m_toolTip.RelayEvent(window, event);
}

void CTipSmart::OnToolMouse(wxMouseEvent& event)
{
    RelayEvent(dynamic_cast<wxWindow*>(event.GetEventObject()), event);
    // Without Skip the event would end here and not reach the button's own handling.
    event.Skip();
}
