// The alarm plug-in manager: loading, routing by the accepting plug-in, unloading.
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"

#include "base/log_writer.h"
#include "controls/base/deskbase_helpers.h"
#include "libdeskbase/settings/lang_mgr.h"
#include "libdeskbase/settings/mgr_config.h"
#include "platform/code_page.h"
#include "tarvenor/shell/plugins/alarm_plugin_files.h"
#include "tarvenor/shell/plugins/plugin_alarm_entity.h"

CAlarmPluginMgr::CAlarmPluginMgr() = default;

CAlarmPluginMgr::~CAlarmPluginMgr() { UnloadAll(); }

std::wstring CAlarmPluginMgr::PluginRoot() const
{
    if (!m_root.empty())
        return m_root;
    return std::wstring(GetExeDirW()) + L"plugin/alarm/";
}

void CAlarmPluginMgr::LoadAll()
{
    // Language and action folder are read at this moment; this class passes them to plug-ins
    // nowhere else, so a later change does not reach those already loaded.
    LoadFrom(PluginRoot(), CStaticObject<CLangMgr>::GetInstance()->GetCurrentLangFile(),
             CStaticObject<CMgrConfig>::GetInstance()->GetArmActionPath());
}

void CAlarmPluginMgr::LoadFrom(const std::wstring& root, const std::wstring& language,
                               const std::wstring& actionFolder)
{
    for (const std::wstring& path : FindAlarmPluginFiles(root)) {
        auto entity = std::make_unique<CPluginAlarmEntity>();
        // A module that fails to load is skipped without a log line, and its entity is deleted at
        // the end of this pass.
        if (entity->LoadPlugin(path) != 0)
            continue;
        // The answers of the preparation are not looked at.
        entity->SetModule();
        // Language and action folder are handed over before Initialize, so that they are in place
        // when the plug-in starts. This happens before the name check, so a second module of a
        // kept name is initialised too and must be finished below.
        entity->SetLangPath(language);
        entity->SetAlarmActionFilePath(actionFolder);
        entity->Initialize();
        // The key is the file name without its folder:
        // "/app/plugin/alarm/libpluginalarm_a/libpluginalarm_a.so" becomes "libpluginalarm_a.so".
        // Equal file names in two folders therefore collide, and the one found first is kept.
        const std::wstring name = path.substr(path.rfind(L'/') + 1);
        const auto kept = m_plugins.find(name);
        if (kept == m_plugins.end()) {
            CLogWriter::Write(CLogWriter::GetInstance(), 2, "CAlarmPluginMgr::LoadAll %s",
                              platform::WideToUtf8(path).c_str());
            m_plugins.emplace(name, std::move(entity));
            continue;
        }
        // A second module of a kept name gets no calls: it is finished now
        // (unless it is the kept module itself, loaded once more by another
        // path, which only gives back its extra reference).
        if (entity->ModuleHandle() != kept->second->ModuleHandle())
            entity->UnInitialize();
        entity->Unload();
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "CAlarmPluginMgr::LoadAll %s unloaded, name already loaded",
                          platform::WideToUtf8(path).c_str());
    }
}

// The answer depends on map order when several plug-ins would accept the alarm. The map owns the
// returned entity, so the pointer must not be used after UnloadAll.
CPluginAlarmEntity* CAlarmPluginMgr::FindPlugin(const _tagGPSVehicleAlarm& record)
{
    for (auto& [name, entity] : m_plugins) {
        if (entity->IsShowAlarm(record) != 0)
            return entity.get();
    }
    return nullptr;
}

void CAlarmPluginMgr::FormatAlarmString(const _tagGPSVehicleAlarm& record, int deviceId, _tagAlarmNameText* name,
                                        char16_t* text2, int maxChars)
{
    // Nothing is written when no plug-in accepts, so a caller that reads name or text2 afterwards
    // has to fill them beforehand.
    if (CPluginAlarmEntity* plugin = FindPlugin(record))
        plugin->FormatAlarmString(record, deviceId, name, text2, maxChars);
}

int CAlarmPluginMgr::GetDevAction(const _tagGPSVehicleAlarm& record, _tagArmActionLink* link)
{
    CPluginAlarmEntity* plugin = FindPlugin(record);
    // Turns the plug-in's 0 for success into 1: an answer of 0 gives 1, an answer of 5 gives 0. No
    // accepting plug-in gives 0 too, so the caller cannot tells these two cases apart.
    return plugin && plugin->GetDevAction(link) == 0 ? 1 : 0;
}

void CAlarmPluginMgr::SetDevAction(const _tagGPSVehicleAlarm& record, int count, const _tagArmActionLink* links)
{
    if (CPluginAlarmEntity* plugin = FindPlugin(record))
        plugin->SetDevAction(count, links);
}

void CAlarmPluginMgr::GetDefultAction(const _tagGPSVehicleAlarm& record, _tagArmActionLink* link)
{
    if (CPluginAlarmEntity* plugin = FindPlugin(record))
        plugin->GetDefultAction(link);
}

void CAlarmPluginMgr::SetDefultAction(const _tagGPSVehicleAlarm& record, const _tagArmActionLink* link)
{
    if (CPluginAlarmEntity* plugin = FindPlugin(record))
        plugin->SetDefultAction(link);
}

void CAlarmPluginMgr::UpdateAction(const _tagGPSVehicleAlarm& record, const _tagArmActionLink* link)
{
    if (CPluginAlarmEntity* plugin = FindPlugin(record))
        plugin->UpdateAction(link);
}

int CAlarmPluginMgr::GetAlarmHandle(const _tagGPSVehicleAlarm& record)
{
    CPluginAlarmEntity* plugin = FindPlugin(record);
    // A 0 can also be the plug-in's own answer, so it does not prove that no plug-in took the
    // alarm.
    return plugin ? plugin->GetAlarmHandle(record) : 0;
}

int CAlarmPluginMgr::AlarmProcess(int code, const _tagGPSVehicleAlarm& record)
{
    CPluginAlarmEntity* plugin = FindPlugin(record);
    return plugin ? plugin->AlarmProcess(code, record) : 0;
}

void CAlarmPluginMgr::GetAlarmLinkInfo(int deviceId, void* user, AlarmLinkInfoCallback callback)
{
    for (auto& [name, entity] : m_plugins) {
        // The lock lives for one pass and is released before the next plug-in's turn. It covers
        // the call, not the walk over the map, which relies on m_plugins staying unchanged
        // meanwhile.
        CAutoLock lock(&m_lock);
        entity->GetAlarmLinkInfo(deviceId, user, callback);
    }
}

void CAlarmPluginMgr::ReloadAlarmAction()
{
    for (auto& [name, entity] : m_plugins) {
        CAutoLock lock(&m_lock);
        entity->ReloadAlarmAction();
    }
}

int CAlarmPluginMgr::AlarmPicUpload(const _tagGPSVehicleAlarm& record)
{
    // Every plug-in gets the record, whether or not it would accept the alarm. Their answers are
    // dropped and the result is always 0.
    for (auto& [name, entity] : m_plugins)
        entity->AlarmPicUpload(record);
    return 0;
}

int CAlarmPluginMgr::GetAlarmShield(void* user, AlarmTypeNameCallback callback)
{
    // One callback and user pointer serve all plug-ins in turn, so the receiver gets a single
    // combined sequence.
    for (auto& [name, entity] : m_plugins)
        entity->GetAlarmShield(user, callback);
    return 0;
}

int CAlarmPluginMgr::FindAlarmShield(int typeKey, _tagAlarmTypeName* out)
{
    for (auto& [name, entity] : m_plugins) {
        // Plug-ins after the first one that answers non-zero are not asked, so they cannot
        // overwrite out.
        if (const int found = entity->FindAlarmShield(typeKey, out))
            return found;
    }
    return 0;
}

void CAlarmPluginMgr::UnloadAll()
{
    for (auto& [name, entity] : m_plugins) {
        // UnInitialize needs the module's code still loaded, so it comes before Unload; the entity
        // is deleted last.
        entity->UnInitialize();
        entity->Unload();
        entity.reset();
    }
    // Removes the entries whose pointers were just reset; later lookups would otherwise call
    // through null. A second UnloadAll, such as the destructor's, then finds an empty map and does
    // nothing.
    m_plugins.clear();
}

std::vector<std::wstring> CAlarmPluginMgr::GetPluginNames() const
{
    // The names are copies, so the list stays usable after UnloadAll.
    std::vector<std::wstring> names;
    for (const auto& [name, entity] : m_plugins)
        names.push_back(name);
    return names;
}
