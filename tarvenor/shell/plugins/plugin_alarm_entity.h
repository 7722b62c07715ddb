#pragma once
// One loaded alarm plug-in: binds its PA_* entry points by name and forwards
// each call, or gives a fixed answer when the plug-in lacks the entry point.
// PA_Initialize is the one entry point a plug-in must have.
//
// An alarm body is the alarm record from its byte 32 on (IsShowAlarm,
// FormatAlarmString); the handling calls take the whole record.
#include "base/alarm_plugin_records.h"
#include "controls/base/plugin_entity.h"

#include <cstdint>
#include <string>

struct _tagGPSVehicleAlarm;

// The entry points' types, as the host calls them.
namespace alarmplugin {
using NoArgFn = int32_t (*)();
using SetModuleFn = int32_t (*)(void* module);
using SetTextFn = int32_t (*)(const wchar_t* text);
using BodyFn = int32_t (*)(const void* alarmBody);
using FormatFn = int32_t (*)(const void* alarmBody, int32_t deviceId, void* name, char16_t* text2, int32_t maxChars);
using SendMsgFn = int32_t (*)(uint32_t message, int32_t value1, int32_t value2);
using LinkInfoFn = int32_t (*)(int32_t deviceId, void* user, AlarmLinkInfoCallback callback);
using LinkFn = int32_t (*)(_tagArmActionLink* link);
using ConstLinkFn = int32_t (*)(const _tagArmActionLink* link);
using SetDevActionFn = int32_t (*)(int32_t count, const _tagArmActionLink* links);
using ShieldFn = int32_t (*)(void* user, AlarmTypeNameCallback callback);
using RecordFn = int32_t (*)(const void* alarmRecord);
using ProcessFn = int32_t (*)(int32_t code, const void* alarmRecord);
using FindShieldFn = int32_t (*)(int32_t typeKey, _tagAlarmTypeName* out);
} // namespace alarmplugin

class CPluginAlarmEntity : public CPluginEntity {
public:
    CPluginAlarmEntity() = default;
    ~CPluginAlarmEntity() override;

    // Loads the module and binds its entry points: 0 when loaded with
    // PA_Initialize, 1 otherwise (the module is then unloaded).
    int LoadPlugin(const std::wstring& path);

    // One member per entry point; the comment gives the answer when missing.
    int Initialize();                                        // 1
    int SetModule();                                         // 1, also while unloaded
    int UnInitialize();                                      // 1
    int IsShowAlarm(const _tagGPSVehicleAlarm& record);      // 0
    // name: the name and its end flag; text2 may be null (maxChars 0).
    int FormatAlarmString(const _tagGPSVehicleAlarm& record, int deviceId, _tagAlarmNameText* name,
                          char16_t* text2, int maxChars); // 1
    int SetLangPath(const std::wstring& languageName);       // 1
    // Bound for completeness; the program sends the plug-ins no message.
    int SendMsg(uint32_t message, int value1, int value2);  // 1
    int GetAlarmLinkInfo(int deviceId, void* user, AlarmLinkInfoCallback callback); // 1
    int SetAlarmActionFilePath(const std::wstring& folder);  // 1
    int GetDevAction(_tagArmActionLink* link);               // 1
    int SetDevAction(int count, const _tagArmActionLink* links); // 1
    int GetDefultAction(_tagArmActionLink* link);            // 1
    int SetDefultAction(const _tagArmActionLink* link);      // 1
    int UpdateAction(const _tagArmActionLink* link);         // 1
    int ReloadAlarmAction();                                 // 1
    int GetAlarmShield(void* user, AlarmTypeNameCallback callback); // 1
    int GetAlarmHandle(const _tagGPSVehicleAlarm& record);   // 0
    int AlarmProcess(int code, const _tagGPSVehicleAlarm& record); // 1
    int AlarmPicUpload(const _tagGPSVehicleAlarm& record);   // 1
    int FindAlarmShield(int typeKey, _tagAlarmTypeName* out); // 0

protected:
    int ReleaseExports() override;

private:
    alarmplugin::NoArgFn m_initialize = nullptr;
    alarmplugin::SetModuleFn m_setModule = nullptr;
    alarmplugin::NoArgFn m_unInitialize = nullptr;
    alarmplugin::BodyFn m_isShowAlarm = nullptr;
    alarmplugin::FormatFn m_formatAlarmString = nullptr;
    alarmplugin::SetTextFn m_setLangPath = nullptr;
    alarmplugin::SendMsgFn m_sendMsg = nullptr;
    alarmplugin::LinkInfoFn m_getAlarmLinkInfo = nullptr;
    alarmplugin::SetTextFn m_setAlarmActionFilePath = nullptr;
    alarmplugin::LinkFn m_getDevAction = nullptr;
    alarmplugin::SetDevActionFn m_setDevAction = nullptr;
    alarmplugin::LinkFn m_getDefultAction = nullptr;
    alarmplugin::ConstLinkFn m_setDefultAction = nullptr;
    alarmplugin::ConstLinkFn m_updateAction = nullptr;
    alarmplugin::NoArgFn m_reloadAlarmAction = nullptr;
    alarmplugin::ShieldFn m_getAlarmShield = nullptr;
    alarmplugin::RecordFn m_getAlarmHandle = nullptr;
    alarmplugin::ProcessFn m_alarmProcess = nullptr;
    alarmplugin::RecordFn m_alarmPicUpload = nullptr;
    alarmplugin::FindShieldFn m_findAlarmShield = nullptr;
};
