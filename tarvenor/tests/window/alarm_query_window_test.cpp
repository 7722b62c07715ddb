// The alarm query window against an in-process platform-sim, driven by real
// clicks: a vehicle's alarms of today page by page, a ticked unhandled row
// handed to the JT808 alarm-handling host, the export into a spreadsheet,
// and a refused query.
#include "base/query_records.h"
#include "controls/base/language.h"
#include "controls/skin/cx_text_button.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/loop_rescue.h"
#include "controls/tests/window/real_input.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "platform/code_page.h"
#include "tarvenor/alarm/query/dlg_alarm_query.h"
#include "tarvenor/devices/params/dlg_db.h"
#include "tarvenor/devices/params/jt808_openers.h"
#include "tarvenor/fleet/res_search/dlg_res_search.h"
#include "tarvenor/shell/export/excel_export.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/loopback_login.h"
#include "tarvenor/tests/xlsx_read_back.h"
#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/query_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/datectrl.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/timectrl.h>
#include <wx/timer.h>

namespace alarm_query_window_test {
namespace {

using window_test::ClickAt;
using window_test::Pump;
using window_test::WaitUntil;

// The zeroed structure ends the name, as only the characters are copied, two bytes each. The name
// must be shorter than szName. An end type of -1 means that no other type ends this one.
_tagAlarmTypeName Type(int start, const char16_t* name)
{
    _tagAlarmTypeName t{};
    t.nStartType = start;
    t.nEndType = -1;
    std::memcpy(t.szName, name, std::char_traits<char16_t>::length(name) * sizeof(char16_t));
    return t;
}

// Closes the JT808 host once it is on the screen with its panel, noting
// its kind and records.
class HostCloser {
public:
    // Must exist before the click that opens the host: the host runs its own event loop, and the
    // timer still fires inside it. Both references are written from the timer, so they have to
    // outlive this object.
    HostCloser(int& kind, std::vector<_tagGPSVehicleAlarm>& records)
    {
        m_timer.Bind(wxEVT_TIMER, [this, &kind, &records](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* host = dynamic_cast<CDlgDB*>(window);
                // Passes over other windows and a host that is not ready yet; the next tick looks
                // again. m_closed keeps a second match from overwriting the result.
                if (!host || !host->IsShownOnScreen() || !host->GetPanelHandle() || m_closed)
                    continue;
                m_closed = true;
                // Kind and records are copied before EndDialog, since the host may be gone once
                // its loop returns.
                kind = host->GetRules().GetKind();
                records = host->GetRules().GetAlarmRecords();
                m_timer.Stop();
                host->EndDialog(wxID_CANCEL);
            }
        });
        m_timer.Start(30);
    }
    // A host that was ended only because the rescue fired does not count as closed.
    bool Closed() const { return m_closed && !m_rescue.Fired(); }

private:
    wxTimer m_timer;
    bool m_closed = false;
    window_test::LoopRescue m_rescue{30000};
};

class AlarmQueryWindowTest : public loopback_login::LoopbackLoginTest {
protected:
    AlarmQueryWindowTest() : LoopbackLoginTest(2) {}

    void SetUp() override
    {
        LoopbackLoginTest::SetUp();
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(std::string(TARVENOR_SOURCE_DIR) + "/dist/Language/english").wstring());
        // The model is loaded from the simulator's own fleet, so vehicle 1 chosen below is one the
        // server can answer for.
        ASSERT_TRUE(fleet_test::LoadModel(sim.GetFleet()));
        // Collects the message texts instead of opening a box, which would hold up the test until
        // someone answered it.
        SetMsgTipResponder([this](const std::wstring& text, const std::wstring&, int) {
            tips.push_back(text);
            return 1;
        });
        frame = new wxFrame(nullptr, wxID_ANY, "alarm query", wxPoint(10, 10), wxSize(200, 100));
        frame->Show();
        CDlgAlarmQuery::Environment env = CDlgAlarmQuery::Environment::Default();
        env.chooseVehicles = [](wxWindow*) { return std::optional<std::vector<int>>(std::vector<int>{1}); };
        env.alarmTypes = [] {
            // The third type carries 7 in its upper 16 bits and 113 in the lower, together 458865.
            // Three types here are why the type list is expected to hold three items.
            return std::vector<_tagAlarmTypeName>{Type(2, u"Overspeed"), Type(11, u"Fatigue"),
                                                  Type(7 * 65536 + 113, u"Custom 7")};
        };
        // No alarm plug-in in the test: the type's own name stands for its text.
        env.rows.pluginTexts = [](const _tagGPSVehicleAlarm& r) {
            return alarm_query::PluginTexts{L"type " + std::to_wstring(r.sAlarmType), L"from the history"};
        };
        env.markHandled = [this](const _tagGPSVehicleAlarm& r) { handled.push_back(alarm_query::AlarmId(r)); };
        // Ten rows a page is the number that the page count, the row counts and the export check
        // below rest on.
        env.pageSize = [] { return 10; };
        // The batch handling the program connects.
        env.handleBatch = [](wxWindow* parent, const std::vector<_tagGPSVehicleAlarm>& records) {
            return jt808_host::RunAlarmHandling(parent, records.data(), static_cast<int>(records.size()));
        };
        // The environment is complete before the dialog is built, as the dialog receives it in its
        // constructor.
        dialog = new CDlgAlarmQuery(frame, env);
        dialog->Show();
        ASSERT_TRUE(WaitUntil([&] { return dialog->IsShownOnScreen(); }, 10000));
        Pump(50);
    }
    void TearDown() override
    {
        // The message responder captures the fixture and the path chooser a local of the test, so
        // both are taken out first.
        SetMsgTipResponder({});
        SetExcelPathChooser({});
        if (dialog)
            dialog->Destroy();
        frame->Destroy();
        Pump(30);
        // The model is cleared only after the windows that show its vehicles are gone.
        fleet_test::ClearModel();
        LoopbackLoginTest::TearDown();
    }

    // Waits until the button is visible and enabled, since a click on a disabled button would be
    // lost without a trace.
    void Click(int id)
    {
        CCxTextButton* button = dialog->GetButton(id);
        ASSERT_TRUE(button);
        ASSERT_TRUE(WaitUntil([&] { return button->IsShownOnScreen() && button->IsEnabled(); }, 10000)) << id;
        ClickAt(button);
    }
    bool QueryEnded(size_t served)
    {
        // served counts all alarm queries since the simulator started, not just the latest. Both
        // conditions are needed: the server may have answered while the dialog is still taking in
        // the rows.
        return WaitUntil([&] { return sim.Queries().Served(kQueryCmdAlarmMore) == served && !dialog->IsQuerying(); },
                         20000);
    }
    std::wstring PageLabel() const
    {
        return dialog->GetLabel(CDlgAlarmQuery::IDC_PAGE_LABEL)->GetLabel().ToStdWstring();
    }
    void ClickRow(int row)
    {
        wxRect rect;
        ASSERT_TRUE(dialog->GetList()->GetItemRect(row, rect, LVIR_LABEL));
        // Forty pixels into the label of the first column, at half the row's height; a click there
        // ticks the row.
        ClickAt(dialog->GetList(), wxPoint(rect.x + 40, rect.y + rect.height / 2));
    }

    wxFrame* frame = nullptr;
    CDlgAlarmQuery* dialog = nullptr;
    std::vector<std::wstring> tips;
    std::vector<std::string> handled;
    int hostKind = 0;
    std::vector<_tagGPSVehicleAlarm> hostRecords;
};

TEST_F(AlarmQueryWindowTest, PagesTickBatchHandlingAndExport)
{
    size_t devices = 0;
    for (const sim::FleetDevice& device : sim.GetFleet().AllDevices())
        devices += device.vehicle == 0;
    ASSERT_GT(devices, 0u);
    const int total = static_cast<int>(24 * devices); // one alarm an hour per device
    // Rounds up: one device gives 24 alarms and (24 + 9) / 10 = 3 pages, two give 48 and 5 pages.
    const int pages = (total + 9) / 10;

    Click(CDlgAlarmQuery::IDC_DEVICE_BUTTON);
    EXPECT_EQ(dialog->GetLabel(CDlgAlarmQuery::IDC_DEVICE_LABEL)->GetLabel().ToStdWstring(),
              CLanguage::GetInstance()->GetString(alarm_query::kTextVehicles) + L":1");
    EXPECT_EQ(PageLabel(), L" 0 / 0");
    EXPECT_FALSE(dialog->GetButton(CDlgAlarmQuery::IDC_NEXT)->IsEnabled());

    Click(CDlgAlarmQuery::IDC_QUERY);
    ASSERT_TRUE(QueryEnded(1));
    EXPECT_EQ(dialog->GetTotal(), total);
    EXPECT_EQ(dialog->GetList()->GetItemCount(), 10);
    EXPECT_EQ(PageLabel(), L" 1 / " + std::to_wstring(pages));
    EXPECT_EQ(dialog->GetTypeItems().size(), 3u) << "all types: one item per known type";
    EXPECT_FALSE(handled.empty()) << "handled records are marked in the store";

    Click(CDlgAlarmQuery::IDC_NEXT);
    // The served count goes up to 2, so turning the page asks the server again.
    ASSERT_TRUE(QueryEnded(2));
    EXPECT_EQ(dialog->GetPageIndex(), 1);
    EXPECT_EQ(PageLabel(), L" 2 / " + std::to_wstring(pages));
    ASSERT_EQ(dialog->GetList()->GetItemCount(), 10);

    // Tick the first unhandled row by a click on its first column.
    const std::vector<_tagGPSVehicleAlarm>& rows = dialog->GetRowRecords();
    // Finds the first unhandled and the first handled row. -1 stays if there is none, and the
    // asserts below then stop the test.
    int open = -1, done = -1;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        if (!alarm_query::IsHandled(rows[static_cast<size_t>(i)]) && open < 0)
            open = i;
        if (alarm_query::IsHandled(rows[static_cast<size_t>(i)]) && done < 0)
            done = i;
    }
    ASSERT_GE(open, 0);
    ASSERT_GE(done, 0);
    EXPECT_EQ(dialog->GetList()->GetItemText(open, alarm_query::kColRowStatus), L"Warning");

    // Only a handled row ticked: nothing to hand on.
    ClickRow(done);
    ASSERT_TRUE(WaitUntil([&] { return dialog->GetList()->IsRowChecked(done); }, 5000));
    Click(CDlgAlarmQuery::IDC_BATCH);
    ASSERT_TRUE(WaitUntil([&] { return !tips.empty(); }, 5000));
    EXPECT_EQ(tips.back(), CLanguage::GetInstance()->GetString(alarm_query::kTextNoneToHandle));

    // The handled row is still ticked, so both kinds are now selected and the batch has to leave
    // one out.
    ClickRow(open);
    ASSERT_TRUE(WaitUntil([&] { return dialog->GetList()->IsRowChecked(open); }, 5000));
    {
        HostCloser closer(hostKind, hostRecords);
        Click(CDlgAlarmQuery::IDC_BATCH);
        ASSERT_TRUE(WaitUntil([&] { return closer.Closed(); }, 20000));
        // Runs the loop on while closer is still alive, so the host can finish closing first.
        Pump(50);
    }
    EXPECT_EQ(hostKind, 11);
    ASSERT_EQ(hostRecords.size(), 1u) << "only the unhandled ticked row";
    EXPECT_EQ(alarm_query::AlarmId(hostRecords[0]), alarm_query::AlarmId(rows[static_cast<size_t>(open)]));
    // The host was cancelled, so the page is not fetched again.
    EXPECT_EQ(sim.Queries().Served(kQueryCmdAlarmMore), 2u) << "nothing handled: no new query";

    // The export writes the shown page into the chosen file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "alarm_query_export.xlsx";
    // A file left from an earlier run would satisfy the wait for its existence below.
    std::filesystem::remove(file);
    // Answers with the path in place of a file dialog.
    SetExcelPathChooser([&](const ExcelPathRequest&) -> std::optional<std::wstring> { return file.wstring(); });
    Click(CDlgAlarmQuery::IDC_EXPORT);
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(file); }, 10000));
    const xlsx_read_back::Sheet sheet = xlsx_read_back::ReadFirstSheet(file.string());
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.cells.at("A1"), platform::WideToUtf8(CLanguage::GetInstance()->GetString(69101)));
    EXPECT_NE(sheet.cells.at("A2").find("(10001"), std::string::npos) << sheet.cells.at("A2");
    // Row 1 is the heading and rows 2 to 11 are the ten alarms, so A11 is filled and A12 is
    // absent. The export holds the shown page, not the whole result.
    EXPECT_TRUE(sheet.cells.count("A11") && !sheet.cells.count("A12")) << "a heading and the ten rows";
}

TEST_F(AlarmQueryWindowTest, ARefusedQueryShowsTheServerErrorAndLeavesTheListEmpty)
{
    sim::QueryScript refused;
    refused.result = 5;
    // Queued before the click, so the next alarm query gets the refusal.
    sim.Queries().QueueScripts(kQueryCmdAlarmMore, {refused});
    tips.clear();
    Click(CDlgAlarmQuery::IDC_QUERY);
    // A refused query counts as served too, so the count is 1 here and must still be 1 at the end.
    ASSERT_TRUE(QueryEnded(1));
    ASSERT_TRUE(WaitUntil([&] { return !tips.empty(); }, 5000));
    EXPECT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips.back(), GETErrorString(5)) << "the server's refusal as its text";
    EXPECT_EQ(dialog->GetList()->GetItemCount(), 0);
    EXPECT_EQ(PageLabel(), L" 0 / 0");
    // After a refusal the button has to be usable again, and the next step clicks it.
    EXPECT_TRUE(dialog->GetButton(CDlgAlarmQuery::IDC_QUERY)->IsEnabled());

    // Begin equal to end is refused before anything is sent.
    dialog->GetTime(CDlgAlarmQuery::IDC_END_TIME)->SetTime(0, 0, 0);
    Click(CDlgAlarmQuery::IDC_QUERY);
    // Reading the last tip is valid because the refusal above left one in the list; the wait ends
    // when the new text follows it.
    ASSERT_TRUE(WaitUntil([&] { return tips.back() == CLanguage::GetInstance()->GetString(alarm_query::kTextBadTimes); },
                          5000));
    EXPECT_EQ(sim.Queries().Served(kQueryCmdAlarmMore), 1u);
}

} // namespace
} // namespace alarm_query_window_test
