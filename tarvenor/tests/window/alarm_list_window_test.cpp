// The event pane's alarm list as a real window: the status list in owner-data
// mode fed by the alarm store (the real alarm plug-in's texts), both store
// forms, its click and its row menu by real mouse events, and screenshots.
#include "controls/base/language.h"
#include "controls/gallery/gallery_shots.h"
#include "controls/lists/x_list_ctrl.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/window/message_window.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/alarm/classes/alarm_classify_manager.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"
#include "tarvenor/tests/alarm_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

namespace alarm_list_window_test {

using namespace alarm_test_support;
using window_test::Pump;
using window_test::WaitUntil;
using ListParent = wnd::CMessageWindowT<wxPanel>;

// Overrides only the selection link, so a test can read which vehicle ids the store asked to
// select, in call order.
struct SelectionLinks : CNoAlarmStoreLinks {
    std::vector<int> selected;
    void SelectVehicle(int vehicleId) override { selected.push_back(vehicleId); }
};

// The frame, panel and list stay alive for one test, and the panel plays the event pane: list
// notifications go from it into the store, and the store's menu commands come back to it. Tests
// pick a generation, call InitAlarmList, then Fill, in that order.
class AlarmListWindowTest : public AlarmSettingsFixture {
protected:
    void SetUp() override
    {
        AlarmSettingsFixture::SetUp();
        CLanguage::GetInstance()->SetLanguageFile(
            std::filesystem::path(std::string(TARVENOR_SOURCE_DIR) + "/dist/Language/english").wstring());
        Settings().WriteIniInt(INI_ID_IS_SHOW_PLATE, 0);
        m_plugins.LoadFrom(platform::Utf8ToWide(REAL_ALARM_PLUGIN_ROOT), L"english",
                           platform::Utf8ToWide(m_actions.Path() + "/"));
        // Exactly one plug-in must load, because the type names and the pairing checked below come
        // from it.
        ASSERT_EQ(m_plugins.GetPluginNames().size(), 1u);
        ASSERT_TRUE(LoadFleet({1, 2, 3}, {2}));
        m_store.SetLinks(&m_links);

        m_frame = new wxFrame(nullptr, wxID_ANY, "alarms", wxPoint(30, 30), wxSize(1000, 300));
        m_parent = new ListParent(m_frame, wxID_ANY);
        // With LVS_OWNERDATA the list keeps no cell text. It asks the parent for each cell through
        // LVN_GETDISPINFOW, so the handler below has to be in place before rows are drawn or read.
        m_list = new CXListCtrl(m_parent, wxID_ANY, wxPoint(0, 0), wxSize(980, 260), LVS_REPORT | LVS_OWNERDATA);
        // The event pane's part: cell requests, clicks, the menu, its commands.
        m_parent->OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM l, wnd::MessagePayload&) {
            // Both structures begin with an NMHDR, so the same pointer can be read either way. The
            // code decides which view is valid, and iItem is used only in the two click branches.
            auto* hdr = reinterpret_cast<NMHDR*>(l);
            auto* nm = reinterpret_cast<NMListView*>(l);
            if (hdr->code == LVN_GETDISPINFOW)
                m_store.GetAlarmText(&reinterpret_cast<NMLVDispInfo*>(l)->item);
            else if (hdr->code == NM_CLICK)
                m_store.LocateAlarm(nm->iItem);
            else if (hdr->code == NM_RCLICK)
                m_store.ShowAlarmMenu(nm->iItem, m_parent);
            return LRESULT(0);
        });
        // Keeps the command ids the menu sends to the panel, which is the window handed to
        // ShowAlarmMenu above.
        m_parent->OnMessage(mainmsg::WM_COMMAND, [this](WPARAM id, LPARAM, wnd::MessagePayload&) {
            m_commands.push_back(static_cast<int>(id));
            return LRESULT(0);
        });
        m_frame->Show();
        // The simulated mouse acts on whatever window lies under the pointer, so the frame has to
        // be on top before a test clicks.
        m_frame->Raise();
        Pump(50);
    }
    void TearDown() override
    {
        // The responder set by RightClickMenu captures that method's locals by reference, so it
        // must not stay installed after the test.
        SetPopupMenuResponder({});
        // Destroying the frame takes the panel and list with it. A shown frame is deleted later
        // from the event loop, so the pump comes before the plug-ins are unloaded: no cell can
        // then ask for a text whose plug-in is gone.
        m_frame->Destroy();
        Pump(20);
        m_plugins.UnloadAll();
        AlarmSettingsFixture::TearDown();
    }

    // Files alarms as the event pane does and shows them.
    void Fill(const std::vector<_tagGPSVehicleAlarm>& alarms)
    {
        for (const _tagGPSVehicleAlarm& alarm : alarms) {
            _tagGPSVehicleGps received = alarm.Gps;
            m_store.AddAlarm(&alarm, &received);
        }
        // The count comes from the store, not from the number of alarms passed in: in generation 7
        // a start and its end share a row, so four records can give three rows.
        m_list->SetItemCount(m_store.GetAlarmCount());
        Pump(30);
    }

    // Returns a changed copy with a valid position. Coordinates are in millionths of a degree, so
    // 113500000 is 113.5 degrees.
    static _tagGPSVehicleAlarm At(_tagGPSVehicleAlarm alarm, int32_t longitude, int32_t latitude)
    {
        alarm.Gps.nLongitude = longitude;
        alarm.Gps.nLatitude = latitude;
        alarm.Gps.uiStatus1 = kGpsStatus1Valid;
        return alarm;
    }

    // A real click in the middle of a cell, or below the last row.
    void Click(int row, int column, bool right)
    {
        wxPoint at;
        if (row >= 0) {
            wxRect rect;
            ASSERT_TRUE(m_list->GetSubItemRect(row, column, LVIR_BOUNDS, rect));
            // For column 0, LVIR_BOUNDS gives the rectangle of the whole row. Without the narrower
            // width the click would land in the middle of the row, in some other column.
            if (column == 0)
                rect.width = m_list->GetColumnWidth(0);
            at = rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
        } else {
            // Ten pixels above the bottom edge is empty only while the rows do not fill the list,
            // so tests using row -1 must keep to a few alarms.
            at = wxPoint(40, m_list->GetClientSize().y - 10);
        }
        wxUIActionSimulator sim;
        // The simulator takes screen coordinates. The pump after the move lets the list see the
        // pointer arrive before the button goes down.
        sim.MouseMove(m_list->ClientToScreen(at));
        Pump(20);
        // The click is only queued here, so callers wait for its effect instead of checking at
        // once.
        sim.MouseClick(right ? wxMOUSE_BTN_RIGHT : wxMOUSE_BTN_LEFT);
    }

    // Right-clicks and answers the menu with a command; the items shown.
    std::vector<int> RightClickMenu(int row, int answer)
    {
        std::vector<int> shown;
        bool asked = false;
        // Stands in for the user at the popup menu: it notes the offered commands and returns the
        // chosen one, where 0 means nothing was chosen.
        SetPopupMenuResponder([&](const std::vector<PopupMenuItem>& items) {
            for (const PopupMenuItem& item : items)
                shown.push_back(item.command);
            asked = true;
            return answer;
        });
        // Cleared before the click, so what m_commands holds afterwards belongs to this menu
        // alone.
        m_commands.clear();
        Click(row, 1, true);
        EXPECT_TRUE(WaitUntil([&] { return asked; }, 5000));
        // The command arrives after the responder has returned, so a non-zero answer needs a
        // second wait. For 0 there is nothing to wait for.
        if (answer) {
            EXPECT_TRUE(WaitUntil([&] { return !m_commands.empty(); }, 5000));
        }
        return shown;
    }

    static bool Has(const std::vector<int>& commands, int command)
    {
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }

    static std::string Shot(const char* name)
    {
        std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
        // The name is appended directly, so the folder string has to end with a separator.
        return gallery_checks::ScreenshotFolder() + name;
    }

    // Declared before m_plugins, which is loaded with this path, so the folder outlives the
    // plug-in manager.
    TempFolder m_actions{"alarm-actions"};
    CAlarmPluginMgr m_plugins;
    // The store and the classify manager refer to each other. The store must come first because
    // m_classes calls m_store.Types() while it is built; until then the store holds only the
    // address of an object not yet constructed and must not use it.
    CAlarmDataManager m_store{&m_plugins, &m_classes};
    CAlarmClassifyManager m_classes{&m_store.Types()};
    SelectionLinks m_links;
    wxFrame* m_frame = nullptr;
    ListParent* m_parent = nullptr;
    CXListCtrl* m_list = nullptr;
    std::vector<int> m_commands;
};

TEST_F(AlarmListWindowTest, GenerationSevenListsPairsAndItsRowMenuComesWithARightClick)
{
    // The generation has to be set before InitAlarmList, which builds the columns for it: 13 here,
    // 9 in generation 6.
    SetGeneration(7);
    m_store.InitAlarmList(m_list);
    ASSERT_EQ(m_list->GetColumnCount(), 13);
    EXPECT_EQ(m_list->GetColumnWidth(1), 0) << "no plate colour column (setting 140)";
    EXPECT_TRUE(m_list->GetExtendedStyle() & LVS_EX_GRIDLINES);
    // Type 61 ends type 11, so the first and third records, both of D1, become one row. The newest
    // row is on top and the pair keeps the place of its start: row 0 is D3, row 1 D2 and row 2 the
    // pair.
    Fill({
        At(MakeAlarm("D1", "speed-1", 11, 0, 0, PackedTime(2024, 6, 1, 8, 0, 0)), 113500000, 22250000),
        At(MakeAlarm("D2", "door-2", 21, 0, 0, PackedTime(2024, 6, 1, 8, 5, 0)), 113510000, 22260000),
        At(MakeAlarm("D1", "speed-1", 61, 0, 0, PackedTime(2024, 6, 1, 8, 3, 30)), 113520000, 22270000),
        At(MakeAlarm("D3", "sos-3", 2, 0, 0, PackedTime(2024, 6, 1, 8, 9, 0)), 113530000, 22280000),
    });
    ASSERT_EQ(m_list->GetItemCount(), 3);
    // Row 2 is the speeding pair: both times, the plug-in's name, no row menu yet.
    EXPECT_EQ(m_list->GetItemText(2, 0), L"V1(D1)");
    EXPECT_FALSE(m_list->GetItemText(2, 2).empty());
    EXPECT_EQ(m_list->GetItemText(2, 3), L"2024-06-01 08:00:00");
    EXPECT_EQ(m_list->GetItemText(2, 4), L"2024-06-01 08:03:30");
    // Nothing has ended the D2 alarm, so its end time stays empty.
    EXPECT_EQ(m_list->GetItemText(1, 4), L"");
    EXPECT_EQ(m_list->GetItemText(0, 10), L"Not handled,Not confirmed");
    EXPECT_EQ(m_list->GetStatusColor(0), MakeColorRef(255, 0, 0)) << "every row carries the warning colour";

    // A click selects the alarm's vehicle in the device pane.
    Click(1, 2, false);
    ASSERT_TRUE(WaitUntil([&] { return !m_links.selected.empty(); }, 5000));
    // Row 1 is the alarm of D2, which belongs to vehicle 2.
    EXPECT_EQ(m_links.selected.back(), 2);

    // The menu of a row, answered with "handle"; its command reaches the pane.
    const std::vector<int> rowMenu = RightClickMenu(2, ALARM_MENU_HANDLE);
    // The search runs from the top and finds the lowest selected row, so 2 also shows that row 1,
    // clicked before, is no longer selected.
    EXPECT_EQ(m_list->GetNextItem(-1, LVNI_SELECTED), 2);
    for (int command : {ALARM_MENU_CLEAR, ALARM_MENU_REMOVE, ALARM_MENU_HANDLE, ALARM_MENU_CLASSES,
                        ALARM_MENU_COLUMNS, ALARM_MENU_EXPORT})
        EXPECT_TRUE(Has(rowMenu, command)) << command;
    EXPECT_EQ(m_commands, std::vector<int>{ALARM_MENU_HANDLE});
    const std::string path = Shot("alarm_list_v7.png");
    ASSERT_TRUE(CaptureWindowPng(m_frame, path));
    EXPECT_TRUE(gallery_checks::IsRealPicture(path));

    // Below the rows: nothing about one alarm.
    const std::vector<int> emptyMenu = RightClickMenu(-1, 0);
    EXPECT_FALSE(Has(emptyMenu, ALARM_MENU_REMOVE));
    EXPECT_FALSE(Has(emptyMenu, ALARM_MENU_HANDLE));
    EXPECT_TRUE(Has(emptyMenu, ALARM_MENU_CLEAR));
    // RightClickMenu emptied the list before the click, so a menu closed without a choice has sent
    // no command.
    EXPECT_TRUE(m_commands.empty());
}

TEST_F(AlarmListWindowTest, GenerationSixListsEveryRecordWithItsOwnColumns)
{
    SetGeneration(6);
    m_store.InitAlarmList(m_list);
    ASSERT_EQ(m_list->GetColumnCount(), 9);
    EXPECT_EQ(m_list->GetColumnWidth(2), 130);
    // The first two records are the same start and end types that generation 7 joins. Here each
    // keeps its own row, so three records give three rows, the newest again on top.
    Fill({
        At(MakeAlarm("D1", "a", 11, 0, 0, PackedTime(2024, 6, 1, 9, 0, 0)), 113500000, 22250000),
        At(MakeAlarm("D1", "a", 61, 0, 0, PackedTime(2024, 6, 1, 9, 1, 0)), 113500000, 22250000),
        At(MakeAlarm("D3", "b", 2, 0, 0, PackedTime(2024, 6, 1, 9, 2, 0)), 113600000, 22350000),
    });
    ASSERT_EQ(m_list->GetItemCount(), 3);
    EXPECT_EQ(m_list->GetItemText(2, 0), L"Truck 1");
    EXPECT_EQ(m_list->GetItemText(2, 2), L"2024-06-01 09:00:00");
    EXPECT_FALSE(m_list->GetItemText(1, 3).empty());
    EXPECT_EQ(m_list->GetItemText(0, 8), L"Warning");

    const std::vector<int> rowMenu = RightClickMenu(1, ALARM_MENU_REMOVE);
    EXPECT_TRUE(Has(rowMenu, ALARM_MENU_REMOVE));
    EXPECT_FALSE(Has(rowMenu, ALARM_MENU_HANDLE)) << "generation 6 has no handling";
    EXPECT_FALSE(Has(rowMenu, ALARM_MENU_CLASSES));
    // Comparing the whole vector shows that the command arrived once and that no other came with
    // it.
    EXPECT_EQ(m_commands, std::vector<int>{ALARM_MENU_REMOVE});
    const std::string path = Shot("alarm_list_v6.png");
    ASSERT_TRUE(CaptureWindowPng(m_frame, path));
    EXPECT_TRUE(gallery_checks::IsRealPicture(path));
}

} // namespace alarm_list_window_test
