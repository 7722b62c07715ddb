#pragma once
// A plain tooltip: one text per tool window, shown in a small pale box just
// under the pointer after the pointer rests on the tool for a moment, and
// hidden when it leaves, presses a button or moves to another tool. The
// owner hands the tools' mouse events to RelayEvent.
#include <vector>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>
#include <wx/weakref.h>

class wxWindow;
class CPlainTipWindow;

class CPlainToolTip : public wxEvtHandler {
public:
    enum { kShowDelayMs = 400 };
    // Where the tip's top-left corner goes, from the pointer (screen).
    static constexpr int kOffsetX = 2;
    static constexpr int kOffsetY = 20;

    CPlainToolTip();
    ~CPlainToolTip() override;
    CPlainToolTip(const CPlainToolTip&) = delete;
    CPlainToolTip& operator=(const CPlainToolTip&) = delete;

    // Ready to show tips over the parent's tools. Balloon shapes are not made.
    bool Create(wxWindow* parent, bool balloon = false);
    bool IsCreated() const { return m_created; }

    // The kit's settings, kept for the owner; tips are plain either way.
    void SetDefaultDirection(int direction) { m_direction = direction; }
    int GetDefaultDirection() const { return m_direction; }
    void SetBehaviour(int behaviour) { m_behaviour = behaviour; }
    int GetBehaviour() const { return m_behaviour; }

    // One tool per window: adding a window again replaces its text.
    void AddTool(wxWindow* window, const wxString& text);
    bool HasTool(const wxWindow* window) const;
    wxString GetToolText(const wxWindow* window) const;
    size_t GetToolCount() const;

    // A mouse event that reached window (a tool or any other window).
    void RelayEvent(wxWindow* window, const wxMouseEvent& event);

    bool IsTipShown() const;
    wxString GetShownText() const;
    wxWindow* GetTipWindow() const;
    void HideTip();

private:
    struct Tool {
        wxWeakRef<wxWindow> window;
        wxString text;
    };
    const Tool* FindTool(const wxWindow* window) const;
    void OnShowTimer(wxTimerEvent& event);
    void ShowTip(const wxString& text, const wxPoint& screenPoint);

    bool m_created = false;
    int m_direction = 0;
    int m_behaviour = 0;
    wxWeakRef<wxWindow> m_parent;
    std::vector<Tool> m_tools;
    wxTimer m_showTimer;
    wxWeakRef<wxWindow> m_pendingTool;
    wxWeakRef<wxWindow> m_shownTool;
    wxWeakRef<CPlainTipWindow> m_tipWindow;
};
