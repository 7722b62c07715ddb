#pragma once
// The server search: the query base runs a type-4 search request against the
// directory server (or the server a fixed address names) and hands each
// found file to the file callback.
#include "base/dir_recv.h"
#include "base/search_records.h"
#include "libmedialink/search/search_file.h"

class CIDirSrchFile : public CISearchFile, public CIDirRecv {
public:
    static constexpr uint32_t kParseBytes = 10240;
    static constexpr int kBusyResult = 107;

    CIDirSrchFile(const char* devId, int kind, int selector);
    ~CIDirSrchFile() override;

    int SetSearchMsgCB(void* user, SessionMsgCB fn) override { return SetMsgCB(user, fn); }
    int GetSearchMsg(int& kind, int& code) override { return GetMsg(kind, code); }
    int Start(int year, int month, int day, int fileType, int channel, int beginSecond, int endSecond,
              int extra) override;
    int StartEx(int beginYear, int beginMonth, int beginDay, int beginSecond, int endYear, int endMonth,
                int endDay, int endSecond, int fileType, int channel, int extra) override;
    int Stop() override { return StopQuery(); }
    void SetDevId(const char* devId) override { CopySrchDevId(m_request.szDevIDNO, devId); }

    std::string GetServerHost() override { return ServerHost(); }
    uint16_t GetServerPort() override { return ServerPort(); }
    std::string GetSession() override { return ServerSession(); }
    int SendRequest(int& error, int& tryAgain) override;
    int OnRecord(const uint8_t* words, const uint8_t* data, uint16_t headLength) override;
    int IsFinished() override { return m_ended ? 1 : 0; }

    // The request body as it stands (for the tests).
    const _tagDirSrchReq& Request() const { return m_request; }

private:
    int StartSearch();

    int m_kind = 0;
    _tagDirSrchReq m_request{};
};

// Splits seconds of the day into the time fields of t.
void SrchSetTimeOfDay(SYSTEMTIME& t, int year, int month, int day, int second);
