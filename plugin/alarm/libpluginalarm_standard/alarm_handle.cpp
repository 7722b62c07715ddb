// The handling decision for an arriving alarm.
#include "plugin/alarm/libpluginalarm_standard/alarm_handle.h"

#include "plugin/alarm/libpluginalarm_standard/registry.h"

#include "libdeskbase/settings/alarm_shield.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/versions_mgr.h"

#include <cstring>

namespace pluginalarm {
namespace {

// Setting "AutoShowPictureDlg" of section "CONFIG".
constexpr int kSettingAutoShowPicture = 75;
// The alarm type in the host's whole alarm record.
constexpr size_t kRecordTypeOffset = 144;

} // namespace

// The first matching test decides, so the order is the rule: the types tested first are answered
// before the edition bits or the shield are looked at. A type 130 with an action item gives
// ALARM_HANDLE_ACTIONS, even when autoShowPicture is set.
int32_t DecideAlarmHandle(int type, const AlarmHandleContext& context)
{
    if (type == 17 || type == 67)
        return ALARM_HANDLE_TYPE_17;
    if (type == 127)
        return ALARM_HANDLE_TYPE_127;
    if (type == 129)
        return ALARM_HANDLE_TYPE_129;
    // Bit 0 takes precedence over bit 13. With bit 0 set only types 18 and 68 stop here and the
    // rest go on; with bit 13 alone every type that gets this far stops.
    if (context.editionBit0) {
        if (type == 18 || type == 68)
            return ALARM_HANDLE_EDITION_IGNORED;
    } else if (context.editionBit13) {
        return ALARM_HANDLE_EDITION_SUPPRESSED;
    }
    // Calling an empty std::function throws, so an unset callback counts as "no".
    if (context.isShielded && context.isShielded(type))
        return ALARM_HANDLE_NONE;
    if (context.hasActionItem && context.hasActionItem(type))
        return ALARM_HANDLE_ACTIONS;
    if (type == 130 && context.autoShowPicture)
        return ALARM_HANDLE_SHOW_PICTURE;
    return ALARM_HANDLE_DEFAULT;
}

int32_t AlarmHandleForRecord(const void* record)
{
    // No record, nothing to handle.
    if (!record)
        return ALARM_HANDLE_NONE;
    int16_t type = 0;
    // The record is raw bytes, so the 16-bit type is copied out instead of read through a possibly
    // misaligned pointer.
    std::memcpy(&type, static_cast<const char*>(record) + kRecordTypeOffset, sizeof(type));
    CVersionsMgr* versions = CStaticObject<CVersionsMgr>::GetInstance();
    AlarmHandleContext context;
    context.editionBit0 = versions->IsVersions(0) != 0;
    context.editionBit13 = versions->IsVersions(13) != 0;
    // The lambdas defer the lookups until the decision reaches them.
    context.isShielded = [](int t) {
        return CStaticObject<CVMgrDeviceUserAlarmShield>::GetInstance()->FindAlarmType(t) != 0;
    };
    context.hasActionItem = [](int t) { return CArmTypeRegistry::GetInstance().HasActionItem(t); };
    context.autoShowPicture =
        CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(kSettingAutoShowPicture) != 0;
    return DecideAlarmHandle(type, context);
}

} // namespace pluginalarm
