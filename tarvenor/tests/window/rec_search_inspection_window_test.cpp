// The inspection of the record search's condition pane as a real window: a
// real click starts a cycle over three vehicles chosen in the chooser; each
// is searched once in the chooser's order, its files carry its IDNO, the
// label counts 1 / 3, 2 / 3 and 3 / 3, the pause between vehicles runs on
// the manual clock, and the cycle ends after the third with the index back
// at 0. The searches are stand-ins that finish at once.
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/real_input.h"
#include "controls/window/messaging.h"
#include "libdeskbase/settings/setting_table.h"
#include "platform/code_page.h"
#include "platform/tick_clock.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/video/records/search_page/dlg_rec_search.h"
#include "testsupport/fleet_block.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace rec_search_inspection_window_test {

using window_test::Pump;
using window_test::WaitUntil;

// A search that lists one file and finishes, as posts from a library would.
class FinishingSearch : public IRecSearch {
public:
    FinishingSearch(wnd::TargetId notify, uint32_t state, uint32_t file, std::vector<std::string>& log)
        : m_notify(notify), m_state(state), m_file(file), m_log(log)
    {
    }
    int Start(const RecSearchRequest& request) override
    {
        m_log.push_back(platform::WideToUtf8(request.deviceIdno));
        const wxDateTime today = wxDateTime::Today();
        _tagGPSFile found{};
        std::strcpy(found.szFile, "/rec/x.264");
        found.iYear = today.GetYear();
        found.iMonth = static_cast<int>(today.GetMonth()) + 1;
        found.iDay = today.GetDay();
        found.iBegin = 100;
        found.iEnd = 200;
        found.iLocation = 1;
        wnd::Post(m_notify, m_file, 0, 0, wnd::MessagePayload::Copy(found));
        wnd::Post(m_notify, m_state, 3, 0);
        return 0;
    }
    int Stop() override { return 0; }

private:
    wnd::TargetId m_notify;
    uint32_t m_state;
    uint32_t m_file;
    std::vector<std::string>& m_log;
};

class RecSearchInspectionWindowTest : public ::testing::Test {
protected:

    void SetUp() override
    {
        // A sixth-generation server: vehicles are searched by their numbers.
        CStaticObject<CSvrVer>::GetInstance()->SetSvrVer(0);
        ASSERT_TRUE(test_fleet::LoadNumbered({{1, "Bus 1"}, {2, "Bus 2"}, {3, "Bus 3"}}, 1000));
        m_frame = new wxFrame(nullptr, wxID_ANY, "inspection", wxPoint(10, 10), wxSize(900, 700));
    }
    void TearDown() override
    {
        m_frame->Destroy();
        Pump(50);
        test_fleet::Clear();
    }

    wxFrame* m_frame = nullptr;
};

TEST_F(RecSearchInspectionWindowTest, ThreeVehiclesAreSearchedOnceEachInTheChoosersOrder)
{
    platform::ScopedManualTicks clock(5000);
    std::vector<std::string> searched;
    int chooserRuns = 0;
    CDlgRecSearch::Environment env = CDlgRecSearch::DefaultEnvironment();
    env.ownWindows = false;
    env.leftWidth = [] { return 280; };
    env.condition.setting = [](int id) {
        return id == INI_ID_INSPECTION ? 1 : id == INI_ID_INSPECTION_TIME ? 10 : 0;
    };
    env.condition.writeSetting = [](int, int) {};
    env.condition.message = [](const std::wstring&, bool) { return true; };
    env.condition.chooser = [&](CDlgRecSearchCondition::ChooserMode mode,
                                CDlgRecSearchCondition::ChooserResult& result) {
        ++chooserRuns;
        EXPECT_EQ(mode, CDlgRecSearchCondition::ChooserMode::Inspection);
        result.vehicles = {3, 1, 2};
        return true;
    };
    env.condition.searches = [&](int, int, wnd::TargetId notify, uint32_t state, uint32_t file) {
        return std::make_unique<FinishingSearch>(notify, state, file, searched);
    };
    auto* page = new CDlgRecSearch(m_frame, env);
    page->SetSize(m_frame->GetClientSize());
    m_frame->Show();
    ASSERT_TRUE(WaitUntil([&] { return m_frame->IsShownOnScreen(); }, 5000));
    Pump(100);
    CDlgRecSearchCondition* condition = page->GetCondition();
    ASSERT_TRUE(condition->GetInspectionCheck()->GetValue());

    std::vector<std::wstring> labels;
    std::vector<std::string> rowDevices;
    window_test::ClickAt(condition->GetSearchButton());
    for (int vehicle = 0; vehicle < 3; ++vehicle) {
        // The vehicle's search has run and its pause begun (or the cycle ended).
        ASSERT_TRUE(WaitUntil([&] { return searched.size() == static_cast<size_t>(vehicle + 1) &&
                                           !condition->IsSearching(); }, 10000));
        ASSERT_TRUE(WaitUntil([&] { return page->GetInfo()->GetRowCount() == 1; }, 5000));
        rowDevices.push_back(page->GetInfo()->GetRow(0).file.szDevIDNO);
        labels.push_back(condition->GetInspectionLabel()->GetLabel().ToStdWstring());
        if (vehicle < 2) {
            EXPECT_TRUE(condition->IsInspectionRunning());
            Pump(700);
            EXPECT_EQ(searched.size(), static_cast<size_t>(vehicle + 1)) << "the pause holds the next search";
            clock.Advance(10000);
        }
    }
    EXPECT_EQ(chooserRuns, 1);
    EXPECT_EQ(searched, (std::vector<std::string>{"V3", "V1", "V2"}));
    EXPECT_EQ(rowDevices, searched) << "found files carry the IDNO of the vehicle searched";
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_NE(labels[0].find(L"Bus 1 (2 / 3)"), std::wstring::npos) << "waiting for the second";
    EXPECT_NE(labels[1].find(L"Bus 2 (3 / 3)"), std::wstring::npos) << "waiting for the third";
    ASSERT_TRUE(WaitUntil([&] { return !condition->IsInspectionRunning(); }, 5000));
    EXPECT_EQ(condition->Inspection().Index(), 0);
    EXPECT_TRUE(condition->GetSearchButton()->IsEnabled());
}

} // namespace rec_search_inspection_window_test
