#pragma once
// What a PTZ pad asks of the window that hosts it: the main window that
// contains the pad, given by whoever makes the pad. Each call answers 0
// when there is no such window.
class IPtzPadHost {
public:
    virtual ~IPtzPadHost() = default;

    // A camera command to the focus cell's device, at a speed.
    virtual int SendPtzCommand(int code, int parameter, int speed) = 0;
    // A picture command (pan, zoom, turn) to the focus cell's picture.
    virtual int PictureControl(int code, int value) = 0;
};
