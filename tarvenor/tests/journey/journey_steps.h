#pragma once
// Steps several journeys share: the fleet's first vehicle as the tree shows
// it, a channel dragged into a cell, a cell's title, the login's own ticks.
#include "tarvenor/tests/journey/operator_screen.h"

#include <optional>
#include <string>

namespace journey {

// The tree's label of the demo fleet's first vehicle (device 10001).
inline const std::string kFirstVehicle = "V10001";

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

// The server's record of a live stream of the first vehicle's device.
RecordMatch LiveOpen(const std::string& device, int channel);
RecordMatch LiveClose(const std::string& device, int channel);

} // namespace journey
