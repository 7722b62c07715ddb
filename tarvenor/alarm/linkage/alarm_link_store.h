#pragma once
// The linkage windows' calls into the alarm plug-ins: a vehicle's alarm-type
// entries, and reading and storing one entry's action link through the
// plug-in manager, which finds the plug-in by the entry's alarm body.
#include "base/alarm_plugin_records.h"
#include "base/status_records.h"

#include <string>
#include <vector>

class CAlarmPluginMgr;

namespace alarm_link {

// The host's alarm record that carries an entry's alarm body.
_tagGPSVehicleAlarm EntryRecord(const _tagAlarmLinkInfo& entry);
// The entry's display text.
std::wstring EntryName(const _tagAlarmLinkInfo& entry);
// The entry's sub-type (int16 at 638).
int EntrySubType(const _tagAlarmLinkInfo& entry);

class LinkStore {
public:
    // mgr: null for the program's manager.
    explicit LinkStore(CAlarmPluginMgr* mgr = nullptr);

    // Every entry the plug-ins report for the vehicle, in their order.
    std::vector<_tagAlarmLinkInfo> LoadEntries(int deviceId) const;
    // Fills link for the vehicle and the entry's type; on failure link stays.
    bool ReadDevLink(const _tagAlarmLinkInfo& entry, int deviceId, _tagArmActionLink& link) const;
    void ReadDefaultLink(const _tagAlarmLinkInfo& entry, _tagArmActionLink& link) const;
    void StoreLinks(const _tagAlarmLinkInfo& entry, const std::vector<_tagArmActionLink>& links) const;
    void StoreDefault(const _tagAlarmLinkInfo& entry, const _tagArmActionLink& link) const;
    void Update(const _tagAlarmLinkInfo& entry, const _tagArmActionLink& link) const;
    void ReloadActions() const;

private:
    CAlarmPluginMgr& m_mgr;
};

} // namespace alarm_link
