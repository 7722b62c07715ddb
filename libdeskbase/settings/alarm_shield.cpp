// The operator's alarm shield: server, local and fixed lists of alarm keys.
#include "libdeskbase/settings/alarm_shield.h"

#include "controls/base/string_split.h"
#include "controls/base/wide_helpers.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"

#include <vector>

CConfigPelquinINI* CVMgrDeviceUserAlarmShield::Settings() const
{
    return m_pStore ? m_pStore : CStaticObject<CConfigPelquinINI>::GetInstance();
}

// Empty pieces and values of 0 or below are dropped, and a repeated value lands on the same map
// key. "3,14,65649," adds 3, 14 and 65649. Entries already in `into` stay, so a caller that wants
// a fresh list clears it first.
void CVMgrDeviceUserAlarmShield::ParseKeys(const std::wstring& text, KeySet& into)
{
    std::vector<std::wstring> pieces;
    SplitStringW(text, L',', pieces);
    for (const std::wstring& piece : pieces) {
        if (piece.empty())
            continue;
        const int key = WideToIntSaturated(piece);
        if (key > 0)
            into[key] = key;
    }
}

int CVMgrDeviceUserAlarmShield::FindAlarmType(int key)
{
    CAutoLock lock(&m_lock);
    return m_mapServer.count(key) || m_mapLocal.count(key) || m_mapFixed.count(key) ? 1 : 0;
}

void CVMgrDeviceUserAlarmShield::LoadLocalAlarmShield()
{
    const std::wstring text = Settings()->ReadIniStr(INI_ID_ALARM_SHIELD);
    // The setting is read before this lock, which then covers both the clearing and the refilling,
    // so a lookup on another thread cannot see a half-filled list.
    CAutoLock lock(&m_lock);
    m_mapLocal.clear();
    ParseKeys(text, m_mapLocal);
}

int CVMgrDeviceUserAlarmShield::WriteAlarmShield(const std::wstring& text)
{
    const int result = Settings()->WriteIniStr(INI_ID_ALARM_SHIELD, text);
    LoadLocalAlarmShield();
    return result;
}

std::wstring CVMgrDeviceUserAlarmShield::LocalListText()
{
    CAutoLock lock(&m_lock);
    std::wstring text;
    for (const auto& entry : m_mapLocal)
        text += std::to_wstring(entry.first) + L",";
    return text;
}

void CVMgrDeviceUserAlarmShield::AddAlarmType(int key, int secondKey)
{
    CAutoLock lock(&m_lock);
    if (key != -1)
        m_mapLocal[key] = key;
    if (secondKey != -1)
        m_mapLocal[secondKey] = secondKey;
    // The local list ends up as what the setting gives back, so only keys above 0 remain in it.
    WriteAlarmShield(LocalListText());
}

void CVMgrDeviceUserAlarmShield::SetListAlarmShield(const int* keys, int count)
{
    CAutoLock lock(&m_lock);
    m_mapServer.clear();
    // A null `keys` ends the loop at once and leaves the server list empty.
    for (int i = 0; keys && i < count; ++i)
        m_mapServer[keys[i]] = keys[i];
}

void CVMgrDeviceUserAlarmShield::SetPluginAlarmType(const int* keys, int count)
{
    const std::wstring fixedText = Settings()->ReadIniStr(INI_ID_ALARM_SHIELD_FIX);
    CAutoLock lock(&m_lock);
    for (int i = 0; keys && i < count; ++i)
        m_mapPlugin[keys[i]] = keys[i];
    // The plug-ins' types are merged first so that this call's claims already count: with "5,9" in
    // the setting and 9 claimed, only 5 joins the fixed list.
    KeySet fixed;
    ParseKeys(fixedText, fixed);
    for (const auto& entry : fixed)
        if (!m_mapPlugin.count(entry.first))
            m_mapFixed[entry.first] = entry.first;
}
