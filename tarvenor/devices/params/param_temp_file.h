#pragma once
// The parameter windows' working files: new empty files "tarvenorbmp??????"
// (mkstemp) in a private folder of the process (mkdtemp under TMPDIR, else
// /tmp), made on first use.
#include <string>

namespace param_files {

// The new file's path, empty when it could not be made.
std::wstring MakeTempFile();
// Deletes the file when path is set and clears path; a failure is ignored.
void DeleteAndClear(std::wstring& path);

} // namespace param_files
