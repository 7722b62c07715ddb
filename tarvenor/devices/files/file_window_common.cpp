// Texts, message boxes, target devices, the open-file dialog and the local
// wait of the file sending and upgrade windows.
#include "tarvenor/devices/files/file_window_common.h"

#include "controls/base/language.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/fleet/tree/tree_item_index.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace file_windows {

namespace {

// Gathers the helpers shared by the file windows: texts and message boxes, the step from a tree
// node to device ids, the file dialog and a wait that keeps the interface alive. TargetDevices and
// VehicleDevices both end in AppendVehicleDevices, which turns a vehicle handle into the ids of
// its devices. The replaceable file chooser is the only state kept here, and this lock guards it.
std::mutex g_chooserLock;
FileChooser g_chooser;

// Takes over an array allocated by the library: copies it and releases it, so the caller must not
// use the pointer again. A null array gives an empty vector and a negative count is taken as 0.
std::vector<long> TakeFileTargetArray(long* items, int count)
{
    std::vector<long> out;
    if (items) {
        out.assign(items, items + std::max(count, 0));
        LIBCOMMON_Release(items);
    }
    return out;
}

void AppendVehicleDevices(long vehicle, std::vector<int>& out)
{
    // The lookups by id may pass on 0 for a vehicle they did not find; it adds nothing.
    if (!vehicle)
        return;
    long* devices = nullptr;
    int count = 0;
    COMMONVEHICLE_GetDevList(vehicle, &devices, count);
    // The library lists device handles, while callers work with device ids, so each handle is
    // translated.
    for (long device : TakeFileTargetArray(devices, count))
        out.push_back(COMMONDEV_GetDevInt(device, DEV_INT_ID));
}

} // namespace

std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }

std::wstring ErrorText(int code) { return GETErrorString(code); }

void Tip(int textId) { ShowMsgTipById(textId, std::wstring(), kMsgTipNotice); }

void TipWithCaption(int textId, int captionId) { ShowMsgTipById(textId, Text(captionId), kMsgTipNotice); }

void Message(const std::wstring& text) { ShowMsgTip(text, std::wstring(), kMsgTipNotice); }

bool Ask(int textId) { return ShowMsgTipById(textId, std::wstring(), kMsgTipQuestion) == 1; }

void RestoreWindows(wxWindow* window)
{
    if (auto* main = dynamic_cast<wxTopLevelWindow*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr)) {
        if (main->IsIconized())
            main->Maximize();
    }
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) {
        if (top->IsIconized())
            top->Iconize(false);
    }
}

std::wstring DeviceLabel(int deviceId, bool withIdno)
{
    const long vehicle = COMMONMGRVEHI_FindVechicleFromDevID(deviceId);
    // The device is looked up only in a vehicle that was found; if either is missing the label is
    // empty. With the number, a vehicle "Truck 7" and a device "10023" give "Truck 7(10023)".
    const long device = vehicle ? COMMONVEHICLE_GetDevInfo(vehicle, VEHI_DEV_BY_ID, deviceId) : 0;
    if (!device)
        return std::wstring();
    const std::wstring name = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME);
    if (!withIdno)
        return name;
    return name + L"(" + COMMONDEV_GetDevStr(device, DEV_STR_IDNO) + L")";
}

std::vector<int> VehicleDevices(int vehicleId)
{
    std::vector<int> out;
    AppendVehicleDevices(COMMONMGRVEHI_FindDvsDeviceByID(vehicleId), out);
    return out;
}

// Kind 1 takes all vehicles, 2 a group, 3 a single device, 4 the members of a tree item; any other
// kind gives an empty list. The online, devType and arrears filters act on kinds 1 and 2 alone.
// Ids are not made unique, so a vehicle listed twice adds its devices twice.
std::vector<int> TargetDevices(int kind, int id, int online, int devType, int arrears)
{
    std::vector<int> out;
    long* vehicles = nullptr;
    int count = 0;
    switch (kind) {
    case 1:
        COMMONMGRVEHI_GetAllDevMap(&vehicles, count, online, devType, arrears);
        for (long vehicle : TakeFileTargetArray(vehicles, count))
            AppendVehicleDevices(vehicle, out);
        break;
    case 2:
        if (!COMMONMGRVEHI_CheckGroupID(id))
            break;
        COMMONMGRVEHI_GetGroupAllDev(id, &vehicles, count, online, devType, arrears);
        for (long vehicle : TakeFileTargetArray(vehicles, count))
            AppendVehicleDevices(vehicle, out);
        break;
    // Here id is already a device id, which is why CNodeDrop expands a dropped vehicle into its
    // devices first.
    case 3: out.push_back(id); break;
    case 4:
        for (int vehicleId : CTreeItemIndex::GetInstance()->MemberIds(id))
            AppendVehicleDevices(COMMONMGRVEHI_FindDvsDeviceByID(vehicleId), out);
        break;
    default: break;
    }
    return out;
}

void SetFileChooser(FileChooser chooser)
{
    std::lock_guard<std::mutex> guard(g_chooserLock);
    g_chooser = std::move(chooser);
}

wxString ChooseFile(wxWindow* parent, const std::wstring& filter)
{
    // "a|b|c|d||" is the toolkit's "a|b|c|d".
    std::wstring wild = filter;
    // wxWidgets expects plain pairs of description and pattern, so "Files|*.bin||" is cut to
    // "Files|*.bin".
    while (!wild.empty() && wild.back() == L'|')
        wild.pop_back();
    FileChooser chooser;
    {
        // The chooser is copied under the lock and called outside it. Called inside, a chooser
        // that itself used SetFileChooser would lock the same mutex twice and hang.
        std::lock_guard<std::mutex> guard(g_chooserLock);
        chooser = g_chooser;
    }
    if (chooser)
        return chooser(parent, wxString(wild));
    wxFileDialog dialog(parent, wxString(), wxString(), wxString(), wxString(wild), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // An empty path means the user cancelled.
    return RunModal(dialog) == IDOK ? dialog.GetPath() : wxString();
}

bool WaitInLocalLoop(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    // The steady clock keeps the limit right when the system time is changed during the wait.
    const Clock::time_point end = Clock::now() + limit;
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    std::unique_ptr<wxEventLoopBase> own;
    // When no event loop is running, a private one is made to dispatch from; it is freed on
    // return.
    if (!active) {
        own = std::make_unique<wxEventLoop>();
        active = own.get();
    }
    for (;;) {
        // Posted messages are delivered before done() is asked, since they may carry the awaited
        // result. Their handlers run inside this wait, so the caller's state can change before it
        // returns. The deadline is tested last, so even a limit of 0 gives done() one chance.
        wnd::DispatchPendingMessages();
        if (done())
            return true;
        const Clock::time_point now = Clock::now();
        if (now >= end)
            return false;
        // Paints and input go on; at most 20 ms between looks.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
        // With 50 ms left this waits up to 20 ms, with 7 ms left only 7, so the limit is not
        // overrun by a full step.
        if (active)
            active->DispatchTimeout(static_cast<unsigned long>(std::min<long long>(left, 20)));
    }
}

} // namespace file_windows
