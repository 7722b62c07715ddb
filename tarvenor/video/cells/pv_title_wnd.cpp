// The title strip of a video cell.
#include "tarvenor/video/cells/pv_title_wnd.h"

#include "controls/skin/global_font.h"
#include "controls/skin/colorref.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/settings/ui_manager.h"
#include "tarvenor/video/cells/cell_corners.h"
#include "tarvenor/video/cells/pv_cell_env.h"
#include "tarvenor/video/cells/pv_frame_wnd.h"
#include "tarvenor/video/cells/pv_view_wnd.h"

#include <wx/dcbuffer.h>

namespace pv_title_detail {

// Red sits in the low byte of the packed value while wxColour takes red first, so 0x0000FF comes
// out as pure red.
wxColour TitleColourOf(uint32_t bgr)
{
    return wxColour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace pv_title_detail

using pv_title_detail::TitleColourOf;

CPVTitleWnd::CPVTitleWnd(wxWindow* parent, CPVFrameWnd* cell)
    : CMessageWindowT<wxWindow>(parent, kChildId, wxDefaultPosition, wxSize(10, 24),
                                wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      m_cell(cell)
{
    // wxAutoBufferedPaintDC in OnPaint needs this style; the toolkit then erases nothing itself,
    // and OnPaint has to cover the whole strip.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPVTitleWnd::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CPVTitleWnd::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CPVTitleWnd::OnDoubleClick, this);
    Bind(wxEVT_RIGHT_DOWN, &CPVTitleWnd::OnRightDown, this);
}

void CPVTitleWnd::SetTitleText(const std::wstring& text)
{
    if (text == m_titleText)
        return;
    m_titleText = text;
    Refresh(false);
}

void CPVTitleWnd::SetInfoText(const std::wstring& text)
{
    if (text == m_infoText)
        return;
    m_infoText = text;
    Refresh(false);
}

void CPVTitleWnd::SetFlowShown(bool shown)
{
    m_flowShown = shown;
    // A tick does nothing but repaint; the new flow, recording time and count-down come from
    // OnPaint asking the cell for fresh facts. Hiding the flow stops the ticks.
    if (shown)
        SetTimer(kFlowTimer, kFlowTimerMs);
    else
        KillTimer(kFlowTimer);
    Refresh(false);
}

void CPVTitleWnd::OnTimerTick(uint32_t id)
{
    if (id == kFlowTimer)
        Refresh(false);
}

uint32_t CPVTitleWnd::GetTitleColour() const
{
    int vehicleId = 0;
    int channel = 0;
    // Stays empty unless the cell names a channel or has a vehicle. Presence, not length, decides
    // the colour, so a value of 0 seconds still counts as recorded.
    std::optional<unsigned int> recording;
    if (m_cell->GetChannel(&vehicleId, &channel, nullptr) || m_cell->HasVehicle())
        recording = m_cell->GetHost()->RecordingSeconds(vehicleId, channel);
    return cellwnd::TitleTextColour(recording.has_value(), m_cell->IsAlarmCell(), !m_cell->IsActive(),
                                   cellenv::Edition(18, 0));
}

std::wstring CPVTitleWnd::GetShownInfoText() const
{
    if (!m_cell->IsActive())
        return m_infoText;
    cellwnd::InfoFacts facts = m_cell->GetInfoFacts();
    // The flow switch lives in this strip, so it overwrites whatever the cell put in its facts.
    facts.flowShown = m_flowShown;
    return cellwnd::CompleteInfoText(m_infoText, facts,
                                     [](unsigned int seconds) { return FormatSecondEx(seconds, L" s"); });
}

void CPVTitleWnd::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const bool selected = m_cell->IsSelected();
    CUIManager* ui = CStaticObject<CUIManager>::GetInstance();
    // The skin goes down first, then the corners, then the text; in another order the background
    // would cover them.
    ui->DrawPVTitleWnd(dc, this, selected ? 1 : 0, m_cell->IsAlarmCell() ? 1 : 0);
    const wxSize strip = GetClientSize();
    cells::PaintCorners(dc, strip, cells::TitleRoundedRect(strip), ToWxColour(ui->GetDlgPaneViewRGB()));
    if (!cellenv::TitlesShown())
        return;
    dc.SetFont(CGlobalFont::GetInstance()->GetNormalFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxSize size = GetClientSize();
    dc.SetTextForeground(TitleColourOf(GetTitleColour()));
    const wxSize title = dc.GetTextExtent(m_titleText);
    // Six pixels from the left and centred in height: text 14 high in a strip of 24 starts at 5.
    dc.DrawText(m_titleText, 6, (size.y - title.y) / 2);
    if (!m_cell->IsActive())
        return;
    const std::wstring info = GetShownInfoText();
    const wxSize extent = dc.GetTextExtent(info);
    dc.DrawText(info, (size.x - extent.x) / 2, (size.y - extent.y) / 2);
}

void CPVTitleWnd::OnLeftDown(wxMouseEvent& event)
{
    m_cell->OnDIVLBtnDown();
    event.Skip();
}

void CPVTitleWnd::OnDoubleClick(wxMouseEvent&)
{
    m_cell->OnCellDoubleClick();
}

void CPVTitleWnd::OnRightDown(wxMouseEvent&)
{
    // Makes the same call as a left press before the menu opens, so the cell has handled the press
    // by the time its menu shows.
    m_cell->OnDIVLBtnDown();
    m_cell->ShowContextMenu();
}
