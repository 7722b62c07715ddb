#include "tarvenor/video/cells/pv_title_wnd.h"

#include "controls/skin/colorref.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/ui_manager.h"
#include "tarvenor/video/cells/cell_messages.h"

#include <wx/dcbuffer.h>

CPVTitleWnd::CPVTitleWnd(wxWindow* parent)
    : wxWindow(parent, kChildId, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE), CMessageWindow(this)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CPVTitleWnd::OnPaint, this);
    OnMessage(cells::UM_CELL_TITLE, [this](WPARAM, LPARAM, wnd::MessagePayload& payload) {
        const std::wstring* text = payload.Peek<std::wstring>();
        SetTitleText(text ? *text : std::wstring());
        return LRESULT(0);
    });
}

CPVTitleWnd::~CPVTitleWnd() { DetachMessages(); }

void CPVTitleWnd::SetTitleText(const std::wstring& text)
{
    m_titleText = text;
    Refresh();
}

void CPVTitleWnd::SetInfoText(const std::wstring& text)
{
    m_infoText = text;
    Refresh();
}

void CPVTitleWnd::SetSelected(bool selected)
{
    m_selected = selected;
    Refresh();
}

void CPVTitleWnd::SetFactsSource(std::function<cells::TitleFacts()> source)
{
    m_facts = std::move(source);
    Refresh();
}

void CPVTitleWnd::SetFlowShown(bool shown)
{
    m_flowShown = shown;
    if (shown)
        SetTimer(kFlowTimer, kFlowTimerMs, [this] { Refresh(); });
    else
        KillTimer(kFlowTimer);
    Refresh();
}

void CPVTitleWnd::PaintTo(wxDC& dc)
{
    ++m_repaints;
    cells::TitleFacts facts = m_facts ? m_facts() : cells::TitleFacts();
    facts.flowShown = m_flowShown;
    CStaticObject<CUIManager>::GetInstance()->DrawPVTitleWnd(dc, this, m_selected ? 1 : 0, facts.alarmCell ? 1 : 0);
    if (CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_SHOW_VIWE_TITLE) == 0)
        return;
    const wxSize size = GetClientSize();
    dc.SetFont(GetFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(ToWxColour(cells::TitleTextColour(facts)));
    const wxSize title = dc.GetTextExtent(wxString(m_titleText));
    dc.DrawText(wxString(m_titleText), kTitleLeft, (size.y - title.y) / 2);
    const std::wstring info = cells::CompleteInfoText(m_infoText, facts);
    if (info.empty())
        return;
    const wxSize extent = dc.GetTextExtent(wxString(info));
    dc.DrawText(wxString(info), (size.x - extent.x) / 2, (size.y - extent.y) / 2);
}

void CPVTitleWnd::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}
