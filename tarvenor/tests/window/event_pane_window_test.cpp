// The event pane as a real window along the bottom of a frame, driven by real
// clicks, drags and messages: the event list's row cap and link events, the
// alert colour of its tab, the top-edge drag within its limits, the status
// strip's counts, a device-tree item dropped on it, and the media list's
// rows, menu and actions. Screenshots of its tabs and strip land in
// build/screenshots/.
#include "components/libmapview/tests/holding_backend.h"
#include "controls/dialogs/window_capture.h"
#include "controls/skin/theme_source.h"
#include "platform/code_page.h"
#include "platform/local_clock.h"
#include "controls/tests/window/drag_path.h"
#include "controls/tests/window/event_pump.h"
#include "controls/tests/window/gallery_checks.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "controls/window/message_window.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/geo/addr_parse_mgr.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/layout_switches.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/ui_manager.h"
#include "libdeskbase/settings/user_privileges.h"
#include "tarvenor/alarm/store/alarm_data_manager.h"
#include "tarvenor/shell/messages/main_messages.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "controls/window/clipboard_formats.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/app/wiring/wire_events.h"
#include "tarvenor/fleet/event_pane/event_pane_host.h"
#include "tarvenor/fleet/event_pane/pane_ids.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/shell/dialogs/dlg_attribute.h"
#include "tarvenor/shell/export/excel_export.h"
#include "tarvenor/shell/menus/menu_manager.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/tests/fleet_fixture.h"
#include "tarvenor/tests/window/screen_geometry.h"
#include "tarvenor/tests/xlsx_read_back.h"
#include "tarvenor/video/recording/capture_record_list.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <wx/dnd.h>
#include <wx/aui/auibook.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <thread>

namespace event_pane_window_test {

using namespace fleet_test;
using window_test::Pump;
using window_test::WaitUntil;

constexpr int kVehicles = 6;

void Push(const _GPSVehicleState& record)
{
    COMMONMGRDEV_UpdateVehiRunningByIDNO(&record);
    COMMONMGRVEHI_UpdateVehiRunningByDevIDNO(&record, &record.Gps);
}

std::string Shot(const char* name)
{
    std::filesystem::create_directories(gallery_checks::ScreenshotFolder());
    return gallery_checks::ScreenshotFolder() + name;
}

// Whether the area holds at least `least` pixels within 40 of the colour.
int CountNear(const wxImage& image, const wxRect& area, COLORREF colour)
{
    int count = 0;
    const wxRect clipped = area.Intersect(wxRect(0, 0, image.GetWidth(), image.GetHeight()));
    for (int y = clipped.y; y < clipped.GetBottom(); ++y)
        for (int x = clipped.x; x < clipped.GetRight(); ++x)
            if (std::abs(image.GetRed(x, y) - int(ColorRefRed(colour))) < 40 &&
                std::abs(image.GetGreen(x, y) - int(ColorRefGreen(colour))) < 40 &&
                std::abs(image.GetBlue(x, y) - int(ColorRefBlue(colour))) < 40)
                ++count;
    return count;
}

class EventPaneWindowTest : public FleetTest {
protected:
    EventPaneWindowTest() : FleetTest(kVehicles) {}

    void SetUp() override
    {
        FleetTest::SetUp();
        // Every client function on, so the layout shows the real-time map.
        _tagClientFunction functions{};
        std::memset(functions.bySwitch, 1, sizeof functions.bySwitch);
        CStaticObject<CLayoutMgr>::GetInstance()->SetClientFunction(&functions);
        const int mapPrivilege = 613;
        CStaticObject<CUserPrivilegeManger>::GetInstance()->SetPrivilege(&mapPrivilege, 1);
        Setting(INI_ID_GPS_UPDATE_TIME, 1000);
        CRealVehiData::GetInstance()->RemoveAll();
        CAlarmDataManager::GetInstance()->ClearAlarms();

        // The theme's colours, as the program loads them at start-up.
        CStaticObject<CUIManager>::GetInstance()->InitUIRGB(platform::Utf8ToWide(GetSkinImageFolder()));
        frame = new wxFrame(nullptr, wxID_ANY, "event pane", wxPoint(20, 20), wxSize(1000, 720));
        tree = new TreeHolder(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        pane = CreateBottomEventPane(frame, wiring::ProgramEventPaneSources());
        ASSERT_NE(pane, nullptr);
        frame->Show();
        frame->Raise();
        pane->BuildPane();
        ASSERT_TRUE(WaitUntil([&] { return pane->IsShownOnScreen() && pane->GetSize().y == 240; }, 10000));
        Pump(100);
    }
    void TearDown() override
    {
        CRealVehiData::GetInstance()->DeleteTask();
        CRealVehiData::GetInstance()->RemoveAll();
        frame->Destroy();
        Pump(30);
        FleetTest::TearDown();
    }

    static _tagEventInfo* Event(uint32_t kind, const std::wstring& text)
    {
        _tagEventInfo* event = EventPool().Alloc();
        *event = _tagEventInfo{};
        event->time = platform::GetLocalTime();
        event->kind = kind;
        event->text = text;
        return event;
    }
    // As other windows hand the pane an event: a pooled record by message.
    void PostEvent(uint32_t kind, const std::wstring& text)
    {
        ASSERT_TRUE(wnd::Post(pane->GetTargetId(), event_pane::UM_EVENT_ADD, 0, 0,
                              wnd::MessagePayload::Handle(Event(kind, text), [](void* record) {
                                  EventPool().Free(static_cast<_tagEventInfo*>(record));
                              })));
    }

    wxAuiTabCtrl* TabStrip() const
    {
        for (wxWindow* child : pane->GetTabCtrl()->GetChildren())
            if (auto* strip = dynamic_cast<wxAuiTabCtrl*>(child))
                if (strip->IsShown())
                    return strip;
        return nullptr;
    }
    // The tab's rectangle in the tab strip's client coordinates.
    wxRect TabRect(PaneTab tab) const
    {
        wxAuiTabCtrl* strip = TabStrip();
        const int index = pane->Tabs().IndexOf(tab);
        if (!strip || index < 0 || static_cast<size_t>(index) >= strip->GetPageCount())
            return wxRect();
        return strip->GetPage(static_cast<size_t>(index)).rect;
    }
    void ClickTab(PaneTab tab)
    {
        const wxRect rect = TabRect(tab);
        ASSERT_FALSE(rect.IsEmpty());
        wxUIActionSimulator mouse;
        mouse.MouseMove(TabStrip()->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
        Pump(30);
        mouse.MouseClick();
        ASSERT_TRUE(WaitUntil([&] { return pane->Tabs().IsCurrent(tab); }, 5000));
        Pump(50);
    }

    // A real right click inside the list, on the row (-1: below the rows);
    // the menu is answered with command. The items the menu showed. Clicks
    // in a row go to different rows, so that none makes a double click.
    std::vector<int> RightClickMenu(CXListCtrl* list, int command, int row = 0)
    {
        std::vector<int> shown;
        bool asked = false;
        SetPopupMenuResponder([&](const std::vector<PopupMenuItem>& items) {
            for (const PopupMenuItem& item : items)
                shown.push_back(item.command);
            asked = true;
            return command;
        });
        wxUIActionSimulator mouse;
        wxRect rect(0, list->GetClientSize().y - 30, 120, 20);
        if (row >= 0) {
            EXPECT_TRUE(list->GetItemRect(row, rect, LVIR_BOUNDS));
        }
        mouse.MouseMove(list->ClientToScreen(wxPoint(60, rect.y + rect.height / 2)));
        Pump(30);
        mouse.MouseClick(wxMOUSE_BTN_RIGHT);
        EXPECT_TRUE(WaitUntil([&] { return asked; }, 5000));
        SetPopupMenuResponder({});
        return shown;
    }

    using TreeHolder = wnd::CMessageWindowT<wxPanel>;
    wxFrame* frame = nullptr;
    TreeHolder* tree = nullptr;
    CDlgPaneEvent* pane = nullptr;
};

TEST_F(EventPaneWindowTest, The513thEventPushesOutTheOldestRow)
{
    for (int i = 1; i <= 513; ++i)
        PostEvent(EVENT_NOTICE, L"event " + std::to_wstring(i));
    CXListCtrl* list = pane->GetEventList();
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemText(0, 1) == "event 513"; }, 10000));
    EXPECT_EQ(list->GetItemCount(), 512);
    EXPECT_EQ(pane->GetEventCount(), 512u);
    EXPECT_EQ(list->GetItemText(511, 1), "event 2");
    // Each row's item data is its record.
    EXPECT_EQ(reinterpret_cast<const _tagEventInfo*>(list->GetItemData(511)), pane->GetEventAt(511));
    // The time column shows a row's whole date and time.
    const wxString time = list->GetItemText(0, 0);
    EXPECT_EQ(time.length(), 19u) << time;
    EXPECT_GT(list->GetColumnWidth(0), list->GetTextExtent(time).x) << time;
    ASSERT_TRUE(pane->Tabs().IsCurrent(PaneTab::Event));
    Pump(100);
    EXPECT_TRUE(CaptureWindowImage(pane).SaveFile(Shot("event_pane_events.png"), wxBITMAP_TYPE_PNG));
}

TEST_F(EventPaneWindowTest, OnlyTheFirstLinkEventShows)
{
    LinkEventCounter() = 0; // as at program start
    InsertLinkEvent(pane, false);
    InsertLinkEvent(pane, false);
    InsertLinkEvent(pane, true);
    PostEvent(EVENT_LINK_LOST, L"by message");
    PostEvent(EVENT_DEVICE_CHANGE, L"plain");
    CXListCtrl* list = pane->GetEventList();
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() == 2; }, 5000));
    Pump(100);
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 1), "plain");
    EXPECT_EQ(list->GetItemText(1, 1), "The link to the server was lost");
}

TEST_F(EventPaneWindowTest, PlatformUserEventColoursTheEventTabUntilItIsSelected)
{
    ClickTab(PaneTab::Alarm);
    const COLORREF normal = pane->GetTabColour(PaneTab::Event);
    ASSERT_NE(normal, CDlgPaneEvent::kAlertColour);
    EXPECT_EQ(CountNear(CaptureWindowImage(TabStrip()), TabRect(PaneTab::Event), CDlgPaneEvent::kAlertColour), 0);

    PostEvent(EVENT_NOTICE, L"notice");
    ASSERT_TRUE(WaitUntil([&] { return pane->GetEventCount() == 1; }, 5000));
    EXPECT_EQ(pane->GetTabColour(PaneTab::Event), normal) << "only kind 106 colours the tab";

    PostEvent(EVENT_PLATFORM_USER, L"[user]on line");
    ASSERT_TRUE(WaitUntil([&] { return pane->GetTabColour(PaneTab::Event) == CDlgPaneEvent::kAlertColour; }, 5000));
    const wxRect eventTab = TabRect(PaneTab::Event);
    ASSERT_TRUE(WaitUntil(
        [&] { return CountNear(CaptureWindowImage(TabStrip()), eventTab, CDlgPaneEvent::kAlertColour) > 100; },
        5000));
    EXPECT_EQ(CountNear(CaptureWindowImage(TabStrip()), TabRect(PaneTab::Vehicle), CDlgPaneEvent::kAlertColour), 0);
    EXPECT_TRUE(CaptureWindowImage(pane).SaveFile(Shot("event_pane_alert_tab.png"), wxBITMAP_TYPE_PNG));

    ClickTab(PaneTab::Event);
    EXPECT_EQ(pane->GetTabColour(PaneTab::Event), normal);
    ASSERT_TRUE(WaitUntil(
        [&] { return CountNear(CaptureWindowImage(TabStrip()), eventTab, CDlgPaneEvent::kAlertColour) == 0; },
        5000));
    // On the current tab a platform user's event leaves the colour.
    PostEvent(EVENT_PLATFORM_USER, L"[user]off line");
    ASSERT_TRUE(WaitUntil([&] { return pane->GetEventCount() == 3; }, 5000));
    EXPECT_EQ(pane->GetTabColour(PaneTab::Event), normal);
}

TEST_F(EventPaneWindowTest, TopEdgeDragStopsAt180And500)
{
    const wxRect before = pane->GetScreenRect();
    const int bottom = before.GetBottom();
    const int x = before.x + before.width / 2 + 80;
    wxUIActionSimulator mouse;
    mouse.MouseMove(x, before.y + 5);
    Pump(30);
    mouse.MouseDown();
    Pump(30);
    // Up by 450: would be 690 high.
    for (int step = 1; step <= 9; ++step) {
        mouse.MouseMove(x, before.y + 5 - 50 * step);
        Pump(20);
    }
    ASSERT_TRUE(WaitUntil([&] { return pane->GetSize().y == 500; }, 5000)) << pane->GetSize().y;
    EXPECT_EQ(pane->GetScreenRect().GetBottom(), bottom) << "the bottom stays";
    EXPECT_EQ(pane->GetSize().x, before.width);
    // Down below the start by 200: would be 40 high.
    for (int step = 1; step <= 13; ++step) {
        mouse.MouseMove(x, before.y + 5 - 450 + 50 * step);
        Pump(20);
    }
    ASSERT_TRUE(WaitUntil([&] { return pane->GetSize().y == 180; }, 5000)) << pane->GetSize().y;
    // Back up a little inside the limits: follows the mouse.
    mouse.MouseMove(x, before.y + 5 - 20);
    ASSERT_TRUE(WaitUntil([&] { return pane->GetSize().y == 260; }, 5000)) << pane->GetSize().y;
    mouse.MouseUp();
    Pump(30);
    // Released: moving no longer sizes.
    mouse.MouseMove(x, before.y - 100);
    Pump(100);
    EXPECT_EQ(pane->GetSize().y, 260);
    EXPECT_EQ(pane->GetScreenRect().GetBottom(), bottom);
}

TEST_F(EventPaneWindowTest, StatusStripCountsTheRealTimeList)
{
    // Vehicles 1 to 4 in the list: 1 and 2 online with a fix, 3 offline, 4
    // online as the fleet loads it.
    Push(Running(DeviceOf(0), 114000000, 22500000, kValid | kAccOn, 300));
    Push(Running(DeviceOf(1), 114010000, 22510000, kValid | kAccOn, 300));
    COMMONVEHICLE_SetOnline(Vehicle(2), 0);
    std::vector<int> ids = {1, 2, 3, 4};
    pane->AddRealVehicles(ids.data(), static_cast<int>(ids.size()));
    ClickTab(PaneTab::Vehicle);
    ASSERT_TRUE(WaitUntil([&] { return pane->GetVehicleList()->GetItemCount() == 4; }, 5000));

    const std::vector<event_pane::StripItem> items = pane->GetStripItems();
    ASSERT_GE(items.size(), 7u);
    EXPECT_EQ(items[0].text, L"Total:4");
    EXPECT_EQ(items[0].colour, MakeColorRef(0, 0, 0));
    EXPECT_EQ(items[1].text, L"Online:3");
    EXPECT_EQ(items[1].colour, MakeColorRef(0, 153, 0));
    EXPECT_EQ(items[2].text, L"Offline:1");
    // Painted: the strip shows the online count's green and the total's black.
    const wxRect strip = pane->GetStripRect();
    ASSERT_FALSE(strip.IsEmpty());
    ASSERT_TRUE(WaitUntil([&] { return CountNear(CaptureWindowImage(pane), strip, MakeColorRef(0, 153, 0)) > 5; },
                          5000));
    EXPECT_GT(CountNear(CaptureWindowImage(pane), strip, MakeColorRef(0, 0, 0)), 5);

    // A row leaves: the strip follows within the refresh timers.
    pane->RemoveRealVehicles(ids.data(), 1);
    ASSERT_TRUE(WaitUntil([&] { return pane->GetVehicleList()->GetItemCount() == 3; }, 5000));
    EXPECT_EQ(pane->GetStripItems()[0].text, L"Total:3");
    EXPECT_EQ(pane->GetStripItems()[1].text, L"Online:2");
    Pump(150);
    EXPECT_TRUE(CaptureWindowImage(pane).SaveFile(Shot("event_pane_status_strip.png"), wxBITMAP_TYPE_PNG));
}

TEST_F(EventPaneWindowTest, EventMenuExportsTheEventListToASpreadsheet)
{
    TempFolder out("tarvenor-events");
    const std::string path = out.File("events.xlsx");
    std::optional<ExcelPathRequest> asked;
    SetExcelPathChooser([&](const ExcelPathRequest& request) -> std::optional<std::wstring> {
        asked = request;
        return platform::Utf8ToWide(path);
    });
    std::vector<std::wstring> messages;
    SetMsgTipResponder([&](const std::wstring& text, const std::wstring&, int) {
        messages.push_back(text);
        return 1;
    });
    // An empty list offers no menu.
    bool emptyAsked = false;
    SetPopupMenuResponder([&](const std::vector<PopupMenuItem>&) {
        emptyAsked = true;
        return 0;
    });
    wxUIActionSimulator mouse;
    mouse.MouseMove(pane->GetEventList()->ClientToScreen(wxPoint(60, 60)));
    Pump(30);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    Pump(200);
    EXPECT_FALSE(emptyAsked);

    PostEvent(EVENT_NOTICE, L"first");
    PostEvent(EVENT_NOTICE, L"second");
    ASSERT_TRUE(WaitUntil([&] { return pane->GetEventList()->GetItemCount() == 2; }, 5000));
    const std::vector<int> shown = RightClickMenu(pane->GetEventList(), event_pane::CMD_EXPORT_LIST);
    EXPECT_EQ(shown, (std::vector<int>{event_pane::CMD_CLEAR_EVENTS, 0, event_pane::CMD_EXPORT_LIST}));
    ASSERT_TRUE(WaitUntil([&] { return !messages.empty(); }, 10000));
    SetExcelPathChooser({});
    SetMsgTipResponder({});
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->defaultFileName, L"Events.xlsx") << "named after the tab";

    const auto sheet = xlsx_read_back::ReadFirstSheet(path);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.sheetNames, std::vector<std::string>{"Events"});
    EXPECT_EQ(sheet.cells.at("A1"), "Time");
    EXPECT_EQ(sheet.cells.at("B1"), "Event");
    EXPECT_EQ(sheet.cells.at("B2"), "second");
    EXPECT_EQ(sheet.cells.at("B3"), "first");
    EXPECT_EQ(sheet.cells.count("C1"), 0u) << "the hidden relation and status columns stay out";

    // The menu's other item clears the list, records back to the pool.
    RightClickMenu(pane->GetEventList(), event_pane::CMD_CLEAR_EVENTS, 1);
    ASSERT_TRUE(WaitUntil([&] { return pane->GetEventList()->GetItemCount() == 0; }, 5000));
    EXPECT_EQ(pane->GetEventCount(), 0u);
}

TEST_F(EventPaneWindowTest, AlarmMenuOpensTheColumnChooserForTheAlarmList)
{
    ClickTab(PaneTab::Alarm);
    // The chooser is modal: a timer running inside its loop looks at it and closes it.
    int chooserRows = -1;
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* chooser = dynamic_cast<CDlgAttribute*>(top); chooser && chooser->IsShown()) {
                chooserRows = chooser->GetChooserList()->GetItemCount();
                chooser->EndDialog(wxID_CANCEL);
                closer.Stop();
            }
    });
    closer.Start(50);
    const std::vector<int> shown = RightClickMenu(pane->GetAlarmList(), event_pane::CMD_CHOOSE_ALARM_COLUMNS, -1);
    EXPECT_NE(std::find(shown.begin(), shown.end(), event_pane::CMD_CHOOSE_ALARM_COLUMNS), shown.end());
    ASSERT_TRUE(WaitUntil([&] { return chooserRows >= 0; }, 10000));
    closer.Stop();
    // Rows from the alarm list's columns (it has a dozen or so).
    EXPECT_GT(chooserRows, 3);
    EXPECT_LE(chooserRows, pane->GetAlarmList()->GetColumnCount());
}

TEST_F(EventPaneWindowTest, AddressOfAVehicleIsAskedOnceForEachPosition)
{
    auto geo = std::make_shared<mapview_test::BackendControl>();
    mapview::SetGeocoderBackendFactory([geo](int, int) -> std::unique_ptr<mapview::IGeocoderBackend> {
        return std::make_unique<mapview_test::HoldingBackend>(geo);
    });
    Setting(INI_ID_IS_MAP_PARSE_ADDRESS, 1);
    Setting(INI_ID_MAPINI_GEOCODER_MAP_TYPE, -1);
    Setting(INI_ID_MAP_MAPTYPE, 0);
    CGPSAddreeParseManager* geocoder = CStaticObject<CGPSAddreeParseManager>::GetInstance();
    ASSERT_EQ(geocoder->Init(), 1);
    const long vehicle = Vehicle(0);
    Push(Running(DeviceOf(0), 114000000, 22500000));

    // Held in the geocoder: a second request meanwhile asks nothing.
    geo->Hold();
    pane->RequestAddress(VehicleId(0));
    ASSERT_TRUE(geo->WaitResolved(1));
    EXPECT_EQ(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_PARSE_ADDR_STATE), 1);
    pane->RequestAddress(VehicleId(0));
    EXPECT_EQ(geocoder->GetPendingCount(), 1u);

    // The answer comes back to the pane's window and onto the vehicle.
    geo->Release();
    ASSERT_TRUE(WaitUntil([&] { return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CITY) == L"city 22.500000"; },
                          10000));
    EXPECT_EQ(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_PARSE_ADDR_STATE), 0);
    EXPECT_EQ(COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_PARSE_ADDR_OK), 1);

    // The same position, found already: nothing asked. A new one is asked.
    pane->RequestAddress(VehicleId(0));
    EXPECT_EQ(geocoder->GetPendingCount(), 0u);
    Push(Running(DeviceOf(0), 114100000, 22600000));
    pane->RequestAddress(VehicleId(0));
    ASSERT_TRUE(geo->WaitResolved(2));
    ASSERT_TRUE(WaitUntil([&] { return COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CITY) == L"city 22.600000"; },
                          10000));
    geocoder->Free();
    mapview::SetGeocoderBackendFactory(nullptr);
}

TEST_F(EventPaneWindowTest, PushedAlarmsFillTheAlarmListAndColourItsTab)
{
    const auto alarm = [this](const char* id, int16_t type) {
        _tagGPSVehicleAlarm record{};
        PutText(record.szDevIDNO, DeviceOf(0));
        PutText(record.szAlarmId, id);
        record.sAlarmType = type;
        record.Gps.uiStatus1 = kValid;
        return record;
    };
    CXListCtrl* list = pane->GetAlarmList();
    const COLORREF normal = pane->GetTabColour(PaneTab::Alarm);
    ASSERT_TRUE(pane->Tabs().IsCurrent(PaneTab::Event));

    // Vehicle online and offline come in without colouring the tab.
    for (auto [id, type] : {std::pair{"A-online", int16_t(17)}, std::pair{"A-offline", int16_t(67)}}) {
        const _tagGPSVehicleAlarm record = alarm(id, type);
        pane->AddStatusEvent(&record, &record.Gps);
    }
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(pane->GetTabColour(PaneTab::Alarm), normal);

    const _tagGPSVehicleAlarm overspeed = alarm("A-overspeed", 11);
    pane->AddStatusEvent(&overspeed, &overspeed.Gps);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(pane->GetTabColour(PaneTab::Alarm), CDlgPaneEvent::kAlertColour);

    // A shielded type adds no row; one without an id neither.
    CVMgrDeviceUserAlarmShield* shield = CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance();
    const std::wstring shieldBefore = Store()->ReadIniStr(INI_ID_ALARM_SHIELD);
    shield->AddAlarmType(12, -1);
    const _tagGPSVehicleAlarm shielded = alarm("A-shielded", 12);
    pane->AddStatusEvent(&shielded, &shielded.Gps);
    const _tagGPSVehicleAlarm noId = alarm("", 11);
    pane->AddStatusEvent(&noId, &noId.Gps);
    EXPECT_EQ(list->GetItemCount(), 3);
    shield->WriteAlarmShield(shieldBefore);

    // Selected, the tab is normal again; an alarm while it is current leaves it so.
    ClickTab(PaneTab::Alarm);
    EXPECT_EQ(pane->GetTabColour(PaneTab::Alarm), normal);
    const _tagGPSVehicleAlarm another = alarm("A-another", 11);
    pane->AddStatusEvent(&another, &another.Gps);
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(pane->GetTabColour(PaneTab::Alarm), normal);
    Pump(150);
    EXPECT_TRUE(CaptureWindowImage(pane).SaveFile(Shot("event_pane_alarms.png"), wxBITMAP_TYPE_PNG));
}

// A drag of a tree item as the device tree makes it: node data (kind, id).
class EventPaneDropTest : public EventPaneWindowTest {
protected:
    void SetUp() override
    {
        EventPaneWindowTest::SetUp();
        devices = new CDGTreeCtrl(tree, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        const HTREEITEM root = devices->InsertItem("Fleet");
        vehicleItem = devices->InsertItem("Vehicle 5", root);
        devices->Expand(root, TVE_EXPAND);
        devices->SetDragMessage(kDragMessage);
        tree->OnMessage(kDragMessage, [](WPARAM, LPARAM l, wnd::MessagePayload&) {
            auto* request = reinterpret_cast<CDGTreeCtrl::DragRequest*>(l);
            const int32_t node[2] = {3, 5}; // a vehicle node, vehicle 5
            request->data = new uint8_t[sizeof node];
            std::memcpy(request->data, node, sizeof node);
            request->size = sizeof node;
            request->format = static_cast<int32_t>(RegisterClipboardFormat("V_DEV_NODE_DRAG"));
            return LRESULT(0);
        });
        Pump(100);
    }

    // Presses on the item and drags it to the middle of the pane's list; the
    // toolkit's drag runs its own loop, so the moves come from a timer.
    void DragItemToPane()
    {
        wxRect rect;
        ASSERT_TRUE(devices->GetItemRect(vehicleItem, &rect, true));
        const wxPoint start = devices->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
        const wxRect target = pane->GetScreenRect();
        const wxPoint end(target.x + target.width / 2, target.y + target.height / 2);
        wxUIActionSimulator mouse;
        // The moves after the first start with the toolkit's loop, so none is
        // lost to a late start under load, and the release is repeated.
        window_test::DragPath path(start, end);
        CDGTreeCtrl::SetDragRunner([&](wxDataObject& data) {
            path.Begin();
            wxDropSource source(data, devices);
            source.DoDragDrop(wxDrag_AllowMove);
            path.End();
        });
        mouse.MouseMove(start);
        Pump(30);
        mouse.MouseDown();
        Pump(30);
        // The first move past the drag distance starts the drag (and its loop).
        mouse.MouseMove(start + wxPoint(10, 10));
        const bool ended = WaitUntil([&] { return path.Ended(); }, 15000);
        CDGTreeCtrl::SetDragRunner({});
        if (!ended)
            mouse.MouseUp();
        ASSERT_TRUE(ended) << "the drag never ended";
        Pump(100);
    }

    static constexpr uint32_t kDragMessage = 0x7F10;
    CDGTreeCtrl* devices = nullptr;
    HTREEITEM vehicleItem = nullptr;
};

TEST_F(EventPaneDropTest, TreeItemDroppedOnThePaneJoinsTheRealTimeList)
{
    ASSERT_TRUE(pane->Tabs().IsCurrent(PaneTab::Event));
    ASSERT_EQ(CRealVehiData::GetInstance()->GetRowCount(), 0);
    DragItemToPane();
    // The drag over the pane brought the vehicle tab forward; the drop added vehicle 5.
    EXPECT_TRUE(pane->Tabs().IsCurrent(PaneTab::Vehicle));
    ASSERT_TRUE(WaitUntil([&] { return CRealVehiData::GetInstance()->FindRow(5); }, 10000));
    EXPECT_EQ(CRealVehiData::GetInstance()->GetRowCount(), 1);
    ASSERT_TRUE(WaitUntil([&] { return pane->GetVehicleList()->GetItemCount() == 1; }, 5000));
}

TEST_F(EventPaneDropTest, DragsLeaveNoWindowBehind)
{
    const size_t windowsBefore = wxTopLevelWindows.GetCount();
    DragItemToPane();
    // The toolkit keeps its drag helpers after the first drag and reuses them.
    const std::vector<wxRect> afterFirst = screen_geometry::MappedTopLevels();
    for (int drag = 0; drag < 3; ++drag)
        DragItemToPane();
    EXPECT_EQ(wxTopLevelWindows.GetCount(), windowsBefore);
    const std::vector<wxRect> afterMore = screen_geometry::MappedTopLevels();
    EXPECT_EQ(afterMore.size(), afterFirst.size());
    const auto tiny = [](const std::vector<wxRect>& shown) {
        return std::count_if(shown.begin(), shown.end(), [](const wxRect& r) { return r.width <= 1 && r.height <= 1; });
    };
    EXPECT_EQ(tiny(afterMore), tiny(afterFirst));
    for (const wxRect& r : afterMore) {
        if (r.width <= 1 && r.height <= 1) {
            EXPECT_FALSE(wxGetClientDisplayRect().Intersects(r)) << "a 1 x 1 window on the screen at " << r.x << "," << r.y;
        }
    }
}

// Platform records from the main window: a type-132 record (its text read to
// the record's end) and an alarm record of a known device, newest first, the
// list kept at 512 rows, the tab coloured only while another is current.
TEST_F(EventPaneWindowTest, PlatformRecordsFillThePlatformListAndColourItsTab)
{
    CXListCtrl* list = pane->GetPlatformList();
    ASSERT_NE(list, nullptr);
    const COLORREF normal = pane->GetTabColour(PaneTab::Platform);
    ASSERT_TRUE(pane->Tabs().IsCurrent(PaneTab::Event));
    const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(DeviceOf(0).c_str());
    ASSERT_NE(vehicle, 0);

    // A message text running past the first 748 bytes of the record.
    const std::string message = std::string(700, 'm') + "|end";
    const auto record132 = [&](const std::string& device, size_t size) {
        std::vector<unsigned char> bytes(size, 0);
        _tagGPSVehicleAlarm head{};
        PutText(head.szDevIDNO, device);
        head.Gps.GpsTime = _tagGPSTime(GpsTimePack(2026, 12, 14, 9, 5, 7));
        head.sAlarmType = 132;
        head.nParam1 = 42;
        std::memcpy(bytes.data(), &head, std::min(size, sizeof head));
        if (size > 164)
            std::memcpy(bytes.data() + 164, message.data(), std::min(message.size(), size - 164));
        return bytes;
    };
    const auto add = [&](uint32_t kind, const std::vector<unsigned char>& bytes) {
        pane->AddPlatformRecordRow(kind, bytes.data(), bytes.size());
    };

    add(mainmsg::NOTIFY_ALARM_132, record132(DeviceOf(0), 1179));
    EXPECT_EQ(list->GetItemCount(), 0) << "a record short of 1180 bytes is dropped";
    add(mainmsg::NOTIFY_ALARM_132, record132(DeviceOf(0), 1180));
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 0), wxString(COMMONVEHICLE_GetDevStr(vehicle, 1)));
    EXPECT_EQ(list->GetItemText(0, 2), "Platform message");
    EXPECT_EQ(list->GetItemText(0, 3), "2026-12-14 09:05:07");
    EXPECT_EQ(list->GetItemText(0, 4), wxString("(42)" + message));
    EXPECT_EQ(pane->GetTabColour(PaneTab::Platform), CDlgPaneEvent::kAlertColour);

    // A device of no vehicle shows its id; the newest row is on top.
    add(mainmsg::NOTIFY_ALARM_132, record132("99999", 1180));
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), "99999");
    EXPECT_EQ(list->GetItemText(0, 1), "");

    // An alarm record takes a row only for a known device; its time goes last.
    _tagGPSVehicleAlarm alarm{};
    PutText(alarm.szDevIDNO, "99999");
    alarm.sAlarmType = 116;
    alarm.Gps.GpsTime = _tagGPSTime(GpsTimePack(2026, 12, 14, 10, 0, 1));
    const auto* alarmBytes = reinterpret_cast<const unsigned char*>(&alarm);
    pane->AddPlatformRecordRow(mainmsg::NOTIFY_PLATFORM_RECORD, alarmBytes, sizeof alarm);
    EXPECT_EQ(list->GetItemCount(), 2);
    PutText(alarm.szDevIDNO, DeviceOf(1));
    pane->AddPlatformRecordRow(mainmsg::NOTIFY_PLATFORM_RECORD, alarmBytes, sizeof alarm - 1);
    EXPECT_EQ(list->GetItemCount(), 2) << "a short alarm record is dropped";
    pane->AddPlatformRecordRow(mainmsg::NOTIFY_PLATFORM_RECORD, alarmBytes, sizeof alarm);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0, 4), "2026-12-14 10:00:01");

    // Selected, the tab is normal and stays so; the list keeps 512 rows.
    ClickTab(PaneTab::Platform);
    EXPECT_EQ(pane->GetTabColour(PaneTab::Platform), normal);
    const std::vector<unsigned char> bytes = record132(DeviceOf(2), 1180);
    for (int i = 0; i < 600; ++i)
        add(mainmsg::NOTIFY_ALARM_132, bytes);
    EXPECT_EQ(list->GetItemCount(), 512);
    EXPECT_EQ(pane->GetTabColour(PaneTab::Platform), normal);
}


// ------------------------------------------------------------- media list

// The media list's entries as captures and recorders add them; what the
// actions would start is recorded instead.
class CaptureTabFixture {
public:
    CaptureTabFixture() : folder("tarvenor-captures")
    {
        CCaptureRecordList* captures = CCaptureRecordList::GetInstance();
        captures->RemoveAll();
        CCaptureRecordList::Launcher launcher;
        launcher.findPlayer = [](std::wstring& path) {
            path = L"/opt/player/bin/player";
            return true;
        };
        launcher.startProgram = [this](const std::string&, const std::vector<std::string>& args) {
            started.push_back(args);
            return true;
        };
        launcher.openFolder = [this](const std::string& path) {
            folders.push_back(path);
            return true;
        };
        captures->SetLauncher(launcher);
        captures->SetPictureViewer([this](const std::wstring& file) { shown.push_back(file); });
    }
    ~CaptureTabFixture()
    {
        CCaptureRecordList* captures = CCaptureRecordList::GetInstance();
        captures->SetPictureViewer(nullptr);
        captures->SetLauncher({});
        captures->RemoveAll();
    }
    std::wstring File(const std::string& name)
    {
        const std::string path = folder.File(name);
        std::ofstream(path) << "media";
        return platform::Utf8ToWide(path);
    }
    static CCaptureRecordList::Entry Picture(int vehicleId, int state, std::wstring file)
    {
        CCaptureRecordList::Entry entry;
        entry.vehicleId = vehicleId;
        entry.channel = 0;
        entry.kind = CCaptureRecordList::kKindPicture;
        entry.state = state;
        entry.time = GpsTimePack(2026, 12, 15, 9, 30, 5);
        entry.fileName = std::move(file);
        return entry;
    }
    static CCaptureRecordList::Entry Recording(int vehicleId)
    {
        CCaptureRecordList::Entry entry = Picture(vehicleId, CCaptureRecordList::kRecordingOpen, L"");
        entry.kind = CCaptureRecordList::kKindRecording;
        entry.channel = 1;
        return entry;
    }

    TempFolder folder;
    std::vector<std::vector<std::string>> started;
    std::vector<std::string> folders;
    std::vector<std::wstring> shown;
};

// The items of the capture list's menu at a row as (command, greyed); the
// menu is answered with command.
std::vector<std::pair<int, bool>> CaptureMenu(CXListCtrl* list, int row, int command)
{
    std::vector<std::pair<int, bool>> items;
    bool asked = false;
    SetPopupMenuResponder([&](const std::vector<PopupMenuItem>& shown) {
        for (const PopupMenuItem& item : shown)
            items.push_back({item.command, item.grayed});
        asked = true;
        return command;
    });
    wxRect rect;
    EXPECT_TRUE(list->GetItemRect(row, rect, LVIR_BOUNDS));
    wxUIActionSimulator mouse;
    mouse.MouseMove(list->ClientToScreen(wxPoint(60, rect.y + rect.height / 2)));
    Pump(30);
    mouse.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(WaitUntil([&] { return asked; }, 5000));
    SetPopupMenuResponder({});
    return items;
}

TEST_F(EventPaneWindowTest, CapturesAndRecordingsShowAsRowsOfTheMediaList)
{
    CaptureTabFixture media;
    CCaptureRecordList* captures = CCaptureRecordList::GetInstance();
    ASSERT_TRUE(pane->Tabs().Has(PaneTab::Capture));
    auto* notebook = dynamic_cast<wxAuiNotebook*>(pane->GetTabCtrl());
    ASSERT_NE(notebook, nullptr);
    EXPECT_EQ(notebook->GetPageText(static_cast<size_t>(pane->Tabs().IndexOf(PaneTab::Capture))), "Media list");
    CXListCtrl* list = pane->GetCaptureList();
    ASSERT_EQ(list->GetColumnCount(), 10);
    EXPECT_EQ(list->GetColumnWidth(8), 0);
    EXPECT_EQ(list->GetColumnWidth(9), 0);

    // A capture by hand, an alarm snapshot and a recording still being written.
    const std::wstring picture = media.File("CH1-20261215-093005.BMP");
    captures->AddEntry(CaptureTabFixture::Picture(VehicleId(0), CCaptureRecordList::kPictureManual, picture));
    captures->AddEntry(CaptureTabFixture::Picture(VehicleId(1), 5, media.File("alarm.BMP")));
    int recorder = 0;
    captures->AddRecordingFile(CaptureTabFixture::Recording(VehicleId(2)), &recorder);
    // Rows came in while the tab was not current: it takes the alert colour.
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() == 3; }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return pane->GetTabColour(PaneTab::Capture) == CDlgPaneEvent::kAlertColour; }, 5000));
    ClickTab(PaneTab::Capture);
    EXPECT_NE(pane->GetTabColour(PaneTab::Capture), CDlgPaneEvent::kAlertColour);

    EXPECT_EQ(list->GetItemText(0, 0), "1");
    EXPECT_EQ(list->GetItemText(0, 1), "2026-12-15 09:30:05");
    EXPECT_FALSE(list->GetItemText(0, 2).empty()) << "the vehicle's name";
    EXPECT_EQ(list->GetItemText(0, 5), "Pictures");
    EXPECT_EQ(list->GetItemText(0, 6), "succeeded");
    EXPECT_EQ(list->GetItemText(0, 7), wxString(picture));
    EXPECT_EQ(list->GetItemText(0, 9), "");
    EXPECT_TRUE(list->GetItemText(1, 5).StartsWith("Take snapshot(")) << list->GetItemText(1, 5);
    EXPECT_EQ(list->GetItemText(1, 9), "Warning");
    EXPECT_EQ(list->GetItemText(2, 5), "Recording");
    EXPECT_EQ(list->GetItemText(2, 6), "Recording now");
    EXPECT_EQ(list->GetItemText(2, 7), "");

    // The alarm snapshot's row is drawn in the warning colour, the others not.
    wxRect alarmRow, plainRow;
    ASSERT_TRUE(list->GetItemRect(1, alarmRow, LVIR_BOUNDS));
    ASSERT_TRUE(list->GetItemRect(0, plainRow, LVIR_BOUNDS));
    const COLORREF red = MakeColorRef(255, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return CountNear(CaptureWindowImage(list), alarmRow, red) > 20; }, 5000));
    EXPECT_EQ(CountNear(CaptureWindowImage(list), plainRow, red), 0);

    // The recorder closes its file on the recording library's thread: the row
    // is finished and names the file.
    const std::wstring recording = media.File("recording.zrec");
    std::thread([&] { captures->FinishRecordingFile(&recorder, recording, 1); }).join();
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemText(2, 6) == "succeeded"; }, 5000));
    EXPECT_EQ(list->GetItemText(2, 7), wxString(recording));
    Pump(150);
    EXPECT_TRUE(CaptureWindowImage(pane).SaveFile(Shot("event_pane_media_list.png"), wxBITMAP_TYPE_PNG));

    // A double click shows a picture and plays a recording.
    wxUIActionSimulator mouse;
    for (int row : {0, 2}) {
        wxRect rect;
        ASSERT_TRUE(list->GetItemRect(row, rect, LVIR_BOUNDS));
        mouse.MouseMove(list->ClientToScreen(wxPoint(60, rect.y + rect.height / 2)));
        Pump(30);
        mouse.MouseDblClick();
        Pump(60);
    }
    ASSERT_TRUE(WaitUntil([&] { return media.shown.size() == 1 && media.started.size() == 1; }, 5000));
    EXPECT_EQ(media.shown[0], picture);
    EXPECT_EQ(media.started[0],
              (std::vector<std::string>{"/opt/player/bin/player", platform::WideToUtf8(recording)}));
}

TEST_F(EventPaneWindowTest, MediaListMenuByKindAndClearAllKeepsARecordingBeingWritten)
{
    CaptureTabFixture media;
    CCaptureRecordList* captures = CCaptureRecordList::GetInstance();
    CXListCtrl* list = pane->GetCaptureList();
    const std::wstring picture = media.File("picture.BMP");
    captures->AddEntry(CaptureTabFixture::Picture(VehicleId(0), CCaptureRecordList::kPictureManual, picture));
    int writing = 0;
    int done = 0;
    captures->AddRecordingFile(CaptureTabFixture::Recording(VehicleId(1)), &writing);
    captures->AddRecordingFile(CaptureTabFixture::Recording(VehicleId(2)), &done);
    captures->FinishRecordingFile(&done, media.File("done.zrec"), 1);
    ClickTab(PaneTab::Capture);
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() == 3; }, 5000));

    using Items = std::vector<std::pair<int, bool>>;
    const std::pair<int, bool> separator{0, false}, exportItem{33291, false};
    EXPECT_EQ(CaptureMenu(list, 0, 0), (Items{{32859, false}, {33312, false}, {33310, false}, separator, exportItem}));
    EXPECT_EQ(CaptureMenu(list, 1, 0),
              (Items{{32861, false}, {33312, false}, {32882, false}, {33310, true}, separator, exportItem}))
        << "a recording being written: play, stop, and remove greyed";
    EXPECT_EQ(CaptureMenu(list, 2, 0),
              (Items{{32861, false}, {32859, false}, {33312, false}, {33310, false}, separator, exportItem}));

    // Open folder on the picture's row.
    CaptureMenu(list, 0, 32859);
    ASSERT_TRUE(WaitUntil([&] { return media.folders.size() == 1; }, 5000));
    EXPECT_EQ(media.folders[0], media.folder.Path());

    // Clear all: the recording still being written stays.
    CaptureMenu(list, 2, 33312);
    ASSERT_TRUE(WaitUntil([&] { return list->GetItemCount() == 1; }, 5000));
    EXPECT_EQ(captures->GetCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 6), "Recording now");
    Pump(100);
    EXPECT_TRUE(CaptureWindowImage(pane).SaveFile(Shot("event_pane_media_list_cleared.png"), wxBITMAP_TYPE_PNG));
}

} // namespace event_pane_window_test
