#pragma once
// What the I/O fault time window reads and stores: setting 201, the hours
// after which an input whose state was not updated counts as faulty (0: no
// fault test, and the main window's input-state poll stops). No window here.
#include <cstddef>
#include <string>

class CConfigPelquinINI;

class CJuxaIOTimeRules {
public:
    static constexpr size_t kMaxDigits = 4; // at most 9999 hours

    // The edit's text for setting 201.
    static std::wstring Load(CConfigPelquinINI& settings);
    // The number of the edit's text: its leading digits, at most four.
    static int Parse(const std::wstring& text);
    // Writes setting 201 with the number of the text; the value written.
    static int Store(CConfigPelquinINI& settings, const std::wstring& text);
};
