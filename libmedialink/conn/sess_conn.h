#pragma once
// The TCP media connection of a session: connects to the addresses of the
// server address record in turn, hands the socket to the socket pool, sends
// the connection request and checks the reply, then re-assembles the "@@@"
// frames: status frames become session messages, the others go to the
// session's OnRecvPack.
#include "base/av_parse.h"
#include "base/media_records.h"
#include "base/server_list.h"
#include "libmedialink/conn/io_crsock.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CSessConn : public CIOCRSock {
public:
    static constexpr uint32_t kConnectMs = 5000;     // per address
    static constexpr uint32_t kReplyWaitMs = 15000;  // connection request to reply (RTSP: to PLAY answered)
    static constexpr uint32_t kKeepAliveMs = 5000;

    CSessConn();
    ~CSessConn() override;

    // On the session's turn unless said otherwise.
    void SetAddress(const uint8_t* record);      // the 204-byte record of the address answer
    void SetBufferSize(uint32_t bytes);
    void Step();                                 // one connecting step while not connected
    void Reset();
    void Close();                                // goodbye when connected; drops the socket being connected
    void KeepAlive();
    void UpdateFlow();
    int GetFlowRate(int& rate);

    bool IsConnected() const { return m_connected != 0; }
    bool IsWaitingReply() const { return m_waitingReply != 0; }
    const std::string& CurrentHost() const { return m_currentHost; }
    uint16_t ServerPort() const;

    // Socket-pool thread.
    int ProcRecvData(const uint8_t* data, uint32_t length, uint32_t extra) override;
    void OnDisconnect() override;

    virtual void SendBye();
    // The TCP connection is attached to the pool: send the connection request.
    virtual void OnConnSuc();

protected:
    // Closes the pool connection, reports code to the session and restarts it.
    void Fail(int code);
    // The reply was accepted: connected, ticks renewed, the session's OnConnected.
    void SetConnectedForData();
    // Counts received bytes for the flow rate.
    void AddFlowBytes(uint32_t bytes);
    void ResetFlow();
    // Drops the received bytes not yet framed (before each new connection).
    void ResetReassembly();
    // The connection request is out: wait up to 15 s for the reply.
    void BeginReplyWait();

private:
    void Conn2Svr();
    void Connected();
    void NextHost();
    void CloseSocket();
    void Drain();
    void InputAndDrain(const uint8_t* data, uint32_t length);
    // 1 connect finished (check SO_ERROR), 0 still pending or no connect.
    int PollConnect();
    void CheckReply(const uint8_t* data, uint32_t length);

    int m_socket = -1;
    CMutexLock m_eventLock;
    bool m_connectPending = false;   // the connect event: a non-blocking connect in progress
    // Read on the pool's receive thread too.
    std::atomic<uint32_t> m_connectStartTick{0};
    std::atomic<uint32_t> m_replyWaitTick{0};
    std::atomic<int> m_connecting{0};
    std::atomic<int> m_waitingReply{0};
    std::atomic<int> m_connected{0};
    // The first bytes of the reply while fewer than a command header arrived.
    std::vector<uint8_t> m_replyHead;
    uint8_t m_record[kMediaAddrRecordSize] = {};
    ServerList m_servers;
    size_t m_serverIndex = 0;
    std::string m_currentHost;
    CAVParse m_parse;
    CMutexLock m_flowLock;
    uint32_t m_flowTick = 0;
    int32_t m_flowBytes = 0;
    int32_t m_flowRate = 0;
    uint16_t m_connSequence = 0;
};
