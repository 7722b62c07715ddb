/*
 * Gives the cell windows short calls for settings, edition switches and language texts. Each
 * function fetches its singleton and asks it anew, so nothing is stored here, and integer answers
 * become bool by comparing with 0.
 */
#pragma once
// What the cell windows read of the program: settings, edition switches and
// language texts.
#include "controls/base/language.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/versions_mgr.h"

#include <string>

namespace cellenv {

inline int Setting(int id) { return CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(id); }
inline void WriteSetting(int id, int value) { CStaticObject<CConfigPelquinINI>::GetInstance()->WriteIniInt(id, value); }
inline bool Edition(int bit) { return CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(bit) != 0; }
inline bool Edition(int bit, int subBit) { return CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(bit, subBit) != 0; }
inline std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }
// Any value other than 0 counts as shown.
inline bool TitlesShown() { return Setting(INI_ID_IS_SHOW_VIWE_TITLE) != 0; }

} // namespace cellenv
