#pragma once
// The send session base: asks the logged-in directory server which server
// takes the transfer, connects to it with the 404 transfer-parameter bytes,
// resumes at the offset the server names and sends the send kind's data as
// "@@@" records, then an end frame, on its own worker thread.
//
// Messages fn(kind, code, user): (1, code) failure, (2, 0) accepted by the
// server, (3, percent) progress.
#include "base/av_parse.h"
#include "base/login_records.h"
#include "base/session_records.h"
#include "libsvrlink/session/session_common.h"

#include <atomic>
#include <cstdint>

// The worker calls the virtual operations: a kind calls StopSend in its own
// destructor, before its part of the object is gone.
class CIDataSend {
public:
    static constexpr int kSendTimeoutMs = 10000;
    static constexpr int kRecvTimeoutMs = 10000;
    static constexpr int kRecvBytes = 1460;
    static constexpr uint32_t kSendBufBytes = 10240;
    static constexpr uint32_t kParseBytes = 10240;
    static constexpr uint32_t kReadRoom = 4096;
    static constexpr uint32_t kKeepAliveMs = 5000;
    static constexpr int kKeepAliveSendMs = 1000;
    static constexpr int kWritableWaitMs = 200;
    static constexpr uint32_t kRecvLookMs = 200;   // while data is being sent
    static constexpr int kRecvWaitMs = 10;

    CIDataSend();
    virtual ~CIDataSend();
    CIDataSend(const CIDataSend&) = delete;
    CIDataSend& operator=(const CIDataSend&) = delete;

    // After every connect, with the offset the server resumes at.
    virtual void Seek(uint32_t offset);
    // Fills data with at most length bytes (in: room) and the two record
    // words; non-zero while data remains.
    virtual int ReadNext(uint8_t* data, uint32_t& length, uint32_t& wordA, uint32_t& wordB);
    // Every frame the server sends: its type and the bytes after the head.
    virtual void OnReply(uint8_t type, const uint8_t* payload, uint32_t length);

    int SetMsgCB(void* user, SessionMsgCB fn);
    // 1 when the worker was started, 0 when one runs.
    int StartSend();
    // 1 when a worker was stopped, 0 when none ran. No message follows.
    int StopSend();

protected:
    // The standard handling of result (19) and progress (20) frames.
    void OnReplyFrame(uint8_t type, const uint8_t* payload, uint32_t length);
    void ReportMsg(int kind, int code) { m_msg.Report(kind, code); }
    bool IsStopRequested() const { return m_thread.IsStopRequested(); }

    _tagTransferParams m_params{};        // filled by the send kind
    _tagAddressRet m_answer{};            // the address answer
    std::atomic<bool> m_finished{false};  // the server gave its result, or a stop
    std::atomic<bool> m_allSent{false};   // the end frame was queued

private:
    static uint32_t ThreadProc(void* self);
    void SendProcess();
    int RequireSvrAddr();
    int Connect2Svr(bool& tryAgain, uint32_t& offset);
    int WorkProcess();
    bool SendStep();
    bool RecvStep();
    void SendKeepAlive();

    SessionMsgSink m_msg;
    SessionThread m_thread;
    SessionSocket m_socket;
    uint32_t m_lastSend = 0;
    uint32_t m_lastRecv = 0;
    uint32_t m_lastLook = 0;
    uint8_t m_recvBuf[kRecvBytes];
    uint8_t m_sendBuf[kSendBufBytes];
    uint32_t m_pending = 0;   // bytes of the frame in m_sendBuf
    uint32_t m_sent = 0;      // of which already sent
    CAVParse m_parse;
};
