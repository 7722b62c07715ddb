// 10,000 found files of a server search, scrambled in time, through the
// record search session (CNetSearch posting each file to a window target,
// delivered on this thread) against the same search through the
// MEDIALINK_SF* exports into a callback that only collects the records, in
// the same run against an in-process platform server. Prints both times, the
// ratio (target at most 2) and the bytes a posted file costs.
#include "base/media_records.h"
#include "bench/bench_timing.h"
#include "controls/window/message_payload.h"
#include "controls/window/messaging.h"
#include "controls/window/target_registry.h"
#include "libmedialink/medialink.h"
#include "tarvenor/video/records/sessions/record_codes.h"
#include "tarvenor/video/records/sessions/search.h"
#include "tools/platform-sim/platform_sim.h"
#include "tools/platform-sim/record_server.h"
#include "tools/platform-sim/record_shapes.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The number of files served, the capacity both sides reserve and the count both must reach.
constexpr int kFiles = 10000;
constexpr double kTargetRatio = 2.0;
constexpr uint32_t kStateMsg = 0x1401;
constexpr uint32_t kFileMsg = 0x1402;

// The mutex guards files while the callbacks fill it; done is atomic because RawSearch polls it
// without the lock.
struct Collected {
    std::mutex mutex;
    std::vector<_tagGPSFile> files;
    std::atomic<bool> done{false};
    static void OnFile(const _tagGPSFile* file, void* user)
    {
        auto* self = static_cast<Collected*>(user);
        std::lock_guard<std::mutex> guard(self->mutex);
        // The record is copied, so nothing depends on the callback's pointer after it returns.
        self->files.push_back(*file);
    }
    static void OnMsg(int kind, int, void* user)
    {
        // A failed search ends the wait too; main then notices it by the number of files.
        if (kind == records::kSearchFinished || kind == records::kSearchFailed)
            static_cast<Collected*>(user)->done = true;
    }
};

size_t RawSearch()
{
    Collected collected;
    // Reserved up front, as in Page, so neither side is charged for a growing vector.
    collected.files.reserve(kFiles);
    MEDIALINK_HANDLE handle = nullptr;
    MEDIALINK_SFOpenSrchFile(&handle, "B1", records::kLocationStorageServer, records::kFileTypeRecording);
    MEDIALINK_SFSetSearchFileCB(handle, &collected, &Collected::OnFile);
    MEDIALINK_SFSetSearchMsgCB(handle, &collected, &Collected::OnMsg);
    // The last seconds value, 86399, is 24 * 3600 - 1, so the range spans the whole day that main
    // fills with recordings.
    MEDIALINK_SFStartSearchFile(handle, 2026, 12, 15, -1, -1, 0, 86399, 0);
    while (!collected.done)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    // Stopped and closed before files is read without the mutex and before collected is destroyed.
    MEDIALINK_SFStopSearchFile(handle);
    MEDIALINK_SFCloseSearchFile(handle);
    return collected.files.size();
}

// Receives the session's messages under its registered id, from construction until the destructor
// takes the id back.
struct Page : wnd::IMessageTarget {
    Page() : id(wnd::RegisterTarget(this)) { files.reserve(kFiles); }
    ~Page() { wnd::UnregisterTarget(id); }
    LRESULT ReceiveMessage(uint32_t msg, WPARAM, LPARAM, wnd::MessagePayload& payload) override
    {
        if (msg == kFileMsg) {
            // Take hands over the heap copy that came with the message; a message without a record
            // adds nothing.
            if (auto file = payload.Take<_tagGPSFile>())
                files.push_back(*file);
        } else if (msg == kStateMsg) {
            // The first state message ends the wait whatever its parameters say, so an incomplete
            // search shows only in the count.
            done = true;
        }
        return 0;
    }
    void ReceiveHeldTimer(uint32_t) override {}
    wnd::TargetId id;
    std::vector<_tagGPSFile> files;
    // A plain bool is enough here, unlike in Collected: the messages are delivered by the same
    // thread that tests it.
    bool done = false;
};

size_t SessionSearch()
{
    Page page;
    std::unique_ptr<CSearch> search(CSearch::Create(records::kLocationStorageServer, records::kFileTypeRecording));
    search->SetNotify(page.id, kStateMsg, kFileMsg);
    // The same search as in RawSearch, but here the two -1 values come before the date.
    search->Start(L"B1", -1, -1, 2026, 12, 15, 0, 86399, 0);
    while (!page.done) {
        // Sleeps only when nothing was pending, so a backlog of posted files is worked off without
        // pauses.
        if (wnd::DispatchPendingMessages() == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The session goes before the page it notifies.
    search.reset();
    return page.files.size();
}

} // namespace

int main()
{
    sim::PlatformSim platform;
    if (!platform.Start()) {
        std::fprintf(stderr, "record_search_session_bench: the platform server did not start\n");
        return 1;
    }
    // The date must match the one in both searches, or they would find nothing.
    platform.Records().SetRecordings("B1", sim::ManyRecordings("B1", 2026, 12, 15, kFiles));
    MEDIALINK_Initialize(0, 128, 2000, 2);
    MEDIALINK_SetDirSvr("127.0.0.1", platform.DirectoryPort());
    MEDIALINK_SetSession("bench-session");

    size_t rawCount = 0, sessionCount = 0;
    // Each timed run covers opening, searching, collecting and closing; the count kept is that of
    // the last run.
    const double raw = bench::BestSeconds(3, [&] { rawCount = RawSearch(); });
    const double session = bench::BestSeconds(3, [&] { sessionCount = SessionSearch(); });
    MEDIALINK_UnInitialize();
    platform.Stop();
    // The two times compare only if both sides delivered every file, so a wrong count fails the
    // run. The ratio itself does not affect the exit code.
    if (rawCount != kFiles || sessionCount != kFiles) {
        std::fprintf(stderr, "record_search_session_bench: found %zu and %zu of %d files\n", rawCount, sessionCount,
                     kFiles);
        return 1;
    }
    // For example 30 ms against 20 ms gives 1.5, within the target of 2.
    const double ratio = session / raw;
    std::printf("record search of %d files: session %.1f ms, callback collecting %.1f ms, ratio %.2f (target <= %.1f)\n",
                kFiles, session * 1000, raw * 1000, ratio, kTargetRatio);
    std::printf("a posted file: %zu bytes of record in its heap copy\n", sizeof(_tagGPSFile));
    return 0;
}
