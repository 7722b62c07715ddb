#pragma once
// The device pane's commands: each command id applied to the tree's
// selection through the entry points of the windows and libraries that
// carry it out (IPaneDevEntries). The pane's own state that commands use
// lives here: the device index the menu set, the stream flags of the
// channel menu, the last control kind, the SMS user check's remembered
// answer and the motion-detection snapshot file. Main thread; no window of
// its own, so tests drive it by tables with a recording set of entries.
#include "tarvenor/fleet/device_pane/pane_dev_rules.h"
#include "tarvenor/fleet/device_pane/snapshot_temp_file.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devcmd {

// The device user check's answer (CDlgDevUserInfo on OK).
struct DevUserAnswer {
    std::wstring user;
    std::wstring password;
    int remember = 0;
};

class IPaneDevEntries {
public:
    virtual ~IPaneDevEntries() = default;

    // ---- modal inputs; nothing on cancel
    // The control dialog for a device (kind, value): its text on OK.
    virtual std::optional<std::wstring> AskControl(int kind, int value, int deviceId) = 0;
    // The GPS interval dialog (default 10): the interval on OK.
    virtual std::optional<int> AskGpsInterval(const std::string& deviceIdno) = 0;
    // The device user check, filled with the remembered user name and password.
    virtual std::optional<DevUserAnswer> AskDevUser(int vehicleId, const std::wstring& user,
                                                    const std::wstring& password) = 0;
    virtual void ShowMessage(const std::wstring& text) = 0;

    // ---- server commands
    virtual void SendCtrl(const std::string& deviceIdno, uint32_t word, const std::wstring& text) = 0;
    virtual void SetGpsInterval(const std::string& deviceIdno, int interval) = 0;
    virtual void SendJt809(int type, long device) = 0;

    // ---- the program's windows and services
    virtual void WriteSetting(int id, int value) = 0;
    // One snapshot of a vehicle's channel (-1 all) in the snapshot queue.
    virtual void AddSnapshot(int vehicleId, int channel) = 0;
    // A window of another area (video preview, recorder, device
    // administration, JT808 panel, alarm windows): its name and values.
    virtual void ShowAreaWindow(const std::string& window, const std::vector<long>& values) = 0;
    // The SMS window takes a vehicle with the device user's texts.
    virtual void SmsAddVehicle(int vehicleId, const std::wstring& user, const std::wstring& password) = 0;
    // Whether the SMS window's device list holds the vehicle.
    virtual bool SmsHoldsVehicle(int vehicleId) = 0;
    // The SMS number (mode 0) or state (mode 1) dialog with the checked pair.
    virtual void ShowSmsNumberWindow(int mode, int vehicleId, const std::wstring& user, const std::wstring& password)
    {
        (void)user;
        (void)password;
        ShowAreaWindow("CDlgDevSendMsgModNum", {mode, vehicleId});
    }
    // A page through the top bar (layout type).
    virtual void SwitchPage(int type) = 0;
    // Partner players of the work area: 0 Quillet, 1 Varnok, 2 Brenmar.
    virtual void ShowPartnerPlayer(int player, long vehicle, int channel) = 0;
    // Starts a program with an argument vector; false when it did not start.
    virtual bool StartProgram(const std::string& path, const std::vector<std::string>& argv) = 0;
    virtual void OpenFolder(const std::string& folder) = 0;
    // The file the recorder writes for a channel; empty when none.
    virtual std::string RecordFileName(int vehicleId, int channel) = 0;
    virtual std::string ProgramFolder() = 0;
    virtual std::string TempFolder() = 0;

    // ---- the real-time list and the tree
    virtual void PushRealEvent(int kind, int id, int mask, int remove) = 0;
    virtual void RemoveRealVehicle(int vehicleId) = 0;
    // The attention list (custom list 1): membership, add or remove.
    virtual bool IsInAttention(int vehicleId) = 0;
    virtual void SetAttention(long vehicle, bool member) = 0;
    // Sorts the selected item's children; the milliseconds it took.
    virtual int SortSelectedChildren() = 0;
    // Vehicle tracking on the real-time map (colour "FF0000").
    virtual bool IsMapTracking(int vehicleId) = 0;
    virtual void StartMapTracking(int vehicleId, const std::wstring& longitude, const std::wstring& latitude) = 0;
    virtual void StopMapTracking(int vehicleId) = 0;
};

class CPaneDevCommands {
public:
    explicit CPaneDevCommands(IPaneDevEntries& entries) : m_entries(entries) {}

    // Applies a command to the selection; false for an id the pane does not know.
    bool OnCommand(int commandId, const Selection& selection);
    // A control of one channel of a vehicle from outside the tree's menus
    // (a video cell's device picture flips, kinds 16 and 17): the control
    // dialog for the device of the channel, then the word with the channel.
    void SendChannelControl(long vehicle, int channel, int kind);

    // The device whose submenu the operator opened (0 or 1).
    void SetDeviceIndex(int index) { m_deviceIndex = index; }
    int GetDeviceIndex() const { return m_deviceIndex; }
    // What the channel menu found: the channel shown on stream 1 / 0.
    void SetStreamsOpen(bool mainOpen, bool subOpen)
    {
        m_mainStreamOpen = mainOpen;
        m_subStreamOpen = subOpen;
    }
    int GetControlKind() const { return m_controlKind; }
    bool IsMode18() const { return m_controlKind == 18; }
    int GetSendMsgFlag() const { return m_sendMsgFlag; }
    void SetSendMsgFlag(int flag) { m_sendMsgFlag = flag; }
    // Forgets the SMS check's remembered answer.
    void ResetSendMsgState();
    // The motion-detection snapshot file (32935); null when none.
    const CSnapshotTempFile* GetSnapshotFile() const { return m_snapshotFile.get(); }

private:
    bool OnVideoCommand(int id, const Selection& selection);
    bool OnRecordCommand(int id, const Selection& selection);
    bool OnVoiceCommand(int id, const Selection& selection);
    bool OnListCommand(int id, const Selection& selection);
    bool OnDeviceWindowCommand(int id, const Selection& selection);
    bool OnSmsCommand(int id, const Selection& selection);
    void SendControl(const ControlCommand& command, const Selection& selection);
    // The device user check for a vehicle; false when cancelled.
    bool CheckDevUser(int vehicleId, std::wstring& user, std::wstring& password);
    void SmsTargets(int type, const Selection& selection);
    void StartOrtiskPlay(const Selection& selection);
    void CreateMotionSnapshot(const Selection& selection);
    // Vehicles of a target with the collection filters; empty for a vehicle.
    std::vector<long> TargetVehicles(const Selection& selection, int online, int devType, int arrears) const;

    IPaneDevEntries& m_entries;
    int m_deviceIndex = 0;
    bool m_mainStreamOpen = false;
    bool m_subStreamOpen = false;
    int m_controlKind = 0;
    int m_sendMsgFlag = 0;
    std::wstring m_msgUser;
    std::wstring m_msgPassword;
    std::unique_ptr<CSnapshotTempFile> m_snapshotFile;
};

// Language ids the commands show.
constexpr int kTextSmsHasVehicle = 61021;
constexpr int kTextNoVehicles = 68030;
// Sorting longer than this shows its time.
constexpr int kSlowSortMs = 40;

} // namespace devcmd
