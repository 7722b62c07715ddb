#pragma once
// Checks of a laid-out window: no two shown children overlap, each lies inside
// its parent's client area, a label, check box or button is at least as wide
// as its text and a list column as its heading, so that no caption is cut.
#include "controls/lists/x_list_ctrl.h"
#include "controls/skin/cx_text_button.h"
#include "controls/skin/global_font.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/window.h>

namespace layout_checks {

inline std::string NameOf(const wxWindow* w)
{
    std::ostringstream out;
    out << wxString(w->GetClassInfo()->GetClassName()).utf8_string() << " " << w->GetId();
    return out.str();
}

// The caption font of drawn controls (skinned buttons, list headings and cells).
inline const wxFont* DrawnFont(bool bold)
{
    const wxFont& font = bold ? CGlobalFont::GetInstance()->GetBoldFont() : CGlobalFont::GetInstance()->GetNormalFont();
    return font.IsOk() ? &font : nullptr;
}

inline int WidthOf(const wxWindow* w, const wxString& text, const wxFont* font = nullptr)
{
    int width = 0;
    int height = 0;
    w->GetTextExtent(text, &width, &height, nullptr, nullptr, font);
    return width;
}

// The caption a control draws and the width it needs for it.
inline bool CaptionOf(wxWindow* w, wxString& text, int& need)
{
    if (auto* button = dynamic_cast<CCxButton*>(w)) {
        // A text button without a caption of its own draws its label.
        text = button->GetButtonText();
        if (text.Strip(wxString::both).empty() && dynamic_cast<CCxTextButton*>(w))
            text = w->GetLabel();
        need = WidthOf(w, text, DrawnFont(button->m_bBold != 0)) + 4;
    } else if (dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w)) {
        text = w->GetLabel();
        need = WidthOf(w, text) + 20; // the indicator
    } else if (dynamic_cast<wxButton*>(w)) {
        text = w->GetLabel();
        need = WidthOf(w, text) + 4;
    } else if (auto* label = dynamic_cast<wxStaticText*>(w)) {
        // A wrapping label may take several lines: only its longest word must fit.
        text = label->GetLabel();
        if (2 * label->GetSize().y >= 3 * label->GetTextExtent("Ay").y) {
            wxString longest;
            for (const wxString& word : wxSplit(text, ' '))
                if (label->GetTextExtent(word).x > label->GetTextExtent(longest).x)
                    longest = word;
            text = longest;
        }
        need = WidthOf(w, text);
    } else {
        return false;
    }
    return !text.Strip(wxString::both).empty();
}

// Shown columns of a list narrower than their heading, as drawn.
inline void CutHeadings(wxWindow* w, std::ostringstream& faults)
{
    auto* list = dynamic_cast<CXListCtrl*>(w);
    if (!list)
        return;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        LVColumn column;
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        list->GetColumn(c, column);
        const int need = WidthOf(list, column.text, DrawnFont(false)) + 4;
        if (column.cx > 0 && need > column.cx)
            faults << NameOf(w) << " column " << c << " is " << column.cx << " wide for \""
                   << column.text.utf8_string() << "\" (" << need << ")\n";
    }
}

inline ::testing::AssertionResult LaidOutCleanly(wxWindow* parent)
{
    std::vector<wxWindow*> shown;
    for (wxWindow* child : parent->GetChildren())
        if (child->IsShown() && !child->IsTopLevel() && !dynamic_cast<wxStaticBox*>(child))
            shown.push_back(child);
    std::ostringstream faults;
    const wxRect client(parent->GetClientSize());
    for (size_t i = 0; i < shown.size(); ++i) {
        const wxRect r = shown[i]->GetRect();
        if (!client.Contains(r))
            faults << NameOf(shown[i]) << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height
                   << " leaves the client area " << client.width << "x" << client.height << "\n";
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (r.Intersects(shown[j]->GetRect()))
                faults << NameOf(shown[i]) << " overlaps " << NameOf(shown[j]) << "\n";
        wxString text;
        int need = 0;
        if (CaptionOf(shown[i], text, need) && need > r.width)
            faults << NameOf(shown[i]) << " is " << r.width << " wide for \"" << text.utf8_string() << "\" ("
                   << need << ")\n";
        CutHeadings(shown[i], faults);
    }
    if (faults.tellp() == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults.str();
}

// Every shown column of the list as wide as its heading and its rows' texts.
inline ::testing::AssertionResult ColumnsShowWhole(CXListCtrl* list)
{
    std::ostringstream faults;
    CutHeadings(list, faults);
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        const int width = list->GetColumnWidth(c);
        for (int row = 0; width > 0 && row < list->GetItemCount(); ++row) {
            wchar_t cell[512] = {};
            list->GetItemTextV(row, c, cell, 512);
            const int need = WidthOf(list, wxString(cell), DrawnFont(false)) + 4;
            if (need > width)
                faults << "column " << c << " is " << width << " wide for \"" << wxString(cell).utf8_string()
                       << "\" (" << need << ")\n";
        }
    }
    if (faults.tellp() == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults.str();
}

} // namespace layout_checks
