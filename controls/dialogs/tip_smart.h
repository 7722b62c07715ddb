#pragma once
// Tooltips for the buttons of a dialog: one plain tooltip (plain_tooltip.h)
// made for the parent, a tool per button with the button's text at the time
// of attaching.
#include "controls/dialogs/plain_tooltip.h"

#include <vector>

#include <wx/weakref.h>

class wxMouseEvent;
class wxWindow;

class CTipSmart {
public:
    CTipSmart();
    virtual ~CTipSmart();
    CTipSmart(const CTipSmart&) = delete;
    CTipSmart& operator=(const CTipSmart&) = delete;

    // Creates the tooltip for parent (direction 0, behaviour 1) and adds a
    // tool for every direct child that is a button (push, check, radio,
    // toggle or skinned button), in the order of the children, with the
    // button's current text.
    void AttachToButtons(wxWindow* parent);
    // One tool; its mouse events reach the tooltip from now on.
    void AddTool(wxWindow* control, const wxString& text);
    // Hands a mouse event of window to the tooltip (nothing shows before
    // AttachToButtons).
    void RelayEvent(wxWindow* window, const wxMouseEvent& event);

    // Whether a window counts as a button for AttachToButtons.
    static bool IsButtonWindow(const wxWindow* window);

    CPlainToolTip& GetToolTip() { return m_toolTip; }
    const CPlainToolTip& GetToolTip() const { return m_toolTip; }

private:
    void OnToolMouse(wxMouseEvent& event);

    CPlainToolTip m_toolTip;
    wxWeakRef<wxWindow> m_parent;
    std::vector<wxWeakRef<wxWindow>> m_bound;
};
