/*
 * Links the program to an alarm centre through a partner library loaded at run time. Settings are
 * read once the library is loaded; Connect then opens a session whose callbacks arrive on the
 * partner's thread and find their object through a global pointer. Incoming events are copied
 * there, passed to a sink, and turned into markers by ApplyCentreEvent. In the other direction,
 * ForwardAlarm converts a client alarm to a centre code and queues it while the link is up.
 * Setters change memory and the settings file together, while the password goes to the secret
 * store.
 */
#include "tarvenor/alarm/centre/plugin_alarm_fandolo.h"

#include "base/log_writer.h"
#include "controls/base/deskbase_helpers.h"
#include "platform/code_page.h"
#include "platform/program_paths.h"
#include "tarvenor/alarm/centre/centre_list_form.h"
#include "tarvenor/shell/login/secret_store.h"

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <utility>


namespace {

constexpr int kCentreLogLevel = 2;
std::atomic<CPluginAlarmFandolo*> g_currentCentre{nullptr};
// The link whose session the partner's callbacks report on.
std::atomic<CPluginAlarmFandolo*> g_sessionOwner{nullptr};

// Relative paths are appended directly, so the folder must end in a slash. An empty folder stays
// empty, as a slash alone would point at the file system root.
std::wstring CentreFolder(std::wstring folder)
{
    if (!folder.empty() && folder.back() != L'/')
        folder += L'/';
    return folder;
}

std::string CentreUserFile(const std::wstring& userFolder)
{
    return userFolder.empty() ? std::string()
                              : platform::WideToUtf8(userFolder + CPluginAlarmFandolo::kSettingsRelative);
}

std::wstring CentreHex3(int code)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"%03X", static_cast<unsigned>(code));
    return text;
}

} // namespace

CPluginAlarmFandolo::CPluginAlarmFandolo()
    : CPluginAlarmFandolo(GetExeDirW(), platform::Utf8ToWide(platform::UserConfigDir()))
{
}

// m_file is built from m_programFolder, so that member must stay declared before it. With an empty
// program folder, or when the library fails to load, the settings keep their defaults.
CPluginAlarmFandolo::CPluginAlarmFandolo(std::wstring programFolder, std::wstring userFolder)
    : m_programFolder(CentreFolder(std::move(programFolder))),
      m_file(platform::WideToUtf8(m_programFolder + kSettingsRelative), CentreUserFile(CentreFolder(userFolder)))
{
    if (m_programFolder.empty())
        return;
    if (LoadPlugin(m_programFolder + kModuleRelative) == 0)
        LoadSettings();
}

CPluginAlarmFandolo::~CPluginAlarmFandolo()
{
    Shutdown();
    // Clears each global only if it still points here, so a link registered later is left alone.
    CPluginAlarmFandolo* self = this;
    g_currentCentre.compare_exchange_strong(self, nullptr);
    // A failed exchange writes the pointer it found into self, so self is set again before the
    // second one.
    self = this;
    g_sessionOwner.compare_exchange_strong(self, nullptr);
}

CPluginAlarmFandolo* CPluginAlarmFandolo::Current()
{
    return g_currentCentre.load();
}

// Registers the pointer without taking ownership; the destructor withdraws it.
void CPluginAlarmFandolo::SetCurrent(CPluginAlarmFandolo* link)
{
    g_currentCentre = link;
}

// The session closes first, while the library is still loaded: m_free lives in it, and the
// partner's thread must end before the state below is cleared. Unload comes last for the same
// reason.
void CPluginAlarmFandolo::Shutdown()
{
    Disconnect();
    m_forwarder.Stop();
    m_codes.clear();
    m_codeTexts.clear();
    m_shielded.clear();
    m_convert.clear();
    m_forwardCodes.Clear();
    m_markers.Clear(nullptr);
    Unload();
}

int CPluginAlarmFandolo::LoadPlugin(const std::wstring& path)
{
    // An open session belongs to the library about to be replaced, so it is closed while the old
    // m_free is still valid.
    Disconnect();
    CPluginEntity::Load(path);
    if (!IsLoaded()) {
        // Taken before the log call, which could overwrite errno.
        const int error = errno;
        CLogWriter::Write(CLogWriter::GetInstance(), kCentreLogLevel, "%s Err:%d", platform::WideToUtf8(path).c_str(),
                          error);
        return -1;
    }
    return 0;
}

// Returns 0 even if an entry point was not found, so code that uses these pointers tests them
// first.
int CPluginAlarmFandolo::ResolveExports()
{
    m_init = Function<InitFn>("LIBALARM_aInitAPI");
    m_free = Function<FreeFn>("LIBALARM_aFreeAPI");
    m_openTable = Function<OpenTableFn>("LIBALARM_aOpenTable");
    m_closeTable = Function<CloseTableFn>("LIBALARM_aCloseTable");
    m_gotoKey = Function<GotoKeyFn>("LIBALARM_aGotoKey");
    m_getField = Function<GetFieldFn>("LIBALARM_aGetFieldAsString");
    return 0;
}

int CPluginAlarmFandolo::ReleaseExports()
{
    m_init = nullptr;
    m_free = nullptr;
    m_openTable = nullptr;
    m_closeTable = nullptr;
    m_gotoKey = nullptr;
    m_getField = nullptr;
    return 1;
}

// Order matters twice: RebuildForwardCodes needs m_codes and m_convert in place, and LoadPassword
// looks the password up under m_userName.
void CPluginAlarmFandolo::LoadSettings()
{
    const CentreSettingsValues v = m_file.Load();
    m_codes = v.codes;
    m_codeTexts = v.texts;
    m_receive = v.receive;
    m_shielded = v.shielded;
    m_shieldEnabled = v.shield;
    m_forward = v.forward;
    m_convert = v.convert;
    RebuildForwardCodes();
    SetServerIpValue(v.serverIp);
    m_serverPort = v.serverPort;
    m_userName = v.userName;
    LoadPassword(v.legacyPassword);
}

void CPluginAlarmFandolo::LoadPassword(const std::wstring& legacy)
{
    m_password.clear();
    m_passwordSessionOnly = false;
    if (!legacy.empty()) {
        // An older file's password moves into the secret store once.
        m_password = legacy;
        // The file entry is emptied only after the store has accepted the password, so a failed
        // move can be repeated at the next load.
        if (secret_store::Store(centre_settings::kSecretServer, m_userName, legacy) == SecretResult::Ok)
            m_file.Write(centre_settings::kSection, L"Passwrod", L"");
        else
            m_passwordSessionOnly = true;
        return;
    }
    if (secret_store::Lookup(centre_settings::kSecretServer, m_userName, m_password) == SecretResult::Unavailable)
        m_passwordSessionOnly = true;
}

int CPluginAlarmFandolo::Connect()
{
    if (!IsLoaded())
        return 1;
    if (m_session == 0) {
        // The directory server's address fills in for an empty setting in memory only; the file is
        // not written.
        if (m_serverIp.empty() && m_dirServer)
            SetServerIpValue(m_dirServer());
        // -1 marks a session being opened and is no handle, so Disconnect does not pass it to
        // m_free. The owner and the cleared link flag are also set before m_init, because a
        // callback may arrive before that call returns; clearing the flag afterwards could lose a
        // link-up report.
        m_session = -1;
        m_linkUp = 0;
        g_sessionOwner = this;
        const std::string host = platform::WideToAnsi(m_serverIp);
        const std::string user = platform::WideToAnsi(m_userName);
        const std::string password = platform::WideToAnsi(m_password);
        // A result of 0, from the library or from a missing entry point, leaves no session, so the
        // next Connect tries again.
        m_session = m_init ? m_init(&CPluginAlarmFandolo::OnLinkState, &CPluginAlarmFandolo::OnCentreEvent,
                                    host.c_str(), m_serverPort, user.c_str(), password.c_str(), kConnectTimeoutMs)
                           : 0;
    }
    return m_session != 0 ? 1 : 0;
}

void CPluginAlarmFandolo::Disconnect()
{
    const int session = m_session;
    if (session != 0 && session != -1 && m_free)
        m_free(session); // joins the partner's thread: no callback after this
    m_session = 0;
    // Cleared after m_free, so a last link-up report from the partner's thread cannot leave the
    // flag set.
    m_linkUp = 0;
}

// The callback carries no object, so the link is found through g_sessionOwner. Any nonzero state
// is stored as 1.
void CPluginAlarmFandolo::OnLinkState(int state)
{
    if (CPluginAlarmFandolo* link = g_sessionOwner.load())
        link->m_linkUp = state != 0 ? 1 : 0;
}

void CPluginAlarmFandolo::OnCentreEvent(int eventCode, const char* record)
{
    if (CPluginAlarmFandolo* link = g_sessionOwner.load())
        link->HandleCentreEvent(eventCode, record);
}

// Looks the customer up in a table of the partner library. The result is empty if an entry point
// is missing, the table does not open or the customer is not found.
std::wstring CPluginAlarmFandolo::CustomerName(const _tagCentreEventRecord& record)
{
    const int session = m_session;
    if (!m_openTable || !m_gotoKey || !m_getField)
        return {};
    const int table = m_openTable(session, 1);
    if (table <= 0)
        return {};
    // One byte longer than the record's field, so the key ends in a zero even when the customer
    // number fills the whole field.
    char key[sizeof record.szCustomer + 1] = {};
    std::memcpy(key, record.szCustomer, sizeof record.szCustomer);
    std::wstring name;
    char field[LIBALARM_FIELD_SIZE] = {};
    if (m_gotoKey(session, table, key) > 0 && m_getField(session, table, 1, field) >= 0) {
        // Ends the string within the buffer whatever the library wrote there.
        field[sizeof field - 1] = '\0';
        name = platform::AnsiToWide(field);
    }
    // Also reached after a failed lookup, so an opened table is closed again.
    if (m_closeTable)
        m_closeTable(session, table);
    return name;
}

void CPluginAlarmFandolo::HandleCentreEvent(int eventCode, const char* record)
{
    // Partner's thread: read what needs the library here, decide on the main thread.
    if ((eventCode != kCentreEventNewAlarm && eventCode != kCentreEventHandled) || !record)
        return;
    CentreEventPost post;
    post.eventCode = eventCode;
    // Copied because the event outlives this call. The record must be at least as long as
    // _tagCentreEventRecord, since no length comes with it.
    std::memcpy(&post.record, record, sizeof post.record);
    if (eventCode == kCentreEventNewAlarm && post.record.cPlaceable != '0')
        post.customerName = CustomerName(post.record);
    std::function<void(CentreEventPost&&)> sink;
    {
        // The sink is copied under the lock and called outside it, so it may itself call
        // SetEventSink without a deadlock. A call already under way goes on with its copy, so
        // whatever the sink captures must outlive that call.
        std::lock_guard<std::mutex> guard(m_sinkLock);
        sink = m_sink;
    }
    if (sink)
        sink(std::move(post));
}

void CPluginAlarmFandolo::SetEventSink(std::function<void(CentreEventPost&&)> sink)
{
    std::lock_guard<std::mutex> guard(m_sinkLock);
    m_sink = std::move(sink);
}

void CPluginAlarmFandolo::ApplyCentreEvent(const CentreEventPost& post, ICentreMapHost& host)
{
    const auto event = centre_rules::ReadEvent(reinterpret_cast<const uint8_t*>(&post.record), sizeof post.record);
    if (!event)
        return;
    auto remove = [&host](int id) { host.DeleteMarker(id); };
    // Comes before the receive and shield tests, so a handled alarm's marker can be removed even
    // if receiving was switched off or the code shielded after it appeared.
    if (post.eventCode == kCentreEventHandled) {
        if (host.HasMarkerFor(event->customer))
            m_markers.Restore(event->Key(), remove);
        return;
    }
    if (post.eventCode != kCentreEventNewAlarm || !m_receive || event->placeable != '1')
        return;
    // An event without a readable code cannot match the shield list and passes.
    if (m_shieldEnabled && event->code && m_shielded.count(*event->code))
        return;
    if (!host.HasMarkerFor(event->customer))
        return;
    // An event that is not new takes the same path as a handled one and has its marker restored.
    if (event->isNew)
        m_markers.Raise(event->Key(), [&] { return host.ShowCentreAlarm(post.record, post.customerName); });
    else
        m_markers.Restore(event->Key(), remove);
}

// Returns 0 and leaves code untouched when the key has no usable conversion.
int CPluginAlarmFandolo::ConvertCode(int clientKey, int& code) const
{
    const int* found = m_forwardCodes.Find(clientKey);
    if (!found)
        return 0;
    code = *found;
    return 1;
}

// Must run after every change to m_convert or m_codes. With codes holding only 10, a conversion 5
// to 00A gives the pair 5, 10, while 6 to 0FF is left out. That entry stays in m_convert and takes
// effect once 255 is listed.
void CPluginAlarmFandolo::RebuildForwardCodes()
{
    m_forwardCodes.Clear();
    for (const auto& [clientKey, text] : m_convert) {
        int parsed = 0;
        if (!text.empty() && centre_list_form::ParseHex(text, parsed) && m_codes.count(parsed))
            m_forwardCodes.Set(clientKey, parsed);
    }
}

// Address changes go through here, so that ForwardAlarm does not keep using the record address of
// the old server.
void CPluginAlarmFandolo::SetServerIpValue(std::wstring ip)
{
    m_serverIp = std::move(ip);
    m_recordAddressSet = false;
}

void CPluginAlarmFandolo::ForwardAlarm(const _tagGPSVehicleAlarm& alarm)
{
    if (!IsLinkUp() || !m_forward)
        return;
    int code = 0;
    if (!ConvertCode(centre_rules::ClientAlarmKey(alarm), code))
        return;
    // Converted once per address, not once per alarm: a burst of pushes
    // would otherwise spend most of its forwarding time in the code page.
    if (!m_recordAddressSet) {
        m_recordAddressSet = true;
        m_recordAddress = m_forwarder.Address(platform::WideToAnsi(m_serverIp), m_recordPort);
    }
    m_forwarder.Queue(m_recordAddress, alarm.szDevIDNO, code);
}

void CPluginAlarmFandolo::SetReceive(int on)
{
    m_receive = on;
    m_file.WriteInt(centre_settings::kSection, L"Enable", on);
}

void CPluginAlarmFandolo::SetShieldEnabled(int on)
{
    m_shieldEnabled = on;
    m_file.WriteInt(centre_settings::kSection, L"AlarmShieldEnable", on);
}

void CPluginAlarmFandolo::SetForwardEnabled(int on)
{
    m_forward = on;
    m_file.WriteInt(centre_settings::kConvertSection, L"Enable", on);
}

void CPluginAlarmFandolo::SetCodeText(int code, const std::wstring& text)
{
    m_codeTexts[code] = text;
    m_file.Write(centre_settings::kLanguageSection, CentreHex3(code).c_str(), text.c_str());
}

bool CPluginAlarmFandolo::SaveServer(const std::wstring& ip, int port, const std::wstring& user,
                                     const std::wstring& password)
{
    // Tested before anything is touched, so a bad port leaves memory, file and secret store as
    // they were.
    if (port < 1 || port > 65535)
        return false;
    bool changed = false;
    if (ip != m_serverIp) {
        SetServerIpValue(ip);
        m_file.Write(centre_settings::kSection, L"ServerIP", ip.c_str());
        changed = true;
    }
    if (port != m_serverPort) {
        m_serverPort = port;
        m_file.WriteInt(centre_settings::kSection, L"ServerPort", port);
        changed = true;
    }
    const bool userChanged = user != m_userName;
    if (userChanged) {
        // The old account's password stays in no store.
        if (!m_userName.empty())
            secret_store::Clear(centre_settings::kSecretServer, m_userName);
        m_userName = user;
        m_file.Write(centre_settings::kSection, L"UserName", user.c_str());
        changed = true;
    }
    // A new user needs a store entry even with the same password, because entries are filed under
    // the user name.
    if (password != m_password || userChanged) {
        // Compared before the assignment below, which would make both sides equal.
        changed = changed || password != m_password;
        m_password = password;
        // Never into the file; the secret store keeps it where one answers.
        const SecretResult stored = password.empty() ? secret_store::Clear(centre_settings::kSecretServer, m_userName)
                                                     : secret_store::Store(centre_settings::kSecretServer, m_userName, password);
        // Only an unavailable store sets this flag; other results clear it.
        m_passwordSessionOnly = stored == SecretResult::Unavailable;
    }
    return changed;
}

void CPluginAlarmFandolo::SaveShieldList(const std::set<int>& shielded)
{
    m_shielded = shielded;
    m_file.Write(centre_settings::kSection, L"AlarmShield", centre_list_form::Write(shielded).c_str());
}

void CPluginAlarmFandolo::SaveCodeList(const std::set<int>& codes)
{
    m_codes = codes;
    // Conversions to a code no longer listed stop forwarding at once, though their entries in
    // m_convert remain.
    RebuildForwardCodes();
    for (auto it = m_codeTexts.begin(); it != m_codeTexts.end();)
        it = codes.count(it->first) ? std::next(it) : m_codeTexts.erase(it);
    m_file.Write(centre_settings::kSection, L"AlarmType", centre_list_form::Write(codes).c_str());
}

// SetConvert(12, 26) stores 01A under key 12, while a negative code, such as the -1 of the blank
// choice, removes the entry. A code outside the list is saved too, but forwards nothing until it
// is listed.
void CPluginAlarmFandolo::SetConvert(int clientKey, int code)
{
    wchar_t key[16];
    std::swprintf(key, 16, L"%d", clientKey);
    if (code < 0) {
        m_convert.erase(clientKey);
        RebuildForwardCodes();
        m_file.Write(centre_settings::kConvertSection, key, nullptr);
        return;
    }
    m_convert[clientKey] = CentreHex3(code);
    RebuildForwardCodes();
    m_file.Write(centre_settings::kConvertSection, key, CentreHex3(code).c_str());
}
