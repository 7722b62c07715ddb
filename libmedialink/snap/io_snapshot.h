#pragma once
// One snapshot as a media session: asks the device for a picture of one
// channel and hands its pieces to the caller as they arrive. It does not
// start over after a failure: the end frame (-12), an error frame (-11) or a
// network failure ends it until it is started again.
#include "base/media_records.h"
#include "libmedialink/session/io_base.h"

#include <atomic>
#include <cstdint>

class CIOSnapshot : public CIOBase {
public:
    static constexpr uint32_t kFrameBufferSize = 10240;

    CIOSnapshot();
    ~CIOSnapshot() override;

    void SetOption(uint8_t option) { m_option = option; }
    uint8_t Option() const { return m_option; }
    int SetSnapDataCB(void* user, MEDIALINK_SnapDataCB fn);
    // 1 while running; else a new shot.
    int StartSnapshot();
    // 1 when not running.
    int StopSnapshot();

    void FillAddrReq(uint8_t* block) override;
    uint32_t FillConnReq(uint8_t* body, uint32_t capacity) override;
    void OnRecvPack(const uint8_t* head, const uint8_t* payload, uint32_t payloadLength) override;
    void OnTimer() override;

private:
    _tagSnapReq Request() const;
    void OnPiece(const uint8_t* payload, uint32_t payloadLength);
    // Ends the shot once: the connection closes and the message is reported.
    void Finish(int message);

    CMutexLock m_callbackLock;
    MEDIALINK_SnapDataCB m_fn = nullptr;
    void* m_user = nullptr;
    uint8_t m_option = 0;
    std::atomic<int> m_finished{0};
};
