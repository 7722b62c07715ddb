#pragma once
// The vertical tab strip of the settings container: one skinned button per
// page (control id 61000 + page index), stacked from the top. A click marks
// its button selected and posts UM_TAB_SELECT to the container. The toolkit
// takes no window ids that high: the buttons get ids of its own, and the
// strip keeps each one's control id.
#include "controls/window/message_window.h"

#include <map>

#include <wx/panel.h>

class CCxLongTextButton;

class CDlgSysCtrlMax : public wnd::CMessageWindowT<wxPanel> {
public:
    explicit CDlgSysCtrlMax(wxWindow* container);

    // Registers page index with its caption; once the strip is initialised
    // the button is made at once below the others.
    void AddTab(int index, int captionTextId);
    // Makes the buttons of the registered tabs and selects index 0.
    void InitTabs();
    // Marks tab index selected and every other not, then posts
    // UM_TAB_SELECT(index) to the container.
    void SelectTab(int index);

    // The client width of the first button; 0 when there is none.
    int GetStripWidth() const;
    CCxLongTextButton* GetTabButton(int index) const;
    // The control id of tab index (61000 + index); 0 when there is none.
    int GetTabId(int index) const;
    int GetTabCount() const { return static_cast<int>(m_captions.size()); }

private:
    void MakeButton(int index, int captionTextId);
    void Restack();
    void OnTabClick(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);

    std::map<int, int> m_captions;                 // page index -> caption text id
    std::map<int, CCxLongTextButton*> m_buttons;   // child windows
    std::map<int, int> m_controlIds;               // toolkit window id -> control id
    bool m_initialised = false;
};
