#pragma once
// The query session base: the query kind sends its request on a connection
// of its own making, then this base receives the "@@@" record stream on its
// worker thread, with keep-alives and the 60 s silence rule.
//
// Messages fn(kind, code, user): (1, code) failure, (3, 0) query finished.
#include "base/av_parse.h"
#include "base/login_records.h"
#include "base/session_records.h"
#include "base/session_common.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// The worker calls the virtual operations: a kind calls StopQuery in its own
// destructor, before its part of the object is gone.
class CIDirRecv {
public:
    static constexpr int kTimeoutMs = 10000;       // connecting and sending
    static constexpr int kRecvTimeoutMs = 12000;   // the reply header of a request
    static constexpr int kReadBytes = 64 * 1024;
    static constexpr uint32_t kKeepAliveMs = 3000;
    static constexpr uint32_t kDefaultParseBytes = 10240;
    static constexpr int kAttempts = 2;

    CIDirRecv() = default;
    virtual ~CIDirRecv();
    CIDirRecv(const CIDirRecv&) = delete;
    CIDirRecv& operator=(const CIDirRecv&) = delete;

    virtual std::string GetServerHost() { return std::string(); }
    virtual uint16_t GetServerPort() { return 0; }
    virtual std::string GetSession() { return std::string(); }
    // Sends the query's request; non-zero when it went out on a connected
    // socket (attached with Socket().Attach) that now carries the records.
    // On failure error holds the code and tryAgain says whether to retry.
    virtual int SendRequest(int& error, int& tryAgain);
    // A type-16 frame: its two words, its data, and the head's 16-bit length
    // field (the whole frame, head included).
    virtual int OnRecord(const uint8_t* words, const uint8_t* data, uint16_t headLength);
    // Non-zero ends the query with (3, 0).
    virtual int IsFinished() { return 0; }
    // Non-zero ends the query without a message.
    virtual int ShouldStop() { return 0; }

    int SetMsgCB(void* user, SessionMsgCB fn);
    // 1 when the worker was started, 0 when one runs.
    int StartQuery();
    // 1 when a worker was stopped, 0 when none ran.
    int StopQuery();
    int GetMsg(int& kind, int& code) { return m_msg.Take(kind, code); }

protected:
    // Replaces the re-assembler with one of size bytes.
    CAVParse& AllocParser(uint32_t size);
    CAVParse* Parser() { return m_parse.get(); }
    SessionSocket& Socket() { return m_socket; }
    SessionThread& Worker() { return m_thread; }
    bool IsStopRequested() const { return m_thread.IsStopRequested(); }
    // A worker runs (one that ended by itself does not count).
    bool IsQueryRunning() { return m_thread.IsHeld() && !m_thread.Thread().IsThreadFinished(); }
    void ReportMsg(int kind, int code) { m_msg.Report(kind, code); }

    std::atomic<bool> m_ended{false};     // an end frame arrived
    bool m_addressNeeded = false;         // ask for the address first
    _tagAddressRet m_answer{};            // the address answer

private:
    static uint32_t ThreadProc(void* self);
    void RecvProcess();
    int Require2Server();
    void ReceiveRecords();
    // Hands bytes read to the re-assembler and its whole frames to OnFrame.
    void TakeBytes(const uint8_t* bytes, uint32_t size);
    void OnFrame(const AVParseFrame& frame);

    SessionMsgSink m_msg;
    SessionThread m_thread;
    SessionSocket m_socket;
    std::unique_ptr<CAVParse> m_parse;
};
