#pragma once
// Digital PTZ on the focus cell's picture: a pan command centres the zoom
// window on a point of the picture (thousandths of its width and height),
// 10 and 11 zoom out and in about the centre, 90 and -90 turn the channel's
// stored rotation. The cell applies the step; the turn is written through
// the channel's picture orientation.
#include <optional>

class CMirrorConfig;

namespace view_grid {

struct DigitalPtzStep {
    enum class Kind { PanTo, ZoomOut, ZoomIn, Turn };
    Kind kind;
    int x = 500;       // PanTo, and the zoom centre
    int y = 500;
    int degrees = 0;   // Turn: added to the stored rotation
    bool operator==(const DigitalPtzStep&) const = default;
};

// Nothing for a command without a step.
std::optional<DigitalPtzStep> DigitalPtzStepOf(int command);

// Ctrl + mouse wheel over the focus cell: wheel forward zooms in.
DigitalPtzStep WheelZoomStep(int wheelDelta);

// Turns the stored rotation of a channel by degrees (a quarter turn where
// the drawing surface can make one) and gives the channel's new mirror mode.
int ApplyDigitalTurn(CMirrorConfig& mirror, int vehicleId, int channel, int degrees);

} // namespace view_grid
