#pragma once
// An owner-drawn drop-down choice with its own drop window, for in-place
// choices over a cell: created over a screen rectangle, it shows the chosen
// text and a drop arrow; its list opens below it. Two hooks tell a subclass
// how the choice ended: cancel (Esc, focus loss) and complete (Enter, or the
// list closing with a choice).
#include <vector>

#include <wx/control.h>

class CDropListBox;

class CAdvComboBox : public wxControl {
public:
    static constexpr int kItemHeight = 18;

    CAdvComboBox();
    ~CAdvComboBox() override;

    // Creates the window over screenRect (screen coordinates) as a child of parent.
    bool CreateOver(wxWindow* parent, const wxRect& screenRect, wxWindowID id = wxID_ANY);

    int AddString(const wxString& text);
    void SetVisibleItems(int count) { m_visibleItems = count < 1 ? 1 : count; }
    int GetVisibleItems() const { return m_visibleItems; }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // Text of item index; empty outside the list.
    wxString GetLBText(int index) const;
    // The item equal to text (exact, case-sensitive); -1 when none.
    int FindStringExact(int start, const wxString& text) const;
    // -1 for an index outside the list (the selection is cleared).
    int SetCurSel(int index);
    int GetCurSel() const { return m_selection; }

    void ShowDropDown(bool show);
    bool IsDroppedDown() const;
    // The drop window (null until first opened).
    wxWindow* GetDropWindow() const;

    bool AcceptsFocus() const override { return true; }

protected:
    // How the choice ended; the base does nothing.
    virtual void OnComboCancel() {}
    virtual void OnComboComplete() {}
    // Focus moved to newFocus (may be null): the base closes the list and cancels.
    virtual void OnComboKillFocus(wxWindow* newFocus);

    void ChooseFromList(int index);

private:
    friend class CDropListBox;
    void Paint();
    void OnKey(wxKeyEvent& event);

    std::vector<wxString> m_items;
    int m_selection = -1;
    int m_visibleItems = 10;
    CDropListBox* m_drop = nullptr;
};
