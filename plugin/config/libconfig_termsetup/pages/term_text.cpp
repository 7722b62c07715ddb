// Texts of the plug-in's language table.
#include "plugin/config/libconfig_termsetup/pages/term_text.h"

#include "controls/base/language.h"

namespace termsetup {

std::wstring TermTextW(int id)
{
    return CLanguage::GetInstance()->GetString(id);
}

} // namespace termsetup
