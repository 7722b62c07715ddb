#pragma once
// Where the language page writes language i: the file its own name names,
// in a folder the caller chooses (the user's copy of the language folder;
// the program folder is read-only once installed).
#include "tarvenor/shell/settings/custom/lang_file.h"

#include <optional>
#include <string>
#include <vector>

class CLangMgr;

// The path folder/<file name of language index>, or nothing when that
// language must not be written: its name is empty or not one plain file
// name (a separator, "." or "..", a control character), or the program
// reads it from the English file instead (the name "english", or only
// English in use), so the English texts are never overwritten.
std::optional<std::wstring> LangFileWritePath(CLangMgr& mgr, int index, const std::wstring& folder);

// True when name can stand as one file name inside a folder.
bool IsPlainLangFileName(const std::wstring& name);

// What writing one language's file gave: refused (see LangFileWritePath), or
// written to path with error 0, or failed there with the system error code.
struct LangFileWriteResult {
    int index = 0;
    bool refused = false;
    std::wstring path;
    int error = 0;
};

// Writes tables[i] as language i's file into folder, each language on its
// own: a refused or failed one does not stop the others.
std::vector<LangFileWriteResult> WriteLangFiles(CLangMgr& mgr, const std::vector<LangTable>& tables,
                                                const std::wstring& folder);
