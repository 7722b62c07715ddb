#pragma once
// File uploads to a file server of the platform: a send session that reads
// the file in blocks of 4096 bytes from the offset the server resumes at,
// reports progress, and keeps the result block (stored name and id) the
// server answers with. Kinds: upgrade file (1), parameter file (3), file
// named by its MD5 (6), the same with the caller's information block (7).
#include "base/transfer_records.h"
#include "libsvrlink/session/data_send.h"

#include <cstdio>
#include <memory>
#include <string>

class CULFile : public CIDataSend {
public:
    ~CULFile() override;

    // 1 when a file is open already or cannot be opened, or the worker does
    // not start; else opens it, starts the worker and returns 0.
    int StartUpload();
    // 1 when no file is open; else stops the worker, closes the file, 0.
    int StopUpload();

    // The server id (first word of the address answer) and the stored name
    // (terminated, at most 255 characters).
    void GetDestFileName(int& svrId, char* name, size_t size) const;
    uint32_t GetDestFileID() const;

    _tagTransferParams Params() const { return m_params; }
    uint64_t ProgressLength() const { return m_length; }

protected:
    CULFile() = default;
    void SetNarrowPath(const char* path);
    void SetWidePath(const wchar_t* path);
    // The path as the caller wrote it, in the ANSI code page.
    std::string ShownPath() const;
    // The path to open.
    std::string OpenPath() const;
    bool HasPath() const { return m_hasPath; }
    void SetProgressLength(uint64_t length) { m_length = length == 0 ? 1 : length; }

    void Seek(uint32_t offset) override;
    int ReadNext(uint8_t* data, uint32_t& length, uint32_t& wordA, uint32_t& wordB) override;
    void OnReply(uint8_t type, const uint8_t* payload, uint32_t length) override;

private:
    struct FileClose {
        void operator()(FILE* f) const { std::fclose(f); }
    };

    std::string m_narrow;
    std::wstring m_wide;
    bool m_isWide = false;
    bool m_hasPath = false;
    std::unique_ptr<FILE, FileClose> m_file;
    uint64_t m_length = 1;

    mutable CMutexLock m_resultLock;
    _tagUploadResult m_result{};
};

// The size of a file (0 when it cannot be opened) and, when asked, its MD5 as
// 32 lower-case hex digits. False when it cannot be opened.
bool UploadMeasureFile(const std::string& path, uint64_t& size, std::string* md5);

class CULDevUpgradeFile : public CULFile {
public:
    CULDevUpgradeFile(const _tagUpgradeFileInfo* info, const char* path);
    CULDevUpgradeFile(const _tagUpgradeFileInfo* info, const wchar_t* path);

private:
    void Init(const _tagUpgradeFileInfo* info);
};

class CULDevParamFile : public CULFile {
public:
    explicit CULDevParamFile(const char* path);
    explicit CULDevParamFile(const wchar_t* path);

private:
    void Init();
};

class CULFile2SvrMD5 : public CULFile {
public:
    CULFile2SvrMD5(const char* path, int value);
    CULFile2SvrMD5(const wchar_t* path, int value);

private:
    void Init(int value);
};

class CULFile2SvrMD5Ex : public CULFile {
public:
    CULFile2SvrMD5Ex();
    void SetFileInfo(const char* path, const uint8_t* info);
    void SetFileInfo(const wchar_t* path, const uint8_t* info);

private:
    void Fill(const uint8_t* info);
    uint8_t m_info[kUploadInfoBytes] = {};
};
