// One alarm plug-in: binding by name, forwarding, fixed answers.
#include "tarvenor/shell/plugins/plugin_alarm_entity.h"

#include "base/log_writer.h"
#include "base/status_records.h"
#include "platform/code_page.h"

#include <cerrno>

namespace {

// Binds the PA_* functions of one alarm plug-in to function pointers and forwards calls through
// them. LoadPlugin clears the pointers, loads the module and looks up each name; without
// PA_Initialize it gives up, while any other missing name just leaves its pointer null. Each
// forwarder tests its own pointer, so calls before loading also get the fixed answer: 0 from
// IsShowAlarm, GetAlarmHandle and FindAlarmShield, 1 from the others. Loading runs none of the
// PA_* functions; Initialize, SetModule and the rest are left to the owner.
const void* Body(const _tagGPSVehicleAlarm& record)
{
    // Points into the caller's record without copying, so the result is valid only as long as that
    // record.
    return reinterpret_cast<const char*>(&record) + kAlarmBodyOffset;
}

} // namespace

CPluginAlarmEntity::~CPluginAlarmEntity()
{
    // Cleared and unloaded here because a virtual call from the base destructor would no longer
    // reach this class's ReleaseExports. PA_UnInitialize is not called, so an owner that needs it
    // must call UnInitialize before deleting the entity.
    ReleaseExports();
    CPluginEntity::Unload();
}

int CPluginAlarmEntity::ReleaseExports()
{
    // These point into the module's code and would dangle once it is unloaded; null switches each
    // forwarder to its fixed answer. A newly bound entry point needs its line here too.
    m_initialize = nullptr;
    m_setModule = nullptr;
    m_unInitialize = nullptr;
    m_isShowAlarm = nullptr;
    m_formatAlarmString = nullptr;
    m_setLangPath = nullptr;
    m_sendMsg = nullptr;
    m_getAlarmLinkInfo = nullptr;
    m_setAlarmActionFilePath = nullptr;
    m_getDevAction = nullptr;
    m_setDevAction = nullptr;
    m_getDefultAction = nullptr;
    m_setDefultAction = nullptr;
    m_updateAction = nullptr;
    m_reloadAlarmAction = nullptr;
    m_getAlarmShield = nullptr;
    m_getAlarmHandle = nullptr;
    m_alarmProcess = nullptr;
    m_alarmPicUpload = nullptr;
    m_findAlarmShield = nullptr;
    return 0;
}

int CPluginAlarmEntity::LoadPlugin(const std::wstring& path)
{
    // Drops the pointers of an earlier module, so a failed load can't leave them in use.
    ReleaseExports();
    Load(path);
    if (!IsLoaded()) {
        // Copied before the log calls, which may change errno themselves.
        const int error = errno;
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "Load Dll Fail:%d,%s", error,
                          platform::WideToUtf8(path).c_str());
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CPluginAlarmEntity::LoadPlugin %s", LoadError().c_str());
    }
    m_initialize = Function<alarmplugin::NoArgFn>("PA_Initialize");
    // A failed load is only logged above and also arrives here, so this one test gives the answer
    // 1 for both a module that didn't load and one without PA_Initialize.
    if (!m_initialize) {
        Unload();
        return 1;
    }
    // The results from here on aren't checked: a plug-in may lack any of these and still count as
    // loaded.
    m_setModule = Function<alarmplugin::SetModuleFn>("PA_SetModule");
    m_unInitialize = Function<alarmplugin::NoArgFn>("PA_UnInitialize");
    m_isShowAlarm = Function<alarmplugin::BodyFn>("PA_IsShowAlarm");
    m_formatAlarmString = Function<alarmplugin::FormatFn>("PA_FormatAlarmString");
    m_setLangPath = Function<alarmplugin::SetTextFn>("PA_SetLangPath");
    m_sendMsg = Function<alarmplugin::SendMsgFn>("PA_SendMsg");
    m_getAlarmLinkInfo = Function<alarmplugin::LinkInfoFn>("PA_GetAlarmLinkInfo");
    m_setAlarmActionFilePath = Function<alarmplugin::SetTextFn>("PA_SetAlarmActionFilePath");
    m_getDevAction = Function<alarmplugin::LinkFn>("PA_GetDevAction");
    m_setDevAction = Function<alarmplugin::SetDevActionFn>("PA_SetDevAction");
    m_getDefultAction = Function<alarmplugin::LinkFn>("PA_GetDefultAction");
    m_setDefultAction = Function<alarmplugin::ConstLinkFn>("PA_SetDefultAction");
    m_updateAction = Function<alarmplugin::ConstLinkFn>("PA_UpdateAction");
    m_reloadAlarmAction = Function<alarmplugin::NoArgFn>("PA_ReloadAlarmAction");
    m_getAlarmShield = Function<alarmplugin::ShieldFn>("PA_GetAlarmShield");
    m_getAlarmHandle = Function<alarmplugin::RecordFn>("PA_GetAlarmHandle");
    m_alarmProcess = Function<alarmplugin::ProcessFn>("PA_AlarmProcess");
    m_alarmPicUpload = Function<alarmplugin::RecordFn>("PA_AlarmPicUpload");
    m_findAlarmShield = Function<alarmplugin::FindShieldFn>("PA_FindAlarmShield");
    return 0;
}

int CPluginAlarmEntity::Initialize() { return m_initialize ? m_initialize() : 1; }

int CPluginAlarmEntity::SetModule()
{
    // The loaded state is tested as well as the pointer, because the module's own handle is the
    // argument.
    if (!m_setModule || !IsLoaded())
        return 1;
    return m_setModule(ModuleHandle());
}

int CPluginAlarmEntity::UnInitialize() { return m_unInitialize ? m_unInitialize() : 1; }

int CPluginAlarmEntity::IsShowAlarm(const _tagGPSVehicleAlarm& record)
{
    // A plug-in that lacks the function can't be told apart from one that answers 0.
    return m_isShowAlarm ? m_isShowAlarm(Body(record)) : 0;
}

int CPluginAlarmEntity::FormatAlarmString(const _tagGPSVehicleAlarm& record, int deviceId, _tagAlarmNameText* name,
                                          char16_t* text2, int maxChars)
{
    // Pointers and maxChars pass through unchecked; when the entry point is missing, neither name
    // nor text2 is written.
    return m_formatAlarmString ? m_formatAlarmString(Body(record), deviceId, name, text2, maxChars) : 1;
}

int CPluginAlarmEntity::SetLangPath(const std::wstring& languageName)
{
    // The text goes out as wchar_t, while FormatAlarmString's text2 is char16_t. On Linux these
    // are 4 and 2 bytes wide, so the two kinds of buffer can't be exchanged.
    return m_setLangPath ? m_setLangPath(languageName.c_str()) : 1;
}

int CPluginAlarmEntity::SendMsg(uint32_t message, int value1, int value2)
{
    return m_sendMsg ? m_sendMsg(message, value1, value2) : 1;
}

int CPluginAlarmEntity::GetAlarmLinkInfo(int deviceId, void* user, AlarmLinkInfoCallback callback)
{
    // The entity keeps neither user nor callback. Without the entry point the callback never runs,
    // and the 1 is the caller's only sign of it.
    return m_getAlarmLinkInfo ? m_getAlarmLinkInfo(deviceId, user, callback) : 1;
}

int CPluginAlarmEntity::SetAlarmActionFilePath(const std::wstring& folder)
{
    return m_setAlarmActionFilePath ? m_setAlarmActionFilePath(folder.c_str()) : 1;
}

int CPluginAlarmEntity::GetDevAction(_tagArmActionLink* link) { return m_getDevAction ? m_getDevAction(link) : 1; }

int CPluginAlarmEntity::SetDevAction(int count, const _tagArmActionLink* links)
{
    // count must match the number of records at links; nothing here compares them.
    return m_setDevAction ? m_setDevAction(count, links) : 1;
}

int CPluginAlarmEntity::GetDefultAction(_tagArmActionLink* link)
{
    return m_getDefultAction ? m_getDefultAction(link) : 1;
}

int CPluginAlarmEntity::SetDefultAction(const _tagArmActionLink* link)
{
    return m_setDefultAction ? m_setDefultAction(link) : 1;
}

int CPluginAlarmEntity::UpdateAction(const _tagArmActionLink* link) { return m_updateAction ? m_updateAction(link) : 1; }

int CPluginAlarmEntity::ReloadAlarmAction() { return m_reloadAlarmAction ? m_reloadAlarmAction() : 1; }

int CPluginAlarmEntity::GetAlarmShield(void* user, AlarmTypeNameCallback callback)
{
    return m_getAlarmShield ? m_getAlarmShield(user, callback) : 1;
}

int CPluginAlarmEntity::GetAlarmHandle(const _tagGPSVehicleAlarm& record)
{
    // Passes the record from its first byte, unlike IsShowAlarm, which passes the body. Swapping
    // the two would shift every field the plug-in reads.
    return m_getAlarmHandle ? m_getAlarmHandle(&record) : 0;
}

int CPluginAlarmEntity::AlarmProcess(int code, const _tagGPSVehicleAlarm& record)
{
    return m_alarmProcess ? m_alarmProcess(code, &record) : 1;
}

int CPluginAlarmEntity::AlarmPicUpload(const _tagGPSVehicleAlarm& record)
{
    return m_alarmPicUpload ? m_alarmPicUpload(&record) : 1;
}

int CPluginAlarmEntity::FindAlarmShield(int typeKey, _tagAlarmTypeName* out)
{
    // With the fixed 0, out is left untouched, so test the answer before reading it.
    return m_findAlarmShield ? m_findAlarmShield(typeKey, out) : 0;
}
