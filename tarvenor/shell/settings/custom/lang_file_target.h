#pragma once
// Where the language page writes language i: the file its own name names,
// in a folder the caller chooses (the user's copy of the language folder;
// the program folder is read-only once installed).
#include <optional>
#include <string>

class CLangMgr;

// The path folder/<file name of language index>, or nothing when that
// language must not be written: its name is empty or not one plain file
// name (a separator, "." or "..", a control character), or the program
// reads it from the English file instead (the name "english", or only
// English in use), so the English texts are never overwritten.
std::optional<std::wstring> LangFileWritePath(CLangMgr& mgr, int index, const std::wstring& folder);

// True when name can stand as one file name inside a folder.
bool IsPlainLangFileName(const std::wstring& name);
