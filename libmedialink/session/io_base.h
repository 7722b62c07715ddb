#pragma once
// A media session: the device channel it is about, an optional fixed media
// server, the caller's callbacks, and the two network objects a started
// session owns (its address request and its media connection). It has no
// thread: Start adds it to the work pool, whose turns drive the address
// request, then the connection, then the family's own OnTimer.
#include "base/mutex_lock.h"
#include "components/libworkpool/workpool.h"
#include "libmedialink/media_handle.h"
#include "libmedialink/medialink.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <netinet/in.h>

class CReqSvrAddr;
class CSessConn;

// The handle root comes first, so a handle is the session's own address.
class CIOBase : public CMediaHandle, public CWorkPoolThreadBase {
public:
    static constexpr size_t kDevIdMax = 31;
    static constexpr size_t kHostMax = 31;

    CIOBase(int kindWord, int requestKind, int connCommand);
    ~CIOBase() override;
    CIOBase(const CIOBase&) = delete;
    CIOBase& operator=(const CIOBase&) = delete;

    // The work pool's turn.
    int Run() override;
    // The connection a Start creates (CSessConn; live video a CSessRTSP).
    virtual std::unique_ptr<CSessConn> NewConnection();
    // The 624-byte session block of the address request.
    virtual void FillAddrReq(uint8_t* block);
    // The body of the connection request after its 48-byte header; its length.
    virtual uint32_t FillConnReq(uint8_t* body, uint32_t capacity);
    // The reply to the connection request: 1 accepted, 0 refused; message and
    // the bytes the reply used.
    virtual int ParseRetPack(const uint8_t* data, uint32_t length, int& message, uint32_t& used);
    virtual void OnConnected() {}
    virtual void OnRecvPack(const uint8_t* /*head*/, const uint8_t* /*payload*/, uint32_t /*payloadLength*/) {}
    virtual void OnTimer() {}
    virtual void OnDisConn() {}

    void SetDevInfo(const char* devId, int channel, int streamType, int fourth);
    void SetRealServer(const char* host, int port, int third);
    int SetMsgCallBack(void* user, MEDIALINK_MsgCB fn);
    int GetMsg(int& message);
    int SetDataCallBack(void* user, MEDIALINK_DataCB fn);
    int SetDataCallBackEx(void* user, MEDIALINK_DataCB fn);
    int Start(uint32_t frameBufferSize);
    int Stop();

    // Called by the network objects (under their owner lock) and the families.
    void PostMsg(int message);
    void CallData(const uint8_t* data, uint32_t length, uint32_t tag, uint32_t stamp1, uint32_t stamp2);
    void CallDataEx(const uint8_t* data, uint32_t length, uint32_t tag, uint32_t stamp1, uint32_t stamp2);
    void Restart();
    // What a restart does in restart mode 0: stopping, and the connection
    // closes; the session stays idle until the caller stops and starts it.
    void EndConnection();
    void SetAddress(const uint8_t* record, uint32_t extra);
    void KeepAlive();
    void Reconnect();
    uint32_t LastSendTick();
    int GetFlowRate(int& rate);
    // The fixed server, resolved; false when none is set or it does not resolve.
    bool GetFixedServer(sockaddr_in& address);
    // A fixed server host is set (then the directory server is never asked).
    bool HasFixedServer();

    bool IsRunning() const { return m_running.load() != 0; }
    bool IsStopping() const { return m_stopping.load() != 0; }
    int RestartMode() const { return m_restartMode.load(); }
    int KindWord() const { return m_kindWord; }
    int RequestKind() const { return m_requestKind; }
    int ConnCommand() const { return m_connCommand; }
    const char* DevId() const { return m_devId; }
    int Channel() const { return m_channel; }
    int StreamType() const { return m_streamType; }
    int Fourth() const { return m_fourth; }
    uint32_t Extra() const { return m_extra; }
    // The connection of a started session (null while stopped); only on the
    // session's turn or under the start lock.
    CSessConn* Connection() const { return m_conn; }

protected:
    // Set once at creation; the pools' threads read it on every restart.
    void SetRestartMode(int mode) { m_restartMode.store(mode); }
    void SetNoConnection(int flag) { m_noConnection = flag; }
    void SetDevIdText(const char* devId);
    CMutexLock& StartLock() { return m_startLock; }

private:
    void DetachNetObjects();

    CMutexLock m_serverLock; // the fixed server: set by the caller, read on the turn
    char m_fixedHost[32] = {};
    uint16_t m_fixedPort = 0;
    char m_devId[32] = {};
    int m_channel = 0;
    int m_streamType = 0;
    int m_fourth = 0;
    int m_kindWord;
    int m_requestKind;
    int m_connCommand;
    CMutexLock m_startLock;
    std::atomic<int> m_running{0};
    std::atomic<int> m_stopping{0};
    std::atomic<int> m_restartMode{1};
    CMutexLock m_msgLock;
    void* m_msgUser = nullptr;
    MEDIALINK_MsgCB m_msgFn = nullptr;
    int m_lastMsg = 0;
    int m_msgPending = 0;
    CMutexLock m_dataLock;
    void* m_dataUser = nullptr;
    MEDIALINK_DataCB m_dataFn = nullptr;
    CMutexLock m_exLock;
    void* m_exUser = nullptr;
    MEDIALINK_DataCB m_exFn = nullptr;
    CReqSvrAddr* m_req = nullptr;   // owned by the release list
    CSessConn* m_conn = nullptr;    // owned by the release list
    uint32_t m_extra = 0;
    int m_noConnection = 0;
};
