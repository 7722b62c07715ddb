#pragma once
// The edition bits: two 32-bit masks read once from Versions.ini
// ([VERSIONS] Client and [VERSIONS_SUB] Client, "%d"): the user's copy in the
// application-data folder when it exists, else the program folder's. Changes
// go to the user's copy only. A bit number is taken modulo 32, so -1 tests
// bit 31 and 32 tests bit 0. A missing file, key or number means 0, the
// general edition.
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/settings/static_object.h"

#include <atomic>
#include <cstdint>
#include <string>

class DESKBASE_API CVersionsMgr {
public:
    // <program folder>Versions.ini with its copy <application data>/Versions.ini.
    CVersionsMgr();
    // The given file (full path) as its own copy; for tests and tools.
    explicit CVersionsMgr(const std::wstring& filePath);
    // A program-folder file and the user's copy of it (full paths).
    CVersionsMgr(const std::wstring& programFile, const std::wstring& userFile);
    virtual ~CVersionsMgr();
    CVersionsMgr(const CVersionsMgr& other);
    CVersionsMgr& operator=(const CVersionsMgr& other);

    int IsVersions(int nBit) const;
    // 1 only when edition bit nBit and sub-edition bit nSubBit are both on.
    int IsVersions(int nBit, int nSubBit) const;
    int IsSubVersions(int nSubBit) const;

    // Set or clear one bit and write the whole mask to the file at once.
    void SetVersions(int nBit, int bOn);
    void SetSubVersions(int nSubBit, int bOn);
    // Replace a mask in memory only.
    void SetVersionValue(int nMask);
    void SetSubVersionValue(int nMask);
    // Writes both masks to the user's copy. When both are 0 the copy is
    // deleted instead, unless a program file is there to show through: then
    // the zeros are written.
    void SaveVersionToFile();

    // The file written (the user's copy).
    std::wstring GetFilePath() const { return m_strFile; }
    int GetVersionValue() const { return m_nVersions; }
    int GetSubVersionValue() const { return m_nSubVersions; }

private:
    void Load();

    std::wstring m_strFile;        // the user's copy
    std::wstring m_strProgramFile; // the shipped file, read until the copy exists
    std::atomic<int32_t> m_nVersions{0};
    std::atomic<int32_t> m_nSubVersions{0};
};

DESKBASE_STATIC_OBJECT(CVersionsMgr);
