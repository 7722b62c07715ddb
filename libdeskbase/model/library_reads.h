#pragma once
// The library's own settings and language table, as the model reads them.
#include "controls/base/language.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/static_object.h"

#include <string>

namespace deskbase {

inline int ReadSetting(int id) { return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(id); }
inline std::wstring LangText(int id) { return CLanguage::GetInstance()->GetString(id); }

} // namespace deskbase
