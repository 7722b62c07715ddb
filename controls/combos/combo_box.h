#pragma once
// The combo box the skinned and history combo boxes build on: a toolkit
// owner-drawn combo (its own drop list, drawn in the same way on every
// platform) with the operations the code calls by their combo-box names.
#include <cstdint>

#include <wx/odcombo.h>

// Creation styles (low bits: kind of combo).
constexpr uint32_t CBS_SIMPLE = 0x0001;
constexpr uint32_t CBS_DROPDOWN = 0x0002;
constexpr uint32_t CBS_DROPDOWNLIST = 0x0003;
constexpr uint32_t CBS_OWNERDRAWFIXED = 0x0010;
constexpr uint32_t CBS_OWNERDRAWVARIABLE = 0x0020;
constexpr uint32_t CBS_AUTOHSCROLL = 0x0040;
constexpr uint32_t CBS_SORT = 0x0100;
constexpr uint32_t CBS_HASSTRINGS = 0x0200;
constexpr int CB_ERR = -1;

class CComboBox : public wxOwnerDrawnComboBox {
public:
    CComboBox() = default;
    // Creates the window: CBS_DROPDOWNLIST makes it a choice without typing,
    // CBS_SORT keeps the items sorted.
    CComboBox(wxWindow* parent, wxWindowID id, const wxRect& rect, uint32_t style = CBS_DROPDOWN);
    virtual bool CreateCombo(wxWindow* parent, wxWindowID id, const wxRect& rect, uint32_t style);

    uint32_t GetComboStyle() const { return m_style; }

    void ResetContent() { Clear(); }
    int AddString(const wxString& text);
    int GetItemCount() const { return static_cast<int>(GetCount()); }
    // Text of item index; empty outside the list.
    wxString GetLBText(int index) const;
    // First item after start (a start of -1 or 0 searches all, wrapping) that
    // begins with text, without regard to case; CB_ERR when none.
    int FindPrefix(int start, const wxString& text) const;
    // The item equal to text without regard to case, the same way.
    int FindStringExact(int start, const wxString& text) const;
    int GetCurSel() const { return GetSelection(); }
    int SetCurSel(int index);
    wxString GetWindowText() const { return GetValue(); }
    void SetWindowText(const wxString& text);

private:
    int Find(int start, const wxString& text, bool exact) const;
    uint32_t m_style = CBS_DROPDOWN;
};
