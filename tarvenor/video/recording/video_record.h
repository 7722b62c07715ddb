#pragma once
// The table of running local recordings, at most 64, keyed by GetVRKey
// (vehicle, channel, main-stream flag). A channel is recorded at most once,
// whatever the stream flag. The table owns its recorders: stopping one
// closes it (the library reports its last file within the close) and frees
// it at once. User-interface thread only.
#include "controls/skin/static_object.h"
#include "controls/window/target_registry.h"
#include "tarvenor/video/recording/pv_data_record.h"
#include "tarvenor/video/recording/record_channel_states.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CVideoDataRecv;
class CCaptureRecordList;

class CVideoRecord : public CStaticObject<CVideoRecord> {
public:
    static constexpr size_t kRecordLimit = 64;
    static constexpr int32_t kTextRecordLimit = 39704;
    // The recording library's failure text.
    static constexpr int32_t kTextRecordFailed = 39750;

    // The process-wide stream table and media list, unless tests give others.
    explicit CVideoRecord(CVideoDataRecv* streams = nullptr, CCaptureRecordList* media = nullptr);
    // Stops every recording.
    ~CVideoRecord();

    // Where recorders report: the device pane (UM_RECORD_STATE,
    // UM_RECORD_ERROR) and the event pane (UM_EVENT_ADD).
    void SetTargets(wnd::TargetId devicePane, wnd::TargetId eventPane);

    // 1 while fewer than 64 recordings run; otherwise shows text 39704 with
    // 64 and returns 0. Callers ask it before StartRecord.
    int CheckRecordLimit();
    // 1 when the channel is recorded now (also when it already was); 0 when
    // the vehicle is not in the model, or when the recording library gives
    // no handle (the operator is told, and nothing is kept).
    int StartRecord(int vehicleId, int channel, int mainStreamFlag, int alarmType);
    // Stops the channel's recordings on both stream flags; tells the device
    // pane in any case.
    void StopRecord(int vehicleId, int channel);
    void StopRecordOf(const CPVDataRecord* recorder);
    // Stops every recording (at logout).
    void StopAll();

    CPVDataRecord* Find(int vehicleId, int channel, int mainStreamFlag);
    int IsRecording(int vehicleId, int channel);
    // recordOk of the main-stream recorder, else the sub-stream one; 0 when none.
    int GetRecordState(int vehicleId, int channel);
    std::wstring GetRecordFileName(int vehicleId, int channel, int mainStreamFlag);
    size_t GetCount() const { return m_records.size(); }
    // The channel states the device trees read (devtree::SetChannelStates).
    devtree::IChannelStates* GetChannelStates() { return &m_channelStates; }

private:
    void PostState(int vehicleId, int channel);
    void ReportStartFailure(int vehicleId, int channel);

    CVideoDataRecv* m_streams;
    CCaptureRecordList* m_media;
    RecordTargets m_targets;
    CRecordChannelStates m_channelStates;
    std::map<std::wstring, std::unique_ptr<CPVDataRecord>> m_records;
};
