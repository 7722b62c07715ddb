// The C entry points: argument checks, the call log, and the component.
#include "components/libjt808panel/api/component.h"
#include "components/libjt808panel/jt808panel.h"
#include "components/libjt808panel/panel/page_kinds.h"
#include "components/libjt808panel/panel/panel_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <wx/thread.h>

namespace {

using jt808::Component;

// Runs an entry point's body on the main thread only and turns an exception into the failure value
// 1, so that none crosses into the C caller. Off the main thread the body does not run, so such a
// call leaves no log line either.
template <class Body>
int Jt808Guarded(Body&& body)
{
    if (!wxIsMainThread())
        return 1;
    try {
        return body();
    } catch (...) {
        return 1;
    }
}

// Gives the form used in the log: 13334 comes out as "0x3416". The longest result, "0x" with eight
// digits and the terminator, takes 11 of the 16 bytes.
std::string Jt808Hex(uint32_t message)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", message);
    return text;
}

// The records of a (count, address) pair; empty for a count of 0 or less or a null address.
std::vector<uint8_t> Jt808Records(uintptr_t count, intptr_t address)
{
    // Read as signed, so a count passed as -1 is caught below instead of becoming a huge size.
    const auto n = static_cast<intptr_t>(count);
    if (n <= 0 || !address)
        return {};
    const auto* first = reinterpret_cast<const uint8_t*>(address);
    // The host must have all the records in one block: a count of 2 copies 2 * 748 = 1496 bytes.
    return std::vector<uint8_t>(first, first + static_cast<size_t>(n) * JT808_ALARM_RECORD_BYTES);
}

// Does its own thread check because failure here is 0; the 1 that Jt808Guarded returns would read
// as a size of one pixel.
int Jt808PageSize(const int* kind, bool width)
{
    if (!kind || !wxIsMainThread())
        return 0;
    Component::Get().Log(std::string(width ? "Dll_GetWindowWidth " : "Dll_GetWindowHeight ") + std::to_string(*kind));
    return width ? jt808::PageWidth(*kind) : jt808::PageHeight(*kind);
}

} // namespace

extern "C" {

JT808PANEL_API void Dll_SetLangPath(const char* path)
{
    Jt808Guarded([&] {
        // Null is stored as an empty path, and the log line below shows the stored value.
        Component::Get().SetLangPath(path ? path : "");
        Component::Get().Log("Dll_SetLangPath " + Component::Get().LangPath());
        return 0;
    });
}

JT808PANEL_API int Dll_GetWindowWidth(const int* kind)
{
    return Jt808PageSize(kind, true);
}

JT808PANEL_API int Dll_GetWindowHeight(const int* kind)
{
    return Jt808PageSize(kind, false);
}

JT808PANEL_API int Dll_CreateWindow(void* parent, long* handle, int kind)
{
    return Jt808Guarded([&] {
        // Cleared before the other checks, so the host finds 0 here after a bad kind, a null
        // parent or an exception while the panel is made.
        if (handle)
            *handle = 0;
        Component::Get().Log("Dll_CreateWindow " + std::to_string(kind));
        // Returning here leaves the pending data untouched, so it still goes to the next panel
        // that is made.
        if (!parent || !handle || !jt808::IsPageKind(kind))
            return 1;
        *handle = Component::Get().AddPanel(static_cast<wxWindow*>(parent), kind);
        return 0;
    });
}

JT808PANEL_API int Dll_MoveWindow(long handle)
{
    return Jt808Guarded([&] {
        Component::Get().Log("Dll_MoveWindow " + std::to_string(handle));
        jt808::PanelWindow* panel = Component::Get().Find(handle);
        if (!panel)
            return 1;
        // Takes the size from the panel's own kind, so it agrees with the size queries: 640 by 460
        // for kind 32.
        panel->SetSize(0, 0, jt808::PageWidth(panel->GetKind()), jt808::PageHeight(panel->GetKind()));
        panel->Show();
        return 0;
    });
}

JT808PANEL_API int Dll_DestroyWindow(long handle)
{
    return Jt808Guarded([&] {
        Component::Get().Log("Dll_DestroyWindow " + std::to_string(handle));
        return Component::Get().Destroy(handle) ? 0 : 1;
    });
}

// Most messages only store something in Component for later; JT808_MSG_PANEL_READY acts on an
// existing panel at once. Each case adds its details to the line, which is logged once after the
// switch, also for an unknown message, which returns 1.
JT808PANEL_API int CP808_Msg(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return Jt808Guarded([&] {
        Component& component = Component::Get();
        std::string line = "CP808_Msg " + Jt808Hex(message) + " ";
        int result = 0;
        switch (message) {
        case JT808_MSG_VEHICLE:
            component.Pending().vehicleId = static_cast<int>(lParam);
            line += std::to_string(wParam) + " " + std::to_string(lParam);
            break;
        case JT808_MSG_CHECKPOST_RECORD:
            // A null address keeps the record handed over before, and the log line then shows that
            // record's text.
            if (lParam) {
                const auto* record = reinterpret_cast<const uint8_t*>(lParam);
                component.Pending().checkPost.assign(record, record + JT808_CHECKPOST_RECORD_BYTES);
            }
            line += std::to_string(wParam) + " " + component.Pending().CheckPostText();
            break;
        case JT808_MSG_ALARM_RECORDS:
            // Unlike the check-post record, a count of 0 or a null address here empties the alarms
            // kept so far.
            component.Pending().alarms = Jt808Records(wParam, lParam);
            line += std::to_string(component.Pending().AlarmCount());
            break;
        case JT808_MSG_OVERLAY_CALLBACK:
            // The user value travels in wParam and is later passed back to the callback as its
            // first argument.
            component.SetPendingOverlay(reinterpret_cast<JT808_OverlayCallback>(lParam),
                                        reinterpret_cast<void*>(wParam));
            line += std::to_string(wParam) + (lParam ? " callback" : " 0");
            break;
        case JT808_MSG_PANEL_READY:
            line += std::to_string(wParam);
            // The host's overlay callback runs inside this call, so entry points it calls are
            // logged before this line.
            result = component.Ready(static_cast<long>(wParam)) ? 0 : 1;
            break;
        case JT808_MSG_CALLNAME_REPLY:
            component.SetCallNameReply(reinterpret_cast<JT808_CallNameReply>(lParam), reinterpret_cast<void*>(wParam));
            line += lParam ? "callback" : "0";
            break;
        default:
            line += std::to_string(wParam) + " " + std::to_string(lParam);
            result = 1;
            break;
        }
        component.Log(line);
        return result;
    });
}

// Looks the panel up first: an unknown handle returns 1 and is logged without details. New data
// replaces the old in the panel itself, not in the pending data.
JT808PANEL_API int DLL_WindowMsg(long handle, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return Jt808Guarded([&] {
        Component& component = Component::Get();
        std::string line = "DLL_WindowMsg " + std::to_string(handle) + " " + Jt808Hex(message);
        jt808::PanelWindow* panel = component.Find(handle);
        int result = panel ? 0 : 1;
        if (panel) {
            switch (message) {
            // Nothing is left to do, as the constructor has already built and filled the panel;
            // the message is just accepted.
            case JT808_WMSG_OPEN: break;
            case JT808_WMSG_ALARM_RECORDS:
                panel->Data().alarms = Jt808Records(wParam, lParam);
                line += " " + std::to_string(panel->GetData().AlarmCount());
                // Writing through Data() does not touch the text box, so the summary must be
                // rebuilt after each change.
                panel->ShowData();
                break;
            case JT808_WMSG_HANDLING_TEXT:
                // A null address clears the text, and the summary then drops its "Handling" line.
                panel->Data().handlingText = wParam ? reinterpret_cast<const char*>(wParam) : "";
                line += " " + panel->GetData().handlingText;
                panel->ShowData();
                break;
            case JT808_WMSG_START: panel->Show(); break;
            default: result = 1; break;
            }
        }
        component.Log(line);
        return result;
    });
}

JT808PANEL_API int DLL808_CallName(const void* state, int bytes)
{
    return Jt808Guarded([&] {
        // The device id field is 32 bytes long, so a shorter record is refused before anything is
        // read from it.
        if (!state || bytes < 32) {
            Component::Get().Log("DLL808_CallName -");
            return 1;
        }
        const std::string deviceId = jt808::FieldText(static_cast<const uint8_t*>(state), 32);
        Component::Get().Log("DLL808_CallName " + deviceId);
        return Component::Get().CallName(deviceId) ? 0 : 1;
    });
}

// Returns the full length of the log without the terminator, however much was copied, so a host
// can ask with a null buffer first and then pass length + 1. With a capacity of 5 and a log of 20
// characters it copies 4, adds the zero and returns 20.
JT808PANEL_API int JT808_GetCallLog(char* buffer, int capacity)
{
    const std::string log = Component::Get().CallLog();
    if (buffer && capacity > 0) {
        const size_t n = std::min(log.size(), static_cast<size_t>(capacity - 1));
        std::memcpy(buffer, log.data(), n);
        buffer[n] = 0;
    }
    return static_cast<int>(log.size());
}

JT808PANEL_API void JT808_ClearCallLog()
{
    Component::Get().ClearCallLog();
}

JT808PANEL_API void* JT808_GetPanelWindow(long handle)
{
    // Converted to wxWindow* before it becomes void*, so the host can cast it back to wxWindow*
    // and get the right address.
    return wxIsMainThread() ? static_cast<wxWindow*>(Component::Get().Find(handle)) : nullptr;
}

} // extern "C"
