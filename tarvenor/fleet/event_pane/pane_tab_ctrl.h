#pragma once
// The event pane's tab control: a notebook whose tab art paints each tab in
// its own colour, and which passes its pages' list notifications on to the
// pane (the lists are its children, and lists notify their parent).
#include "controls/skin/colorref.h"
#include "controls/window/message_window.h"

#include <functional>
#include <optional>

#include <wx/aui/auibook.h>
#include <wx/aui/tabart.h>

class CPaneTabArt : public wxAuiGenericTabArt {
public:
    // The colour of a tab by its page; none keeps the art's own.
    using ColourOf = std::function<std::optional<COLORREF>(wxWindow* page)>;

    explicit CPaneTabArt(ColourOf colourOf) : m_colourOf(std::move(colourOf)) {}

    wxAuiTabArt* Clone() override { return new CPaneTabArt(m_colourOf); }
    void DrawTab(wxDC& dc, wxWindow* wnd, const wxAuiNotebookPage& page, const wxRect& inRect, int closeButtonState,
                 wxRect* outTabRect, wxRect* outButtonRect, int* xExtent) override;

    // The colour the art gives a tab that has none of its own.
    COLORREF GetNormalColour() const;

private:
    ColourOf m_colourOf;
};

class CPaneTabCtrl : public wnd::CMessageWindowT<wxAuiNotebook> {
public:
    // notifyTarget: where the pages' WM_NOTIFY go.
    CPaneTabCtrl(wxWindow* parent, wxWindowID id, wnd::TargetId notifyTarget);
};
