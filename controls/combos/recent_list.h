#pragma once
// A most-recently-used list of a fixed number of slots kept in the
// application's profile: slot 1 is the most recent; each entry is stored as
// a full path (a bare text is resolved against the current folder). The
// list lives only in the application's profile, never in a desktop-wide
// list of recent documents.
#include <string>
#include <vector>

class CRecentFileList {
public:
    // Longest entry accepted, in characters (a path buffer of 260).
    static constexpr size_t kMaxEntryLength = 259;

    // entryFormat names the value of slot i (from 1) and holds one "%d".
    CRecentFileList(unsigned firstId, std::wstring section, std::wstring entryFormat, int capacity,
                    int displayLength);

    int GetSize() const { return static_cast<int>(m_entries.size()); }
    const std::wstring& operator[](int index) const { return m_entries[static_cast<size_t>(index)]; }

    // Puts the text at the top (an equal path moves up, otherwise the oldest
    // falls out). False, and nothing changes, for an empty text or one whose
    // full path is longer than kMaxEntryLength.
    bool Add(const std::wstring& text);
    // Removes slot index; later entries move up, the last slot empties.
    void Remove(int index);

    // Reads every slot from the profile file; a missing value reads as empty,
    // a value longer than kMaxEntryLength too.
    void ReadList(const std::string& profilePath);
    // Deletes the section, then writes every non-empty slot. False when a
    // write failed.
    bool WriteList(const std::string& profilePath) const;

    // The value name of slot index (from 0).
    std::wstring EntryName(int index) const;
    // The full path of a text: absolute as it stands, else current folder + "/" + text.
    static std::wstring FullPath(const std::wstring& text);

private:
    std::wstring m_section;
    std::wstring m_entryFormat;
    std::vector<std::wstring> m_entries;
};
