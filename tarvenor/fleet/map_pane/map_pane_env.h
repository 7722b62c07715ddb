#pragma once
// The settings, edition bits and language texts the map pane reads.
#include "controls/base/language.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/library_objects.h"
#include "libdeskbase/settings/versions_mgr.h"

#include <string>

namespace mappane {

inline CConfigPelquinINI* PaneSettings() { return CStaticObject<CConfigPelquinINI>::GetInstance(); }
inline int PaneSetting(int id) { return PaneSettings()->ReadIniInt(id); }
inline bool PaneEdition(int bit) { return CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(bit) != 0; }
inline std::wstring PaneText(int32_t id) { return CLanguage::GetInstance()->GetString(id); }

} // namespace mappane
