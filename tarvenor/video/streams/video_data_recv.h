#pragma once
// The process-wide table of shared live streams: one CPVDataRecv per
// vehicle, channel and stream type (0 main, 1 sub), keyed by GetVRKey, made
// for the first consumer that attaches and deleted with the last one that
// detaches. Every operation holds the table lock for its whole run (the lock
// is re-entrant); callers are the user-interface thread and the polling
// cells' workers.
#include "base/mutex_lock.h"
#include "controls/skin/static_object.h"
#include "controls/window/target_registry.h"
#include "tarvenor/video/streams/pv_data_recv.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>

class CPVDataProc;
class CPVDataRecv;

class CVideoDataRecv : public CStaticObject<CVideoDataRecv> {
public:
    CVideoDataRecv() = default;
    // Deletes every stream; each closes its media session.
    virtual ~CVideoDataRecv();

    // Adds the consumer to the stream of the key, making and opening the
    // stream when there is none. A null consumer changes nothing.
    void Attach(int vehicleId, int channel, int streamType, CPVDataProc* consumer);
    // Removes the consumer; the last one closes and deletes the stream. A key
    // without a stream, or a consumer that is not attached, changes nothing.
    void Detach(int vehicleId, int channel, int streamType, CPVDataProc* consumer);
    // The stream of the key, or null.
    CPVDataRecv* Find(int vehicleId, int channel, int streamType);
    // 1 when a stream exists for the key, else 0.
    int IsOpen(int vehicleId, int channel, int streamType);
    // 1 after asking the stream's media server for the audio track; 0 without a stream.
    int OpenSound(int vehicleId, int channel, int streamType);
    // 1 with the stream's rate in KB/s; 0 (rate untouched) without a stream.
    int GetFlowRate(int vehicleId, int channel, int streamType, int* rate);
    size_t GetStreamCount();

    // Where the fifth channel's voice call is carried (setting 149): the
    // window that holds the voice call and the message it takes when the
    // last stream of a vehicle's channel index 4 closed (wParam vehicle id,
    // lParam channel); the window hangs an active call up. kNoTarget: none.
    void SetVoiceCallTarget(wnd::TargetId target, uint32_t message);

private:
    CMutexLock m_lock;
    std::map<std::wstring, std::unique_ptr<CPVDataRecv>> m_sessions;
    wnd::TargetId m_voiceTarget = wnd::kNoTarget;
    uint32_t m_voiceMessage = 0;
};
