// PTZ, digital PTZ and video colour commands of a view page, and their results.
#include "tarvenor/video/grid/grid_commands.h"

#include "base/command_records.h"
#include "base/tick.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libsvrlink/svrlink_command.h"

#include <algorithm>
#include <utility>

namespace view_grid {

namespace {

// Turns PTZ, picture-zoom and colour commands for the focus channel into SVRLINK requests or local
// picture steps. Each command returns an outcome that tells the page which notice to show or which
// step to apply. A request carries the pane's id as user data, so its callback can post the result
// message to that pane, where HandleResult decodes and releases it. Colour requests also yield
// handles, which stay owned here until they are answered and replaced, or until the object is
// destroyed.
constexpr int kGridDeviceSelector8 = 8;
constexpr int kGridDeviceSelectorMain = 1;
constexpr int kGridResultShowMs = 5000;

// Zoom steps of the toolbar and the wheel share one stamp across pages;
// the first notice is always shown.
bool g_digitalNoticeShown = false;
uint32_t g_lastDigitalNotice = 0;

void ReleaseGridMessage(void* message) { SVRLINK_MCReleaseMsg(static_cast<_tagMngCmdMsg*>(message)); }

// The pane travels as an id packed into the pointer, not as an object address, so the callbacks
// never dereference it. PostGridResult reverses the cast.
void* GridUserOf(wnd::TargetId pane) { return reinterpret_cast<void*>(static_cast<uintptr_t>(pane)); }

void PostGridResult(uint32_t msg, _tagMngCmdMsg* message, void* user)
{
    if (!message)
        return;
    const auto pane = static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user));
    // A refused post leaves the payload here, and it releases the message.
    wnd::Post(pane, msg, reinterpret_cast<WPARAM>(message), 0,
              wnd::MessagePayload::Handle(message, &ReleaseGridMessage));
}

// Both ends are included: 14 and 17 match, 13 and 18 do not.
bool IsGridLightOrWiper(int command) { return command >= 14 && command <= 17; }

} // namespace

// Gives nothing when the vehicle is unknown, has no device for the selector or the device has no
// number, so a returned record has both a handle and a number.
std::optional<CommandDevice> ModelCommandDevice(int vehicleId, int selector)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    if (!vehicle)
        return std::nullopt;
    const long device = COMMONVEHICLE_GetDevInfo(vehicle, selector);
    const char* number = device ? COMMONDEV_GetDevIDNOForChar(device) : nullptr;
    if (!number)
        return std::nullopt;
    return CommandDevice{device, number};
}

CViewGridCommands::CViewGridCommands(wnd::TargetId pane, DeviceResolver resolver)
    : m_pane(pane),
      m_resolver(std::move(resolver)),
      m_lastPtzNotice(platform::GetTickCount() - kPtzNoticeMs),
      m_lastColourNotice(platform::GetTickCount() - kPtzNoticeMs)
{
}

CViewGridCommands::~CViewGridCommands()
{
    // No callback of a released request comes any more; results already
    // queued to the page are released with it.
    for (void* handle : m_colourRequests)
        SVRLINK_MCReleaseHandle(handle);
    if (m_colourRequest)
        SVRLINK_MCReleaseHandle(m_colourRequest);
}

// The stamp moves only when a notice is given. Repeated attempts inside the interval therefore
// stay silent without extending it.
std::optional<Notice> CViewGridCommands::RateLimited(uint32_t& last, uint32_t ms, int textId)
{
    if (!IsTimeElapsed(last, ms))
        return std::nullopt;
    last = platform::GetTickCount();
    return Notice{textId, kNoticeTitle, {}, kGridResultShowMs};
}

PtzOutcome CViewGridCommands::SendPtzCommand(const FocusChannel& focus, int command, int parameter, int speed)
{
    PtzOutcome outcome;
    if (!focus.playsChannel) {
        outcome.notice = RateLimited(m_lastPtzNotice, kPtzNoticeMs, kNoVideoText);
        return outcome;
    }
    // Set before the device lookup, so the page gets this request even when no device is found or
    // the send fails.
    outcome.setRealTime = true;
    std::optional<CommandDevice> device = m_resolver(focus.vehicleId, kGridDeviceSelector8);
    // PTZ falls back to the second selector; the colour commands try only the first.
    if (!device)
        device = m_resolver(focus.vehicleId, kGridDeviceSelectorMain);
    if (!device)
        return outcome;
    if (SVRLINK_MCSendPtz(device->idno.c_str(), focus.channel, command, speed, parameter, GridUserOf(m_pane),
                          &CViewGridCommands::OnPtzResult) != 0)
        return outcome;
    outcome.result = 1;
    // The status is recorded once the send is accepted, without waiting for the device's result.
    // The handle returned in the outcome tells the page whose status changed.
    if (device->handle && IsGridLightOrWiper(command)) {
        COMMONDEV_SetPTZStatus(device->handle, command, focus.channel);
        outcome.ptzStatusDevice = device->handle;
    }
    return outcome;
}

// Unlike DigitalZoom, an inactive cell gives an empty outcome here and no notice.
DigitalPtzOutcome CViewGridCommands::DigitalPtz(const FocusChannel& focus, int command)
{
    DigitalPtzOutcome outcome;
    if (focus.active && focus.vehicleId != 0)
        outcome.step = DigitalPtzStepOf(command);
    return outcome;
}

DigitalPtzOutcome CViewGridCommands::DigitalZoom(const FocusChannel& focus, const DigitalPtzStep& step)
{
    DigitalPtzOutcome outcome;
    if (!focus.active) {
        // On the first call for an inactive cell the shared stamp is still 0, so it is backdated
        // by one interval before the rate check.
        if (!g_digitalNoticeShown)
            g_lastDigitalNotice = platform::GetTickCount() - kPtzNoticeMs;
        g_digitalNoticeShown = true;
        outcome.notice = RateLimited(g_lastDigitalNotice, kPtzNoticeMs, kNoVideoText);
        return outcome;
    }
    if (focus.vehicleId != 0)
        outcome.step = step;
    return outcome;
}

ColourOutcome CViewGridCommands::SetVideoColor(const FocusChannel& focus, const video_color_rules::VideoColor& colour)
{
    ColourOutcome outcome;
    if (!focus.playsChannel) {
        outcome.notice = RateLimited(m_lastColourNotice, kColourNoticeMs, kNoColourVideoText);
        outcome.answerColourPage = true;
        return outcome;
    }
    // No result will come for a record that is not sent: the colour page is
    // answered at once so that it can send its next record.
    outcome.answerColourPage = true;
    // From here a missing device or a refused send returns with answerColourPage still true; only
    // an accepted send clears it, because then HandleResult answers the page.
    const std::optional<CommandDevice> device = m_resolver(focus.vehicleId, kGridDeviceSelector8);
    if (!device)
        return outcome;
    SVRLINK_MCHANDLE handle = nullptr;
    if (SVRLINK_MCSetVideoColor(device->idno.c_str(), focus.channel, colour.exposure, colour.brightness,
                                colour.contrast, colour.hue, colour.saturation, GridUserOf(m_pane),
                                &CViewGridCommands::OnColourResult, &handle) != 0) {
        // A refused send may still have filled in a handle, which has to be released here because
        // it is never kept.
        if (handle)
            SVRLINK_MCReleaseHandle(handle);
        return outcome;
    }
    outcome.answerColourPage = false;
    KeepColourRequest(handle);
    outcome.sent = true;
    return outcome;
}

// Shares the result message and the handle bookkeeping with SetVideoColor; HandleResult tells the
// two apart by the message's kind.
bool CViewGridCommands::GetVideoColor(const FocusChannel& focus)
{
    if (!focus.playsChannel)
        return false;
    const std::optional<CommandDevice> device = m_resolver(focus.vehicleId, kGridDeviceSelector8);
    if (!device)
        return false;
    SVRLINK_MCHANDLE handle = nullptr;
    if (SVRLINK_MCGetVideoColor(device->idno.c_str(), focus.channel, GridUserOf(m_pane),
                                &CViewGridCommands::OnColourResult, &handle) != 0) {
        if (handle)
            SVRLINK_MCReleaseHandle(handle);
        return false;
    }
    KeepColourRequest(handle);
    return true;
}

// Example: A is pending when B is sent, so A moves to the waiting list and is released when its
// answer comes. If B is answered before C is sent, B is released as C takes its place.
void CViewGridCommands::KeepColourRequest(void* handle)
{
    if (!handle)
        return;
    // The request replaced is given up once answered; an answered one at once.
    if (m_colourRequest) {
        if (m_colourRequestAnswered)
            SVRLINK_MCReleaseHandle(m_colourRequest);
        else
            m_colourRequests.push_back(m_colourRequest);
    }
    m_colourRequest = handle;
    m_colourRequestAnswered = false;
}

// The current request is only marked as answered and keeps its handle until it is replaced or the
// object is destroyed. A handle found in neither place is ignored, so nothing is released twice.
void CViewGridCommands::ColourRequestAnswered(void* handle)
{
    if (handle && handle == m_colourRequest) {
        m_colourRequestAnswered = true;
        return;
    }
    const auto it = std::find(m_colourRequests.begin(), m_colourRequests.end(), handle);
    if (it != m_colourRequests.end()) {
        m_colourRequests.erase(it);
        SVRLINK_MCReleaseHandle(handle);
    }
}

ResultOutcome CViewGridCommands::HandleResult(uint32_t msg, wnd::MessagePayload& payload)
{
    ResultOutcome outcome;
    if (msg != UM_PTZ_RESULT && msg != UM_COLOR_RESULT)
        return outcome;
    // Peeking leaves ownership with the payload, so the message stays valid until the Reset below.
    const auto* message = static_cast<const _tagMngCmdMsg*>(payload.PeekHandle());
    outcome.handled = true;
    if (message) {
        if (message->nResult != 0)
            outcome.error = Notice{0, kNoticeTitle, IDIRErrorString(message->nResult), kGridResultShowMs};
        if (msg == UM_COLOR_RESULT) {
            if (message->nKind == kMngCmdKindGetVideoColor) {
                // The first value holds the address of five consecutive integers. They are copied
                // into the outcome before the message is released.
                const auto* values = reinterpret_cast<const int32_t*>(message->nValue[0]);
                if (message->nResult == 0 && values) {
                    outcome.colours =
                        video_color_rules::VideoColor{values[0], values[1], values[2], values[3], values[4]};
                }
            } else {
                // Only a set request frees the colour page for its next record; the answer to a
                // read does not.
                outcome.answerColourPage = true;
            }
            ColourRequestAnswered(message->hCommand);
        }
    } else if (msg == UM_COLOR_RESULT) {
        // A result without a message still answers the colour page, which would otherwise keep
        // waiting.
        outcome.answerColourPage = true;
    }
    // Must come last, since the error code, colour values and request handle are all read from the
    // message it releases.
    payload.Reset();
    return outcome;
}

void CViewGridCommands::OnPtzResult(_tagMngCmdMsg* message, void* user) { PostGridResult(UM_PTZ_RESULT, message, user); }

void CViewGridCommands::OnColourResult(_tagMngCmdMsg* message, void* user)
{
    PostGridResult(UM_COLOR_RESULT, message, user);
}

} // namespace view_grid
