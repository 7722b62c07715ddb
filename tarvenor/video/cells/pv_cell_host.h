#pragma once
// What a video cell asks of the page that lays it out and of the program
// around it (selection, swapping, other cells, notices). The view grid page
// implements it. The operations that reach the program's captures,
// recordings, snapshots and device commands have no default, so that a page
// cannot leave them out; the others answer neutrally.
#include <optional>
#include <string>

class wxBitmap;

class IPVCellHost {
public:
    virtual ~IPVCellHost() = default;

    // The page.
    virtual int GetPageId() const { return 0; }
    // The page's host kind: 0 a preview page, 2 record playback, 4 polling.
    virtual int GetPaneMode() const { return 0; }
    virtual int GetSelectedIndex() const { return 0; }
    // The number of cells of the page (dragged cell indexes are checked against it).
    virtual int GetCellCount() const { return 100; }
    // The move-cells switch: cells may be moved up and down (and wheel zoom is off).
    virtual bool IsMoveCellsEnabled() const = 0;
    virtual void SetFocusCell(int /*index*/) {}
    virtual void ToggleMaximise() {}
    virtual void SwapCells(int /*from*/, int /*to*/) {}
    virtual void MoveCell(int index, bool up) = 0;
    // The number (1-based) of another cell of the page that shows the
    // channel with the flag, or that polls the group; 0 for none.
    virtual int FindOpenChannel(int /*vehicleId*/, int /*channel*/, int /*mainStreamFlag*/, int /*exceptIndex*/)
    {
        return 0;
    }
    virtual int FindPollingGroup(const std::wstring& /*name*/, int /*exceptIndex*/) { return 0; }
    // The cell now holds another channel (or none).
    virtual void OnCellChannelChanged(int /*index*/) {}
    // A cell opened a live channel: the other cells that remember it forget it.
    virtual void ForgetInOtherCells(int /*exceptIndex*/, int /*vehicleId*/, int /*channel*/, int /*mainStreamFlag*/) {}
    virtual void UpdateSoundState() {}
    // All cells follow the aspect and play priority settings again; all are re-laid out.
    virtual void ApplyAspectToAllCells() {}
    virtual void ApplyPlayPriorityToAllCells() {}
    virtual void RelayoutAllCells() {}
    // Open (vehicle, setting 17) or close every channel of the vehicle.
    virtual void OpenDeviceVideo(int /*vehicleId*/) {}
    virtual void CloseVehicleCells(int /*vehicleId*/) {}

    // The main window.
    virtual bool IsFollowSound() const { return false; }
    virtual void ToggleFollowSound() {}
    virtual void MuteAllPreviewCells() {}
    virtual bool ConfirmEndVoipCall() { return true; }
    virtual void ShowPopupTip(const std::wstring& /*text*/, const std::wstring& /*title*/) {}
    // An entry of the event pane (kind, flag, text) at the local time.
    virtual void AddEvent(int /*kind*/, int /*flag*/, const std::wstring& /*text*/) {}
    // A captured picture of the channel in a temporary file (copied by the callee).
    virtual void SaveCellCapture(int vehicleId, int channel, const std::wstring& path) = 0;
    // One device snapshot of the channel queued.
    virtual void RemoteSnapshot(int vehicleId, int channel) = 0;
    // Talkback (2), monitoring (3) and hanging up of the vehicle's positioning device.
    virtual void StartVoipCall(int /*vehicleId*/, int /*mode*/, int /*channel*/) {}
    virtual void HangUpVoipCall(int /*vehicleId*/) {}
    // The cell's sound on the channel that carries the voice: monitoring (3) through the voice page.
    virtual void MonitorFromCell(int /*vehicleId*/, int /*mode*/, int /*channel*/) {}
    // Ends a running voice call; false when none ran.
    virtual bool EndVoipCall() { return false; }
    // Local recording of the channel (start: when the recording limit allows).
    virtual void StartRecord(int vehicleId, int channel, int mainStreamFlag) = 0;
    virtual void StopRecord(int vehicleId, int channel, int mainStreamFlag) = 0;
    // Selects the vehicle in the device tree and opens its device control (33142)
    // or sends a device picture command (16 left-right, 17 upside down).
    virtual void ShowDeviceControl(int vehicleId) = 0;
    virtual void SendDeviceFlip(int vehicleId, int channel, int command) = 0;
    // The picture an empty cell shows (the skin's), null for none.
    virtual const wxBitmap* GetEmptyCellPicture() const = 0;
    // Seconds since the local recording of the channel started; none while not recorded.
    virtual std::optional<unsigned int> RecordingSeconds(int vehicleId, int channel) const = 0;
};
