// The linkage windows' plug-in calls.
#include "tarvenor/alarm/linkage/alarm_link_store.h"

#include "platform/code_page.h"
#include "tarvenor/shell/plugins/alarm_plugin_mgr.h"

#include <cstring>
#include <iterator>
#include <string_view>

namespace alarm_link {

namespace {

// Connects the linkage windows to the plug-in manager. Entries come in through a callback that
// copies each one into a vector, and every call about one entry first rebuilds a host alarm record
// from that entry's body. LinkStore holds just a reference to the manager, so copies of a store
// share it and the manager must outlive them.
constexpr size_t kEntrySubTypeOffset = 638;
// The body is the tail of the record, so the copy in EntryRecord ends exactly at its last byte.
static_assert(sizeof(_tagGPSVehicleAlarm) == kAlarmBodyOffset + sizeof(_tagAlarmLinkInfo::alarmBody));

void AppendEntry(void* user, const _tagAlarmLinkInfo* info)
{
    if (info)
        static_cast<std::vector<_tagAlarmLinkInfo>*>(user)->push_back(*info);
}

} // namespace

_tagGPSVehicleAlarm EntryRecord(const _tagAlarmLinkInfo& entry)
{
    // Zeroed first, because the copy leaves the bytes before the body untouched.
    _tagGPSVehicleAlarm record{};
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + kAlarmBodyOffset, entry.alarmBody, sizeof entry.alarmBody);
    return record;
}

std::wstring EntryName(const _tagAlarmLinkInfo& entry)
{
    // The plug-in's text may fill the field without a terminating zero.
    const std::u16string_view field(entry.szText, std::size(entry.szText));
    // Without a zero, find gives npos and substr takes the whole field.
    return platform::Utf16ToWide(field.substr(0, field.find(u'\0')));
}

int EntrySubType(const _tagAlarmLinkInfo& entry)
{
    int16_t subType = 0;
    std::memcpy(&subType, reinterpret_cast<const uint8_t*>(&entry) + kEntrySubTypeOffset, sizeof subType);
    return subType;
}

LinkStore::LinkStore(CAlarmPluginMgr* mgr) : m_mgr(mgr ? *mgr : *CAlarmPluginMgr::GetInstance()) {}

std::vector<_tagAlarmLinkInfo> LinkStore::LoadEntries(int deviceId) const
{
    std::vector<_tagAlarmLinkInfo> entries;
    m_mgr.GetAlarmLinkInfo(deviceId, &entries, &AppendEntry);
    return entries;
}

bool LinkStore::ReadDevLink(const _tagAlarmLinkInfo& entry, int deviceId, _tagArmActionLink& link) const
{
    // Works on a copy, so a failed read cannot leave the caller's link half filled.
    _tagArmActionLink read = link;
    read.nVehicleID = deviceId;
    read.nAlarmType = entry.nAlarmType;
    if (m_mgr.GetDevAction(EntryRecord(entry), &read) != 1)
        return false;
    link = read;
    return true;
}

void LinkStore::ReadDefaultLink(const _tagAlarmLinkInfo& entry, _tagArmActionLink& link) const
{
    link.nAlarmType = entry.nAlarmType;
    m_mgr.GetDefultAction(EntryRecord(entry), &link);
}

void LinkStore::StoreLinks(const _tagAlarmLinkInfo& entry, const std::vector<_tagArmActionLink>& links) const
{
    // An empty list makes no call at all.
    if (!links.empty())
        m_mgr.SetDevAction(EntryRecord(entry), static_cast<int>(links.size()), links.data());
}

void LinkStore::StoreDefault(const _tagAlarmLinkInfo& entry, const _tagArmActionLink& link) const
{
    _tagArmActionLink stored = link;
    // The entry's type replaces whatever type the link carried.
    stored.nAlarmType = entry.nAlarmType;
    m_mgr.SetDefultAction(EntryRecord(entry), &stored);
}

void LinkStore::Update(const _tagAlarmLinkInfo& entry, const _tagArmActionLink& link) const
{
    m_mgr.UpdateAction(EntryRecord(entry), &link);
}

void LinkStore::ReloadActions() const { m_mgr.ReloadAlarmAction(); }

} // namespace alarm_link
