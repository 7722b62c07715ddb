#pragma once
// Library-wide names, built with the process-wide objects while the library
// loads (see library_objects.h for the order). Use them only after load, never
// from the constructor of a process-wide object.
#include <string>

// Sections of the setting items.
extern const std::wstring g_strSectionClientLayout; // "CLIENT_LAYOUT"
extern const std::wstring g_strSectionConfig;       // "CONFIG"
extern const std::wstring g_strSectionMap;          // "MAP"

// Section and key names of Lang.ini.
extern const std::wstring g_strLangSection; // "LANGUAGE"
extern const std::wstring g_strLangKey;     // "LANG"
extern const std::wstring g_strLangCount;   // "COUNT"
extern const std::wstring g_strLangName;    // "NAME"
