#include "tarvenor/tests/journey/journey_steps.h"

#include "testsupport/eventually.h"
#include "testsupport/journey/program_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <utility>

namespace journey {

namespace {
constexpr int kTitleHeight = 26;
// The work area's grey, seen where no map is drawn.
constexpr Rgb kWorkAreaGrey{160, 156, 156};
} // namespace

double ShareOf(const ScreenImage& image, Rgb colour)
{
    size_t count = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            count += image.At(x, y) == colour ? 1 : 0;
    return image.Empty() ? 0 : static_cast<double>(count) / (image.Width() * image.Height());
}

std::optional<ScreenImage> SteadyMap(JourneyTest& journey, const ScreenRect& mapArea)
{
    ScreenImage last = journey.Shot(mapArea);
    auto lastChange = std::chrono::steady_clock::now();
    if (Eventually(
            [&] {
                ScreenImage now = journey.Shot(mapArea);
                const auto at = std::chrono::steady_clock::now();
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
    if (!screen.OpenPage("Video") || !Eventually([&] { return screen.Cells().size() > static_cast<size_t>(cell); })) {
        ADD_FAILURE() << "no video page with cell " << cell;
        return false;
    }
    if (!screen.ExpandVehicle(kFirstVehicle)) {
        ADD_FAILURE() << "the tree did not open " << kFirstVehicle;
        return false;
    }
    const auto vehicle = screen.TreeItem(kFirstVehicle);
    const auto item = vehicle ? journey.WaitForText(channel, {vehicle->x, vehicle->y, 200, 120}) : std::nullopt;
    if (!item) {
        ADD_FAILURE() << "no " << channel << " under " << kFirstVehicle;
        return false;
    }
    const ScreenRect target = screen.Cells().at(static_cast<size_t>(cell));
    journey.Input().Drag(item->CentreX(), item->CentreY(), target.CentreX(), target.CentreY());
    return true;
}

RecordMatch LiveOpen(const std::string& device, int channel)
{
    return Kind("live-open", {{"device", device}, {"channel", channel}});
}

RecordMatch LiveClose(const std::string& device, int channel)
{
    return Kind("live-close", {{"device", device}, {"channel", channel}});
}

} // namespace journey
