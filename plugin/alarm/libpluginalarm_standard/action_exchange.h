#pragma once
// One alarm type's settings exchanged with the host through _tagArmActionLink:
// the vehicle's record (held, else a copy of the default) and the default
// record. Results as the entry points return them: 0 success, 1 failure.
#include "plugin/alarm/libpluginalarm_standard/arm_action_records.h"

#include <cstdint>

class CArmAction;
class CArmTypeRegistry;

namespace pluginalarm {

int32_t GetDevAction(const CArmTypeRegistry& registry, const CArmAction* store, _tagArmActionLink* link);
int32_t SetDevAction(const CArmTypeRegistry& registry, CArmAction* store, int32_t count,
                     const _tagArmActionLink* links);
int32_t GetDefaultAction(const CArmTypeRegistry& registry, const CArmAction* store, _tagArmActionLink* link);
int32_t SetDefaultAction(const CArmTypeRegistry& registry, CArmAction* store, const _tagArmActionLink* link);
int32_t UpdateAction(const CArmTypeRegistry& registry, const CArmAction* store, const _tagArmActionLink* link);

} // namespace pluginalarm
