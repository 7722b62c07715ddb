// The remote playback session.
#include "libmedialink/playback/io_playback.h"

#include "base/log_writer.h"
#include "base/media_tags.h"
#include "base/net_head.h"
#include "components/libsockpool/sockpool.h"
#include "libmedialink/conn/sess_conn.h"
#include "libmedialink/medialink_config.h"
#include "libmedialink/playback/play_frame.h"
#include "libmedialink/session/session_record.h"
#include "libmedialink/session/media_messages.h"

#include <cstring>
#include <ctime>

namespace {

// Size of the head frame made from the file info for the decoder; bytes that are not filled stay
// zero.
constexpr uint32_t kPlayInfoFrameSize = 284;
constexpr uint32_t kPlayInfoFrameMark = 0x40000001;
constexpr size_t kPlayInfoFrameByte100 = 100;
constexpr uint32_t kPlayGpsInfoAttr = 18;

void PlayLog(const char* text) { CLogWriter::Write(CLogWriter::GetInstance(), 1, "%s", text); }

} // namespace

// Brings the configured delay into range: a negative value becomes 1000, one above kDelayDefault
// becomes kDelayDefault, and anything between, zero included, is kept.
int PlaybackDelayClamp(int value)
{
    if (value < 0)
        return 1000;
    if (value > CPlayback::kDelayDefault)
        return CPlayback::kDelayDefault;
    return value;
}

CPlayback::CPlayback() : CIOBase(kMediaKindWordItem, kMediaRequestPlayback, kMediaCmdConnItem)
{
    // Read once per object, so a changed setting takes effect with the next CPlayback.
    m_delayMin = PlaybackDelayClamp(MediaLinkConfigInt("PlaybackDelayMinSecond", kDelayDefault));
    PlayLog("CPlayback::CPlayback() Initialize");
}

CPlayback::~CPlayback()
{
    // A running download keeps its file: the store deletes only its own buffer files.
    StopPlayback();
    // StopPlayback returns early when nothing is running, so the decoder and the store are closed
    // here as well. A second CloseDecoder finds m_play null and does nothing.
    CloseDecoder();
    m_buffer.Close(true);
    PlayLog("CPlayback::CPlayback() Free");
}

// Puts the session back to its starting state for both kinds of start. The callers check IsRunning
// first, so no values of a running session are overwritten.
void CPlayback::SetStartValues(const _tagGPSFile* file, int first, int startMs, int endMs, int keyFrame)
{
    CAutoLock guard(&m_valueLock);
    m_file = *file;
    m_info = _tagPlayFileInfo{};
    m_first = first;
    const int64_t beginMs = static_cast<int64_t>(file->iBegin) * 1000;
    // The start may be given as time of day or as an offset into the file; a value beyond the
    // file's begin is taken as time of day. With iBegin 3600, 3660000 becomes 60000, while 5000
    // stays 5000.
    m_startMs = startMs > beginMs ? static_cast<int32_t>(startMs - beginMs) : startMs;
    m_endMs = endMs;
    m_keyFrame = keyFrame;
    char devId[32] = {};
    std::memcpy(devId, file->szDevIDNO, strnlen(file->szDevIDNO, kDevIdMax));
    SetDevInfo(devId, 0, 0, 0);
    m_paused = 0;
    m_waitBuffer = 0;
    // Lets OnTimer feed the decoder even while paused or waiting for the buffer, until the first
    // frame has gone in.
    m_feedNow = 1;
    m_seekPending = 0;
    m_seekCmdPending = 0;
    m_decoderResetPending = 0;
    m_connLost = 0;
    m_endReceived = 0;
    m_seekStamp = 0;
    m_lastStamp = 0;
    SetNoConnection(0);
    CAutoLock decGuard(&m_decLock);
    m_positionHeld = false;
    m_heldStampKnown = false;
}

// Returns 0 when the session was started and 1 otherwise. A decoder that cannot be opened does not
// fail the start; HasDecoder tells whether there is one.
int CPlayback::StartPlayback(const _tagGPSFile* file, int first, int startMs, int endMs, int keyFrame,
                             AVDEC_RenderTarget* window, int streamMode)
{
    if (file == nullptr || IsRunning())
        return 1;
    SetStartValues(file, first, startMs, endMs, keyFrame);
    m_download = 0;
    {
        CAutoLock guard(&m_decLock);
        // Without a window no decoder is made, and one that is still open is kept.
        if (window != nullptr && m_play == nullptr) {
            AVDEC_HANDLE play = nullptr;
            if (AVDEC_OpenPlayHandle(nullptr, &play) == 0 && play != nullptr) {
                AVDEC_OpenStream(play, nullptr, 0, kDecoderSourceBytes, streamMode);
                AVDEC_SetStreamMode(play, 1);
                AVDEC_SetPlayWnd(play, window);
                AVDEC_SetPlayIFrame(play, keyFrame);
                // The decoder keeps this object as the callback's user pointer, so the handle has
                // to be closed before the object goes; the destructor sees to that.
                AVDEC_SetUsrDataBackEx(play, this, &CPlayback::OnUsrData);
                m_play = play;
            }
        }
    }
    // Without a path the store works on a buffer file of its own. It is opened before Start
    // because received frames go straight into it.
    if (!m_buffer.Open(nullptr, 0)) {
        CloseDecoder();
        return 1;
    }
    if (Start(kFrameBufferSize) != 0) {
        // Nothing of a refused start stays open: the next start begins afresh.
        CloseDecoder();
        m_buffer.Close(true);
        return 1;
    }
    return 0;
}

// Saves the recording to the caller's file without using a decoder. The file head is written
// before the session starts, so that it precedes the frames.
int CPlayback::StartDown(const _tagGPSFile* file, int first, int startMs, int endMs, int keyFrame, const char* path,
                         int append)
{
    PlayLog("CPlayback::StartDown start");
    if (file == nullptr || path == nullptr || path[0] == '\0' || IsRunning())
        return 1;
    SetStartValues(file, first, startMs, endMs, keyFrame);
    m_download = 1;
    if (!m_buffer.Open(path, append))
        return 1;
    // The offsets are read back because SetStartValues may have turned a time of day into an
    // offset from the file's begin.
    int32_t start = 0;
    int32_t end = 0;
    {
        CAutoLock guard(&m_valueLock);
        start = m_startMs;
        end = m_endMs;
    }
    if (!m_buffer.WriteHead(*file, start, end)) {
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CPlayback::StartDown WriteFileHead failed");
        m_buffer.Close(false);
        return 1;
    }
    PlayLog("CPlayback::StartDown WriteFileHead");
    const int result = Start(kFrameBufferSize);
    if (result != 0)
        m_buffer.Close(false); // the caller's file is kept, but not held open
    PlayLog("CPlayback::StartDown end");
    return result;
}

// Safe to repeat: with no decoder it does nothing. Clearing m_play under the lock makes the other
// methods skip their decoder calls from then on.
void CPlayback::CloseDecoder()
{
    CAutoLock guard(&m_decLock);
    if (m_play == nullptr)
        return;
    AVDEC_CloseStream(m_play);
    AVDEC_ClosePlayHandle(m_play);
    m_play = nullptr;
}

bool CPlayback::HasDecoder()
{
    CAutoLock guard(&m_decLock);
    return m_play != nullptr;
}

// False when there is no decoder or its count cannot be read, so a true result with 0 frames means
// an empty decoder.
bool CPlayback::DecoderFramesWaiting(uint32_t& frames)
{
    CAutoLock guard(&m_decLock);
    frames = 0;
    return m_play != nullptr && AVDEC_GetVideoFrameNum(m_play, &frames) == 0;
}

// Notes the decoder's present stamp, or 0 without a decoder. GetPlayTime reports the sought
// position until the stamp differs from this one. The caller must hold m_decLock.
void CPlayback::ArmPositionHold()
{
    uint64_t stamp = 0;
    if (m_play != nullptr)
        AVDEC_GetPlayStamp(m_play, &stamp);
    m_heldStamp = stamp;
    m_heldStampKnown = true;
}

int CPlayback::StopPlayback()
{
    if (!IsRunning())
        return 1;
    // The session stops first, then the decoder and the store that it feeds are closed.
    Stop();
    CloseDecoder();
    m_buffer.Close(true);
    PlayLog("CPlayback::StopPlay");
    return 0;
}

// Ends a download; Close(false) keeps the caller's file, whereas StopPlayback passes true for the
// store's own buffer file.
int CPlayback::StopDown()
{
    PlayLog("CPlayback::StopDown start");
    if (!IsRunning())
        return 1;
    Stop();
    m_buffer.Close(false);
    PlayLog("CPlayback::StopDown end");
    return 0;
}

int CPlayback::Pause(int on)
{
    // OnTimer reads this flag too and stops feeding while it is set, apart from the first frame
    // after a start or seek.
    m_paused = on;
    CAutoLock guard(&m_decLock);
    if (m_play != nullptr)
        AVDEC_Pause(m_play, on);
    return 0;
}

int CPlayback::SetPlayRate(int rate)
{
    CAutoLock guard(&m_decLock);
    if (m_play != nullptr)
        AVDEC_SetPlayRate(m_play, rate);
    return 0;
}

// The value is kept for the next request as well as given to the decoder, so a reconnection asks
// for the same kind of stream.
int CPlayback::SetPlayIFrame(int on)
{
    {
        CAutoLock guard(&m_valueLock);
        m_keyFrame = on;
    }
    CAutoLock guard(&m_decLock);
    if (m_play != nullptr)
        AVDEC_SetPlayIFrame(m_play, on);
    return 0;
}

// Stamp of the recording's first frame in microseconds; 0 until the file info has arrived.
uint64_t CPlayback::FirstStamp()
{
    CAutoLock guard(&m_valueLock);
    return m_info.u64FirstStamp;
}

uint32_t CPlayback::InfoWord8()
{
    CAutoLock guard(&m_valueLock);
    return m_info.uiInfo8;
}

// Moves to ms from the recording's first stamp. A target within the store is served locally; any
// other is left for OnTimer to send to the server. The locks are taken in the order decoder, seek,
// value.
int CPlayback::SetPlayTime(int ms)
{
    CAutoLock guard(&m_decLock);
    const uint64_t first = FirstStamp();
    // Both values are zero until the file info arrives, and without it the offset cannot be turned
    // into a stamp.
    if (first == 0 && InfoWord8() == 0)
        return 1;
    // Milliseconds become microseconds: with a first stamp of 1000000, ms 2500 gives 3500000. A
    // negative ms counts as 0 here.
    const uint64_t target = first + static_cast<uint64_t>(ms < 0 ? 0 : ms) * 1000;
    m_positionHeld = true;
    m_heldMs = ms;
    if (m_buffer.InRange(target)) {
        m_buffer.Seek(target);
        if (m_play != nullptr)
            AVDEC_ResetStream(m_play);
        // Armed after the reset, so that the held stamp is the one the decoder shows before it
        // plays frames from the new position.
        ArmPositionHold();
        m_feedNow = 1;
        return 0;
    }
    // The decoder is reset when the seek goes out (OnTimer).
    m_heldStampKnown = false;
    CAutoLock seekGuard(&m_seekLock);
    {
        CAutoLock valueGuard(&m_valueLock);
        // Both the seek command and the request of a new connection take their position from here.
        m_startMs = ms;
    }
    m_feedNow = 1;
    // DoRecvVodData drops frames with an earlier stamp until the first one at or past this target.
    m_seekStamp = target;
    m_seekPending = 1;
    m_seekCmdPending = 1;
    m_decoderResetPending = 1;
    m_endReceived = 0;
    // Takes back the SetNoConnection(1) made at the end of the stream, since the new position
    // needs data from the server again.
    SetNoConnection(0);
    if (!m_download)
        m_buffer.Clear();
    m_lastStamp = static_cast<uint64_t>(ms);
    return 0;
}

// Position in milliseconds, from the first source that applies: the target of a pending seek, the
// held position, the start offset while the decoder has no stamp, and last the decoder's stamp.
int CPlayback::GetPlayTime(int& ms)
{
    int32_t start = 0;
    _tagGPSFile file{};
    bool seekPending = false;
    {
        // The pending seek and the start offset are read as one.
        CAutoLock seekGuard(&m_seekLock);
        seekPending = m_seekPending != 0;
        CAutoLock guard(&m_valueLock);
        start = m_startMs;
        file = m_file;
    }
    if (seekPending) {
        ms = start;
        return 0;
    }
    uint64_t stamp = 0;
    {
        CAutoLock guard(&m_decLock);
        if (m_play != nullptr)
            AVDEC_GetPlayStamp(m_play, &stamp);
        if (m_positionHeld) {
            // The held stamp is unknown after a remote seek until OnTimer has reset the decoder;
            // until then its stamp still belongs to the old position.
            if (!m_heldStampKnown) {
                if (m_decoderResetPending) {
                    ms = m_heldMs;
                    return 0;
                }
                // A reconnection took the seek over: no reset came.
                ArmPositionHold();
            }
            if (stamp == m_heldStamp) {
                ms = m_heldMs;
                return 0;
            }
            // The stamp has moved, so new frames are playing and the decoder's own stamp counts
            // from now on.
            m_positionHeld = false;
        }
    }
    if (stamp == 0) {
        ms = start;
        return 0;
    }
    // Stamps are microseconds since the epoch, split into date and time as UTC.
    const time_t seconds = static_cast<time_t>(stamp / 1000000);
    std::tm t{};
    gmtime_r(&seconds, &t);
    const int year = t.tm_year + 1900;
    // Comparing modulo 2000 lets the file's year be written as 24 or as 2024.
    if (year % 2000 == file.iYear % 2000 && t.tm_mon + 1 == file.iMonth && t.tm_mday == file.iDay) {
        // On the file's own date the position is the time of day less the file's begin: 10:00:05
        // with iBegin 36000 gives 5000.
        ms = ((t.tm_hour * 60 + t.tm_min) * 60 + t.tm_sec - file.iBegin) * 1000;
        return 0;
    }
    const uint64_t first = FirstStamp();
    // On another date, as after midnight, the position is counted from the first stamp; a stamp
    // before it gives 0.
    ms = stamp >= first ? static_cast<int>((stamp - first) / 1000) : 0;
    return 0;
}

// Download progress in milliseconds, measured between the first and the latest stamp received; 0
// while either is unknown.
int CPlayback::GetDownTime(int& ms)
{
    int32_t start = 0;
    int64_t durationMs = 0;
    {
        CAutoLock guard(&m_valueLock);
        start = m_startMs;
        durationMs = (static_cast<int64_t>(m_file.iEnd) - m_file.iBegin) * 1000;
    }
    if (m_seekPending) {
        ms = start;
        return 0;
    }
    if (m_endReceived) {
        ms = static_cast<int>(durationMs);
        return 0;
    }
    const uint64_t first = FirstStamp();
    const uint64_t last = m_lastStamp;
    if (first != 0 && last != 0 && last >= first) {
        const int64_t got = static_cast<int64_t>((last - first) / 1000);
        // Capped at the file's length, so stamps running past the end do not push the progress
        // beyond it.
        ms = static_cast<int>(got < durationMs ? got : durationMs);
        return 0;
    }
    ms = 0;
    return 0;
}

int CPlayback::SetVolume(int volume)
{
    CAutoLock guard(&m_decLock);
    if (m_play != nullptr)
        AVDEC_SetVolume(m_play, volume);
    return 0;
}

int CPlayback::PlaySound(int on)
{
    CAutoLock guard(&m_decLock);
    if (m_play != nullptr) {
        if (on)
            AVDEC_PlaySound(m_play);
        else
            AVDEC_StopSound(m_play);
    }
    return 0;
}

int CPlayback::CaptureBMP(const char* path)
{
    CAutoLock guard(&m_decLock);
    return AVDEC_CaptureBMP(m_play, path);
}

int CPlayback::AdjustedWndRect()
{
    CAutoLock guard(&m_decLock);
    return AVDEC_AdjustedWndRect(m_play);
}

// UsrData calls the function under the same lock, so after this returns the former function is no
// longer called.
int CPlayback::SetGpsCallBack(void* user, MEDIALINK_PBGpsCB fn)
{
    CAutoLock guard(&m_gpsLock);
    m_gpsUser = user;
    m_gpsFn = fn;
    return 0;
}

// Builds the one request that both the address record and the connection record are written from,
// so the two agree on file and position.
_tagPlaybackReq CPlayback::Request()
{
    _tagPlaybackReq request{};
    request.uiRequestKind = static_cast<uint32_t>(RequestKind());
    std::memcpy(request.szDevIDNO, DevId(), strnlen(DevId(), kDevIdMax));
    CAutoLock guard(&m_valueLock);
    request.iFileWord320 = m_file.iLocation;
    request.iFileWord324 = m_file.iValue324;
    request.iFirstValue = m_first;
    request.iStartOffsetMs = m_startMs;
    const uint64_t last = m_lastStamp;
    // After a lost connection the stream resumes at the last stamp received instead of the start:
    // first 5000000 and last 65000000 give 60000 ms. A pending seek takes precedence, and its
    // target is already in m_startMs.
    if (m_connLost && !m_seekPending && last != 0 && m_info.uiInfo8 != 0 && last >= m_info.u64FirstStamp)
        request.iStartOffsetMs = static_cast<int32_t>((last - m_info.u64FirstStamp) / 1000);
    request.iEndOffsetMs = m_endMs;
    request.iKeyFrameOnly = m_keyFrame;
    // Copying at most one byte less than the field leaves the zeroed last byte as terminator.
    std::memcpy(request.szFile, m_file.szFile, strnlen(m_file.szFile, sizeof(request.szFile) - 1));
    request.ucYear = static_cast<uint8_t>(m_file.iYear - 2000);
    request.ucMonth = static_cast<uint8_t>(m_file.iMonth);
    request.ucDay = static_cast<uint8_t>(m_file.iDay);
    request.iBegin = m_file.iBegin;
    return request;
}

void CPlayback::FillAddrReq(uint8_t* block) { WriteAddrRecord(block, Request()); }

uint32_t CPlayback::FillConnReq(uint8_t* body, uint32_t capacity) { return WriteConnRecord(body, capacity, Request()); }

void CPlayback::OnConnected()
{
    m_connLost = 0;
    // The new connection's request already carries the position.
    CAutoLock guard(&m_seekLock);
    // OnTimer then sends no second seek. m_seekPending stays set, so frames before the target are
    // still dropped.
    m_seekCmdPending = 0;
    m_decoderResetPending = 0;
}

void CPlayback::OnDisConn()
{
    PlayLog("CPlayback::OnDisConn");
    // Makes the next Request continue from the last stamp.
    m_connLost = 1;
}

// Marks the stream as complete. Playback goes on from the store; OnTimer reports the end of the
// picture once store and decoder are empty.
void CPlayback::Finished()
{
    if (!IsStopping())
        PostMsg(MEDIALINK_MSG_FINISHED);
    m_endReceived = 1;
    SetNoConnection(1);
}

// Sorts a received packet by the type bits in its head. Before that, a download with an end offset
// is checked for having reached it.
void CPlayback::OnRecvPack(const uint8_t* head, const uint8_t* payload, uint32_t payloadLength)
{
    const uint8_t type = head[5] & kStreamFrameTypeBits;
    int32_t endMs = 0;
    int64_t fileMs = 0;
    {
        CAutoLock guard(&m_valueLock);
        endMs = m_endMs;
        fileMs = (static_cast<int64_t>(m_file.iEnd) - m_file.iBegin) * 1000;
    }
    const uint64_t first = FirstStamp();
    const uint64_t last = m_lastStamp;
    const bool spanKnown = first != 0 && last != 0 && last >= first;
    // Length received so far; it stays 0 until both stamps are known.
    const int64_t spanMs = spanKnown ? static_cast<int64_t>((last - first) / 1000) : 0;
    // With an end offset of 30000 the download is finished by the first packet that arrives once
    // the stamps span 30 seconds. The m_endReceived check keeps later packets from posting the
    // message again.
    if (m_download && spanKnown && endMs != 0 && spanMs >= endMs) {
        // An end offset of 0 asks for the whole file: only the end frame ends it.
        if (!IsStopping() && !m_endReceived)
            PostMsg(MEDIALINK_MSG_FINISHED);
        m_endReceived = 1;
        SetNoConnection(1);
        return;
    }
    switch (type) {
    case kStreamFrameEnd:
        // An end frame is ignored while more than kEndSlackMs of the file is still to come.
        if (spanMs <= fileMs && fileMs - spanMs > kEndSlackMs)
            return;
        if (!IsStopping())
            PlayLog("CPlayback::OnRecvPack MEDIALINK_REAL_MSG_FINISHED");
        Finished();
        return;
    case kStreamFrameError:
        PostMsg(MEDIALINK_MSG_ERROR_FRAME);
        Reconnect();
        return;
    case kMediaFrameKeepAlive:
        KeepAlive();
        return;
    case kStreamFrameData:
        DoRecvVodData(payload, payloadLength);
        return;
    default:
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CPlayback, unkown pack[%d]", type);
        return;
    }
}

// File info and stream head are handled by tag; everything else is a media frame, which goes to
// the download file or into the store that OnTimer reads.
void CPlayback::DoRecvVodData(const uint8_t* payload, uint32_t payloadLength)
{
    PlayDataFrame frame;
    if (!PlayDataFrameRead(payload, payloadLength, frame)) {
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CPlayback::DoRecvVodData short frame %u", payloadLength);
        return;
    }
    CLogWriter::Write(CLogWriter::GetInstance(), 1, "CPlayback::OnRecvPack nBufLen:%d, type:%08X, length:%d",
                      static_cast<int>(payloadLength), frame.head.uiTag, static_cast<int>(frame.head.uiLength));
    const uint32_t tag = frame.head.uiTag;
    if (tag == kPlayTagFileInfo) {
        _tagPlayFileInfo info{};
        if (!PlayFileInfoRead(frame.data, frame.dataLength, info))
            return;
        {
            CAutoLock guard(&m_valueLock);
            m_info = info;
        }
        // A download has no decoder to prepare, so the info goes to the store.
        if (m_download) {
            m_buffer.SetFileInfo(info);
            return;
        }
        uint8_t user[kPlayInfoFrameSize] = {};
        // These seven words fill the first 28 bytes of the frame.
        const uint32_t words[7] = {kPlayInfoFrameMark, info.uiAttr56, info.uiAttr36, 0,
                                   info.uiAttr40, info.uiAttr44, info.uiAttr48};
        std::memcpy(user, words, sizeof(words));
        user[kPlayInfoFrameByte100] = info.ucAttr60;
        CAutoLock guard(&m_decLock);
        if (m_play != nullptr)
            AVDEC_InputFrameData(m_play, user, sizeof(user), PLAYCORE_FRAME_HEAD, 0, 0);
        return;
    }
    if (tag == kPlayTagStreamHead) {
        if (m_download)
            return;
        CAutoLock guard(&m_decLock);
        if (m_play != nullptr)
            AVDEC_InputFrameData(m_play, frame.data, static_cast<int>(frame.dataLength), PLAYCORE_FRAME_HEAD, 0, 0);
        return;
    }
    // A frame without a stamp leaves the last one standing, because both progress and resuming
    // after a lost connection depend on it.
    const uint64_t stamp = frame.head.u64Stamp;
    if (stamp != 0)
        m_lastStamp = stamp;
    if (m_download) {
        m_buffer.StoreDownFrame(frame.head, frame.data, frame.dataLength);
        return;
    }
    CAutoLock guard(&m_seekLock);
    // Until the seek goes out the old stream still arrives: the store is
    // cleared when it does, and none of these frames may end the seek.
    if (m_seekCmdPending)
        return;
    if (m_seekPending) {
        // For a target of 3500000 a frame at 3480000 is dropped, and one at 3520000 ends the seek
        // and is stored.
        if (stamp < m_seekStamp) {
            CLogWriter::Write(CLogWriter::GetInstance(), 1, "CPlayback::DoRecvVodData SetPlayTime Unvalid Stamp:%lld",
                              static_cast<long long>(stamp));
            return;
        }
        m_seekPending = 0;
    }
    m_buffer.AddFrameInfo(frame.head, frame.data, frame.dataLength);
}

// Sends the seek command over the present connection. Without one nothing is sent, and the request
// of the next connection carries the position instead.
void CPlayback::SendSeek(int32_t offsetMs)
{
    CSessConn* connection = Connection();
    if (connection == nullptr)
        return;
    SOCKPOOL_NETIO buffer{};
    if (SOCKPOOL_GetNetIOBuffer(&buffer) != 0)
        return;
    const uint32_t total = kStreamFrameHeadSize + sizeof(_tagPlayCtrl);
    // The buffer is given back here because it does not reach Send.
    if (buffer.uiSize < total) {
        SOCKPOOL_FreeNetIOBuffer(&buffer);
        return;
    }
    _tagStreamFrameHead head{};
    StreamFrameInit(head, kMediaFramePlayCtrl, total);
    const _tagPlayCtrl control{kPlayCtrlSeek, static_cast<uint32_t>(offsetMs)};
    std::memcpy(buffer.pData, &head, sizeof(head));
    std::memcpy(buffer.pData + sizeof(head), &control, sizeof(control));
    buffer.uiLength = total;
    connection->Send(&buffer);
}

// Sends a pending seek first, then tops up the decoder from the store and notices when both have
// run dry.
void CPlayback::OnTimer()
{
    bool resetDecoder = false;
    {
        CAutoLock guard(&m_seekLock);
        if (m_seekCmdPending) {
            // Clearing and sending happen under the seek lock, so DoRecvVodData cannot put a frame
            // of the old stream into the store in between.
            m_buffer.Clear();
            resetDecoder = true;
            int32_t start = 0;
            {
                CAutoLock valueGuard(&m_valueLock);
                start = m_startMs;
            }
            SendSeek(start);
            m_seekCmdPending = 0;
        }
    }
    if (m_download)
        return;
    // The decoder lock is taken after the seek lock is let go: the seek takes them the other way round.
    CAutoLock guard(&m_decLock);
    if (resetDecoder) {
        if (m_play != nullptr)
            AVDEC_ResetStream(m_play);
        m_decoderResetPending = 0;
        // The position hold starts from the stamp after the reset, as in a local seek.
        if (m_positionHeld)
            ArmPositionHold();
    }
    bool feed = false;
    if (m_paused) {
        // A seek made while paused still feeds the decoder, so that the new position can be shown.
        feed = m_feedNow != 0;
    } else if (!m_waitBuffer) {
        // Once the decoder has run dry, feeding waits until m_delayMin is buffered or the stream
        // has ended, as no more data would come then.
        feed = true;
    } else if (m_buffer.Buffered(m_delayMin) || m_endReceived) {
        m_waitBuffer = 0;
        feed = true;
    } else {
        feed = m_feedNow != 0;
    }
    if (!feed)
        return;
    uint32_t waiting = 0;
    // A failed count leaves waiting at 0, so it is remembered separately and not taken for an
    // empty decoder.
    const bool counted = m_play != nullptr && AVDEC_GetVideoFrameNum(m_play, &waiting) == 0;
    int fed = 0;
    // Each tick adds at most kFeedBatch frames, and none while that many are still waiting, which
    // limits how far the decoder runs ahead.
    if (m_play != nullptr && waiting < kFeedBatch) {
        for (uint32_t i = 0; i < kFeedBatch; ++i) {
            const uint8_t* data = nullptr;
            uint32_t code = 0;
            uint32_t length = 0;
            uint64_t stamp = 0;
            if (!m_buffer.ReadNext(data, code, length, stamp))
                break;
            // The decoder takes the 64-bit stamp as its low and high 32 bits.
            AVDEC_InputFrameData(m_play, data, static_cast<int>(length), code, static_cast<uint32_t>(stamp),
                                 static_cast<uint32_t>(stamp >> 32));
            m_feedNow = 0;
            ++fed;
        }
    }
    // An empty decoder is dry only once it was fed since the start or seek:
    // before that the first frames are still on their way, and taking it for
    // dry would hold the picture until a whole threshold is buffered, which a
    // recording shorter than the threshold never reaches.
    if (fed == 0 && waiting == 0 && counted) {
        // The stream has ended and nothing is left to play, so the end is reported and the
        // connection given up.
        if (m_endReceived) {
            PostMsg(MEDIALINK_MSG_PLAYBACK_SHOWN);
            EndConnection();
        } else if (!m_feedNow) {
            m_waitBuffer = 1;
        }
    }
}

// Plain function for the decoder's callback; it passes the call on to the object given as user.
void CPlayback::OnUsrData(const uint8_t* data, int length, uint32_t code, void* user)
{
    if (user != nullptr)
        static_cast<CPlayback*>(user)->UsrData(data, length, code);
}

// Hands GPS data found in the stream to the registered function. The file's location decides the
// form: a filled _tagPlayGpsInfo for 1, the raw bytes after a four-byte prefix for 2 and 4.
void CPlayback::UsrData(const uint8_t* data, int length, uint32_t code)
{
    int32_t location = 0;
    uint32_t attr52 = 0;
    {
        // The values are copied first, so the value lock is not held while the caller's function
        // runs.
        CAutoLock guard(&m_valueLock);
        location = m_file.iLocation;
        attr52 = m_info.uiAttr52;
    }
    CAutoLock guard(&m_gpsLock);
    if (m_gpsFn == nullptr || data == nullptr || length < 1)
        return;
    if (location == 1) {
        _tagPlayGpsInfo info{};
        if (attr52 == kPlayGpsInfoAttr && PlayGpsFromUserData(data, length, info))
            m_gpsFn(&info, length, code, m_gpsUser);
    } else if (location == 2 || location == 4) {
        // The lowest bit of the first byte must be set. Of 20 bytes the function gets the last 16;
        // exactly 4 bytes give it a length of 0.
        if ((data[0] & 1) != 0 && length >= 4)
            m_gpsFn(data + 4, length - 4, code, m_gpsUser);
    }
}
