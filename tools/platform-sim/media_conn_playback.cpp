// The playback side of a media connection: the recording from the requested
// position, paced or as fast as the client takes it, the client's seeks, the
// end frame and the scripted faults.
#include "base/media_records.h"
#include "base/media_tags.h"
#include "tools/platform-sim/data_listener.h"
#include "tools/platform-sim/media_conn_peer.h"
#include "tools/platform-sim/media_playback.h"
#include "tools/platform-sim/sim_wire.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {

using namespace std::chrono_literals;

// Wait per turn while no recording frame can go out: after the end frame, during scripted silence
// or at a hold.
constexpr auto kPlaybackTurn = 20ms;
constexpr size_t kPlaybackBatch = 40;          // frames per turn when not paced
// Added to the true data size by LyingLength, so a 500-byte frame declares 1,049,076 bytes.
constexpr uint32_t kPlaybackLyingExtra = 1u << 20;

} // namespace

// After the optional head and info frames, each turn reads the client, applies its seeks, sends a
// due keep-alive and then a batch of frames. Sending the end frame does not leave the loop,
// because the client may still seek back; a goodbye, m_done, a stopping simulator or the Close
// fault does.
void MediaConnPeer::ServePlayback(const std::vector<uint8_t>& body)
{
    const PlaybackScript& script = m_script.playback;
    _tagPlaybackReq request{};
    // A body shorter than the request leaves the remaining fields zero; a longer one is cut to the
    // struct.
    std::memcpy(&request, body.data(), std::min(body.size(), sizeof(request)));
    const std::string device = FieldText(request.szDevIDNO, sizeof(request.szDevIDNO));
    // Time zero for every limit and seek below: offsets arrive in milliseconds and become
    // microsecond stamps as base + ms * 1000.
    const uint64_t base = PlaybackBaseStamp(request.ucYear, request.ucMonth, request.ucDay, request.iBegin);
    std::shared_ptr<const VideoTrack> video = m_media.Video(m_lookup(device, 0).video);
    std::shared_ptr<const AudioTrack> audio;
    if (script.withAudio)
        audio = m_media.Audio(m_lookup(device, 0).audio);
    const std::vector<PlaybackFrame> frames =
        MakePlaybackRecording(*video, audio.get(), base, script.durationMs, script.positionsEveryMs);

    if (script.sendHead && !Send(MakeFrame(kStreamFrameData, MakePlaybackDataFrame(kPlayTagStreamHead, 0,
                                                                                     std::vector<uint8_t>(40, 0), 40))))
        return;
    if (script.sendInfo) {
        std::vector<uint8_t> info = MakePlaybackInfo(base, script.infoWord52);
        if (script.fault == PlaybackScript::Fault::ShortInfo)
            info.resize(40);
        // The size is read after the cut, so a shortened info declares 40 bytes and not its former
        // length.
        if (!Send(MakeFrame(kStreamFrameData,
                            MakePlaybackDataFrame(kPlayTagFileInfo, 0, info, static_cast<uint32_t>(info.size())))))
            return;
    }

    // Frames up to and including the end offset's.
    const uint64_t endStamp = request.iEndOffsetMs > 0 && script.honourEnd
                                  ? base + static_cast<uint64_t>(request.iEndOffsetMs) * 1000 + 1
                                  : UINT64_MAX;
    // With durationMs 10000 and endEarlyMs 2000, frames from base + 8,000,000 on are withheld. An
    // endEarlyMs beyond the duration clamps to base, which leaves nothing to send.
    const uint64_t earlyEnd = base + static_cast<uint64_t>(std::max(0, script.durationMs - script.endEarlyMs)) * 1000;
    size_t next = PlaybackKeyAtOrBefore(frames, base + static_cast<uint64_t>(std::max(0, request.iStartOffsetMs)) * 1000);
    using Clock = std::chrono::steady_clock;
    // Pacing measures from this pair, a clock time and the stamp due at that time. A seek must
    // reset both, or frames after a jump would be due far too early or too late.
    Clock::time_point paceStart = Clock::now();
    uint64_t paceStamp = next < frames.size() ? frames[next].stamp : base;
    Clock::time_point nextKeepAlive = Clock::now() + m_script.keepAliveEvery;
    const uint64_t holdStamp =
        script.holdAtMs > 0 ? base + static_cast<uint64_t>(script.holdAtMs) * 1000 : UINT64_MAX;
    // Set until the first seek: frames from holdStamp on wait for it, and afterwards the hold no
    // longer applies.
    bool holding = script.holdAtMs > 0;
    int sent = 0;
    // Stays set once a fault raises it; unlike ended, a seek does not clear it.
    bool silent = false;
    bool ended = false;

    while (!m_done && !m_io.Stopping()) {
        const bool held = holding && next < frames.size() && frames[next].stamp >= holdStamp;
        // With frames still to send this only polls; otherwise the wait keeps the loop from
        // spinning.
        ReadTurn(silent || ended || held ? kPlaybackTurn : 0ms);
        if (m_done || m_byeSeen)
            break;   // a playback server closes once the client said goodbye
        // Each seek in the turn is recorded, but the last one decides the position, since all are
        // applied before any frame is sent.
        for (const MediaClientFrame& control : m_controls) {
            _tagPlayCtrl ctrl{};
            if (control.payload.size() < sizeof(ctrl))
                continue;
            std::memcpy(&ctrl, control.payload.data(), sizeof(ctrl));
            if (ctrl.uiCommand != kPlayCtrlSeek)
                continue;
            m_update([&ctrl](MediaConnRecord& r) { r.playSeeks.push_back(ctrl.uiValue); });
            next = PlaybackKeyAtOrBefore(frames, base + static_cast<uint64_t>(ctrl.uiValue) * 1000);
            paceStart = Clock::now();
            paceStamp = next < frames.size() ? frames[next].stamp : base;
            // A seek after the end frame resumes sending, and the end frame can then go out a
            // second time.
            ended = false;
            holding = false;
        }
        m_controls.clear();
        // Placed before the check for silent and ended, so keep-alives continue while no recording
        // frames flow.
        if (m_script.keepAliveEvery.count() > 0 && Clock::now() >= nextKeepAlive) {
            nextKeepAlive = Clock::now() + m_script.keepAliveEvery;
            Send(MakeFrame(kMediaFrameKeepAlive));
        }
        if (silent || ended)
            continue;
        int sentNow = 0;
        // The batch limit also holds for paced playback; it returns control to the outer loop so
        // that seeks and a goodbye are noticed during a long recording.
        for (size_t batch = 0; batch < kPlaybackBatch && next < frames.size(); ++batch) {
            const PlaybackFrame& frame = frames[next];
            // endStamp lies one microsecond past the requested end: for 5000 ms it is base +
            // 5,000,001, so a frame stamped base + 5,000,000 still passes this test.
            if (frame.stamp >= endStamp || frame.stamp >= earlyEnd || (holding && frame.stamp >= holdStamp))
                break;
            if (script.speedPercent > 0) {
                // At speedPercent 200, a frame 1,000,000 microseconds after paceStamp is due
                // 500,000 microseconds after paceStart.
                const auto due = paceStart + std::chrono::microseconds((frame.stamp - paceStamp) * 100 /
                                                                       static_cast<uint64_t>(script.speedPercent));
                if (Clock::now() < due)
                    break;
            }
            // Advanced only once the frame is due, so an early frame is tried again next turn,
            // while a skipped or replaced one is not.
            ++next;
            // Frames dropped here do not count in sent, so they do not bring faultAfterFrames
            // closer.
            if (request.iKeyFrameOnly != 0 && frame.tag == kTagVideo)
                continue;
            if (script.fault != PlaybackScript::Fault::None && script.fault != PlaybackScript::Fault::ShortInfo &&
                sent == script.faultAfterFrames) {
                switch (script.fault) {
                case PlaybackScript::Fault::ShortFrame:
                    // The malformed frame is an extra one: the real frame follows below and raises
                    // sent, which keeps the fault from firing again.
                    Send(MakeFrame(kStreamFrameData, std::vector<uint8_t>(10, 0x5A)));
                    break;
                case PlaybackScript::Fault::LyingLength:
                    Send(MakeFrame(kStreamFrameData,
                                   MakePlaybackDataFrame(frame.tag, frame.stamp, frame.data,
                                                         static_cast<uint32_t>(frame.data.size()) + kPlaybackLyingExtra)));
                    // The frame with the false length replaces the real one, so it is counted here
                    // and the normal send is skipped.
                    ++sent;
                    ++sentNow;
                    continue;
                case PlaybackScript::Fault::ErrorFrame:
                    Send(MakeCodeFrame(kStreamFrameError, 1));
                    silent = true;
                    break;
                case PlaybackScript::Fault::Close:
                    // The update after the batch is not reached from here, so the count is stored
                    // before returning.
                    m_update([sent](MediaConnRecord& r) { r.playFramesSent = sent; });
                    return;
                case PlaybackScript::Fault::Silence:
                    silent = true;
                    break;
                default:
                    break;
                }
                // The breaks inside the switch leave only the switch; this one ends the batch
                // before the real frame is sent.
                if (silent)
                    break;
            }
            if (!Send(MakeFrame(kStreamFrameData, MakePlaybackDataFrame(frame.tag, frame.stamp, frame.data,
                                                                         static_cast<uint32_t>(frame.data.size())))))
                break;
            ++sent;
            ++sentNow;
        }
        if (sentNow > 0)
            m_update([sent](MediaConnRecord& r) { r.playFramesSent = sent; });
        // Uses the same limits as the batch but not the hold, so a held playback does not count as
        // finished and sends no end frame.
        const bool atEnd = next >= frames.size() || frames[next].stamp >= endStamp || frames[next].stamp >= earlyEnd;
        if (holding && !atEnd && frames[next].stamp >= holdStamp)
            continue;
        if (!silent && atEnd) {
            ended = true;
            if (script.sendEnd && Send(MakeFrame(kStreamFrameEnd)))
                m_update([](MediaConnRecord& r) { r.playEndSent = true; });
        }
        // When no frame was due yet, a short read replaces busy polling and still picks up client
        // frames.
        if (script.speedPercent > 0 && sentNow == 0 && !ended)
            ReadTurn(5ms);
    }
}

} // namespace sim
