#pragma once
// Opening a vehicle's live video from outside the preview pane (device
// tree, talkback request, count-down notice, a cell's open-all command):
// the checks, one channel or all of them on the current page, and what
// happens when no cell is free (the cover prompt, settings 6 and 7).
namespace preview_open {

// What the pane does on the way; the pane window implements it over the
// model, the current page and the dialogs.
class IOpenDeviceVideoHost {
public:
    // 1-based cell number when the current page shows the live channel.
    virtual int FindOpenChannel(int vehicleId, int channel, int mainStreamFlag) = 0;
    virtual bool OpenInFreeCell(int vehicleId, int channel, int mainStreamFlag, int batchIndex) = 0;
    virtual void OpenInFocusCell(int vehicleId, int channel, int mainStreamFlag) = 0;
    // Message box 16047 with the cell number.
    virtual void ShowChannelShown(int cellNumber) = 0;
    // CheckPrivilegeOrWarn (621): speaks only when the privilege is missing.
    virtual void WarnPrivilege() = 0;
    // CheckVideoDeviceOnline with its own tip; true when usable.
    virtual bool CheckVideoDeviceOnline(int vehicleId) = 0;
    // The cover prompt, modal: true for OK. It writes settings 6 and 7 itself.
    virtual bool AskCover() = 0;

protected:
    ~IOpenDeviceVideoHost() = default;
};

// What the model says of the vehicle.
struct VehicleFacts {
    bool found = false;
    bool blocked = false;        // property 38 (in arrears), 54 or 56 set
    bool hasVideoDevice = false; // a device of selector 9
    int channelCount = 0;
};

struct OpenSettings {
    bool previewPrivilege = false; // 621
    bool coverTip = true;          // setting 6 PREVIDEOCOVERTIP
    bool cover = false;            // setting 7 PREVIDEOCOVER
};

struct OpenResult {
    int opened = 0;        // channels asked to open
    bool refused = false;  // nothing opened for want of privilege, a block or the device check
};

// channel -1: every channel of the vehicle.
OpenResult OpenDeviceVideo(IOpenDeviceVideoHost& host, int vehicleId, int channel, int mainStreamFlag,
                           const VehicleFacts& vehicle, const OpenSettings& settings);

} // namespace preview_open
