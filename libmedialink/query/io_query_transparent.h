#pragma once
// One transparent query as a media session: a query type and a parameter text
// go to one device through the media server, and the device's answer comes
// back unchanged to the caller's callback. It does not start over after a
// failure; the end frame (-12) or an error frame (-11) ends it, once per start.
#include "libmedialink/session/io_base.h"

#include <atomic>
#include <cstdint>

class CIOQueryTransparent : public CIOBase {
public:
    static constexpr uint32_t kFrameBufferSize = 30720;
    static constexpr size_t kParamMax = 255;

    CIOQueryTransparent();
    ~CIOQueryTransparent() override;

    int SetDataCB(void* user, MEDIALINK_QTDataCB fn);
    // The query the next start sends (parameter cut to 255 characters).
    void SetQuery(int type, const char* parameter);
    // 1 while running; else clears finished and starts with the stored query.
    int StartQuery();
    // StartQuery with a new query.
    int StartQuery(int type, const char* parameter);
    // 1 when not running; else stops, 0.
    int StopQuery();

    uint32_t QueryType();
    void FillAddrReq(uint8_t* block) override;
    uint32_t FillConnReq(uint8_t* body, uint32_t capacity) override;
    void OnRecvPack(const uint8_t* head, const uint8_t* payload, uint32_t payloadLength) override;
    void OnTimer() override;

private:
    _tagQTReq Request();
    void CBData(const uint8_t* payload, uint32_t payloadLength);
    void Finish(int message);

    CMutexLock m_callbackLock;
    MEDIALINK_QTDataCB m_fn = nullptr;
    void* m_user = nullptr;
    CMutexLock m_queryLock; // set by the caller, read on the session's turn
    uint32_t m_type = 0;
    char m_param[256] = {};
    std::atomic<int> m_finished{0};
};
