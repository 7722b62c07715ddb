/*
 * Moves the client-function switches between the layout manager and a grid of check boxes. The
 * constructor builds the controls and loads them once; after that the reload button copies the
 * manager's switches into the boxes, and OK builds a fresh switch structure from the boxes and
 * hands it to the manager. The page keeps no copy of its own, so ticks that were not applied are
 * lost on reload.
 */
#include "tarvenor/shell/settings/custom/dlg_custom_layout.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>

CDlgCustomLayout::CDlgCustomLayout(wxWindow* parent, CLayoutMgr* layout)
    : CDlgChildBase(parent, wxID_ANY), m_layout(layout ? layout : CStaticObject<CLayoutMgr>::GetInstance())
{
    auto* grid = new wxGridSizer(2, wxSize(24, 8));
    // Box k has the window id kFirstBox + k, and the same k selects its caption and its place in
    // Boxes, so the order must agree in all of them.
    for (int k = 0; k < custom_layout::kBoxCount; ++k) {
        m_boxes[k] = new wxCheckBox(this, custom_layout::kFirstBox + k, custom_layout::BoxCaption(k));
        grid->Add(m_boxes[k], 0, wxALIGN_CENTER_VERTICAL);
    }
    m_ok = new wxButton(this, custom_layout::kIdOk, L"保存");
    m_reload = new wxButton(this, custom_layout::kIdReload, L"重新获取");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_ok, 0, wxRIGHT, 8);
    buttons->Add(m_reload, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL, 12);
    column->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizer(column);

    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplySwitches(); });
    m_reload->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { LoadSwitches(); });
    LoadSwitches();
}

// Null for an index outside 0 to kBoxCount - 1.
wxCheckBox* CDlgCustomLayout::GetBox(int k) const { return k >= 0 && k < custom_layout::kBoxCount ? m_boxes[k] : nullptr; }

void CDlgCustomLayout::LoadSwitches()
{
    _tagClientFunction* current = nullptr;
    m_layout->GetClientFunction(&current);
    // With no switches to read, the boxes keep the state they had.
    if (!current)
        return;
    const custom_layout::Boxes boxes = custom_layout::BoxesFromSwitches(*current);
    for (int k = 0; k < custom_layout::kBoxCount; ++k)
        m_boxes[k]->SetValue(boxes[k]);
}

void CDlgCustomLayout::ApplySwitches()
{
    custom_layout::Boxes boxes{};
    for (int k = 0; k < custom_layout::kBoxCount; ++k)
        boxes[k] = m_boxes[k]->GetValue();
    const _tagClientFunction switches = custom_layout::SwitchesFromBoxes(boxes);
    m_layout->SetClientFunction(&switches);
}
