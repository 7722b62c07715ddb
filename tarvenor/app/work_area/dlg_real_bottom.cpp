// The real-time bottom bar.
#include "tarvenor/app/work_area/dlg_real_bottom.h"

#include "base/tick.h"
#include "controls/base/language.h"
#include "controls/skin/global_font.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/ui_manager.h"
#include "platform/tick_clock.h"
#include "tarvenor/devices/status/dev_costs_pages.h"
#include "tarvenor/shell/work_area/work_area_state.h"

#include <wx/dcbuffer.h>
#include <wx/datetime.h>

using real_bottom_rules::Counters;

namespace {

// Filters of the vehicle model for the statistics window and the
// generation-6 count.
constexpr int kClickFilter[3] = {17, 4369, 17};
// The three values go, in this order, to COMMONMGRVEHI_GetAllDevMap; of the result ReadCounters
// uses just the number of vehicles.
constexpr int kOutOfServiceFilter[3] = {17, 273, 256};
constexpr int kDateLineLeft = 27;
constexpr int kTextGap = 5;

std::wstring RealBottomText(int id) { return CLanguage::GetInstance()->GetString(id); }

// Copies the model's array into a vector, so callers own plain data and need not release anything.
// A null array or a count of zero gives an empty vector.
std::vector<long> ModelVehicles(const int (&filter)[3])
{
    long* vehicles = nullptr;
    int count = 0;
    COMMONMGRVEHI_GetAllDevMap(&vehicles, count, filter[0], filter[1], filter[2]);
    std::vector<long> out;
    if (vehicles && count > 0)
        out.assign(vehicles, vehicles + count);
    // Kept apart from the count test: an array handed out together with a count of 0 still has to
    // be given back.
    if (vehicles)
        LIBCOMMON_Release(vehicles);
    return out;
}

} // namespace

CDlgRealBottom::CDlgRealBottom(wxWindow* parent, OpenStatistics open)
    : CMessageWindowT<wxPanel>(parent, kTemplateId, wxDefaultPosition, wxSize(600, 22), wxBORDER_NONE),
      m_open(std::move(open))
{
    // wxAutoBufferedPaintDC in OnPaintBar needs this background style, and it must be set before
    // the first paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_startTick = platform::GetTickCount();
    // Dated back, so that the first reading in OnPaintBar comes kFirstStatsLeadMs sooner than a
    // full period after the start.
    m_lastStatsTick = m_startTick - real_bottom_rules::kFirstStatsLeadMs;
    // Edition 0 paints nothing but the background, so it needs no regular repaint.
    if (!work_area_state::Edition(0))
        SetTimer(kRepaintTimer, real_bottom_rules::kRepaintMs);
    Bind(wxEVT_PAINT, &CDlgRealBottom::OnPaintBar, this);
    Bind(wxEVT_MOTION, &CDlgRealBottom::OnMotionBar, this);
    Bind(wxEVT_LEFT_UP, &CDlgRealBottom::OnLeftUpBar, this);
}

CDlgRealBottom::~CDlgRealBottom()
{
    // The reference is weak and turns null when the window is destroyed elsewhere, which keeps it
    // from being destroyed twice.
    if (m_statistics)
        m_statistics->Destroy();
    DetachMessages();
}

void CDlgRealBottom::OnTimerTick(uint32_t id)
{
    // Just asks for a repaint. Texts and counters are renewed in OnPaintBar, so a bar that is not
    // painted does not query the model.
    if (id == kRepaintTimer)
        Refresh(false);
}

void CDlgRealBottom::ReadCounters()
{
    Counters c;
    COMMONMGRVEHI_GetStaticsInfoEx(c.all, c.online, c.lost, c.diskAlarm, c.fifth, c.sixth);
    // The counters are replaced together after the call, while m_outOfService keeps its last value
    // on servers that are not generation 6.
    m_counters = c;
    if (CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV6())
        m_outOfService = static_cast<int>(ModelVehicles(kOutOfServiceFilter).size());
}

void CDlgRealBottom::OnPaintBar(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxRect client = GetClientRect();
    CStaticObject<CUIManager>::GetInstance()->DrawDlgBottom(dc, client);
    if (work_area_state::Edition(0))
        return;
    using namespace real_bottom_rules;
    dc.SetFont(CStaticObject<CGlobalFont>::GetInstance()->GetNormalFont());
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    // Whole seconds, rounded down: 1999 ms of running time count as 1.
    const uint32_t seconds = (platform::GetTickCount() - m_startTick) / 1000;
    // The second and third texts start empty at each paint. In editions 11 and 3 they stay so,
    // take no room and get no clickable rectangle.
    m_texts = {RunningTime(RealBottomText(39060), seconds), wxString(), wxString()};
    // However often the bar is painted, the model is asked again only after kStatsPeriodMs; paints
    // in between use the stored counters.
    if (IsTimeElapsed(m_lastStatsTick, kStatsPeriodMs)) {
        ReadCounters();
        // Taken after the reading, so a slow query does not shorten the pause before the next one.
        m_lastStatsTick = platform::GetTickCount();
    }
    if (!work_area_state::Edition(11) && !work_area_state::Edition(3)) {
        Labels labels;
        labels.diskAlarm = RealBottomText(39061);
        labels.online = RealBottomText(39065);
        labels.lost = RealBottomText(39063);
        labels.fifth = RealBottomText(20040);
        labels.sixth = RealBottomText(10082);
        labels.outOfService = RealBottomText(10096);
        labels.total = RealBottomText(39066);
        labels.onlineRate = RealBottomText(39062);
        labels.lostRate = RealBottomText(39064);
        Server server;
        server.generation7 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV7();
        server.generation6 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV6();
        server.outOfServiceCount = m_outOfService;
        const bool edition5or9 = work_area_state::Edition(5) || work_area_state::Edition(9);
        m_texts[1] = DiskAlarmText(labels, m_counters);
        m_texts[2] = FleetText(labels, m_counters, server, edition5or9);
    }

    // Measured before anything is drawn, because TextStart needs the sum of the widths to place
    // the first text. The sum leaves out the gaps between the texts.
    std::array<wxSize, 3> sizes;
    int total = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        sizes[i] = m_texts[i].empty() ? wxSize(0, 0) : dc.GetTextExtent(m_texts[i]);
        total += sizes[i].x;
    }
    const bool white = work_area_state::Edition(12) || work_area_state::Edition(18) || work_area_state::Edition(15);
    const wxColour plain = white ? *wxWHITE : wxColour(0, 0, 0);
    if (work_area_state::Edition(12)) {
        const wxDateTime now = wxDateTime::Now();
        std::array<std::wstring, 7> names;
        for (int day = 0; day < 7; ++day)
            names[day] = RealBottomText(kWeekdayFirstText + day);
        // wxDateTime counts months from 0, so January becomes 1 here. Its weekdays start with
        // Sunday as 0, which is the order the names are indexed in.
        const DateTime when{now.GetYear(), now.GetMonth() + 1, now.GetDay(), now.GetWeekDay(),
                            now.GetHour(), now.GetMinute(), now.GetSecond()};
        const wxString line = DateLine(when, names);
        dc.SetTextForeground(*wxWHITE);
        dc.DrawText(line, kDateLineLeft, (client.height - dc.GetTextExtent(line).y) / 2);
    }
    int x = TextStart(total, client.width, client.GetRight());
    const wxColour colours[3] = {plain, wxColour(kDiskRed[0], kDiskRed[1], kDiskRed[2]), plain};
    for (size_t i = 0; i < m_texts.size(); ++i) {
        if (m_texts[i].empty()) {
            // Clears the rectangle of an earlier paint, so the mouse handlers do not find a text
            // that is no longer there. An empty text adds no gap either.
            m_textRects[i] = wxRect();
            continue;
        }
        const int y = (client.height - sizes[i].y) / 2;
        dc.SetTextForeground(colours[i]);
        dc.DrawText(m_texts[i], x, y);
        m_textRects[i] = wxRect(wxPoint(x, y), sizes[i]);
        // A text of width 80 drawn at x 300 puts the next one at 385.
        x += sizes[i].x + kTextGap;
    }
}

void CDlgRealBottom::OnMotionBar(wxMouseEvent& event)
{
    // The same test as in OnLeftUpBar, so the hand cursor appears just where a click opens a page.
    // The running time's rectangle is not passed on and does not react.
    const bool overText = real_bottom_rules::ClickedPage(event.GetPosition(), m_textRects[1], m_textRects[2]).has_value();
    SetCursor(overText ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
    event.Skip();
}

void CDlgRealBottom::OnLeftUpBar(wxMouseEvent& event)
{
    if (const auto page = real_bottom_rules::ClickedPage(event.GetPosition(), m_textRects[1], m_textRects[2]))
        OpenPage(*page);
    event.Skip();
}

void CDlgRealBottom::OpenPage(int page)
{
    // The vehicles are fetched at the click and not taken from the last painted counters, so the
    // window can show a newer state than the bar.
    const std::map<std::string, long> vehicles = dev_costs::VehicleMapOf(ModelVehicles(kClickFilter));
    ++m_statisticsRequests;
    m_lastPage = page;
    const wxString title = RealBottomText(real_bottom_rules::kStatisticsTitleId);
    if (m_open)
        m_open(page, vehicles, title);
    else
        ShowStatisticsWindow(page, vehicles, title);
}

void CDlgRealBottom::ShowCostStatistics(int value, const std::vector<long>& vehicles, const wxString& title)
{
    // Counted like a click on the bar, but it goes straight to the bar's own window even when an
    // OpenStatistics callback was given.
    ++m_statisticsRequests;
    m_lastPage = value;
    ShowStatisticsWindow(value, dev_costs::VehicleMapOf(vehicles), title);
}
