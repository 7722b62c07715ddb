#pragma once
// The alarm-centre link: holds the partner library
// (plugin/other/libAlarmFandolo/libAlarmFandolo.so of the program folder),
// the link's settings, the session with the centre and the forwarding of
// pushed alarms to the centre's record port. Without the library it is
// inert. The partner's callbacks run on its thread: the link state is a
// flag; a centre event is read there (with the customer's name) and handed
// to the main thread through the event sink, where ApplyCentreEvent places
// or removes markers.
#include "base/centre_records.h"
#include "base/flat_key_map.h"
#include "base/status_records.h"
#include "components/libalarmfandolo/alarmfandolo.h"
#include "controls/base/plugin_entity.h"
#include "tarvenor/alarm/centre/centre_forwarder.h"
#include "tarvenor/alarm/centre/centre_rules.h"
#include "tarvenor/alarm/centre/centre_settings.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// A centre event as the main thread receives it.
struct CentreEventPost {
    int eventCode = 0;
    _tagCentreEventRecord record{};
    std::wstring customerName;
};

// What the centre's markers need of the program (the main window's map pane
// and model; tests give their own).
class ICentreMapHost {
public:
    virtual ~ICentreMapHost() = default;
    // The customer number is a device of the model and the operator's map
    // has a marker for it.
    virtual bool HasMarkerFor(const std::string& customer) = 0;
    // A new marker for the event; its id, 0 without a map pane.
    virtual int ShowCentreAlarm(const _tagCentreEventRecord& record, const std::wstring& name) = 0;
    virtual void DeleteMarker(int markerId) = 0;
};

class CPluginAlarmFandolo : public CPluginEntity {
public:
    static constexpr wchar_t kModuleRelative[] = L"plugin/other/libAlarmFandolo/libAlarmFandolo.so";
    static constexpr wchar_t kSettingsRelative[] = L"plugin/other/libAlarmFandolo/libAlarmFandolo.ini";
    static constexpr int kConnectTimeoutMs = 2000;

    // The running program's folder and the user's configuration folder.
    CPluginAlarmFandolo();
    // Another program folder and user folder, each ending in '/' (tests).
    CPluginAlarmFandolo(std::wstring programFolder, std::wstring userFolder);
    ~CPluginAlarmFandolo() override;

    // The one link of the process (made by the main window).
    static CPluginAlarmFandolo* Current();
    static void SetCurrent(CPluginAlarmFandolo* link);

    // Unloads, loads the library and resolves the entry points: 0, or -1
    // (logged "%s Err:%d").
    int LoadPlugin(const std::wstring& path);
    void LoadSettings();

    // 1 without the library; otherwise opens a session when there is none
    // and returns whether one exists.
    int Connect();
    bool IsConnected() const { return m_session != 0; }
    int IsLinkUp() const { return m_session != 0 ? m_linkUp.load() : 0; }
    void Disconnect();
    // Pushed alarms: queued for the centre when the link is up, forwarding
    // is on and the alarm's key converts to a code of the list.
    void ForwardAlarm(const _tagGPSVehicleAlarm& alarm);
    int ConvertCode(int clientKey, int& code) const;

    // Where centre events go from the partner's thread (the main window
    // posts them to itself). Without a sink they are dropped.
    void SetEventSink(std::function<void(CentreEventPost&&)> sink);
    // Main thread: markers for one centre event.
    void ApplyCentreEvent(const CentreEventPost& event, ICentreMapHost& host);

    // Settings window.
    const std::set<int>& Codes() const { return m_codes; }
    const std::map<int, std::wstring>& CodeTexts() const { return m_codeTexts; }
    const std::set<int>& Shielded() const { return m_shielded; }
    int Receive() const { return m_receive; }
    int ShieldEnabled() const { return m_shieldEnabled; }
    int ForwardEnabled() const { return m_forward; }
    const std::wstring& ServerIp() const { return m_serverIp; }
    int ServerPort() const { return m_serverPort; }
    const std::wstring& UserName() const { return m_userName; }
    const std::wstring& Password() const { return m_password; }
    // The password could not go into the secret store: kept for this session only.
    bool PasswordSessionOnly() const { return m_passwordSessionOnly; }

    void SetReceive(int on);
    void SetShieldEnabled(int on);
    void SetForwardEnabled(int on);
    void SetCodeText(int code, const std::wstring& text);
    // Writes the changed keys among address, port and user; the password goes
    // to the secret store, and a new user's predecessor leaves it. A port
    // outside 1-65535 changes nothing. Whether anything changed.
    bool SaveServer(const std::wstring& ip, int port, const std::wstring& user, const std::wstring& password);
    void SaveShieldList(const std::set<int>& shielded);
    void SaveCodeList(const std::set<int>& codes);
    // The conversion of a client key: "%03X" of code, or removed for code < 0.
    void SetConvert(int clientKey, int code);

    // Tests and the demo: the record port (default 7100) and the directory
    // server's address used when ServerIP is empty.
    void SetRecordPort(uint16_t port)
    {
        m_recordPort = port;
        m_recordAddressSet = false;
    }
    void SetDirectoryServerAddress(std::function<std::wstring()> address) { m_dirServer = std::move(address); }
    const CentreForwarder& Forwarder() const { return m_forwarder; }
    const centre_rules::MarkerBook& Markers() const { return m_markers; }
    const CentreSettingsFile& SettingsFile() const { return m_file; }

protected:
    int ResolveExports() override;
    int ReleaseExports() override;

private:
    using InitFn = decltype(&LIBALARM_aInitAPI);
    using FreeFn = decltype(&LIBALARM_aFreeAPI);
    using OpenTableFn = decltype(&LIBALARM_aOpenTable);
    using CloseTableFn = decltype(&LIBALARM_aCloseTable);
    using GotoKeyFn = decltype(&LIBALARM_aGotoKey);
    using GetFieldFn = decltype(&LIBALARM_aGetFieldAsString);

    static void OnLinkState(int state);
    static void OnCentreEvent(int eventCode, const char* record);
    void HandleCentreEvent(int eventCode, const char* record);
    std::wstring CustomerName(const _tagCentreEventRecord& record);
    void LoadPassword(const std::wstring& legacy);
    void Shutdown();
    // Each client key's centre code, from the conversions and the code list.
    void RebuildForwardCodes();
    // The centre's address changes: forwarding looks up its record address again.
    void SetServerIpValue(std::wstring ip);

    std::wstring m_programFolder;
    CentreSettingsFile m_file;
    InitFn m_init = nullptr;
    FreeFn m_free = nullptr;
    OpenTableFn m_openTable = nullptr;
    CloseTableFn m_closeTable = nullptr;
    GotoKeyFn m_gotoKey = nullptr;
    GetFieldFn m_getField = nullptr;

    std::wstring m_serverIp;
    // The forwarder's number of m_serverIp and m_recordPort, while set.
    bool m_recordAddressSet = false;
    uint32_t m_recordAddress = 0;
    int m_serverPort = kCentreDefaultSessionPort;
    std::wstring m_userName;
    std::wstring m_password;
    bool m_passwordSessionOnly = false;
    std::atomic<int> m_session{0};
    std::atomic<int> m_linkUp{0};
    std::set<int> m_codes;
    std::map<int, std::wstring> m_codeTexts;
    int m_receive = 1;
    std::set<int> m_shielded;
    int m_shieldEnabled = 0;
    int m_forward = 0;
    std::map<int, std::wstring> m_convert;
    // m_convert as parsed codes of m_codes: forwarding looks up each alarm here.
    CFlatKeyMap<int, int> m_forwardCodes;
    uint16_t m_recordPort = kCentreRecordPort;
    std::function<std::wstring()> m_dirServer;
    std::mutex m_sinkLock;
    std::function<void(CentreEventPost&&)> m_sink;
    CentreForwarder m_forwarder;
    centre_rules::MarkerBook m_markers;
};
