#pragma once
// What the map window tests share: a frame hosting a map made through the
// MAP_* entry points (with the tile settings of the user's map.ini written
// first), a recorder of the map's callbacks, real mouse and wheel input,
// and pictures of what the map paints.
#include "base/module_path.h"
#include "components/libmapview/api/component.h"
#include "components/libmapview/geocoder_backend.h"
#include "components/libmapview/mapview_map.h"
#include "controls/tests/window/event_pump.h"
#include "platform/program_paths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

namespace map_window_test {

using namespace mapview;

// The user value the tests hand the map: a target id, as the program does.
constexpr long kTargetId = 4711;

struct MapEvent {
    int kind = 0;
    std::wstring first, second, third;
    long user = 0;
    bool mainThread = false;
};

struct MenuClick {
    long vehicle = 0;
    int item = 0, subItem = 0;
    long user = 0;
};

// Every callback of the map lands here (one map at a time).
struct CallbackLog {
    std::vector<MapEvent> events;
    std::vector<MenuClick> menuClicks;
    std::vector<int> refreshes;
    std::vector<bool> refreshOnMain;
    std::vector<long> menuRefreshes;
    std::vector<long> statusAsked;
    int clicks = 0;
    // What the menu refresh declares: entry 0 with two sub-entries, entry 1.
    long map = 0;
    std::wstring statusText = L"Running";
};

inline CallbackLog& Log()
{
    static CallbackLog log;
    return log;
}

inline void OnMarker(int kind, const wchar_t* a, const wchar_t* b, const wchar_t* c, long user)
{
    Log().events.push_back(MapEvent{kind, a, b, c, user, wxIsMainThread()});
}

inline void OnClickMenu(long vehicle, int item, int subItem, long user)
{
    Log().menuClicks.push_back(MenuClick{vehicle, item, subItem, user});
}

inline void OnRefresh(int what, long user)
{
    EXPECT_EQ(user, kTargetId);
    Log().refreshes.push_back(what);
    Log().refreshOnMain.push_back(wxIsMainThread());
    MAP_RefreshMapVehicle(Log().map);
}

inline void OnMenuRefresh(long vehicle, long user)
{
    EXPECT_EQ(user, kTargetId);
    EXPECT_TRUE(wxIsMainThread());
    Log().menuRefreshes.push_back(vehicle);
    MAP_SetVehiMenu(Log().map, vehicle, 0, L"Video", 1);
    MAP_SetVehiPopMenuName(Log().map, vehicle, 0, 0, L"CH1");
    MAP_SetVehiPopMenuName(Log().map, vehicle, 0, 1, L"CH2");
    MAP_SetVehiMenu(Log().map, vehicle, 1, L"Talk", 0);
}

inline void OnStatus(long vehicle, wchar_t* text, int capacity, long user)
{
    EXPECT_EQ(user, kTargetId);
    Log().statusAsked.push_back(vehicle);
    std::wcsncpy(text, Log().statusText.c_str(), static_cast<size_t>(capacity - 1));
}

inline void OnClickMap(long user)
{
    EXPECT_EQ(user, kTargetId);
    ++Log().clicks;
}

// One notch of the mouse wheel through the X test extension (the button
// presses 4 and 5 a real wheel makes), at the pointer.
inline bool WheelNotch(bool up)
{
    using Display = void;
    using OpenDisplay = Display* (*)(const char*);
    using FakeButton = int (*)(Display*, unsigned int, int, unsigned long);
    using Flush = int (*)(Display*);
    static auto open = reinterpret_cast<OpenDisplay>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
    static auto fake = reinterpret_cast<FakeButton>(dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
    static auto flush = reinterpret_cast<Flush>(dlsym(RTLD_DEFAULT, "XFlush"));
    static Display* display = open ? open(nullptr) : nullptr;
    if (!fake || !flush || !display)
        return false;
    const unsigned int button = up ? 4 : 5;
    fake(display, button, 1, 0);
    fake(display, button, 0, 0);
    flush(display);
    return true;
}

// <build>/screenshots/map/
inline std::string ScreenshotFolder()
{
    const std::string folder = GetModuleDir() + "../screenshots/map/";
    std::filesystem::create_directories(folder);
    return folder;
}

class MapFixture : public ::testing::Test {
protected:
    // The user's map.ini: tiles from the loopback server at {server}:{port},
    // short time-outs and rests so that the faults show quickly.
    static void WriteUserMapIni(const std::string& url)
    {
        const std::string folder = platform::UserConfigDir() + "Map/";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "map.ini") << "[Tiles]\nUrl=" << url << "\nTimeoutMs=1500\nRetryMs=300\nWorkers=3\n";
    }

    void SetUp() override
    {
        Log() = CallbackLog{};
        SetRegionFolder(MAPVIEW_TEST_REGION_DIR);
        WriteUserMapIni(TileTemplate());
        ASSERT_EQ(MAP_Initialize(), 0);
        m_frame = new wxFrame(nullptr, wxID_ANY, "map", wxPoint(20, 20), wxSize(900, 700));
        m_host = new wxPanel(m_frame, wxID_ANY);
        m_frame->Show();
        ASSERT_TRUE(window_test::WaitUntil([&] { return m_host->IsShownOnScreen() && m_host->GetClientSize().x > 0; }));
    }

    void TearDown() override
    {
        if (m_map)
            MAP_FreeMap(m_map);
        MAP_UnInitialize();
        if (m_frame)
            m_frame->Destroy();
        window_test::Pump(20);
    }

    // The address template of the tiles; a test without a server gives none.
    virtual std::string TileTemplate() const { return ""; }

    // A map of the type at the place, with every callback set.
    long OpenMap(int type, int zoom, const wchar_t* lng, const wchar_t* lat, const wchar_t* layers = L"0,1,3")
    {
        long map = 0;
        EXPECT_EQ(MAP_InitMap(type, m_host, zoom, lng, lat, 0, L"default", 1, layers, &map), 0);
        EXPECT_NE(map, 0);
        m_map = map;
        Log().map = map;
        MAP_SetMapMarkerCB(map, kTargetId, &OnMarker);
        MAP_SetClickMenuCB(map, kTargetId, &OnClickMenu);
        MAP_SetMenuRefresh(map, kTargetId, &OnMenuRefresh);
        MAP_SetStatusCB(map, kTargetId, &OnStatus);
        MAP_SetClickMap(map, 1, kTargetId, &OnClickMap);
        EXPECT_TRUE(window_test::WaitUntil([&] { return MAP_IsLoadComplete(map) == 0; }));
        EXPECT_TRUE(window_test::WaitUntil([&] { return Window() && Window()->Paints() > 0; }));
        return map;
    }

    MapWindow* Window() const
    {
        const std::shared_ptr<MapState> state = Component::Get().FindMap(m_map);
        return state ? state->window : nullptr;
    }

    // What the map paints now.
    wxImage Picture() const
    {
        MapWindow* w = Window();
        const wxSize size = w->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            w->PaintTo(dc);
        }
        return bitmap.ConvertToImage();
    }

    static uint32_t Rgb(const wxImage& image, wxPoint p)
    {
        return (static_cast<uint32_t>(image.GetRed(p.x, p.y)) << 16) | (image.GetGreen(p.x, p.y) << 8) |
               image.GetBlue(p.x, p.y);
    }

    // Moves the real pointer onto a point of the map and waits until it is there.
    void PointAt(wxPoint client)
    {
        wxUIActionSimulator().MouseMove(Window()->ClientToScreen(client));
        ASSERT_TRUE(window_test::WaitUntil(
            [&] { return Window()->ScreenToClient(wxGetMousePosition()) == client; }, 5000));
    }

    void Click(wxPoint client, int button = wxMOUSE_BTN_LEFT)
    {
        PointAt(client);
        wxUIActionSimulator sim;
        sim.MouseDown(button);
        window_test::Pump(20);
        sim.MouseUp(button);
    }

    // A drag with the left button in small steps, as a hand makes it.
    void Drag(wxPoint from, wxPoint to)
    {
        PointAt(from);
        wxUIActionSimulator sim;
        sim.MouseDown();
        window_test::Pump(20);
        for (int i = 1; i <= 8; ++i) {
            const wxPoint at = from + wxPoint((to.x - from.x) * i / 8, (to.y - from.y) * i / 8);
            sim.MouseMove(Window()->ClientToScreen(at));
            window_test::Pump(15);
        }
        ASSERT_TRUE(window_test::WaitUntil(
            [&] { return Window()->ScreenToClient(wxGetMousePosition()) == to; }, 5000));
        sim.MouseUp();
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_host = nullptr;
    long m_map = 0;
};

} // namespace map_window_test
