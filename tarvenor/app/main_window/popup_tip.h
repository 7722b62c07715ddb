#pragma once
// The notification popup of the main window: a small frame of our own with
// a title, the text and a close button, shown for some seconds and then
// deleted; placed near the cursor or at the bottom right of the display.
#include <wx/frame.h>
#include <wx/timer.h>

#include <string>

class wxStaticText;

class CPopupTip : public wxFrame {
public:
    // Shown at once; deletes itself after seconds or on its close button.
    CPopupTip(wxWindow* owner, const std::wstring& text, const std::wstring& title, bool nearCursor, int seconds);

    wxStaticText* GetTitleItem() const { return m_title; }
    wxStaticText* GetTextItem() const { return m_text; }
    wxWindow* GetCloseButton() const { return m_close; }

private:
    void OnTimer(wxTimerEvent& event);

    wxStaticText* m_title = nullptr;
    wxStaticText* m_text = nullptr;
    wxWindow* m_close = nullptr;
    wxTimer m_timer;
};
