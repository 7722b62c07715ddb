#include "tarvenor/video/cells/pv_video_wnd.h"

#include "components/libvideodraw/video_draw_target.h"
#include "controls/skin/colorref.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/video/cells/cell_messages.h"
#include "tarvenor/video/cells/view_text_rules.h"

#include <algorithm>

#include <wx/dcbuffer.h>

namespace {

bool VideoWndEdition(int bit) { return CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(bit) != 0; }

} // namespace

CPVVideoWnd::CPVVideoWnd(wxWindow* parent, int index)
    : wxWindow(parent, kChildId, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      CMessageWindow(this), m_index(index), m_target(std::make_unique<CVideoDrawTarget>(this))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPVVideoWnd::OnPaint, this);
    OnMessage(cells::UM_CELL_VIEW_TEXT, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        const std::wstring* text = payload.Peek<std::wstring>();
        SetViewText(text ? *text : std::wstring());
        return LRESULT(0);
    });
}

CPVVideoWnd::~CPVVideoWnd() { DetachMessages(); }

AVDEC_RenderTarget* CPVVideoWnd::GetRenderTarget() const { return m_target.get(); }

bool CPVVideoWnd::HasPicture() const { return m_target->HasPicture(); }

void CPVVideoWnd::SetViewText(const std::wstring& text)
{
    if (text == m_viewText)
        return;
    m_viewText = text;
    Refresh();
}

void CPVVideoWnd::SetCellEmpty(bool empty)
{
    m_cellEmpty = empty;
    if (empty)
        m_target->Clear();
    Refresh();
}

void CPVVideoWnd::SetEmptyPicture(const wxBitmap& picture)
{
    m_emptyPicture = picture;
    Refresh();
}

std::vector<std::wstring> CPVVideoWnd::PaintTo(wxDC& dc)
{
    const wxSize size = GetClientSize();
    if (VideoWndEdition(26) || !m_emptyPicture.IsOk()) {
        const wxColour fill = VideoWndEdition(26) ? ToWxColour(kEmptyColourEdition26) : *wxBLACK;
        dc.SetBrush(wxBrush(fill));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(0, 0, size.x, size.y);
    } else {
        const wxImage scaled = m_emptyPicture.ConvertToImage().Scale(std::max(size.x, 1), std::max(size.y, 1));
        dc.DrawBitmap(wxBitmap(scaled), 0, 0);
    }
    if (m_viewText.empty())
        return {};
    dc.SetFont(GetFont());
    const bool light = VideoWndEdition(25) || VideoWndEdition(26);
    dc.SetTextForeground(ToWxColour(light ? kViewTextColourLight : kViewTextColour));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const cells::TextWidth width = [&dc](const std::wstring& run) { return dc.GetTextExtent(wxString(run)).x; };
    const std::vector<std::wstring> lines = cells::CutViewTextLines(m_viewText, size.x, width);
    const int lineHeight = dc.GetTextExtent(wxString(L"Ag")).y;
    const bool lowerTip = CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_VIDEO_TIP3_4) != 0;
    int top = cells::ViewTextTop(static_cast<int>(lines.size()), lineHeight, size.y, lowerTip);
    for (const std::wstring& line : lines) {
        const int lineWidth = width(line);
        dc.DrawText(wxString(line), (size.x - lineWidth) / 2, top);
        top += lineHeight;
    }
    return lines;
}

void CPVVideoWnd::OnPaint(wxPaintEvent& event)
{
    // A playing cell's picture is the render target's to paint.
    if (!m_cellEmpty && m_target->HasPicture()) {
        event.Skip();
        return;
    }
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}
