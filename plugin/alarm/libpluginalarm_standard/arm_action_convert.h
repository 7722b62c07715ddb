#pragma once
// Conversion of an older action record into the current form.
#include "plugin/alarm/libpluginalarm_standard/arm_action_records.h"

namespace pluginalarm {

// Copies the header, converts items 0 to 45 into target (items 46 and 47 of
// the older record are dropped, the target's later items stay as they are).
void ConvertOldRecord(const _tagArmAction& from, _tagArmActionEx& target);
// One older item into a current one (snapshot fields and sound file stay).
void ConvertOldItem(const _tagArmActionItem& from, _tagArmActionItemEx& target);

} // namespace pluginalarm
