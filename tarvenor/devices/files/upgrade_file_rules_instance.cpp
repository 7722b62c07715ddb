/*
 * Builds the shared rules on first use; labels are looked up at each parse.
 */
#include "controls/base/language.h"
#include "tarvenor/devices/files/upgrade_file_rules.h"

CUpgradeFileRules& CUpgradeFileRules::Instance()
{
    static CUpgradeFileRules rules([](int id) { return CLanguage::GetInstance()->GetString(id); });
    return rules;
}
