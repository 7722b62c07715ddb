// The device pane as pushed states reach it: a vehicle that goes offline,
// and the fleet's moving, parked, ACC and alarm states, in the tree's icons
// and the event pane.
#include "tarvenor/tests/journey/journey_steps.h"
#include "testsupport/eventually.h"
#include "testsupport/journey/journey_paths.h"
#include "testsupport/journey/program_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace journey;
using namespace std::chrono_literals;

class DevicePaneJourney : public JourneyTest {};

constexpr ScreenRect kEventRows = kEventPaneRows;

// A tree icon as the theme ships it: a 24-bit BMP whose white is the tree's
// background.
struct TreeIcon {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels; // top row first
};

constexpr Rgb kIconBackground{255, 255, 255};

#pragma pack(push, 1)
struct BmpHeaders {
    char magic[2];
    uint32_t fileSize;
    uint32_t reserved;
    uint32_t pixelOffset;
    uint32_t infoSize;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitsPerPixel;
    uint32_t compression;
};
#pragma pack(pop)
static_assert(sizeof(BmpHeaders) == 34);

std::optional<TreeIcon> LoadTreeIcon(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    BmpHeaders headers{};
    if (bytes.size() < sizeof headers)
        return std::nullopt;
    std::memcpy(&headers, bytes.data(), sizeof headers);
    if (headers.magic[0] != 'B' || headers.magic[1] != 'M' || headers.bitsPerPixel != 24 || headers.compression != 0 ||
        headers.width <= 0 || headers.width > 64 || headers.height == 0 || std::abs(headers.height) > 64)
        return std::nullopt;
    TreeIcon icon;
    icon.width = headers.width;
    icon.height = std::abs(headers.height);
    const size_t stride = (static_cast<size_t>(icon.width) * 3 + 3) & ~size_t{3};
    if (headers.pixelOffset > bytes.size() || bytes.size() - headers.pixelOffset < stride * icon.height)
        return std::nullopt;
    for (int y = 0; y < icon.height; ++y) {
        const int row = headers.height > 0 ? icon.height - 1 - y : y; // bottom-up unless negative
        const auto* line = reinterpret_cast<const uint8_t*>(bytes.data()) + headers.pixelOffset + stride * row;
        for (int x = 0; x < icon.width; ++x)
            icon.pixels.push_back(Rgb{line[x * 3 + 2], line[x * 3 + 1], line[x * 3]});
    }
    return icon;
}

// Whether the icon shows somewhere in the picture: nearly all of its
// drawn (not background) pixels in place.
bool ShowsIcon(const ScreenImage& picture, const TreeIcon& icon)
{
    const auto near = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
    };
    for (int top = 0; top + icon.height <= picture.Height(); ++top)
        for (int left = 0; left + icon.width <= picture.Width(); ++left) {
            int drawn = 0;
            int matched = 0;
            for (int y = 0; y < icon.height; ++y)
                for (int x = 0; x < icon.width; ++x) {
                    const Rgb pixel = icon.pixels[static_cast<size_t>(y * icon.width + x)];
                    if (pixel == kIconBackground)
                        continue;
                    ++drawn;
                    matched += near(picture.At(left + x, top + y), pixel) ? 1 : 0;
                }
            if (drawn > 0 && matched * 10 >= drawn * 9)
                return true;
        }
    return false;
}

// Where a tree item's icon is drawn: left of its label.
ScreenRect IconLeftOf(const ScreenRect& label) { return {label.x - 30, label.y - 12, 30, label.height + 24}; }

std::string ThemeIcon(const std::string& state) { return ProgramFolder() + "/Theme/Common/1_" + state + ".bmp"; }

// The pushed states show in the tree within the refresh period (a second
// here); a vehicle going offline shows in the event pane and as its icon.
TEST_F(DevicePaneJourney, PushedStatesAndAnOnlineChangeShowInTheTreeAndTheEventPane)
{
    ASSERT_TRUE(SetIniValue(ProgramProcess::UserFolder() + "/config.ini", "CONFIG", "GPS_UPDATE_TIME", "1000"));
    const std::optional<TreeIcon> offline = LoadTreeIcon(ThemeIcon("offline"));
    ASSERT_TRUE(offline) << ThemeIcon("offline");
    const std::optional<TreeIcon> stopped = LoadTreeIcon(ThemeIcon("stopaccoff"));
    ASSERT_TRUE(stopped) << ThemeIcon("stopaccoff");
    const TreeIcon& parkedAccOff = *stopped;
    std::vector<TreeIcon> online;
    for (const char* state : {"online", "alarm", "stopaccon", "parkaccon"}) {
        const std::optional<TreeIcon> icon = LoadTreeIcon(ThemeIcon(state));
        ASSERT_TRUE(icon) << ThemeIcon(state);
        online.push_back(*icon);
    }
    ASSERT_TRUE(StartDemo());
    OperatorScreen screen(*this);
    const std::optional<ScreenRect> first = screen.TreeItem(kFirstVehicle);
    const std::optional<ScreenRect> second = screen.TreeItem("V10002");
    ASSERT_TRUE(first && second);

    // The second vehicle's icon follows its pushed state: parked with the
    // ACC off, it shows that state's icon within the refresh period.
    const auto shows = [&](const ScreenRect& label, const TreeIcon& icon) {
        return ShowsIcon(Shot(IconLeftOf(label)), icon);
    };
    ASSERT_TRUE(Eventually([&] {
        return std::any_of(online.begin(), online.end(), [&](const TreeIcon& icon) { return shows(*second, icon); });
    }, 30s)) << "an online state's icon";
    ASSERT_FALSE(shows(*second, parkedAccOff)) << "not parked yet";
    ASSERT_TRUE(Server().ParkSecondVehicleWithAccOff());
    EXPECT_TRUE(Eventually([&] { return shows(*second, parkedAccOff); }, 15s)) << "the parked, ACC off icon";

    // Offline: the alarm list shows the change, and the tree the vehicle's
    // offline icon wherever the re-sort put its item.
    ASSERT_FALSE(shows(*first, *offline)) << "online first";
    ASSERT_TRUE(screen.ClickTextInStrips("Alarms", kBottomTabs));
    ASSERT_FALSE(Text().Find(Shot(kEventRows), kFirstVehicle).has_value()) << "no row of the vehicle yet";
    ASSERT_TRUE(Server().TakeFirstVehicleOffline());
    EXPECT_TRUE(WaitForText(kFirstVehicle, kEventRows)) << "the alarm list's row";
    EXPECT_TRUE(Eventually([&] {
        const std::optional<ScreenRect> item = screen.TreeItem(kFirstVehicle);
        return item && shows(*item, *offline);
    }, 30s)) << "the offline icon";
}

} // namespace
