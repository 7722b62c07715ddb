/*
 * Shared steps for the journeys, which judge the running program by pictures of its screen and act
 * on it through simulated mouse and keyboard input. Colour shares and connected patches of colour
 * tell when the map has settled, whether a tool is pressed and where the vehicles are drawn. The
 * steps that act first poll until their target shows, then click or drag at the screen position
 * found. A step that finds no target mostly records a test failure itself, and its return value
 * lets the caller stop.
 */
#include "tarvenor/tests/journey/journey_steps.h"

#include "testsupport/eventually.h"
#include "testsupport/journey/program_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace journey {

namespace {
constexpr int kTitleHeight = 26;
// The work area's grey, seen where no map is drawn.
constexpr Rgb kWorkAreaGrey{160, 156, 156};
} // namespace

// Counts exact colour matches, without tolerance. An empty image gives 0 instead of a division by
// zero.
double ShareOf(const ScreenImage& image, Rgb colour)
{
    size_t count = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            count += image.At(x, y) == colour ? 1 : 0;
    return image.Empty() ? 0 : static_cast<double>(count) / (image.Width() * image.Height());
}

// Settled means under 1% work area grey and no changed pixel for 300 ms. On a timeout the last
// differing picture is kept under the name map-area.
std::optional<ScreenImage> SteadyMap(JourneyTest& journey, const ScreenRect& mapArea)
{
    ScreenImage last = journey.Shot(mapArea);
    auto lastChange = std::chrono::steady_clock::now();
    if (Eventually(
            [&] {
                ScreenImage now = journey.Shot(mapArea);
                const auto at = std::chrono::steady_clock::now();
                // Either condition restarts the quiet period and makes this picture the new
                // reference, so slow tile loading cannot add up to a false calm.
                if (ShareOf(now, kWorkAreaGrey) >= 0.01 || now.ChangedShare(last) != 0) {
                    last = std::move(now);
                    lastChange = at;
                    return false;
                }
                return at - lastChange >= std::chrono::milliseconds(300);
            },
            std::chrono::seconds(30)))
        return last;
    journey.Keep(last, "map-area");
    return std::nullopt;
}

// Flood-fills patches of the state colours and returns their bounding boxes in screen coordinates.
// Any state colour continues a patch, so two icons that touch come back as one box.
std::vector<ScreenRect> VehicleIcons(const ScreenImage& image)
{
    static const Rgb kStateColours[] = {{0x2E, 0xA0, 0x43}, {0x90, 0x90, 0x90}, {0xC8, 0xA0, 0x28},
                                        {0xE0, 0x30, 0x30}, {0xD0, 0x20, 0x80}, {0x30, 0x80, 0xE0},
                                        {0x30, 0x40, 0x90}, {0xF0, 0x80, 0x20}};
    const auto isBody = [&](int x, int y) {
        const Rgb c = image.At(x, y);
        return std::find(std::begin(kStateColours), std::end(kStateColours), c) != std::end(kStateColours);
    };
    const int w = image.Width(), h = image.Height();
    std::vector<bool> seen(static_cast<size_t>(w) * h);
    std::vector<ScreenRect> icons;
    // Pixels are numbered row by row: at width 100, number 250 is x 50, y 2.
    for (int start = 0; start < w * h; ++start) {
        if (seen[static_cast<size_t>(start)] || !isBody(start % w, start / w))
            continue;
        size_t pixels = 0;
        // The bounds start inverted, so the first pixel sets all four.
        int left = w, top = h, right = -1, bottom = -1;
        std::vector<int> open{start};
        seen[static_cast<size_t>(start)] = true;
        while (!open.empty()) {
            const int at = open.back();
            open.pop_back();
            ++pixels;
            const int x = at % w, y = at / w;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[static_cast<size_t>(ny * w + nx)] || !isBody(nx, ny))
                    continue;
                // Marked when queued, not when taken out, so a pixel with several neighbours in
                // the patch is counted once.
                seen[static_cast<size_t>(ny * w + nx)] = true;
                open.push_back(ny * w + nx);
            }
        }
        // Smaller patches are dropped. Both edges belong to the box, hence the + 1: columns 10 to
        // 33 are 24 wide.
        if (pixels >= 60)
            icons.push_back({image.Origin().x + left, image.Origin().y + top, right - left + 1, bottom - top + 1});
    }
    return icons;
}

// Waits for the button to be drawn as up before clicking; a tool already pressed therefore fails
// here.
bool PressMapTool(JourneyTest& journey, int x, int y)
{
    // A tool is a 28-pixel button, light when up and light blue when pressed.
    constexpr Rgb kToolUp{250, 250, 250};
    constexpr Rgb kToolPressed{205, 222, 245};
    const ScreenRect button{x - 10, y - 10, 20, 20};
    if (!Eventually([&] { return ShareOf(journey.Shot(button), kToolUp) > 0.3; }, std::chrono::seconds(30))) {
        ADD_FAILURE() << "no map tool at " << x << "," << y;
        return false;
    }
    journey.Input().Click(x, y);
    return Eventually([&] { return ShareOf(journey.Shot(button), kToolPressed) > 0.3; }, std::chrono::seconds(20));
}

// Writes to the user's config.ini; the journeys call it before StartDemo.
bool OperatorTicksVehiclesHimself()
{
    return SetIniValue(ProgramProcess::UserFolder() + "/config.ini", "SELECT", "ALL_ONLINE", "0");
}

ScreenRect TitleStrip(const ScreenRect& cellPicture)
{
    return {cellPicture.x, cellPicture.y - kTitleHeight, cellPicture.width, kTitleHeight};
}

bool DragChannelOntoCell(JourneyTest& journey, OperatorScreen& screen, const std::string& channel, int cell)
{
    // Cells count from 0, so cell 3 needs at least four on the page.
    if (!screen.OpenPage("Video") || !Eventually([&] { return screen.Cells().size() > static_cast<size_t>(cell); })) {
        ADD_FAILURE() << "no video page with cell " << cell;
        return false;
    }
    if (!screen.ExpandVehicle(kFirstVehicle)) {
        ADD_FAILURE() << "the tree did not open " << kFirstVehicle;
        return false;
    }
    // Looked up after the expansion, since the channel is searched for in a 200 by 120 area
    // starting at the vehicle's label.
    const auto vehicle = screen.TreeItem(kFirstVehicle);
    const auto item = vehicle ? journey.WaitForText(channel, {vehicle->x, vehicle->y, 200, 120}) : std::nullopt;
    if (!item) {
        ADD_FAILURE() << "no " << channel << " under " << kFirstVehicle;
        return false;
    }
    const ScreenRect target = screen.Cells().at(static_cast<size_t>(cell));
    // True means the drag was made; whether video opened is for the caller to check.
    journey.Input().Drag(item->CentreX(), item->CentreY(), target.CentreX(), target.CentreY());
    return true;
}

// The vehicle may drive on between picture and click, so each of the three attempts locates it
// afresh. A missing icon ends the step at once; a failed menu path is retried.
bool ChooseOnMovingVehicle(JourneyTest& journey, OperatorScreen& screen, const ScreenRect& mapArea,
                           const PickVehicleIcon& pick, int rightOfCentre, const std::vector<std::string>& path)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::optional<ScreenRect> at;
        Eventually([&] { return (at = pick(VehicleIcons(journey.Shot(mapArea)))).has_value(); },
                   std::chrono::seconds(20));
        if (!at) {
            ADD_FAILURE() << "the vehicle's icon is not on the map";
            return false;
        }
        if (screen.ChooseFromMenuPath(at->CentreX() + rightOfCentre, at->CentreY(), path))
            return true;
        // Dismisses what the failed attempt may have left open, before the next picture is taken.
        journey.Input().Key("Escape");
    }
    return false;
}

// Builds the match alone; waiting or counting happens when it is handed to the server's record.
RecordMatch LiveOpen(const std::string& device, int channel)
{
    return Kind("live-open", {{"device", device}, {"channel", channel}});
}

RecordMatch LiveClose(const std::string& device, int channel)
{
    return Kind("live-close", {{"device", device}, {"channel", channel}});
}

} // namespace journey
