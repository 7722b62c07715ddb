#pragma once
// Small helpers the login side shares: language texts by id and the
// settings and edition objects.
#include "controls/base/language.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/versions_mgr.h"

#include <wx/string.h>

inline wxString LoginText(int id) { return wxString(CLanguage::GetInstance()->GetString(id)); }

inline CConfigPelquinINI& LoginSettings() { return *CStaticObject<CConfigPelquinINI>::GetInstance(); }

inline const CVersionsMgr& LoginEditions() { return *CStaticObject<CVersionsMgr>::GetInstance(); }
