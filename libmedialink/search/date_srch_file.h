#pragma once
// The device search: the receive base asks the media server that serves the
// device for its recordings of one channel and day (kind 2) or range (kind 7)
// and hands each file name once per search to the file callback.
#include "base/data_recv.h"
#include "base/search_records.h"
#include "libmedialink/search/search_file.h"

#include <set>
#include <string>

class CIDateSrchFile : public CISearchFile, public CIDataRecv {
public:
    CIDateSrchFile(const char* devId, int selector);
    ~CIDateSrchFile() override;

    int SetSearchMsgCB(void* user, SessionMsgCB fn) override { return SetMsgCB(user, fn); }
    int GetSearchMsg(int& kind, int& code) override { return GetMsg(kind, code); }
    int Start(int year, int month, int day, int fileType, int channel, int beginSecond, int endSecond,
              int extra) override;
    int StartEx(int beginYear, int beginMonth, int beginDay, int beginSecond, int endYear, int endMonth,
                int endDay, int endSecond, int fileType, int channel, int extra) override;
    int Stop() override { return StopRecv(); }
    void SetDevId(const char* devId) override;

    std::string GetServerHost() override { return ServerHost(); }
    uint16_t GetServerPort() override { return ServerPort(); }
    std::string GetSession() override { return ServerSession(); }
    void OnRecord(const uint8_t* words, const uint8_t* data, uint32_t length) override;

    const _tagDevSrchBlock& Block() const { return m_block; }

private:
    int StartWorker();

    _tagDevSrchBlock m_block{};
    std::set<std::string> m_delivered; // names delivered in this search
    bool m_lengthInKB = false;
};
