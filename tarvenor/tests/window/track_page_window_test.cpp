// The track page as a real window: its panes placed at 144 DPI (a 367-pixel
// column) and after the layout toggles, the map's drawn area turning the
// search panel on, and vehicle tasks posted to it: reversed times query the
// same range, an unknown device shows text 39621 and queries nothing.
#include "controls/base/language.h"
#include "controls/dialogs/dlg_loading.h"
#include "controls/tests/window/event_pump.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/fleet/areas/dlg_dev_search_fence_multi.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/work_area/dlg_validity_analysis_control.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/track/page/dlg_pane_track_new.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

namespace track_page_window_test {

using window_test::Pump;
using window_test::WaitUntil;

struct QueryCall {
    int vehicleId;
    SYSTEMTIME begin;
    SYSTEMTIME end;
};

std::string Text(const SYSTEMTIME& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return text;
}

class TrackPageWindowTest : public fleet_test::FleetTest {
protected:
    void SetUp() override
    {
        fleet_test::FleetTest::SetUp();
        CLayoutMgr& layout = Layout();
        m_saved[0] = layout.IsShowTrackInfo();
        m_saved[1] = layout.IsShowTrackLostAndFound();
        m_saved[2] = layout.IsShowTrackValidityAnalysis();
        _tagClientFunction functions{};
        functions.bySwitch[4] = 1; // track
        functions.bySwitch[5] = 1; // map
        layout.SetClientFunction(&functions);
        Setting(INI_ID_LOST_AND_FOUND, 1);
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            m_notices.push_back(text);
            return 1;
        });
        m_frame = new wxFrame(nullptr, wxID_ANY, "track page", wxPoint(20, 20), wxSize(1300, 800));
        m_frame->Show();
    }

    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        Pump(20);
        SetMsgTipResponder({});
        CLayoutMgr& layout = Layout();
        if ((layout.IsShowTrackInfo() != 0) != (m_saved[0] != 0))
            layout.SetShowTrackInfo();
        if ((layout.IsShowTrackLostAndFound() != 0) != (m_saved[1] != 0))
            layout.SetShowTrackLostAndFound();
        if ((layout.IsShowTrackValidityAnalysis() != 0) != (m_saved[2] != 0))
            layout.SetShowTrackValidityAnalysis();
        const _tagClientFunction none{};
        layout.SetClientFunction(&none);
        fleet_test::FleetTest::TearDown();
    }

    static CLayoutMgr& Layout() { return *CStaticObject<CLayoutMgr>::GetInstance(); }

    // The page filling the frame; the program's layout inputs at the given DPI.
    CDlgPaneTrackNew* OpenPage(int dpi)
    {
        CDlgPaneTrackNew::Environment env = CDlgPaneTrackNew::DefaultEnvironment();
        env.layoutInputs = [dpi] {
            track_page_rules::Inputs in = CDlgPaneTrackNew::ProgramLayoutInputs();
            in.dpi = dpi;
            return in;
        };
        env.startQuery = [this](CDlgPaneTrackNew&, int vehicleId, const SYSTEMTIME& begin, const SYSTEMTIME& end) {
            m_queries.push_back({vehicleId, begin, end});
            return true;
        };
        auto* page = new CDlgPaneTrackNew(m_frame, std::move(env));
        m_frame->SendSizeEvent();
        EXPECT_TRUE(WaitUntil([&] { return page->IsShownOnScreen() && page->GetClientSize().x > 1000; }));
        return page;
    }

    // The pane's rectangle relative to the page.
    static wxRect RectIn(const wxWindow* page, const wxWindow* pane)
    {
        return wxRect(page->ScreenToClient(pane->GetScreenPosition()), pane->GetSize());
    }

    void PostTask(CDlgPaneTrackNew* page, const std::string& device, uint32_t first, uint32_t second)
    {
        auto task = std::make_unique<TrackVehicleTaskChoice>();
        task->deviceNumber = device;
        task->first = _tagGPSTime(first);
        task->second = _tagGPSTime(second);
        ASSERT_TRUE(wnd::Post(page->GetTargetId(), CDlgPaneTrackNew::UM_TRACK_TASK_QUERY, 0, 0,
                              wnd::MessagePayload::Adopt(std::move(task))));
    }

    wxFrame* m_frame = nullptr;
    int m_saved[3] = {};
    std::vector<std::wstring> m_notices;
    std::vector<QueryCall> m_queries;
};

TEST_F(TrackPageWindowTest, PanesAt144DpiAndAfterTheToggles)
{
    CLayoutMgr& layout = Layout();
    if (!layout.IsShowTrackInfo())
        layout.SetShowTrackInfo();
    if (layout.IsShowTrackLostAndFound())
        layout.SetShowTrackLostAndFound();
    CDlgPaneTrackNew* page = OpenPage(144);
    ASSERT_NE(page->GetPaneMap(), nullptr);
    ASSERT_NE(page->GetSearchPanel(), nullptr);
    ASSERT_NE(page->GetPaneValidity(), nullptr);
    ASSERT_NE(page->GetLoading(), nullptr);
    EXPECT_EQ(page->GetHeader(), nullptr); // edition 18 only
    const wxSize client = page->GetClientSize();
    CDlgPaneMap* map = page->GetPaneMap();
    EXPECT_EQ(page->GetLastLayout().column, 367);
    ASSERT_TRUE(WaitUntil([&] { return map->IsShownOnScreen(); }));
    EXPECT_EQ(RectIn(page, map), wxRect(368, 0, client.x - 1 - 368, static_cast<int>(client.y * 0.618)));
    EXPECT_FALSE(page->GetSearchPanel()->IsShown());
    EXPECT_FALSE(page->GetPaneValidity()->IsShown());
    EXPECT_FALSE(page->GetLoading()->IsShown());

    // Info off: the map over the full height.
    layout.SetShowTrackInfo();
    page->LayoutPanes();
    EXPECT_EQ(RectIn(page, map), wxRect(368, 0, client.x - 1 - 368, client.y));

    // The map reports a drawn area: the lost-and-found toggle goes on and the
    // search panel stands at the right edge, the map left of it.
    ASSERT_EQ(layout.IsShowTrackLostAndFound(), 0);
    wnd::Send(page->GetTargetId(), CDlgPaneTrackNew::UM_TRACK_AREA_SEARCH);
    EXPECT_NE(layout.IsShowTrackLostAndFound(), 0);
    CDlgDevSearchFenceMulti* search = page->GetSearchPanel();
    ASSERT_TRUE(WaitUntil([&] { return search->IsShownOnScreen(); }));
    const wxRect searchRect = RectIn(page, search);
    EXPECT_EQ(searchRect.GetRight(), client.x - 2);
    EXPECT_EQ(searchRect.y, 0);
    EXPECT_EQ(searchRect.height, client.y);
    EXPECT_EQ(RectIn(page, map), wxRect(368, 0, searchRect.x - 368, client.y));

    // Setting 163 off: no search panel even with the toggle on.
    Setting(INI_ID_LOST_AND_FOUND, 0);
    page->LayoutPanes();
    EXPECT_FALSE(search->IsShown());
    EXPECT_EQ(RectIn(page, map), wxRect(368, 0, client.x - 1 - 368, client.y));

    // The loading overlay follows 0x1607.
    ASSERT_TRUE(wnd::Post(page->GetTargetId(), CDlgPaneTrackNew::UM_TRACK_LOADING, 1));
    ASSERT_TRUE(WaitUntil([&] { return page->IsLoadingShown() && page->GetLoading()->IsShown(); }));
    ASSERT_TRUE(wnd::Post(page->GetTargetId(), CDlgPaneTrackNew::UM_TRACK_LOADING, 0));
    ASSERT_TRUE(WaitUntil([&] { return !page->IsLoadingShown() && !page->GetLoading()->IsShown(); }));
}

TEST_F(TrackPageWindowTest, VehicleTasksQueryTheOrderedRangeOrNameTheUnknownDevice)
{
    CDlgPaneTrackNew* page = OpenPage(96);
    const uint32_t early = GpsTimePack(2026, 12, 14, 8, 5, 0);
    const uint32_t late = GpsTimePack(2026, 12, 14, 17, 45, 30);

    // Forward and reversed: the same vehicle and range.
    PostTask(page, DeviceOf(1), early, late);
    PostTask(page, DeviceOf(1), late, early);
    ASSERT_TRUE(WaitUntil([&] { return m_queries.size() == 2; }));
    for (const QueryCall& call : m_queries) {
        EXPECT_EQ(call.vehicleId, VehicleId(1));
        EXPECT_EQ(Text(call.begin), "2026-12-14 08:05:00");
        EXPECT_EQ(Text(call.end), "2026-12-14 17:45:30");
    }
    EXPECT_TRUE(m_notices.empty());

    // A device number no vehicle holds: text 39621, no query.
    PostTask(page, "NO-SUCH-DEVICE", early, late);
    ASSERT_TRUE(WaitUntil([&] { return !m_notices.empty(); }));
    EXPECT_EQ(m_notices.front(), CLanguage::GetInstance()->GetString(CDlgPaneTrackNew::kTextUnknownDevice));
    EXPECT_FALSE(m_notices.front().empty());
    Pump(20);
    EXPECT_EQ(m_queries.size(), 2u);

    // A task list without a popup to show it is freed, nothing else happens.
    ASSERT_TRUE(wnd::Post(page->GetTargetId(), CDlgPaneTrackNew::UM_TRACK_VEHICLE_TASKS, 0, 0,
                          wnd::MessagePayload::Copy(std::vector<uint8_t>(64, 1))));
    Pump(20);
    EXPECT_EQ(m_queries.size(), 2u);
    EXPECT_EQ(m_notices.size(), 1u);
}

} // namespace track_page_window_test
