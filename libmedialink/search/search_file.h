#pragma once
// The part common to both record searches: the fixed server, the found-file
// callback under its lock, the selector, the search parameter and company id.
#include "base/media_records.h"
#include "base/mutex_lock.h"
#include "base/session_common.h"
#include "libmedialink/search/recv_job.h"

#include <cstdint>
#include <string>

using SearchFileCB = void (*)(const _tagGPSFile* file, void* user);

class CISearchFile : public CRecvJob {
public:
    static constexpr size_t kHostMax = 31;
    static constexpr size_t kDevIdMax = 31;

    explicit CISearchFile(int selector) : m_selector(selector) {}

    virtual int SetSearchMsgCB(void* user, SessionMsgCB fn) = 0;
    virtual int GetSearchMsg(int& kind, int& code) = 0;
    // Both starts answer 0 when the search was started, 1 when one runs.
    virtual int Start(int year, int month, int day, int fileType, int channel, int beginSecond, int endSecond,
                      int extra) = 0;
    virtual int StartEx(int beginYear, int beginMonth, int beginDay, int beginSecond, int endYear, int endMonth,
                        int endDay, int endSecond, int fileType, int channel, int extra) = 0;
    // 1 after stopping a running search, 0 when none ran.
    virtual int Stop() = 0;
    virtual void SetDevId(const char* devId) = 0;

    int SetRealServer(const char* host, int port);
    int SetSearchFileCB(void* user, SearchFileCB fn);
    void SetSearchParam(int value) { m_param = value; }
    void SetCompanyID(int value) { m_companyId = value; }

protected:
    bool HasFixedServer() const { return !m_fixedHost.empty(); }
    // The fixed server when one is set, else the library's directory server.
    std::string ServerHost() const;
    uint16_t ServerPort() const;
    std::string ServerSession() const;
    // Calls the file callback under its lock when one is set.
    bool DeliverFile(const _tagGPSFile& file);
    bool HasFileCB();

    int m_selector = 0;
    int m_param = 0;
    int m_companyId = 0;

private:
    std::string m_fixedHost;
    uint16_t m_fixedPort = 0;
    CMutexLock m_fileLock;
    SearchFileCB m_fileFn = nullptr;
    void* m_fileUser = nullptr;
};

// Cuts a device id to the 31 characters its field holds.
void CopySrchDevId(char (&to)[32], const char* devId);
