#pragma once
// Which of the plug-in's language files to use: <module folder>/language/<name>,
// else <module folder>/language/english.
#include <string>

namespace pluginalarm {

// Path of the language file for the named language next to the module file.
std::string ChooseLanguageFile(const std::string& moduleFile, const std::wstring& languageName);

// Path of the file this module was loaded from; empty when it cannot be found.
std::string OwnModuleFile();

} // namespace pluginalarm
