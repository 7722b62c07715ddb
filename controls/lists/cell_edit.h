#pragma once
// The in-place edit of a text cell and the input rule of an editable cell.
// The edit checks the typed value against the rule when it loses the focus,
// keeps the focus and shows an error balloon while the value is wrong, and
// tells its parent (the list, a message window) how editing ended by the
// registered messages below.
#include "controls/window/registered_message.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>

#include <wx/textctrl.h>

class CCellErrorBalloon;

inline const uint32_t WM_XEDIT_KILL_FOCUS = wnd::RegisterWindowMessage(L"WM_XEDIT_KILL_FOCUS");
inline const uint32_t WM_XEDIT_VK_ESCAPE = wnd::RegisterWindowMessage(L"WM_XEDIT_VK_ESCAPE");
inline const uint32_t WM_XEDIT_ERROR = wnd::RegisterWindowMessage(L"WM_XEDIT_ERROR");

// The input rule of an editable cell, as a new cell holds it.
struct CellEditRule {
    // A bound: int for type 1, float for type 2.
    union Bound {
        int32_t n;
        float f;
    };
    static constexpr int kInteger = 1;
    static constexpr int kDecimal = 2;

    int32_t edit = 0;   // a click opens the edit
    int32_t check = 0;  // the text is checked on focus loss
    int32_t limit = 10; // most characters
    int32_t type = kInteger;
    Bound maximum{0};   // inclusive
    Bound minimum{0};   // inclusive
    std::wstring title; // template of the balloon's title
    std::wstring text;  // template of the balloon's text
};

class CXEdit : public wxTextCtrl {
public:
    static constexpr int kControlId = 100;

    // owner: the list; the window is made by Create.
    CXEdit(wxWindow* owner, const wxString& initialText);
    ~CXEdit() override;
    // A hidden, centred child of the list at (120,120)-(180,140) unless told.
    bool CreateEdit(wxWindow* parent, wxWindowID id = kControlId, const wxRect& rect = wxRect(120, 120, 60, 20));

    // Starts editing: the text becomes the text editing began with, is shown
    // all selected, and the edit takes the focus.
    void SetText(const wxString& text);
    void SetRule(const CellEditRule& rule);
    const CellEditRule& GetRule() const { return m_rule; }
    const wxString& GetStartText() const { return m_startText; }

    // The rule's check of a text (true when the rule checks nothing).
    static bool CheckText(const CellEditRule& rule, const wxString& text);
    // "[NAME]" words replaced by GetPlaceholder; unknown words and a "[" without
    // "]" stay as they are.
    static wxString ExpandTemplate(const wxString& pattern, const CellEditRule& rule, const wxString& value);
    static wxString GetPlaceholder(const wxString& word, const CellEditRule& rule, const wxString& value);

    // The balloon of the last failed check (title, text); shown count.
    const wxString& GetBalloonTitle() const { return m_balloonTitle; }
    const wxString& GetBalloonText() const { return m_balloonText; }
    int GetBalloonCount() const { return m_balloonCount; }

    // The edit is left: the rule check and the messages to the parent.
    void OnFocusLost();

    // The balloon window while one was shown; null before.
    wxWindow* GetBalloonWindow() const;

    // Puts the edit over rect (its parent's coordinates): the text field
    // takes rect but for the two bottom rows, where PaintFrame's frame runs.
    void PlaceAt(const wxRect& rect);
    const wxRect& GetPlacedRect() const { return m_placedRect; }
    // The edit's second drawing step, painted by its parent around it while
    // it shows: the placed rectangle, 2 pixels wider on the right, filled
    // with the window colour, and a one-pixel frame in the inactive-caption
    // colour from (left - 1, top - 1) to (right + 2, bottom - 1), exclusive.
    void PaintFrame(wxDC& dc) const;

protected:
    // Shows the error balloon with the expanded templates (a popup below
    // the edit that never takes the focus and hides after 5 s).
    virtual void ShowErrorBalloon();

private:
    void SendToParent(uint32_t msg, WPARAM wParam);
    void OnKeyHook(wxKeyEvent& event);

    wxWindow* m_owner;
    wxString m_initialText;
    wxString m_startText;
    CellEditRule m_rule;
    wxString m_balloonTitle;
    wxString m_balloonText;
    int m_balloonCount = 0;
    CCellErrorBalloon* m_balloon = nullptr;
    wxRect m_placedRect;
};
