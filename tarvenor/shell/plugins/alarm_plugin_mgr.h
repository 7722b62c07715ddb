#pragma once
// The alarm plug-in manager: loads every alarm plug-in once after login, keeps
// them by module file name (ordered by code point), and is the one way the
// program talks to them. A call about one alarm goes to the first plug-in, in
// file-name order, whose PA_IsShowAlarm takes the alarm (chosen anew at every
// call); calls about settings and lists go to every plug-in.
//
// Loaded, used and unloaded on the main thread; the map does not change
// between LoadAll and UnloadAll. The lock is taken only around each single
// plug-in call of GetAlarmLinkInfo and ReloadAlarmAction.
#include "base/alarm_plugin_records.h"
#include "base/mutex_lock.h"
#include "controls/skin/static_object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CPluginAlarmEntity;
struct _tagGPSVehicleAlarm;

class CAlarmPluginMgr : public CStaticObject<CAlarmPluginMgr> {
public:
    CAlarmPluginMgr();
    // Unloads what is still loaded.
    ~CAlarmPluginMgr();
    CAlarmPluginMgr(const CAlarmPluginMgr&) = delete;
    CAlarmPluginMgr& operator=(const CAlarmPluginMgr&) = delete;

    // The plug-ins of <program folder>plugin/alarm/ (or of the root given to
    // SetPluginRoot), told the current language name and the user's
    // alarm-action folder.
    void LoadAll();
    // The plug-ins under root (ending with '/'), told language and action folder.
    void LoadFrom(const std::wstring& root, const std::wstring& language, const std::wstring& actionFolder);
    // Another root for LoadAll (empty: the program folder's).
    void SetPluginRoot(const std::wstring& root) { m_root = root; }
    std::wstring PluginRoot() const;

    // The accepting plug-in of an alarm, or null.
    CPluginAlarmEntity* FindPlugin(const _tagGPSVehicleAlarm& record);

    // Per alarm (the accepting plug-in). With none the buffers stay as they are.
    void FormatAlarmString(const _tagGPSVehicleAlarm& record, int deviceId, _tagAlarmNameText* name,
                           char16_t* text2, int maxChars);
    // 1 when a plug-in took the alarm and its PA_GetDevAction returned 0.
    int GetDevAction(const _tagGPSVehicleAlarm& record, _tagArmActionLink* link);
    void SetDevAction(const _tagGPSVehicleAlarm& record, int count, const _tagArmActionLink* links);
    void GetDefultAction(const _tagGPSVehicleAlarm& record, _tagArmActionLink* link);
    void SetDefultAction(const _tagGPSVehicleAlarm& record, const _tagArmActionLink* link);
    void UpdateAction(const _tagGPSVehicleAlarm& record, const _tagArmActionLink* link);
    // The handling code; 0 when no plug-in takes the alarm.
    int GetAlarmHandle(const _tagGPSVehicleAlarm& record);
    // The plug-in's answer (1 when it lacks the entry point); 0 when none takes it.
    int AlarmProcess(int code, const _tagGPSVehicleAlarm& record);

    // Every plug-in.
    void GetAlarmLinkInfo(int deviceId, void* user, AlarmLinkInfoCallback callback);
    void ReloadAlarmAction();
    int AlarmPicUpload(const _tagGPSVehicleAlarm& record);
    int GetAlarmShield(void* user, AlarmTypeNameCallback callback);
    // The first non-zero answer in map order (1 = known), 0 when none.
    int FindAlarmShield(int typeKey, _tagAlarmTypeName* out);

    // PA_UnInitialize, unload and delete every plug-in, in map order.
    void UnloadAll();

    // The module file names kept, in map order.
    std::vector<std::wstring> GetPluginNames() const;

private:
    std::map<std::wstring, std::unique_ptr<CPluginAlarmEntity>> m_plugins;
    CMutexLock m_lock;
    std::wstring m_root;
};
