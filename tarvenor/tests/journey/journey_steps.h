#pragma once
// Steps several journeys share: the fleet's first vehicle as the tree shows
// it, a channel dragged into a cell, a cell's title, the login's own ticks.
#include "tarvenor/tests/journey/operator_screen.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace journey {

// The tree's label of the demo fleet's first vehicle (device 10001).
inline const std::string kFirstVehicle = "V10001";

// The mouse wheel's forward turn as a button: over a map, a step closer.
constexpr int kWheelForward = 4;

// The strip above a cell's picture that holds its title.
ScreenRect TitleStrip(const ScreenRect& cellPicture);

// On the video page in four cells: opens the first vehicle's branch and
// drags the channel ("CH1" ... "CH4") onto the cell (0..3). False, with a
// failure said, when a step could not be taken.
bool DragChannelOntoCell(JourneyTest& journey, OperatorScreen& screen, const std::string& channel, int cell);

// The share of the picture's pixels that are exactly the colour.
double ShareOf(const ScreenImage& image, Rgb colour);

// The map area once the map covers it and has drawn what it has: no grey of
// the work area left, and unchanged for 300 ms (waited for); kept as
// "map-area" when it did not settle.
std::optional<ScreenImage> SteadyMap(JourneyTest& journey, const ScreenRect& mapArea);

// Before the start: the program ticks no vehicle by itself at the login
// ("select all online" off), so the operator's own ticks decide what is
// listed and on the map.
bool OperatorTicksVehiclesHimself();

// The vehicles drawn on a map, where they stand on the screen: their icons'
// bodies, filled with the colour of their state, as blobs of at least 60
// pixels (the 24-pixel icon's body; the areas' outlines are thinner and of
// other colours).
std::vector<ScreenRect> VehicleIcons(const ScreenImage& image);

// The wanted vehicle's icon among the icons on the map, if it is there.
using PickVehicleIcon = std::function<std::optional<ScreenRect>(const std::vector<ScreenRect>& icons)>;

// Chooses the menu path of a vehicle that drives on the map, right-clicking
// rightOfCentre pixels right of its icon's centre: the icon is looked for
// right before each of three tries, and the menu is closed and tried again
// when the one that opened was the map's own (the vehicle had moved on).
// False, with a failure said, when a try found no icon.
bool ChooseOnMovingVehicle(JourneyTest& journey, OperatorScreen& screen, const ScreenRect& mapArea,
                           const PickVehicleIcon& pick, int rightOfCentre, const std::vector<std::string>& path);

// Presses one of a map's tools (its centre at x,y), once it is shown, and
// waits until it shows pressed; false when it did not.
bool PressMapTool(JourneyTest& journey, int x, int y);

// The server's record of a live stream of the first vehicle's device.
RecordMatch LiveOpen(const std::string& device, int channel);
RecordMatch LiveClose(const std::string& device, int channel);

} // namespace journey
