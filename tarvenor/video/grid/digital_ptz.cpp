// Digital PTZ steps on the focus cell's picture.
#include "tarvenor/video/grid/digital_ptz.h"

#include "tarvenor/video/orientation/mirror_config.h"

namespace view_grid {

std::optional<DigitalPtzStep> DigitalPtzStepOf(int command)
{
    using Kind = DigitalPtzStep::Kind;
    struct Pan {
        int command;
        int x;
        int y;
    };
    // Each row is a command and its point: command 4 aims at a quarter of the width and of the
    // height, command 7 at three quarters of both.
    static constexpr Pan kPans[] = {
        {0, 250, 500}, {1, 750, 500}, {2, 500, 250}, {3, 500, 750},
        {4, 250, 250}, {5, 750, 250}, {6, 250, 750}, {7, 750, 750},
    };
    for (const Pan& pan : kPans)
        if (pan.command == command)
            return DigitalPtzStep{Kind::PanTo, pan.x, pan.y};
    switch (command) {
    case 10: return DigitalPtzStep{Kind::ZoomOut};
    case 11: return DigitalPtzStep{Kind::ZoomIn};
    // The stored rotation runs against the command's sign: 90 adds 270, which is a quarter turn
    // back.
    case 90: return DigitalPtzStep{Kind::Turn, 500, 500, 270};
    case -90: return DigitalPtzStep{Kind::Turn, 500, 500, 90};
    default: return std::nullopt;
    }
}

// A delta of 0 counts as zooming out.
DigitalPtzStep WheelZoomStep(int wheelDelta)
{
    return DigitalPtzStep{wheelDelta > 0 ? DigitalPtzStep::Kind::ZoomIn : DigitalPtzStep::Kind::ZoomOut};
}

int ApplyDigitalTurn(CMirrorConfig& mirror, int vehicleId, int channel, int degrees)
{
    const int current = CMirrorConfig::DegreesOf(mirror.ReadRotate(vehicleId, channel));
    // The remainder of a negative sum is negative in C++, so 360 is added and reduced again: 0 -
    // 90 gives 270, and 270 + 270 gives 180.
    const int turned = ((current + degrees) % 360 + 360) % 360;
    mirror.WriteRotate(vehicleId, channel, mirror.RotateBitsOf(turned));
    // Read after the write so that the mode includes the new rotation.
    return mirror.GetMirrorMode(vehicleId, channel);
}

} // namespace view_grid
