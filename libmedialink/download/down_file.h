#pragma once
// The record file download: the receive base asks the media server for one
// found recording and this session writes its chunks into a local file,
// resuming from the size the file already has.
//
// Messages (kind, value): (1, code) failure (102 a local write failure),
// (3, 0) the end of the file, (4, position) progress at most once a second.
#include "base/data_recv.h"
#include "base/search_records.h"
#include "libmedialink/download/down_chunk.h"
#include "libmedialink/search/recv_job.h"

#include <string>

// The size a download of the record may reach (0: unknown): the record's
// file length, in KiB when device searches deliver KiB (RecSearchMBSize).
int64_t DownRecordLimit(const _tagGPSFile& file);

class CIDownFile : public CRecvJob, public CIDataRecv {
public:
    static constexpr uint32_t kParseBytes = 102400;
    static constexpr uint32_t kProgressMs = 1000;
    static constexpr int kWriteFailed = 102;
    static constexpr int kMsgProgress = 4;
    static constexpr size_t kPathMax = 259;

    explicit CIDownFile(int value);
    ~CIDownFile() override;

    int SetRealServer(const char* host, int port);
    // 0 when started; 1 when a download runs or the file cannot be opened.
    int StartDown(const _tagGPSFile& file, const char* path);
    int StopDown();

    std::string GetServerHost() override;
    uint16_t GetServerPort() override;
    std::string GetSession() override;
    void BeforeConnect() override;
    void OnRecord(const uint8_t* words, const uint8_t* data, uint32_t length) override;

    const _tagDownFileBlock& Block() const { return m_block; }

private:
    void Fail(int code);

    std::string m_fixedHost;
    uint16_t m_fixedPort = 0;
    int m_value = 2;
    _tagDownFileBlock m_block{};
    DownLocalFile m_file;
    int32_t m_baseOffset = 0;
    uint32_t m_progressTick = 0;
};
