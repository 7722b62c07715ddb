#pragma once
// The title bar of popup dialogs: a gradient band with the dialog's title
// and an exit button (id 2000) that closes the dialog. Dragging the bar
// drags the dialog.
#include "controls/dialogs/wnd_child_base.h"

class CCxButton;

class CWndPopoTitle : public CWndChildBase {
public:
    enum { kExitButtonId = 2000 };

    CWndPopoTitle(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    void SetBarHeight(int height) { m_barHeight = height; }
    int GetBarHeight() const { return m_barHeight; }
    CCxButton* GetExitButton() const { return m_exit; }

    // Where the title text goes: (10, 4) to (width - 100, 26).
    static wxRect TextRect(const wxSize& client);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnExit(wxCommandEvent& event);

    CCxButton* m_exit = nullptr; // child window, owned by the toolkit
    int m_barHeight = 0;
};
