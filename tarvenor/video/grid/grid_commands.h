#pragma once
// The device commands of a view page on its focus cell: PTZ, digital PTZ
// and video colour, their notices when the focus cell shows nothing
// (rate-limited on the tick clock), and their results. The server
// library's callbacks only post UM_PTZ_RESULT or UM_COLOR_RESULT to the
// page's target id with the result message as an owned payload (released
// with SVRLINK_MCReleaseMsg by the receiver, or at once when the post
// fails); the page hands that message to HandleResult.
//
// Main thread only, except the two callbacks.
#include "controls/window/message_payload.h"
#include "controls/window/target_registry.h"
#include "tarvenor/shell/work_area/video_color_rules.h"
#include "tarvenor/video/grid/digital_ptz.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct _tagMngCmdMsg;

namespace view_grid {

constexpr uint32_t UM_PTZ_RESULT = 0x1400;
constexpr uint32_t UM_COLOR_RESULT = 0x1401;

// The focus cell as the commands see it.
struct FocusChannel {
    bool active = false;       // the cell plays something
    bool playsChannel = false; // it plays a live or polling channel (its channel query succeeded)
    int vehicleId = 0;
    int channel = 0;
};

// The device a command goes to.
struct CommandDevice {
    long handle = 0;     // the model's device handle (0 when there is none)
    std::string idno;    // narrow device number
};
// The vehicle's device of a selector (COMMONVEHICLE_GetDevInfo), if any.
using DeviceResolver = std::function<std::optional<CommandDevice>(int vehicleId, int selector)>;
// Looks the vehicle and its device up in the model.
std::optional<CommandDevice> ModelCommandDevice(int vehicleId, int selector);

// A popup tip: text, title, shown for showMs.
struct Notice {
    int textId = 0;
    int titleId = 0;
    std::wstring text; // set instead of textId for a server error
    int showMs = 5000;
    bool operator==(const Notice&) const = default;
};

inline constexpr int kNoticeTitle = 31066;
inline constexpr int kNoVideoText = 37031;
inline constexpr int kNoColourVideoText = 38006;
inline constexpr uint32_t kPtzNoticeMs = 5000;
inline constexpr uint32_t kColourNoticeMs = 1500;

struct PtzOutcome {
    int result = 0;            // 1: the request went out
    bool setRealTime = false;  // the focus cell is to be set to real-time play
    long ptzStatusDevice = 0;  // light and wiper states were recorded for this device
    std::optional<Notice> notice;
};

struct DigitalPtzOutcome {
    std::optional<DigitalPtzStep> step; // for the focus cell to apply
    std::optional<Notice> notice;
};

struct ColourOutcome {
    bool sent = false;
    bool answerColourPage = false; // post 0x402 to the colour page now
    std::optional<Notice> notice;
};

struct ResultOutcome {
    bool handled = false;
    std::optional<Notice> error;                          // a server error to show
    bool answerColourPage = false;                        // post 0x402 to the colour page
    std::optional<video_color_rules::VideoColor> colours; // what a read returned
};

class CViewGridCommands {
public:
    // pane: the page's target id; the result messages go there.
    explicit CViewGridCommands(wnd::TargetId pane, DeviceResolver resolver = &ModelCommandDevice);
    ~CViewGridCommands();
    CViewGridCommands(const CViewGridCommands&) = delete;
    CViewGridCommands& operator=(const CViewGridCommands&) = delete;

    PtzOutcome SendPtzCommand(const FocusChannel& focus, int command, int parameter, int speed);
    DigitalPtzOutcome DigitalPtz(const FocusChannel& focus, int command);
    // A zoom step from the toolbar's zoom buttons or Ctrl + wheel.
    DigitalPtzOutcome DigitalZoom(const FocusChannel& focus, const DigitalPtzStep& step);
    ColourOutcome SetVideoColor(const FocusChannel& focus, const video_color_rules::VideoColor& colour);
    // Reads the focus channel's colours; the values come back through
    // UM_COLOR_RESULT. True when the request went out.
    bool GetVideoColor(const FocusChannel& focus);

    // A result message (UM_PTZ_RESULT or UM_COLOR_RESULT) with its payload:
    // what to show, and the message is released in every case.
    ResultOutcome HandleResult(uint32_t msg, wnd::MessagePayload& payload);

    // Colour requests whose handle is still held (the latest, and earlier
    // ones not answered yet).
    size_t HeldColourRequests() const { return m_colourRequests.size() + (m_colourRequest ? 1 : 0); }

    // Library callbacks (library thread): user value the page's target id.
    static void OnPtzResult(_tagMngCmdMsg* message, void* user);
    static void OnColourResult(_tagMngCmdMsg* message, void* user);

private:
    std::optional<Notice> RateLimited(uint32_t& last, uint32_t ms, int textId);
    void KeepColourRequest(void* handle);
    void ColourRequestAnswered(void* handle);

    wnd::TargetId m_pane;
    DeviceResolver m_resolver;
    uint32_t m_lastPtzNotice;
    uint32_t m_lastColourNotice;
    void* m_colourRequest = nullptr;          // the latest colour request
    bool m_colourRequestAnswered = false;
    std::vector<void*> m_colourRequests;      // replaced ones still waiting for their answer
};

} // namespace view_grid
