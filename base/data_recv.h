#pragma once
// The receive session base: asks the directory server which server serves
// the session, connects to it with the 624 session-parameter bytes and
// receives a stream of "@@@" frames on its own worker thread.
//
// Messages fn(kind, code, user): (1, code) failure, (3, 0) transfer finished.
#include "base/av_parse.h"
#include "base/login_records.h"
#include "base/session_records.h"
#include "base/session_common.h"

#include <atomic>
#include <cstdint>
#include <string>

// Data callback: the three values belong to the session kind.
using DataRecvDataCB = void (*)(const void* data, int length, uint32_t word, void* user);

// The worker calls the virtual operations: a kind calls StopRecv in its own
// destructor, before its part of the object is gone.
class CIDataRecv {
public:
    static constexpr int kSendTimeoutMs = 10000;
    static constexpr int kRecvTimeoutMs = 10000;
    static constexpr uint32_t kParseBytes = 10240;
    static constexpr int kReadBytes = 5840;
    static constexpr uint32_t kKeepAliveMs = 4000;
    static constexpr int kFrameSendMs = 500;
    static constexpr int kAttempts = 2;

    CIDataRecv();
    virtual ~CIDataRecv();
    CIDataRecv(const CIDataRecv&) = delete;
    CIDataRecv& operator=(const CIDataRecv&) = delete;

    // The directory server asked for the address, and the session text.
    virtual std::string GetServerHost() { return std::string(); }
    virtual uint16_t GetServerPort() { return 0; }
    virtual std::string GetSession() { return std::string(); }
    // Called before every connect attempt.
    virtual void BeforeConnect() {}
    // A type-16 frame: its two words, then length bytes of data.
    virtual void OnRecord(const uint8_t* words, const uint8_t* data, uint32_t length);

    int SetMsgCB(void* user, SessionMsgCB fn);
    int SetDataCB(void* user, DataRecvDataCB fn);
    // 1 when the worker was started, 0 when one runs.
    int StartRecv();
    // 1 when a worker was stopped, 0 when none ran. No message follows.
    int StopRecv();
    // 1 when no message is pending; else 0 with the last one.
    int GetMsg(int& kind, int& code) { return m_msg.Take(kind, code); }
    // Transfer rate in KB/s; 0.
    int GetFlowRate(int& rate);

protected:
    // Calls the data callback under its lock when one is set.
    void CallDataCB(const void* data, int length, uint32_t word);
    void ReportMsg(int kind, int code) { m_msg.Report(kind, code); }
    bool IsStopRequested() const { return m_thread.IsStopRequested(); }
    // A worker runs (one that ended by itself does not count).
    bool IsRecvRunning() { return m_thread.IsHeld() && !m_thread.Thread().IsThreadFinished(); }

    _tagSessionParams m_params{};   // filled by the session kind
    _tagAddressRet m_answer{};      // the address answer
    CAVParse m_parse;               // 10240 bytes; a kind may resize it
    std::atomic<bool> m_started{false}; // the connect phase began
    std::atomic<bool> m_ended{false};   // an end or error frame arrived

private:
    static uint32_t ThreadProc(void* self);
    void RecvProcess();
    int Require2Server();
    int DoReconnect(bool& tryAgain);
    int RecvFromSvr();
    // Hands one chunk to the re-assembler and handles its frames; returns a
    // code set by a frame (26), else 0.
    int OnRecvData(const uint8_t* data, uint32_t length);
    int OnFrame(const AVParseFrame& frame);
    void RestartRate();
    void UpdateRate();

    SessionMsgSink m_msg;
    CMutexLock m_dataLock;
    DataRecvDataCB m_dataFn = nullptr;
    void* m_dataUser = nullptr;
    SessionThread m_thread;
    SessionSocket m_socket;

    CMutexLock m_rateLock;
    uint32_t m_rateStart = 0;
    uint64_t m_rateBytes = 0;
    int m_rate = 0;
};
