/*
 * Keeps a locked table of recorded channels that tree loaders can query while recordings start and
 * stop. An entry holds the recorder's shared state, not the recorder, so a lookup stays valid
 * after the recorder is freed. Whether a channel is open is asked of the stream table instead.
 */
#include "tarvenor/video/recording/record_channel_states.h"

#include "tarvenor/video/streams/video_data_recv.h"

void CRecordChannelStates::SetRecording(int vehicleId, int channel, int mainStreamFlag,
                                        std::shared_ptr<const std::atomic<int>> recordOk)
{
    std::lock_guard lock(m_mutex);
    m_recorded[{vehicleId, channel, mainStreamFlag}] = std::move(recordOk);
}

void CRecordChannelStates::ClearRecording(int vehicleId, int channel, int mainStreamFlag)
{
    std::lock_guard lock(m_mutex);
    m_recorded.erase({vehicleId, channel, mainStreamFlag});
}

void CRecordChannelStates::ClearAll()
{
    std::lock_guard lock(m_mutex);
    m_recorded.clear();
}

bool CRecordChannelStates::IsRecording(int vehicleId, int channel, int stream, bool& recorderFlag)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_recorded.find({vehicleId, channel, stream});
    if (found == m_recorded.end())
        return false;
    // An entry without a state counts as a recorder that does not work. For a channel not in the
    // table recorderFlag is left unchanged.
    recorderFlag = found->second && found->second->load() != 0;
    return true;
}

bool CRecordChannelStates::IsOpen(int vehicleId, int channel, int stream)
{
    // The stream table keys by stream type: 0 main, 1 sub.
    return m_streams && m_streams->IsOpen(vehicleId, channel, 1 - stream) != 0;
}
