/*
 * Starts, finds and stops local recordings and owns the running recorders in a map keyed by
 * vehicle, channel and stream flag. A start opens a new recorder and keeps it only if it has a
 * library handle; a stop takes it out of the map before closing it. m_channelStates mirrors the
 * map for readers on other threads, so the two must be changed together.
 */
#include "tarvenor/video/recording/video_record.h"

#include "base/log_writer.h"
#include "controls/base/language.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "platform/tick_clock.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/recording/capture_record_list.h"
#include "tarvenor/video/recording/record_messages.h"
#include "tarvenor/video/streams/video_data_recv.h"

// m_channelStates is built from m_streams and not from the parameter, which may be null. This
// relies on m_streams being declared before it.
CVideoRecord::CVideoRecord(CVideoDataRecv* streams, CCaptureRecordList* media)
    : m_streams(streams ? streams : CVideoDataRecv::GetInstance()),
      m_media(media ? media : CCaptureRecordList::GetInstance()), m_channelStates(m_streams)
{
}

// The recorders point to m_targets, so they are closed while the members still exist.
CVideoRecord::~CVideoRecord() { StopAll(); }

void CVideoRecord::SetTargets(wnd::TargetId devicePane, wnd::TargetId eventPane)
{
    // Recorders hold a pointer to m_targets, so those already running report to the new panes too.
    m_targets.devicePane = devicePane;
    m_targets.eventPane = eventPane;
}

// With 63 recordings running one more is allowed; with 64 the notice appears. StartRecord does not
// check the limit itself.
int CVideoRecord::CheckRecordLimit()
{
    if (m_records.size() < kRecordLimit)
        return 1;
    const std::wstring pattern = CLanguage::GetInstance()->GetString(kTextRecordLimit);
    ShowMsgTip(COMMON_AfxFormatStringInt(pattern.c_str(), static_cast<int>(kRecordLimit)), std::wstring(),
               kMsgTipNotice);
    return 0;
}

int CVideoRecord::StartRecord(int vehicleId, int channel, int mainStreamFlag, int alarmType)
{
    // The stream flag is not compared: a channel already recorded on the sub stream keeps that
    // recording when the main stream is asked for, and the answer is still 1.
    if (IsRecording(vehicleId, channel))
        return 1;
    if (COMMONMGRVEHI_FindDvsDeviceByID(vehicleId) == 0)
        return 0;
    auto recorder = std::make_unique<CPVDataRecord>(m_streams, m_media, &m_targets);
    recorder->Open(vehicleId, channel, mainStreamFlag, alarmType);
    // Open returns nothing, and a recorder without a handle may still be attached to the stream,
    // so the handle is what decides.
    if (!recorder->HasHandle()) {
        // Nothing would be written: the operator hears of it and the
        // channel is not shown as recorded.
        recorder->Close();
        ReportStartFailure(vehicleId, channel);
        PostState(vehicleId, channel);
        return 0;
    }
    recorder->SetStartTick(platform::GetTickCount());
    // Must come before the move below, which leaves recorder empty.
    m_channelStates.SetRecording(vehicleId, channel, mainStreamFlag, recorder->GetRecordOkState());
    m_records[GetVRKey(vehicleId, channel, mainStreamFlag)] = std::move(recorder);
    PostState(vehicleId, channel);
    return 1;
}

void CVideoRecord::StopRecord(int vehicleId, int channel)
{
    for (int flag : {0, 1}) {
        const auto found = m_records.find(GetVRKey(vehicleId, channel, flag));
        if (found == m_records.end())
            continue;
        // Out of the table first: the close's reports may ask the table.
        std::unique_ptr<CPVDataRecord> recorder = std::move(found->second);
        m_records.erase(found);
        m_channelStates.ClearRecording(vehicleId, channel, flag);
        // Close runs while the local pointer still owns the recorder, which is freed at the end of
        // this pass.
        recorder->Close();
    }
    // Posted after the table has changed, so a pane that asks it finds the channel stopped.
    PostState(vehicleId, channel);
}

void CVideoRecord::StopRecordOf(const CPVDataRecord* recorder)
{
    // The ids are copied as arguments before StopRecord frees the recorder. The caller must not
    // use the pointer afterwards.
    if (recorder)
        StopRecord(recorder->GetVehicleId(), recorder->GetChannel());
}

void CVideoRecord::StopAll()
{
    std::map<std::wstring, std::unique_ptr<CPVDataRecord>> all;
    // Swapped out so that the table is already empty while the recorders close, for the same
    // reason as in StopRecord. No state messages are posted from here for the single channels.
    all.swap(m_records);
    m_channelStates.ClearAll();
    for (auto& [key, recorder] : all)
        recorder->Close();
}

// The table keeps ownership, so the pointer is good only until that recording is stopped. Null
// means none runs on this stream flag.
CPVDataRecord* CVideoRecord::Find(int vehicleId, int channel, int mainStreamFlag)
{
    const auto found = m_records.find(GetVRKey(vehicleId, channel, mainStreamFlag));
    return found == m_records.end() ? nullptr : found->second.get();
}

int CVideoRecord::IsRecording(int vehicleId, int channel)
{
    return Find(vehicleId, channel, 1) || Find(vehicleId, channel, 0) ? 1 : 0;
}

int CVideoRecord::GetRecordState(int vehicleId, int channel)
{
    CPVDataRecord* recorder = Find(vehicleId, channel, 1);
    if (!recorder)
        recorder = Find(vehicleId, channel, 0);
    // 0 stands both for a recorder that reported an error and for no recorder; IsRecording tells
    // the two apart.
    return recorder ? recorder->GetRecordOk() : 0;
}

std::wstring CVideoRecord::GetRecordFileName(int vehicleId, int channel, int mainStreamFlag)
{
    CPVDataRecord* recorder = Find(vehicleId, channel, mainStreamFlag);
    return recorder ? recorder->GetFileName() : std::wstring();
}

void CVideoRecord::ReportStartFailure(int vehicleId, int channel)
{
    // StartRecord has already found this vehicle in the model before it gets here.
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    const std::wstring text = COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) + L"(" +
                              COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_CHN_NAME, channel) + L"):" +
                              CLanguage::GetInstance()->GetString(kTextRecordFailed);
    CLogWriter::Write(CLogWriter::GetInstance(), 1, "CVideoRecord::StartRecord %d-%d: no recording handle", vehicleId,
                      channel);
    ShowMsgTip(text, std::wstring(), kMsgTipNotice);
}

void CVideoRecord::PostState(int vehicleId, int channel)
{
    recmsg::PostToPane(m_targets.devicePane.load(), recmsg::UM_RECORD_STATE, static_cast<WPARAM>(vehicleId),
              static_cast<LPARAM>(channel));
}
