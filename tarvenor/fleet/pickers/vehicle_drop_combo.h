#pragma once
// The picker's drop-down combo: an edit field with a drop button and a list
// of (text, data) entries shown in a popup below it. The edit keeps the
// keyboard while the list is down, so typing goes on filtering; Up and Down
// move through the list, Enter accepts, Esc closes it. What the owner hears
// (as the system's combo notifications): the list is about to drop, the user
// edited the text, the current entry changed, the list closed with an entry,
// the edit lost the focus.
#include <functional>
#include <vector>

#include <wx/panel.h>

class wxTextCtrl;
class wxPopupWindow;

class CVehicleDropCombo : public wxPanel {
public:
    static constexpr int kButtonWidth = 18;
    static constexpr int kRowHeight = 18;
    static constexpr int kVisibleRows = 12;

    CVehicleDropCombo(wxWindow* parent, wxWindowID id);
    ~CVehicleDropCombo() override;

    // Owner notifications.
    std::function<void()> onDropDown;
    std::function<void()> onEditChange;
    std::function<void()> onSelChange;
    std::function<void()> onSelEndOk;
    std::function<void()> onKillFocus;

    void ResetContent();
    int InsertString(int index, const wxString& text, long data);
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    wxString GetLBText(int index) const;
    long GetItemData(int index) const;
    int GetCurSel() const { return m_curSel; }
    void SetCurSel(int index);

    // The edit text; setting it notifies nobody.
    wxString GetEditText() const;
    void SetEditText(const wxString& text);
    void SetCaretToEnd();
    wxTextCtrl* GetEdit() const { return m_edit; }

    void ShowDropDown(bool show);
    bool IsDroppedDown() const;
    // The list's screen rectangle (tests click rows by it).
    wxRect GetDropRowScreenRect(int index) const;
    wxRect GetButtonRect() const;

private:
    class DropList;
    struct Entry {
        wxString text;
        long data = 0;
    };
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnText(wxCommandEvent& event);
    void OnEditKey(wxKeyEvent& event);
    void OnEditKillFocus(wxFocusEvent& event);
    void MoveSelection(int delta);
    void ChooseRow(int row);
    void PlacePopup();
    void Notify(const std::function<void()>& handler);

    wxTextCtrl* m_edit = nullptr;
    wxPopupWindow* m_popup = nullptr;
    DropList* m_list = nullptr;
    std::vector<Entry> m_entries;
    int m_curSel = -1;
    bool m_settingText = false;
};
