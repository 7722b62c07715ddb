#pragma once
// What the device pane asks of the program around it: the device
// administration windows, the local recorder and the main window that
// contains the pane (its snapshot queue, windows of other areas by name,
// the SMS windows, the top bar, the work area's partner players and
// settings page, the pages that follow the tree's selection, the event pane,
// the online-change notice and the popup tip). The composition root gives the pane
// its host where it makes it; a pane made without one has no main window.
// Main thread.
#include "tarvenor/fleet/device_pane/pane_dev_commands.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CDlgPaneEvent;
class wxWindow;

namespace devpane {

class IDevicePaneHost {
public:
    virtual ~IDevicePaneHost() = default;

    // ---- device administration windows, modal over parent; nothing on cancel
    // The control dialog for a device (kind, value): its text on OK.
    virtual std::optional<std::wstring> AskControl(wxWindow& parent, int kind, int value, int deviceId) = 0;
    // The GPS interval dialog: the interval on OK.
    virtual std::optional<int> AskGpsInterval(wxWindow& parent) = 0;
    // The device user check, started from the pair given or else the remembered one.
    virtual std::optional<devcmd::DevUserAnswer> AskDevUser(wxWindow& parent, int vehicleId,
                                                            const std::wstring& user,
                                                            const std::wstring& password) = 0;
    // The SMS number (mode 0) or state (mode 1) dialog, over the main window
    // or else over parent.
    virtual void ShowSmsNumberWindow(wxWindow& parent, int mode, int vehicleId, const std::wstring& user,
                                     const std::wstring& password) = 0;

    // ---- the local recorder
    // The file the recorder writes for a channel on the stream (1 main, 0 sub); empty when none.
    virtual std::wstring RecordFileName(int vehicleId, int channel, int stream) = 0;
    virtual void StopRecord(int vehicleId, int channel) = 0;

    // ---- the main window; each does nothing (false, null) without one
    // One snapshot of a vehicle's channel (-1 all) in its snapshot queue.
    virtual void QueueSnapshot(int vehicleId, int channel) = 0;
    // A window of another area by name; false when no main window took the
    // request (none holds the pane, or it knows no window of that name).
    virtual bool RequestAreaWindow(const std::string& window, const std::vector<long>& values) = 0;
    virtual void SmsAddVehicle(int vehicleId, const std::wstring& user, const std::wstring& password) = 0;
    virtual bool SmsHoldsVehicle(int vehicleId) = 0;
    // A page through the top bar (layout type).
    virtual void SwitchPage(int type) = 0;
    // Partner players of the work area: 0 Quillet, 1 Varnok, 2 Brenmar.
    virtual void ShowPartnerPlayer(int player, long vehicle, int channel) = 0;
    virtual CDlgPaneEvent* EventPane() = 0;
    // A vehicle went online or offline (status: the alarm record's body).
    virtual void NoteOnlineChange(long vehicle, const uint8_t* status, bool online) = 0;
    // The work area's settings page takes a double-clicked vehicle; false
    // when there is no such page.
    virtual bool PickSettingsVehicle(long vehicle) = 0;
    // The tree's selection moved to a target (kind 1 root, 2 group, 3
    // vehicle, 4 custom list; channel -1 but for a channel item): the track
    // page's vehicle, the record search's device and the camera pane follow.
    virtual void FollowSelection(int kind, int id, int channel) = 0;
    // The device id texts (32-byte slots) the alarm subscription follows.
    virtual void SetAlarmDevices(const char* ids, int count) = 0;
    // After a device reload: the preview pages' cells take the vehicles'
    // current names and channel names.
    virtual void RefreshPreviewTitles() = 0;
    // The main window's notification popup.
    virtual void ShowPopupTip(const std::wstring& text, const std::wstring& title) = 0;
};

} // namespace devpane
