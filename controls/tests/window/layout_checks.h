#pragma once
// Checks of a laid-out window: no two shown children overlap, each lies inside
// its parent's client area, and a label, check box or button is at least as
// wide as its text, so that no caption is cut.
#include "controls/skin/cx_button.h"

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

// The caption a control draws and the room it needs beside the text.
inline bool CaptionOf(wxWindow* w, wxString& text, int& extra)
{
    if (auto* button = dynamic_cast<CCxButton*>(w)) {
        text = button->GetButtonText();
        extra = 4;
    } else if (dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w)) {
        text = w->GetLabel();
        extra = 20; // the indicator
    } else if (dynamic_cast<wxButton*>(w)) {
        text = w->GetLabel();
        extra = 4;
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
        extra = 0;
    } else {
        return false;
    }
    return !text.empty();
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
        int extra = 0;
        if (CaptionOf(shown[i], text, extra) && shown[i]->GetTextExtent(text).x + extra > r.width)
            faults << NameOf(shown[i]) << " is " << r.width << " wide for \"" << text.utf8_string() << "\" ("
                   << shown[i]->GetTextExtent(text).x + extra << ")\n";
    }
    if (faults.tellp() == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults.str();
}

} // namespace layout_checks
