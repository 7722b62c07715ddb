#pragma once
// What upgrade and offline files a device takes: the file-dialog filter
// offered for a device, and whether a picked file suits it, with a version
// name and number read from the file's name or head. A device is named by
// its protocol (device property 9) and factory type (property 10); callers
// read both and pass them in. Main thread only.
#include "base/transfer_records.h"

#include <functional>
#include <string>

class CUpgradeFileRules {
public:
    // text(id): a language text (the labels 39938 to 39941 of the UFD fields).
    using TextFn = std::function<std::wstring(int id)>;

    explicit CUpgradeFileRules(TextFn text);

    // The program's one instance, with the language table's texts.
    static CUpgradeFileRules& Instance();

    static bool IsBinKind(int protocol, int factoryType) { return protocol == 1 && factoryType == 16; }
    static bool IsUfdKind(int protocol, int factoryType) { return protocol == 1 && factoryType == 13; }
    static bool IsDatedKind(int protocol, int factoryType) { return protocol == 1 && factoryType == 5; }
    static bool IsSwKind(int protocol, int factoryType) { return protocol == 1 && factoryType == 23; }

    // "display text|pattern|..." for the open-file dialog.
    static std::wstring GetFileFilter(int protocol, int factoryType);

    // 1 when the file at path suits the device, else 0. versionName and
    // versionNumber are written only as the device's rule says (a refused
    // file may still have changed them); info gets the file's information
    // whenever the library could read it.
    int ParseUpgradeFile(int protocol, int factoryType, std::wstring path, std::wstring& versionName,
                         std::wstring& versionNumber, _tagUpgradeFileInfo* info);
    // Reads the file's information into info and the last-read record;
    // 1 on success, else 0 with the last-read record zero.
    int ReadFileInfo(const std::wstring& path, _tagUpgradeFileInfo* info);
    // The rule alone, on information already read (kept as the last read).
    int ParseWithInfo(int protocol, int factoryType, const std::wstring& path, const _tagUpgradeFileInfo& info,
                      std::wstring& versionName, std::wstring& versionNumber);

    const _tagUpgradeFileInfo& LastInfo() const { return m_lastInfo; }

    // The rules one by one (paths separated by "/").
    static int ParseBinName(const std::wstring& path, std::wstring& versionNumber);
    static int ParseCrcName(std::wstring path, std::wstring& versionName, std::wstring& versionNumber);
    int ParseUfdName(const std::wstring& path, std::wstring& versionName, std::wstring& versionNumber) const;
    int SplitUfdFields(std::wstring s, std::wstring& versionName, std::wstring& versionNumber) const;
    int ParseHeadDate(std::wstring& versionNumber) const;
    static int ParseSwName(const std::wstring& path, std::wstring& versionNumber);
    int ParseInfoText(std::wstring& versionNumber) const;

private:
    std::wstring LastText() const;

    TextFn m_text;
    _tagUpgradeFileInfo m_lastInfo{};
};
