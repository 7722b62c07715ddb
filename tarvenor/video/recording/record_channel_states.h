#pragma once
// What the device trees learn of live channels for their channel icons:
// which channels are recorded locally (and whether their recorder works)
// and which are open in a stream. The table of recordings keeps it current
// on the user-interface thread; tree loaders read it on their own threads.
#include "tarvenor/fleet/tree/tree_links.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

class CVideoDataRecv;

class CRecordChannelStates : public devtree::IChannelStates {
public:
    explicit CRecordChannelStates(CVideoDataRecv* streams) : m_streams(streams) {}

    // A recording of the channel on the stream flag (1 main, 0 sub) and its recorder's state.
    void SetRecording(int vehicleId, int channel, int mainStreamFlag, std::shared_ptr<const std::atomic<int>> recordOk);
    void ClearRecording(int vehicleId, int channel, int mainStreamFlag);
    void ClearAll();

    bool IsRecording(int vehicleId, int channel, int stream, bool& recorderFlag) override;
    bool IsOpen(int vehicleId, int channel, int stream) override;

private:
    CVideoDataRecv* m_streams;
    std::mutex m_mutex;
    std::map<std::tuple<int, int, int>, std::shared_ptr<const std::atomic<int>>> m_recorded;
};
