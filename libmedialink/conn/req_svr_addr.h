#pragma once
// Asks the directory server (or the session's fixed server) over UDP which
// media server serves the session's device, every 5 s until an answer comes.
#include "libmedialink/conn/io_crsock.h"

#include <atomic>
#include <cstdint>

class CReqSvrAddr : public CIOCRSock {
public:
    static constexpr uint32_t kWaitMs = 5000;

    CReqSvrAddr();
    // Opens the UDP endpoint; false when the pool has none.
    bool Open();

    void Reset();
    // The session's turn while no answer is in.
    void Tick();
    void SendGetMSvrReq();
    int ProcRecvData(const uint8_t* data, uint32_t length, uint32_t extra) override;

    bool IsAnswered() const { return m_answered != 0; }
    uint16_t LastSequence() const { return m_sequence; }

private:
    // Changed under the owner lock by the turn and the pool's receive thread;
    // atomic for the session's reads of the answered flag outside it.
    std::atomic<uint32_t> m_sentTick{0};
    std::atomic<int> m_answered{0};
    std::atomic<int> m_waiting{0};
    std::atomic<uint32_t> m_lastRequestTick{0};
    std::atomic<int> m_sendNow{1};
    std::atomic<uint16_t> m_sequence{0};
    // Where the pending request went: an answer counts only from there.
    std::atomic<uint32_t> m_askedAddress{0};
    std::atomic<uint16_t> m_askedPort{0};
};
