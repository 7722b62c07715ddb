#pragma once
// What the program asks of the system around it: whether a partner
// player's control is installed, where the maker's external player is, and
// the number of cells of a video split mode.
#include <cstdint>
#include <optional>
#include <string>

// A component class id in its binary form.
struct ComClassId {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in upper-case hexadecimal.
std::wstring FormatComClassId(const ComClassId& id);

// Where registered component classes are looked up: the file that serves a
// class (by its id text) or nothing when the class is not registered. The
// built-in provider knows no class, as this system has no component
// registry; tests and future partner components install their own.
class IComClassProvider {
public:
    virtual std::optional<std::wstring> FindServerFile(const std::wstring& classIdText) = 0;

protected:
    ~IComClassProvider() = default;
};
// Null restores the built-in provider. Main thread.
void SetComClassProvider(IComClassProvider* provider);

// 1 when the provider names a serving file for the class and that file
// exists; else 0.
int IsComClassRegistered(const ComClassId& id);

// The program names of the maker's external player, in the order they are
// probed.
extern const wchar_t* const kTolvardPlayerNames[6];

// Probes the program folder for the external player: the first of
// kTolvardPlayerNames that exists as a file there becomes path. 1 when found,
// else 0 (path untouched).
int FindTolvardPlayerPath(std::wstring& path);
// The same probe in the given folder (ending in '/' or not).
int FindTolvardPlayerPathIn(const std::wstring& folder, std::wstring& path);

