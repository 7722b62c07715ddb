/*
 * Turns the command logic's requests into real effects by handing them to the pane's host, to
 * library calls or to program-wide objects. The modal questions try a responder first, then the
 * host, and otherwise log and return nothing, which reads as a cancel. The host is fetched from
 * the pane on each call and may be null, so each use has to check it. The only state kept between
 * calls is the JT809 request with its time chooser, made on the first send.
 */
#pragma once
// The device pane's commands carried out by the program: the server link
// library, the settings, the pane's host (device windows, the recorder and
// the main window around the pane), the real-time list and the tree.
#include "tarvenor/fleet/device_pane/pane_dev_commands.h"

#include <memory>

class CDlgPaneDev;
class CJT809Request;
class CBusinessTimeDialogChooser;

namespace devcmd {

class CPaneDevEntries : public IPaneDevEntries {
public:
    // Stores the reference and does nothing else, so the pane must outlive this object.
    explicit CPaneDevEntries(CDlgPaneDev& pane);
    ~CPaneDevEntries() override;

    std::optional<std::wstring> AskControl(int kind, int value, int deviceId) override;
    std::optional<int> AskGpsInterval(const std::string& deviceIdno) override;
    std::optional<DevUserAnswer> AskDevUser(int vehicleId, const std::wstring& user,
                                            const std::wstring& password) override;
    void ShowMessage(const std::wstring& text) override;
    void SendCtrl(const std::string& deviceIdno, uint32_t word, const std::wstring& text) override;
    void SetGpsInterval(const std::string& deviceIdno, int interval) override;
    void SendJt809(int type, long device) override;
    void WriteSetting(int id, int value) override;
    void AddSnapshot(int vehicleId, int channel) override;
    void ShowAreaWindow(const std::string& window, const std::vector<long>& values) override;
    void SmsAddVehicle(int vehicleId, const std::wstring& user, const std::wstring& password) override;
    bool SmsHoldsVehicle(int vehicleId) override;
    void ShowSmsNumberWindow(int mode, int vehicleId, const std::wstring& user,
                             const std::wstring& password) override;
    void SwitchPage(int type) override;
    void ShowPartnerPlayer(int player, long vehicle, int channel) override;
    // Hides the free function of the same name inside this class.
    bool StartProgram(const std::string& path, const std::vector<std::string>& argv) override;
    void OpenFolder(const std::string& folder) override;
    std::string RecordFileName(int vehicleId, int channel) override;
    std::string ProgramFolder() override;
    std::string TempFolder() override;
    void PushRealEvent(int kind, int id, int mask, int remove) override;
    void RemoveRealVehicle(int vehicleId) override;
    bool IsInAttention(int vehicleId) override;
    void SetAttention(long vehicle, bool member) override;
    int SortSelectedChildren() override;
    bool IsMapTracking(int vehicleId) override;
    void StartMapTracking(int vehicleId, const std::wstring& longitude, const std::wstring& latitude) override;
    void StopMapTracking(int vehicleId) override;

private:
    CDlgPaneDev& m_pane;
    std::unique_ptr<CBusinessTimeDialogChooser> m_chooser;
    // Declared after m_chooser so that it is destroyed first: it holds a plain pointer to the
    // chooser, which must stay valid until then.
    std::unique_ptr<CJT809Request> m_jt809;
};

} // namespace devcmd
