/*
 * Plays either a fed stream or a recorded file on a thread of its own. Input calls fill m_queue,
 * or the file hands out records; Run takes one piece of work at a time, decodes it into m_pending
 * and shows paced pictures when they are due. m_mutex guards this state and is released during
 * decoding, presenting and callbacks, with m_busy marking that time. Calls that drop pictures
 * raise m_generation, so results of work begun earlier are thrown away. Callbacks, sound and the
 * last picture have their own locks, and m_callbackMutex is not taken while m_mutex is held.
 */
#include "components/libplaycore/player/player.h"

#include "components/libplaycore/player/picture_capture.h"
#include "components/libplaycore/player/player_sound.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace playcore {

namespace {

bool IsAudioHead(const std::vector<uint8_t>& data)
{
    uint32_t magic = 0;
    if (data.size() < sizeof(PLAYCORE_AUDIO_HEAD))
        return false;
    std::memcpy(&magic, data.data(), sizeof magic);
    return magic == PLAYCORE_AUDIO_MAGIC;
}

bool IsVideoCode(uint32_t code)
{
    return code == PLAYCORE_FRAME_KEY || code == PLAYCORE_FRAME_VIDEO;
}

} // namespace

Player::Player() : m_sound(std::make_unique<PlayerSound>())
{
    // Started in the body, when all members are built, because Run uses them at once.
    m_thread = std::thread([this] { Run(); });
}

Player::~Player()
{
    Shutdown();
}

// Can be called more than once, as joinable() is false after the first join. From a callback on
// the player's own thread it is refused, since a thread cannot join itself. Sound stops last, when
// the thread can no longer feed it.
int Player::Shutdown()
{
    if (OnPlayerThread())
        return PLAYCORE_ERR_STATE;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard sound(m_soundMutex);
    m_sound->Stop();
    return PLAYCORE_OK;
}

bool Player::OnPlayerThread() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

Player::StreamMode Player::ModeOf(int mode)
{
    switch (mode) {
    case PLAYCORE_STREAM_FLUENCY:
        return StreamMode::Fluency;
    case 1: // remote playback: paced by the stamps like a file
        return StreamMode::Paced;
    default:
        return StreamMode::RealTime;
    }
}

// ---- the thread ---------------------------------------------------------

void Player::Run()
{
    // Decoded pictures go before new work, so decoding runs at most one piece of work ahead of the
    // display, and the end of a file is reported only after its last picture. The loop starts over
    // after each branch because the state may have changed while the lock was released.
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (!m_pending.empty()) {
            ServePending(lock);
            continue;
        }
        if (m_file && m_file->GetState() == FilePlayback::State::Ending) {
            FinishFile(lock);
            continue;
        }
        Work work;
        if (TakeWork(work)) {
            m_busy = true;
            lock.unlock();
            Process(work);
            lock.lock();
            m_busy = false;
            m_cv.notify_all();
            continue;
        }
        m_cv.wait(lock);
    }
    m_busy = false;
    m_cv.notify_all();
}

void Player::ServePending(std::unique_lock<std::mutex>& lock)
{
    Pending& front = m_pending.front();
    const bool step = m_steps > 0;
    if (m_paused && !step) {
        // Back to Run after the wait, since the pictures may have been dropped meanwhile.
        m_cv.wait(lock);
        return;
    }
    if (front.paced && !step) {
        const auto now = PlayClock::Clock::now();
        // Due moves the clock's last stamp on, so it is asked once for a picture and the answer is
        // kept over wake-ups. ResetClockLocked clears hasDue when the answer no longer holds.
        if (!front.hasDue) {
            front.due = m_clock.Due(front.stamp, now);
            front.hasDue = true;
        }
        if (now < front.due) {
            m_cv.wait_until(lock, front.due);
            return;
        }
    }
    Pending picture = std::move(front);
    m_pending.pop_front();
    // A step is used up by a picture shown, not by a frame taken, since a decoder may need several
    // frames before a picture comes out.
    if (step)
        --m_steps;
    m_playStamp = picture.stamp;
    m_havePlayStamp = true;
    if (picture.fileIndex && m_file)
        m_file->SetCurrent(*picture.fileIndex);
    // Copied under the lock, so a view setting changed during Present takes effect from the next
    // picture.
    const ViewSettings view = m_view;
    m_busy = true;
    lock.unlock();
    Present(picture, view);
    lock.lock();
    m_busy = false;
    m_cv.notify_all();
}

void Player::FinishFile(std::unique_lock<std::mutex>& lock)
{
    // Ended is set before the callback runs, so that Play called from it finds this state and
    // rewinds the file.
    m_file->SetState(FilePlayback::State::Ended);
    m_steps = 0;
    m_busy = true;
    lock.unlock();
    {
        std::lock_guard callbacks(m_callbackMutex);
        if (m_endCallBack)
            m_endCallBack(this, m_endUser);
    }
    lock.lock();
    m_busy = false;
    m_cv.notify_all();
}

// Hands out nothing while paused without steps. The generation ties the work to the current source
// and position. The decoder reset is passed on to Process, because m_decoder is used on the player
// thread without m_mutex.
bool Player::TakeWork(Work& work)
{
    if (m_paused && m_steps == 0)
        return false;
    bool taken = false;
    if (m_streamOpen)
        taken = TakeStreamWork(work);
    else if (m_file)
        taken = TakeFileWork(work);
    if (taken) {
        work.generation = m_generation;
        work.resetDecoder = std::exchange(m_resetDecoder, false);
    }
    return taken;
}

bool Player::TakeStreamWork(Work& work)
{
    for (;;) {
        if (m_queue.empty()) {
            // The queue ran dry: playback waits until the delay is filled again, instead of
            // showing each late frame as it arrives.
            if (m_mode == StreamMode::Fluency && m_minDelayMs > 0)
                m_buffering = true;
            return false;
        }
        if (m_mode == StreamMode::Fluency && m_buffering && m_steps == 0) {
            // The byte and frame limits end the wait when the buffer fills up before the delay is
            // reached. With a buffer of 1000 bytes the byte limit is 750.
            const bool enough = QueuedSpanMsLocked() >= static_cast<uint32_t>(m_minDelayMs) ||
                                m_queuedBytes >= m_bufferBytes / 4 * 3 ||
                                (m_maxFrames > 0 && m_queuedVideo >= m_maxFrames);
            if (!enough)
                return false;
            m_buffering = false;
            // Starts the clock over, so that the time spent buffering does not make the first
            // pictures late.
            ResetClockLocked();
        }
        QueuedFrame frame = std::move(m_queue.front());
        m_queue.pop_front();
        m_queuedBytes -= frame.data.size();
        const bool video = !frame.rawBytes && IsVideoCode(frame.code);
        if (video)
            --m_queuedVideo;
        // The notice is sent once for each fall below the threshold. With a threshold of 1000,
        // going from 1200 to 900 bytes reports 900 and disarms; input arms it again when the queue
        // is back at 1000.
        if (m_sourceCallBack && m_sourceThreshold > 0 && m_sourceArmed && m_queuedBytes < m_sourceThreshold) {
            m_sourceArmed = false;
            work.notifyRemain = true;
            work.remain = static_cast<uint32_t>(m_queuedBytes);
        }
        if (video && frame.code == PLAYCORE_FRAME_VIDEO && (m_keyOnly || m_skipToKey)) {
            if (work.notifyRemain)
                break; // still tell the feeder
            continue;
        }
        if (frame.code == PLAYCORE_FRAME_KEY)
            m_skipToKey = false;

        bool paced = false;
        if (m_mode == StreamMode::Paced) {
            paced = true;
        } else if (m_mode == StreamMode::Fluency) {
            // Two limits keep playback from switching back and forth. With a minimum of 200 ms and
            // a maximum of 1000, frames run unpaced from 1001 ms queued until 200 or less are
            // left. The clock is reset on the way, so pacing resumes from the picture then
            // current.
            const uint32_t span = QueuedSpanMsLocked();
            if (m_maxDelayMs > 0 && span > static_cast<uint32_t>(m_maxDelayMs))
                m_catchUp = true;
            else if (span <= static_cast<uint32_t>(m_minDelayMs))
                m_catchUp = false;
            paced = !m_catchUp;
            if (m_catchUp)
                ResetClockLocked();
        }
        work.kind = frame.rawBytes ? WorkKind::StreamBytes : WorkKind::Frame;
        work.code = frame.code;
        work.stamp = frame.stamp;
        work.data = std::move(frame.data);
        work.fromStream = true;
        work.paced = paced;
        // Sound would not fit when stepping, showing key frames only or playing at another rate.
        // Audio heads still pass in HandleFrame, so the sound side does not miss one.
        work.audioHeadOnly = m_keyOnly || m_paused || (m_mode == StreamMode::Paced && !m_clock.IsNormalRate());
        return true;
    }
    // A skipped frame that only carries the buffer notice.
    work.kind = WorkKind::Frame;
    work.code = PLAYCORE_FRAME_OTHER;
    work.fromStream = true;
    return true;
}

bool Player::TakeFileWork(Work& work)
{
    if (m_file->GetState() != FilePlayback::State::Playing)
        return false;
    for (;;) {
        if (m_file->AtEnd()) {
            // Ending is not yet the end: FileEnd makes the decoder give out the pictures it still
            // holds, and Run calls FinishFile once they have been shown.
            m_file->SetState(FilePlayback::State::Ending);
            work.kind = WorkKind::FileEnd;
            work.paced = true;
            return true;
        }
        const size_t index = m_file->Next();
        const RecRecord& record = m_file->Take();
        if (record.tag == kTagVideo && (m_keyOnly || m_skipToKey))
            continue;
        if (record.tag == kTagKeyVideo)
            m_skipToKey = false;
        work.kind = WorkKind::FileRecord;
        // The work holds its own share of the reader, so CloseFile can drop m_file while Process
        // still reads the record.
        work.reader = m_file->Reader();
        work.record = record;
        work.code = FrameCodeOfTag(record.tag);
        work.stamp = record.stamp;
        work.fileIndex = index;
        work.paced = true;
        work.audioHeadOnly = m_keyOnly || m_paused || !m_clock.IsNormalRate();
        return true;
    }
}

// Runs without m_mutex. The reset comes before any data, so that frames taken after a seek or a
// reopening do not meet reference pictures from before it.
void Player::Process(Work& work)
{
    if (work.resetDecoder)
        m_decoder.Reset();
    switch (work.kind) {
    case WorkKind::FileEnd: {
        std::vector<FramePtr> pictures;
        m_decoder.Drain(pictures);
        PushPictures(pictures, work);
        break;
    }
    case WorkKind::StreamBytes: {
        std::vector<FramePtr> pictures;
        m_decoder.DecodeStream(work.data.data(), work.data.size(), pictures);
        PushPictures(pictures, work);
        break;
    }
    case WorkKind::FileRecord:
        if (!work.reader->ReadData(work.record, work.data))
            break;
        HandleFrame(work);
        break;
    case WorkKind::Frame:
        HandleFrame(work);
        break;
    }
    if (work.notifyRemain) {
        std::lock_guard callbacks(m_callbackMutex);
        // Asked again under m_callbackMutex, since the callback may have been removed after the
        // work was taken.
        if (m_sourceCallBack)
            m_sourceCallBack(this, work.remain, m_sourceUser);
    }
}

void Player::HandleFrame(Work& work)
{
    switch (work.code) {
    case PLAYCORE_FRAME_KEY:
    case PLAYCORE_FRAME_VIDEO: {
        std::vector<FramePtr> pictures;
        const auto result =
            m_decoder.Decode(work.data.data(), work.data.size(), static_cast<int64_t>(work.stamp), pictures);
        if (result != VideoDecoder::Result::Ok) {
            if (work.fromStream) {
                OnStreamLost(work.generation);
            } else {
                std::lock_guard lock(m_mutex);
                if (work.generation == m_generation)
                    m_skipToKey = true; // a file picks up again at its next key frame
            }
        }
        PushPictures(pictures, work);
        break;
    }
    case PLAYCORE_FRAME_AUDIO:
        if (!work.audioHeadOnly || IsAudioHead(work.data)) {
            std::lock_guard sound(m_soundMutex);
            m_sound->Input(work.data.data(), static_cast<int>(work.data.size()), work.stamp);
        }
        break;
    case PLAYCORE_FRAME_DATA: {
        std::lock_guard callbacks(m_callbackMutex);
        if (m_usrDataCallBack)
            m_usrDataCallBack(work.data.data(), static_cast<int>(work.data.size()), PLAYCORE_FRAME_DATA,
                              m_usrDataUser);
        break;
    }
    default:
        break;
    }
}

void Player::PushPictures(std::vector<FramePtr>& pictures, const Work& work)
{
    if (pictures.empty())
        return;
    std::lock_guard lock(m_mutex);
    // The source was closed or moved while the decoder ran, so these pictures belong to the old
    // position.
    if (work.generation != m_generation)
        return;
    for (FramePtr& picture : pictures) {
        Pending pending;
        // A decoder may give out a picture later than the frame it came from, so the picture's own
        // pts goes before the stamp of the work.
        pending.stamp = picture->pts != AV_NOPTS_VALUE ? static_cast<uint64_t>(picture->pts) : work.stamp;
        pending.picture = std::move(picture);
        pending.paced = work.paced;
        pending.fileIndex = work.fileIndex;
        m_pending.push_back(std::move(pending));
    }
}

// Called after a failed decode. With V V A V K queued (video, audio, key frame) the first two V go
// at once, and TakeStreamWork skips the last on its way to K. Without a K every V goes, and
// InputFrame answers PLAYCORE_NEED_KEY_FRAME until a key frame comes.
void Player::OnStreamLost(uint64_t generation)
{
    std::lock_guard lock(m_mutex);
    if (generation != m_generation || !m_streamOpen)
        return;
    // Frames up to the next key frame cannot be decoded now; without one
    // queued, the feeder is told to start again from a key frame.
    while (!m_queue.empty() && !m_queue.front().rawBytes && m_queue.front().code != PLAYCORE_FRAME_KEY) {
        QueuedFrame& front = m_queue.front();
        if (front.code == PLAYCORE_FRAME_VIDEO) {
            m_queuedBytes -= front.data.size();
            --m_queuedVideo;
            m_queue.pop_front();
            continue;
        }
        break; // audio and data stay
    }
    const bool keyQueued = std::any_of(m_queue.begin(), m_queue.end(),
                                       [](const QueuedFrame& frame) { return frame.code == PLAYCORE_FRAME_KEY; });
    if (!keyQueued) {
        // Drop the rest of the lost video too.
        for (auto it = m_queue.begin(); it != m_queue.end();) {
            if (!it->rawBytes && it->code == PLAYCORE_FRAME_VIDEO) {
                m_queuedBytes -= it->data.size();
                --m_queuedVideo;
                it = m_queue.erase(it);
            } else {
                ++it;
            }
        }
        m_needKey = true;
    } else {
        m_skipToKey = true;
    }
}

// Runs on the player thread without m_mutex. The picture is stored before the callbacks, so a
// capture made from one of them gets the picture being shown. The display callback comes between
// the target's Present and Presented, which lets it draw on top.
void Player::Present(const Pending& pending, const ViewSettings& view)
{
    const AVFrame& frame = *pending.picture;
    {
        std::lock_guard lock(m_pictureMutex);
        m_lastPicture = CloneFrame(&frame);
    }
    PLAYCORE_PICTURE picture{};
    for (int i = 0; i < 3; ++i) {
        picture.planes[i] = frame.data[i];
        picture.strides[i] = frame.linesize[i];
    }
    picture.width = frame.width;
    picture.height = frame.height;
    picture.stamp = pending.stamp;
    std::vector<PLAYCORE_OSD_LINE> lines;
    view.Fill(picture, lines);

    std::lock_guard callbacks(m_callbackMutex);
    // The stamp goes out in two halves, the low 32 bits first: 4294967301 becomes 5 and 1.
    if (m_decCallBack)
        m_decCallBack(frame.data[0], frame.data[1], frame.data[2], frame.linesize[0], frame.linesize[1], frame.width,
                      frame.height, static_cast<uint32_t>(pending.stamp), static_cast<uint32_t>(pending.stamp >> 32),
                      0, m_decUser);
    if (m_decCBEx)
        m_decCBEx(&picture, m_decExUser);
    if (m_target) {
        m_target->Present(picture);
        if (m_displayCallBack)
            m_displayCallBack(m_target->DrawContext(), frame.width, frame.height, 0, m_displayUser);
        m_target->Presented();
    }
}

// ---- helpers with the lock held -------------------------------------------

void Player::DropPicturesLocked()
{
    // The new generation makes PushPictures and OnStreamLost ignore work still in progress. Steps
    // are cleared as well, so a caller that wants one has to set m_steps after this call.
    ++m_generation;
    m_pending.clear();
    m_resetDecoder = true;
    m_steps = 0;
}

void Player::ClearQueueLocked()
{
    m_queue.clear();
    m_queuedBytes = 0;
    m_queuedVideo = 0;
    m_sourceArmed = false;
}

// Clears the due times along with the base; otherwise pictures already in m_pending would keep the
// old timing.
void Player::ResetClockLocked()
{
    m_clock.Reset();
    for (Pending& pending : m_pending)
        pending.hasDue = false;
}

// Milliseconds between the first and the last queued video stamp: 1000000 and 1240000 give 240. No
// video, a single frame or a last stamp not above the first gives 0.
uint32_t Player::QueuedSpanMsLocked() const
{
    const auto first = std::find_if(m_queue.begin(), m_queue.end(),
                                    [](const QueuedFrame& frame) { return IsVideoCode(frame.code); });
    const auto last = std::find_if(m_queue.rbegin(), m_queue.rend(),
                                   [](const QueuedFrame& frame) { return IsVideoCode(frame.code); });
    if (first == m_queue.end() || last->stamp <= first->stamp)
        return 0;
    return static_cast<uint32_t>(std::min<uint64_t>((last->stamp - first->stamp) / 1000, UINT32_MAX));
}

// Waits until the thread is out of decoding, presenting and callbacks. On the player thread it
// returns at once, as m_busy stays set until the calling callback itself returns. The lock is
// released during the wait, so callers make their state changes first.
void Player::WaitIdle(std::unique_lock<std::mutex>& lock)
{
    if (OnPlayerThread())
        return;
    m_cv.wait(lock, [this] { return !m_busy || m_stop; });
}

void Player::ForgetLastPicture()
{
    std::lock_guard lock(m_pictureMutex);
    m_lastPicture.reset();
}

void Player::CloseFileLocked()
{
    m_file.reset();
    m_paused = false;
    m_skipToKey = false;
    m_havePlayStamp = false;
    m_playStamp = 0;
    DropPicturesLocked();
    ResetClockLocked();
}

// ---- drawing ----------------------------------------------------------------

int Player::SetTarget(PLAYCORE_RenderTarget* target)
{
    // The lock waits for a Present or callback in progress, so when this returns on another thread
    // the old target is no longer in use.
    std::lock_guard callbacks(m_callbackMutex);
    m_target = target;
    return PLAYCORE_OK;
}

int Player::RefreshTarget()
{
    std::lock_guard callbacks(m_callbackMutex);
    if (m_target)
        m_target->Refresh();
    return PLAYCORE_OK;
}

// ---- stream input -------------------------------------------------------------

int Player::OpenStream(int bufferBytes, int mode)
{
    std::unique_lock lock(m_mutex);
    if (m_stop || m_file)
        return PLAYCORE_ERR_STATE;
    ClearQueueLocked();
    m_streamOpen = true;
    m_bufferBytes = static_cast<size_t>(bufferBytes > 0 ? bufferBytes : kDefaultBufferBytes);
    m_mode = ModeOf(mode);
    m_needKey = true;
    m_buffering = true;
    m_catchUp = false;
    m_paused = false;
    m_skipToKey = false;
    m_havePlayStamp = false;
    m_playStamp = 0;
    DropPicturesLocked();
    ResetClockLocked();
    m_cv.notify_all();
    WaitIdle(lock);
    // Has to follow WaitIdle: a Present still running could otherwise store a picture of the old
    // source again.
    ForgetLastPicture();
    return PLAYCORE_OK;
}

// The last picture and the play stamp are kept, so both can still be asked for after closing.
int Player::CloseStream()
{
    std::unique_lock lock(m_mutex);
    if (!m_streamOpen)
        return PLAYCORE_ERR_STATE;
    ClearQueueLocked();
    m_streamOpen = false;
    m_paused = false;
    DropPicturesLocked();
    m_cv.notify_all();
    WaitIdle(lock);
    return PLAYCORE_OK;
}

// Empties the stream without closing it: mode, buffer size and pause stay, but the next video
// frame has to be a key frame.
int Player::ResetStream()
{
    std::unique_lock lock(m_mutex);
    if (!m_streamOpen)
        return PLAYCORE_ERR_STATE;
    ClearQueueLocked();
    m_needKey = true;
    m_buffering = true;
    m_catchUp = false;
    m_skipToKey = false;
    DropPicturesLocked();
    ResetClockLocked();
    m_cv.notify_all();
    WaitIdle(lock);
    return PLAYCORE_OK;
}

// Checks parameters, then state, then room. m_needKey is cleared only after the check for room, so
// a refused key frame does not let in the frames that depend on it.
int Player::InputFrame(const uint8_t* data, int length, uint32_t code, uint64_t stamp)
{
    if (length < 0 || (!data && length > 0))
        return PLAYCORE_ERR_PARAM;
    switch (code) {
    case PLAYCORE_FRAME_KEY:
    case PLAYCORE_FRAME_VIDEO:
    case PLAYCORE_FRAME_AUDIO:
    case PLAYCORE_FRAME_DATA:
        break;
    case PLAYCORE_FRAME_HEAD:
    case PLAYCORE_FRAME_HEAD2:
    case PLAYCORE_FRAME_OTHER: {
        std::lock_guard lock(m_mutex);
        return m_streamOpen && !m_stop ? PLAYCORE_OK : PLAYCORE_ERR_STATE; // nothing to do with them
    }
    default:
        return PLAYCORE_ERR_PARAM;
    }
    const bool video = IsVideoCode(code);
    std::lock_guard lock(m_mutex);
    if (!m_streamOpen || m_stop)
        return PLAYCORE_ERR_STATE;
    if (code == PLAYCORE_FRAME_VIDEO) {
        if (m_needKey)
            return PLAYCORE_NEED_KEY_FRAME;
        if (m_keyOnly)
            return PLAYCORE_OK;
    }
    // An empty queue takes a frame of any size, or one larger than the buffer could never pass.
    // Otherwise 900 queued bytes plus 200 are too many for a buffer of 1000. The frame limit
    // applies to video only, and 0 turns it off.
    const bool full = !m_queue.empty() && (m_queuedBytes + static_cast<size_t>(length) > m_bufferBytes ||
                                           (video && m_maxFrames > 0 && m_queuedVideo >= m_maxFrames));
    if (full) {
        if (video)
            m_needKey = true; // the caller drops it, so what follows cannot be decoded
        return PLAYCORE_ERR_FULL;
    }
    if (code == PLAYCORE_FRAME_KEY)
        m_needKey = false;
    QueuedFrame frame;
    frame.data.assign(data, data + length);
    frame.code = code;
    frame.stamp = stamp;
    m_queue.push_back(std::move(frame));
    m_queuedBytes += static_cast<size_t>(length);
    if (video)
        ++m_queuedVideo;
    if (m_sourceThreshold > 0 && m_queuedBytes >= m_sourceThreshold)
        m_sourceArmed = true;
    m_cv.notify_all();
    return PLAYCORE_OK;
}

// Raw bytes carry no frame code, so neither the wait for a key frame nor the frame limit applies
// to them; only the byte limit does.
int Player::InputStreamData(const uint8_t* data, int length)
{
    if (length < 0 || (!data && length > 0))
        return PLAYCORE_ERR_PARAM;
    std::lock_guard lock(m_mutex);
    if (!m_streamOpen || m_stop)
        return PLAYCORE_ERR_STATE;
    if (length == 0)
        return PLAYCORE_OK;
    if (!m_queue.empty() && m_queuedBytes + static_cast<size_t>(length) > m_bufferBytes)
        return PLAYCORE_ERR_FULL;
    QueuedFrame frame;
    frame.data.assign(data, data + length);
    frame.rawBytes = true;
    m_queue.push_back(std::move(frame));
    m_queuedBytes += static_cast<size_t>(length);
    if (m_sourceThreshold > 0 && m_queuedBytes >= m_sourceThreshold)
        m_sourceArmed = true;
    m_cv.notify_all();
    return PLAYCORE_OK;
}

int Player::SetPlayBufferFrames(int frames)
{
    if (frames < 0)
        return PLAYCORE_ERR_PARAM;
    std::lock_guard lock(m_mutex);
    m_maxFrames = static_cast<uint32_t>(frames);
    return PLAYCORE_OK;
}

// OpenStream sets the mode anew, so a call made before it has no lasting effect.
int Player::SetStreamMode(int mode)
{
    std::lock_guard lock(m_mutex);
    m_mode = ModeOf(mode);
    m_buffering = m_mode == StreamMode::Fluency;
    m_catchUp = false;
    ResetClockLocked();
    m_cv.notify_all();
    return PLAYCORE_OK;
}

int Player::SetStreamAttr(int /*attribute*/, int /*value*/)
{
    return PLAYCORE_OK; // the stream's attributes change nothing in decoding here
}

// A maximum of 0 means no upper limit; any other maximum below the minimum is refused. The thread
// is woken because a smaller minimum may end the buffering.
int Player::SetDelayTime(int minMs, int maxMs)
{
    if (minMs < 0 || maxMs < 0 || (maxMs > 0 && maxMs < minMs))
        return PLAYCORE_ERR_PARAM;
    std::lock_guard lock(m_mutex);
    m_minDelayMs = minMs;
    m_maxDelayMs = maxMs;
    m_cv.notify_all();
    return PLAYCORE_OK;
}

int Player::VideoFramesWaiting(uint32_t* frames)
{
    if (!frames)
        return PLAYCORE_ERR_PARAM;
    std::lock_guard lock(m_mutex);
    *frames = m_queuedVideo + static_cast<uint32_t>(m_pending.size());
    return PLAYCORE_OK;
}

int Player::SourceBufferRemain(uint32_t* bytes)
{
    if (!bytes)
        return PLAYCORE_ERR_PARAM;
    std::lock_guard lock(m_mutex);
    *bytes = static_cast<uint32_t>(std::min<size_t>(m_queuedBytes, UINT32_MAX));
    return PLAYCORE_OK;
}

// ---- file playback ------------------------------------------------------------

int Player::OpenFile(const std::string& path)
{
    if (path.empty())
        return PLAYCORE_ERR_PARAM;
    {
        // The file is opened without m_mutex, so a slow disk does not hold up playback, and the
        // state is checked again afterwards. The old file goes only once the new one is open: a
        // failed call leaves it playing.
        std::lock_guard lock(m_mutex);
        if (m_streamOpen || m_stop)
            return PLAYCORE_ERR_STATE;
    }
    int error = PLAYCORE_ERR_FILE;
    auto file = FilePlayback::Open(path, &error);
    if (!file)
        return error;
    std::unique_lock lock(m_mutex);
    if (m_streamOpen || m_stop)
        return PLAYCORE_ERR_STATE;
    CloseFileLocked();
    m_file = std::move(file);
    m_cv.notify_all();
    WaitIdle(lock);
    ForgetLastPicture();
    return PLAYCORE_OK;
}

int Player::CloseFile()
{
    std::unique_lock lock(m_mutex);
    if (!m_file)
        return PLAYCORE_ERR_STATE;
    CloseFileLocked();
    m_cv.notify_all();
    WaitIdle(lock);
    return PLAYCORE_OK;
}

int Player::GetFileInfo(PLAYCORE_FILE_INFO* info)
{
    if (!info)
        return PLAYCORE_ERR_PARAM;
    std::lock_guard lock(m_mutex);
    if (!m_file)
        return PLAYCORE_ERR_STATE;
    *info = m_file->Info();
    return PLAYCORE_OK;
}

int Player::Play()
{
    std::lock_guard lock(m_mutex);
    if (!m_file)
        return PLAYCORE_ERR_STATE;
    // Only a finished file is rewound here. In the Ending state the pictures still waiting play
    // out and the end is reported as usual.
    if (m_file->GetState() == FilePlayback::State::Ended) {
        m_file->Rewind();
        DropPicturesLocked();
    }
    if (m_file->GetState() == FilePlayback::State::Stopped)
        m_file->SetState(FilePlayback::State::Playing);
    m_paused = false;
    m_steps = 0;
    ResetClockLocked();
    m_cv.notify_all();
    return PLAYCORE_OK;
}

// Rewinds but keeps the file open. Without a play stamp GetPlayTime answers 0 until the next
// picture or seek.
int Player::Stop()
{
    std::unique_lock lock(m_mutex);
    if (!m_file)
        return PLAYCORE_ERR_STATE;
    m_file->Rewind();
    m_paused = false;
    m_skipToKey = false;
    m_havePlayStamp = false;
    m_playStamp = 0;
    DropPicturesLocked();
    ResetClockLocked();
    m_cv.notify_all();
    WaitIdle(lock);
    return PLAYCORE_OK;
}

// Pausing from another thread waits for the player thread, so no picture is shown after the return
// until a step or a resume. Resuming resets the clock, or waiting pictures would be overdue by the
// length of the pause and come out at once.
int Player::Pause(int pause)
{
    std::unique_lock lock(m_mutex);
    if (!HasSourceLocked())
        return PLAYCORE_ERR_STATE;
    m_paused = pause != 0;
    m_steps = 0;
    if (!m_paused)
        ResetClockLocked();
    m_cv.notify_all();
    if (m_paused)
        WaitIdle(lock);
    return PLAYCORE_OK;
}

// Pauses and adds one step. Calls add up, so three in a row show three pictures, and none of them
// waits for its picture.
int Player::OneByOne()
{
    std::lock_guard lock(m_mutex);
    if (!HasSourceLocked())
        return PLAYCORE_ERR_STATE;
    if (m_file) {
        const auto state = m_file->GetState();
        if (state == FilePlayback::State::Ended || state == FilePlayback::State::Ending)
            return PLAYCORE_ERR_STATE;
        m_file->SetState(FilePlayback::State::Playing);
    }
    m_paused = true;
    ++m_steps;
    m_cv.notify_all();
    return PLAYCORE_OK;
}

int Player::PlayOneIFrame(int forward)
{
    std::unique_lock lock(m_mutex);
    if (!m_file)
        return PLAYCORE_ERR_STATE;
    const auto index = m_file->StepKey(forward != 0);
    if (!index)
        return PLAYCORE_ERR_PARAM;
    DropPicturesLocked();
    m_file->MoveTo(*index);
    m_file->SetState(FilePlayback::State::Playing);
    m_skipToKey = false;
    m_paused = true;
    m_steps = 1;
    m_cv.notify_all();
    WaitIdle(lock);
    return PLAYCORE_OK;
}

int Player::SetPlayRate(int rate)
{
    if (rate < -kMaxRate || rate > kMaxRate)
        return PLAYCORE_ERR_PARAM;
    std::lock_guard lock(m_mutex);
    // SetRate clears only the clock's base; ResetClockLocked also clears the due times that
    // waiting pictures got at the old rate.
    m_clock.SetRate(rate);
    ResetClockLocked();
    m_cv.notify_all();
    return PLAYCORE_OK;
}

int Player::GetPlayTime(uint32_t* ms)
{
    if (!ms)
        return PLAYCORE_ERR_PARAM;
    std::lock_guard lock(m_mutex);
    if (!m_file)
        return PLAYCORE_ERR_STATE;
    *ms = m_havePlayStamp ? m_file->Reader()->MsOf(m_playStamp) : 0;
    return PLAYCORE_OK;
}

int Player::SetPlayTime(uint32_t ms)
{
    std::unique_lock lock(m_mutex);
    if (!m_file)
        return PLAYCORE_ERR_STATE;
    const auto index = m_file->SeekMs(ms);
    if (!index)
        return PLAYCORE_ERR_PARAM;
    DropPicturesLocked();
    ResetClockLocked();
    m_skipToKey = false;
    // Set at once, so that GetPlayTime tells the new position before a picture from there is
    // shown. The next picture presented replaces it.
    m_playStamp = m_file->Reader()->Records()[*index].stamp;
    m_havePlayStamp = true;
    const auto state = m_file->GetState();
    if (state == FilePlayback::State::Ending || state == FilePlayback::State::Ended)
        m_file->SetState(FilePlayback::State::Playing);
    if (m_paused && m_file->GetState() == FilePlayback::State::Playing)
        m_steps = 1; // show where playback now stands
    m_cv.notify_all();
    WaitIdle(lock);
    return PLAYCORE_OK;
}

int Player::SearchFrame(uint32_t ms, int direction, int keyOnly, PLAYCORE_FRAME_POS* found)
{
    if (!found)
        return PLAYCORE_ERR_PARAM;
    std::shared_ptr<RecReader> reader;
    {
        std::lock_guard lock(m_mutex);
        if (!m_file)
            return PLAYCORE_ERR_STATE;
        // With its own share of the reader the search runs without m_mutex, and a CloseFile
        // meanwhile does not take the records away.
        reader = m_file->Reader();
    }
    const auto index = reader->FindVideo(reader->StampOf(ms), direction > 0, keyOnly != 0);
    if (!index)
        return PLAYCORE_ERR_PARAM;
    const RecRecord& record = reader->Records()[*index];
    // uiOffset has 32 bits, so a record that ends beyond 4294967295 is answered with an error.
    if (record.End() > UINT32_MAX)
        return PLAYCORE_ERR_FILE;
    found->uiOffset = static_cast<uint32_t>(record.offset);
    found->uiStamp = reader->MsOf(record.stamp);
    found->uiLength = record.headSize + record.length;
    return PLAYCORE_OK;
}

// ---- sound ----------------------------------------------------------------------

int Player::PlaySound()
{
    // The player thread feeds the same sound object in HandleFrame, so each use of it goes through
    // m_soundMutex.
    std::lock_guard sound(m_soundMutex);
    return m_sound->Start() ? PLAYCORE_OK : PLAYCORE_ERR_STATE;
}

int Player::StopSound()
{
    std::lock_guard sound(m_soundMutex);
    m_sound->Stop();
    return PLAYCORE_OK;
}

int Player::SetVolume(int volume)
{
    if (volume < 0 || volume > 100)
        return PLAYCORE_ERR_PARAM;
    std::lock_guard sound(m_soundMutex);
    m_sound->SetVolume(volume);
    return PLAYCORE_OK;
}

// ---- callbacks ---------------------------------------------------------------------

int Player::SetDecCallBack(PLAYCORE_DecCallBack callback, void* user)
{
    std::lock_guard callbacks(m_callbackMutex);
    m_decCallBack = callback;
    m_decUser = user;
    return PLAYCORE_OK;
}

int Player::SetDecCBEx(PLAYCORE_DecCBEx callback, void* user)
{
    std::lock_guard callbacks(m_callbackMutex);
    m_decCBEx = callback;
    m_decExUser = user;
    return PLAYCORE_OK;
}

int Player::SetUsrDataBack(PLAYCORE_UsrDataCallBack callback, void* user)
{
    std::lock_guard callbacks(m_callbackMutex);
    m_usrDataCallBack = callback;
    m_usrDataUser = user;
    return PLAYCORE_OK;
}

int Player::SetDisplayCallBack(PLAYCORE_DisplayCallBack callback, void* user)
{
    std::lock_guard callbacks(m_callbackMutex);
    m_displayCallBack = callback;
    m_displayUser = user;
    return PLAYCORE_OK;
}

// The two locks are taken in turn, not together, as elsewhere in the player. Arming at once gives
// a notice even if the queue was filled before this call. A threshold of 0 turns the notice off.
int Player::SetSourceBufCallBack(uint32_t threshold, PLAYCORE_SourceBufCallBack callback, void* user)
{
    {
        std::lock_guard callbacks(m_callbackMutex);
        m_sourceCallBack = callback;
        m_sourceUser = user;
    }
    std::lock_guard lock(m_mutex);
    m_sourceThreshold = threshold;
    m_sourceArmed = threshold > 0 && m_queuedBytes >= threshold;
    return PLAYCORE_OK;
}

int Player::SetEndCallBack(PLAYCORE_EndCallBack callback, void* user)
{
    std::lock_guard callbacks(m_callbackMutex);
    m_endCallBack = callback;
    m_endUser = user;
    return PLAYCORE_OK;
}

// ---- view -------------------------------------------------------------------------

int Player::SetKeyFramesOnly(int on)
{
    std::lock_guard lock(m_mutex);
    if (m_keyOnly && on == 0)
        m_skipToKey = true; // the frames after a skipped one need their key frame
    m_keyOnly = on != 0;
    return PLAYCORE_OK;
}

// Works for a stream and for a file, unlike GetPlayTime, and answers 0 while nothing has been
// shown.
int Player::GetPlayStamp(uint64_t* stamp)
{
    if (!stamp)
        return PLAYCORE_ERR_PARAM;
    std::lock_guard lock(m_mutex);
    *stamp = m_havePlayStamp ? m_playStamp : 0;
    return PLAYCORE_OK;
}

int Player::SetColorParams(int brightness, int contrast, int saturation, int hue)
{
    std::lock_guard lock(m_mutex);
    return m_view.SetColour(brightness, contrast, saturation, hue);
}

int Player::GetColorParams(int* brightness, int* contrast, int* saturation, int* hue)
{
    if (!brightness || !contrast || !saturation || !hue)
        return PLAYCORE_ERR_PARAM;
    std::lock_guard lock(m_mutex);
    m_view.GetColour(*brightness, *contrast, *saturation, *hue);
    return PLAYCORE_OK;
}

int Player::ShowOsdText(int line, const char* text, int x, int y, uint32_t colour)
{
    std::lock_guard lock(m_mutex);
    return m_view.SetOsd(line, text, x, y, colour);
}

int Player::SetMirrorMode(int mirror)
{
    std::lock_guard lock(m_mutex);
    return m_view.SetMirror(mirror);
}

int Player::SetZoom(int x, int y, int percent)
{
    std::lock_guard lock(m_mutex);
    return m_view.SetZoom(x, y, percent);
}

int Player::SetOffsetStart(int flag, int xPermille, int yPermille)
{
    std::lock_guard lock(m_mutex);
    return m_view.SetOffsetStart(flag, xPermille, yPermille);
}

int Player::SetOffsetEnd(int xPermille, int yPermille)
{
    std::lock_guard lock(m_mutex);
    return m_view.SetOffsetEnd(xPermille, yPermille);
}

// ---- pictures -----------------------------------------------------------------------

int Player::CaptureBmp(const char* path)
{
    if (!path || !*path)
        return PLAYCORE_ERR_PARAM;
    // Cloned under the lock but converted and written outside it, so Present does not have to wait
    // for the disk.
    FramePtr picture;
    {
        std::lock_guard lock(m_pictureMutex);
        picture = CloneFrame(m_lastPicture.get());
    }
    return picture ? WriteBmpFile(*picture, path) : PLAYCORE_ERR_NO_PICTURE;
}

int Player::CaptureJpeg(const char* path)
{
    if (!path || !*path)
        return PLAYCORE_ERR_PARAM;
    FramePtr picture;
    {
        std::lock_guard lock(m_pictureMutex);
        picture = CloneFrame(m_lastPicture.get());
    }
    return picture ? WriteJpegFile(*picture, path) : PLAYCORE_ERR_NO_PICTURE;
}

} // namespace playcore
