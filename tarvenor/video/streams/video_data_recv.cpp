/*
 * Resolves each request to a stream through the GetVRKey text of vehicle, channel and type, and
 * lets the consumer count decide how long that stream lives. Attach and Detach keep three things
 * in step under the table lock: the map entry, the stream's consumer list and the consumer's own
 * session pointer. The sound and rate calls look the stream up and use it under one hold of the
 * lock, so it cannot be deleted in between.
 */
#include "tarvenor/video/streams/video_data_recv.h"

#include "controls/window/messaging.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "tarvenor/video/streams/pv_data_proc.h"
#include "tarvenor/video/streams/pv_data_recv.h"

namespace {

// On installations with setting 149 the fifth channel carries the voice call.
constexpr int kStreamVoiceCallChannel = 4;

} // namespace

CVideoDataRecv::~CVideoDataRecv()
{
    CAutoLock guard(&m_lock);
    m_sessions.clear();
}

void CVideoDataRecv::Attach(int vehicleId, int channel, int streamType, CPVDataProc* consumer)
{
    if (consumer == nullptr)
        return;
    CAutoLock guard(&m_lock);
    const std::wstring key = GetVRKey(vehicleId, channel, streamType);
    std::unique_ptr<CPVDataRecv> created;
    CPVDataRecv* session = nullptr;
    if (const auto found = m_sessions.find(key); found != m_sessions.end()) {
        session = found->second.get();
    } else {
        created = std::make_unique<CPVDataRecv>();
        session = created.get();
    }
    // Set before AddConsumer, which may hand the consumer the last message at once; by then it
    // already knows its session.
    consumer->SetSession(session);
    session->AddConsumer(consumer, vehicleId, channel, streamType);
    if (created) {
        // A new stream enters the table only once it holds a consumer; otherwise created deletes
        // it on return, so the pointer is taken back.
        if (session->GetConsumerCount() > 0)
            m_sessions.emplace(key, std::move(created));
        else
            consumer->SetSession(nullptr); // the new stream is deleted again
    }
}

void CVideoDataRecv::Detach(int vehicleId, int channel, int streamType, CPVDataProc* consumer)
{
    CAutoLock guard(&m_lock);
    const auto found = m_sessions.find(GetVRKey(vehicleId, channel, streamType));
    if (found == m_sessions.end())
        return;
    CPVDataRecv* session = found->second.get();
    session->RemoveConsumer(consumer);
    // A consumer whose pointer names another stream keeps it; only a pointer to this stream is
    // cleared.
    if (consumer != nullptr && consumer->GetSession() == session)
        consumer->SetSession(nullptr);
    if (session->GetConsumerCount() > 0)
        return;
    m_sessions.erase(found); // closes the media session
    if (channel == kStreamVoiceCallChannel && m_voiceTarget != wnd::kNoTarget &&
        CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_CHANNEL5_MONITOR) != 0)
        wnd::Post(m_voiceTarget, m_voiceMessage, static_cast<WPARAM>(vehicleId), static_cast<LPARAM>(channel));
}

CPVDataRecv* CVideoDataRecv::Find(int vehicleId, int channel, int streamType)
{
    // The lock ends with this call, so a caller that goes on to use the pointer must hold the lock
    // itself, as OpenSound does.
    CAutoLock guard(&m_lock);
    const auto found = m_sessions.find(GetVRKey(vehicleId, channel, streamType));
    return found != m_sessions.end() ? found->second.get() : nullptr;
}

int CVideoDataRecv::IsOpen(int vehicleId, int channel, int streamType)
{
    return Find(vehicleId, channel, streamType) != nullptr ? 1 : 0;
}

int CVideoDataRecv::OpenSound(int vehicleId, int channel, int streamType)
{
    CAutoLock guard(&m_lock);
    CPVDataRecv* session = Find(vehicleId, channel, streamType);
    if (session == nullptr)
        return 0;
    session->OpenSound();
    return 1;
}

int CVideoDataRecv::GetFlowRate(int vehicleId, int channel, int streamType, int* rate)
{
    CAutoLock guard(&m_lock);
    CPVDataRecv* session = Find(vehicleId, channel, streamType);
    if (session == nullptr)
        return 0;
    session->GetFlowRate(rate);
    return 1;
}

size_t CVideoDataRecv::GetStreamCount()
{
    CAutoLock guard(&m_lock);
    return m_sessions.size();
}

void CVideoDataRecv::SetVoiceCallTarget(wnd::TargetId target, uint32_t message)
{
    // Both values change under the lock, so Detach never posts an old message to a new target.
    CAutoLock guard(&m_lock);
    m_voiceTarget = target;
    m_voiceMessage = message;
}
