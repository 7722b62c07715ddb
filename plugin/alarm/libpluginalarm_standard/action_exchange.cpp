// The exchange of action settings with the host.
#include "plugin/alarm/libpluginalarm_standard/action_exchange.h"

#include "plugin/alarm/libpluginalarm_standard/arm_action.h"
#include "plugin/alarm/libpluginalarm_standard/registry.h"

#include <cstring>

namespace pluginalarm {
namespace {

// The host's record, copied whole before anything reads it.
_tagArmActionLink CopyLink(const _tagArmActionLink* link)
{
    // memcpy puts no alignment demand on the host's pointer, and later steps work on values that
    // do not change under them.
    _tagArmActionLink copy;
    std::memcpy(&copy, link, sizeof(copy));
    return copy;
}

// Takes the link's vehicle id, armed period and item into record.
void ApplyLink(const CArmTypeRegistry& registry, const _tagArmActionLink& link, _tagArmActionEx& record)
{
    // These four fields are taken even when the registry finds no item for the alarm type; only
    // the item itself depends on the lookup.
    record.nVehicleID = link.nVehicleID;
    record.nTimeEnable = link.nTimeEnable;
    record.nBeginSecond = link.nBeginSecond;
    record.nEndSecond = link.nEndSecond;
    if (_tagArmActionItemEx* item = registry.FindItem(link.nAlarmType, record, nullptr))
        *item = link.item;
}

} // namespace

// Returns 1 for a null argument or a type without an action item. A 0 does not mean that link was
// filled: when the period is switched off it is left as it came.
int32_t GetDevAction(const CArmTypeRegistry& registry, const CArmAction* store, _tagArmActionLink* link)
{
    if (!store || !link)
        return 1;
    const _tagArmActionLink request = CopyLink(link);
    if (!registry.HasActionItem(request.nAlarmType))
        return 1;
    _tagArmActionEx record;
    store->GetVehicleRecord(request.nVehicleID, record);
    // Switched off: the host gets nothing to carry out.
    if (record.nTimeEnable == 0)
        return 0;
    // Starts from the request, so whatever FindItem does not set goes back to the host unchanged.
    _tagArmActionLink answer = request;
    registry.FindItem(request.nAlarmType, static_cast<const _tagArmActionEx&>(record), &answer);
    // The host gets back the vehicle id it asked for, whatever the lookup left in that field.
    answer.nVehicleID = request.nVehicleID;
    std::memcpy(link, &answer, sizeof(answer));
    return 0;
}

// Returns 0 on every path, so the result does not tell a refused call from a stored one.
int32_t SetDevAction(const CArmTypeRegistry& registry, CArmAction* store, int32_t count,
                     const _tagArmActionLink* links)
{
    if (!store || !links || count <= 0)
        return 0;
    // The type of the first link decides for the whole batch, before any record is touched.
    if (!registry.IsKnown(CopyLink(&links[0]).nAlarmType))
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        const _tagArmActionLink link = CopyLink(&links[i]);
        _tagArmActionEx record;
        // The whole record is fetched, changed and handed back, so the parts ApplyLink does not
        // set keep the store's values.
        store->GetVehicleRecord(link.nVehicleID, record);
        ApplyLink(registry, link, record);
        store->HoldRecord(link.nVehicleID, record);
    }
    // Saved once after the loop, not for every link.
    store->SaveActionFile();
    return 0;
}

int32_t GetDefaultAction(const CArmTypeRegistry& registry, const CArmAction* store, _tagArmActionLink* link)
{
    if (!link)
        return 1;
    const _tagArmActionLink request = CopyLink(link);
    if (request.nAlarmType < 0 || !store || !registry.IsKnown(request.nAlarmType))
        return 1;
    _tagArmActionEx record;
    store->GetDefaultRecord(record);
    _tagArmActionLink answer = request;
    // The host's link is written only when an item was found; without one the call still returns 0
    // and link stays as it was.
    if (registry.FindItem(request.nAlarmType, static_cast<const _tagArmActionEx&>(record), &answer))
        std::memcpy(link, &answer, sizeof(answer));
    return 0;
}

int32_t SetDefaultAction(const CArmTypeRegistry& registry, CArmAction* store, const _tagArmActionLink* link)
{
    if (!store || !link)
        return 1;
    const _tagArmActionLink request = CopyLink(link);
    if (!registry.IsKnown(request.nAlarmType))
        return 1;
    _tagArmActionEx record;
    // Starts from the present defaults, so that saving one alarm type's item keeps those of the
    // others. ApplyLink also puts the link's vehicle id and period into this record.
    store->GetDefaultRecord(record);
    ApplyLink(registry, request, record);
    store->SaveDefaultFile(record);
    return 0;
}

// Only checks the request: 1 for a null pointer, a negative vehicle id or an unknown type, else 0.
// Neither the store nor the link is changed.
int32_t UpdateAction(const CArmTypeRegistry& registry, const CArmAction* store, const _tagArmActionLink* link)
{
    if (!link)
        return 1;
    const _tagArmActionLink request = CopyLink(link);
    if (request.nVehicleID < 0 || !store || !registry.IsKnown(request.nAlarmType))
        return 1;
    return 0;
}

} // namespace pluginalarm
