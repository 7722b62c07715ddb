#pragma once
// What the customisation tool's edition page decides, without a display: the
// edition and sub-edition lists and their masks, the server generations, the
// server notices it can show, the hidden map-object kinds and what OK writes.
#include <array>
#include <cstdint>
#include <span>
#include <string>

class CVersionsMgr;

namespace custom_version {

// An edition list entry; bit -1 is the general edition (mask 0).
struct EditionEntry {
    const wchar_t* name;
    int bit;
};

// A sub-edition entry; data -1 is the edition's default (mask 0).
struct SubEditionEntry {
    const wchar_t* name;
    int data;
};

struct ServerEntry {
    const wchar_t* name;
    int data; // handed to CSvrVer::SetSvrVer
};

struct NoticeEntry {
    const wchar_t* text;
    int code;
};

// The arguments of the modal notice a server notice entry shows.
struct NoticeCall {
    int mode;
    int value;
    int argument;
};

struct MapKindEntry {
    const wchar_t* caption;
    int hiddenBit; // bit of the map-object list's hidden kinds
};

constexpr int kMapKindCount = 5;
using MapKindChecks = std::array<bool, kMapKindCount>;

std::span<const EditionEntry> Editions();
// Empty for an edition without sub-editions.
std::span<const SubEditionEntry> SubEditions(int editionBit);
std::span<const ServerEntry> ServerGenerations();
std::span<const NoticeEntry> Notices();
// Point, rectangle, polygon, line, circle: the order of the check boxes.
std::span<const MapKindEntry> MapKinds();

// 1 << (data & 31), and 0 for -1.
int MaskOf(int data);
NoticeCall NoticeCallFor(int code);
// The server combo's entry for the running generation.
int ServerIndex(bool serverV7);
// A kind's bit is set when its box is unchecked.
int HiddenKindsMask(const MapKindChecks& checked);
MapKindChecks CheckedKinds(int hiddenKinds);

// The vehicle index timing: ticks T1 to T5 and the element count of each step.
struct IndexTimings {
    std::array<uint32_t, 5> ticks{};
    int fetched = 0;
    int sorted = 0;
    int listed = 0;
    int reversed = 0;
};
// The text appended to the report edit, ending in CR LF after the report's own.
std::wstring IndexTimingText(const IndexTimings& timings);

} // namespace custom_version

// The page's edition and sub-edition selection.
class CDlgCustomVersionRules {
public:
    // Selects the last entry whose bit the manager reports set, entry 0 when
    // none is, and runs the selection change.
    void Fill(const CVersionsMgr& versions);
    // An index outside the list clears the selection.
    void SelectEdition(int index);
    void SelectSubEdition(int index);

    int GetEditionIndex() const { return m_edition; }
    int GetSubEditionIndex() const { return m_subEdition; }
    // Whether the sub-edition combo and its mask edit are enabled.
    bool HasSubEditions() const;
    int GetEditionMask() const;
    // 0 when no sub-edition is selected.
    int GetSubEditionMask() const;
    // The texts of the two mask edits ("%d"); the sub-edition's is empty
    // while it is disabled.
    std::wstring GetEditionMaskText() const;
    std::wstring GetSubEditionMaskText() const;

    // "use": the masks replace the running ones in memory; false (nothing
    // changes) without an edition selection.
    bool Apply(CVersionsMgr& running) const;
    // OK: applies, then writes both masks to targetFile, which the caller
    // chooses (the user's copy, never the program folder); the general
    // edition deletes the file. False when nothing was applied or the file
    // does not hold the masks afterwards.
    bool Save(CVersionsMgr& running, const std::wstring& targetFile) const;

private:
    std::span<const custom_version::SubEditionEntry> SelectedSubEditions() const;

    int m_edition = -1;
    int m_subEdition = -1;
};
