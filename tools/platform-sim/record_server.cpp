/*
 * Answers record searches and file downloads on the simulated platform's sockets, from scripted or
 * generated file lists. Data connections enter through Serve, which answers the connect and then
 * runs a device search or a download; server searches enter through ServeTcp. Both copy the faults
 * once at the start, so a running connection keeps the set it began with. Searches and downloads
 * draw on the same lists, scripted ones before generated ones, so that a listed name can be asked
 * for afterwards. One mutex guards the lists, faults, download log and cached video, and it is
 * released before anything is sent.
 */
#include "tools/platform-sim/record_server.h"

#include "base/net_head.h"
#include "base/query_records.h"
#include "base/search_records.h"
#include "tools/platform-sim/picture_files.h"
#include "tools/platform-sim/request_journal.h"
#include "tools/platform-sim/sim_socket.h"
#include "tools/platform-sim/sim_wire.h"

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace sim {

namespace {

constexpr int kRecordSendWaitMs = 20000;

// The reply carries the request's command plus one, so command 5 is answered with 6. Result 0 lets
// the session go on; both callers end it after any other value.
std::vector<uint8_t> RecordConnectReply(const _tagNetHead& request, uint8_t result)
{
    return MakeReply(request, static_cast<uint16_t>(request.usCommand + 1), result, nullptr, 0);
}

std::vector<uint8_t> RecordItemFrame(const SimRecording& r, const std::string& devId, uint32_t kind)
{
    // Zeroed first, so fields not set below go out as zero and not as leftover stack contents.
    _tagSrchFileItem item{};
    CopyText(item.szFile, r.name);
    item.iValue240 = r.baseOffset;
    // The year travels in one byte counted from 2000: 2024 becomes 24. Years outside 2000 to 2255
    // wrap.
    item.ucYear = static_cast<uint8_t>(r.year - 2000);
    item.ucMonth = static_cast<uint8_t>(r.month);
    item.ucDay = static_cast<uint8_t>(r.day);
    item.iBegin = r.begin;
    item.iEnd = r.end;
    CopyText(item.szDevIDNO, devId);
    // Size() and not the size field, because a recording with a container is built with size 0.
    // The wire field is a signed 32-bit number, so lengths must stay below 2 GiB.
    item.iFileLen = static_cast<int32_t>(r.Size());
    item.iFileType = r.type;
    item.iValue308 = r.location;
    item.ucValue238 = r.segmentFlag;
    item.ucValue239 = r.noticeFlag;
    item.iValue248 = r.channelMask;
    item.iValue252 = r.alarmInfo;
    item.iValue296 = r.itemChannel;
    item.iValue312 = r.value312;
    // Comes after the general copy so that the item's own device wins. Device searches pass an
    // empty devId, so there this is the only source of an id.
    if (!r.itemDevice.empty())
        CopyText(item.szDevIDNO, r.itemDevice);
    std::vector<uint8_t> body(sizeof(item));
    std::memcpy(body.data(), &item, sizeof(item));
    return MakeRecordFrame(0, kind, body);
}

// Waits until the client closes (or the server stops), so that it reads
// everything sent before the connection goes.
void RecordDrainUntilClosed(int fd, const std::atomic<bool>& stopping, int maxMs)
{
    // The steady clock keeps the limit right when the system time is changed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    uint8_t sink[4096];
    while (!stopping && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // Waiting in slices of 50 ms lets the loop notice the stop flag soon. A timeout and a poll
        // error both just lead to another round until the deadline.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        // Whatever the client still sends is thrown away. MSG_DONTWAIT keeps the call from
        // blocking past the deadline if the readiness poll reported is gone.
        const ssize_t n = ::recv(fd, sink, sizeof(sink), MSG_DONTWAIT);
        // Zero bytes means the client closed its side. EAGAIN and EINTR are passing conditions and
        // are retried; other errors count as a lost connection.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return;
    }
}

} // namespace

RecordServer::RecordServer(std::string mediaFolder) : m_mediaFolder(std::move(mediaFolder)) {}

// An empty list still counts as scripted: the device then has no recordings, and the default set
// is not used for it.
void RecordServer::SetRecordings(const std::string& devId, std::vector<SimRecording> recordings)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_recordings[devId] = std::move(recordings);
}

void RecordServer::SetFaults(const RecordFaults& faults)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_faults = faults;
}

// Returns a copy, because running downloads keep appending entries and raising bytesSent under the
// lock.
std::vector<RecordDownloadRecord> RecordServer::Downloads() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_downloads;
}

// The same arguments give the same names and times, which is what lets FindRecording rebuild the
// set from a name alone. It takes m_lock itself, so callers must not hold it.
std::vector<SimRecording> RecordServer::DefaultRecordings(const std::string& devId, int year, int month, int day,
                                                          int channel) const
{
    std::vector<SimRecording> out;
    auto add = [&](int begin, int seconds, uint64_t size, std::shared_ptr<const std::vector<uint8_t>> container) {
        SimRecording r;
        char name[160];
        // Device D1 on 2024-05-06 at 08:00, channel 1, with a container gives
        // /record/D1/20240506-028800-ch1.grec. FindRecording parses this layout back, so the two
        // must change together.
        std::snprintf(name, sizeof(name), "/record/%s/%04d%02d%02d-%06d-ch%d.%s", devId.c_str(), year, month, day,
                      begin, channel, container != nullptr ? "grec" : "264");
        r.name = name;
        r.channel = channel;
        r.year = year;
        r.month = month;
        r.day = day;
        r.begin = begin;
        r.end = begin + seconds;
        r.size = size;
        r.container = std::move(container);
        out.push_back(std::move(r));
    };
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The flag is set whatever the result, so a folder that yields no video is tried once and
        // not again at every search. The lock is held meanwhile, so a second caller waits for the
        // finished video.
        if (!m_videoTried) {
            m_videoTried = true;
            m_video = MakeVideoRecording(m_mediaFolder);
        }
    }
    if (m_video != nullptr)
        add(8 * 3600, 60, 0, m_video);
    // The odd 17 bytes keep the size off a chunk boundary: 3145745 bytes make 51 full chunks of
    // 61440 and a last one of 12305.
    add(9 * 3600, 600, 3 * 1024 * 1024 + 17, nullptr);
    add(10 * 3600, 1800, 12 * 1024 * 1024 + 5, nullptr);
    return out;
}

void RecordServer::SetPictures(const std::string& devId, std::vector<SimRecording> pictures)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_pictures[devId] = std::move(pictures);
}

// Appends, where the setters replace. If name and data offset repeat, the file added first is the
// one found.
void RecordServer::AddAnnouncedFile(const std::string& devId, SimRecording file)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_announced[devId].push_back(std::move(file));
}

bool RecordServer::FindPicture(const std::string& devId, const std::string& name, int32_t baseOffset,
                               SimRecording& out) const
{
    // Name and data offset must both match, since the pictures of a merged file share one name.
    // The copy into out is made while the caller's lock still protects the list.
    const auto find = [&](const std::vector<SimRecording>& files) {
        for (const SimRecording& r : files)
            if (r.name == name && r.baseOffset == baseOffset) {
                out = r;
                return true;
            }
        return false;
    };
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto announced = m_announced.find(devId);
        if (announced != m_announced.end() && find(announced->second))
            return true;
        const auto scripted = m_pictures.find(devId);
        // A device with scripted pictures ends here, found or not, so its default pictures cannot
        // be downloaded.
        if (scripted != m_pictures.end())
            return find(scripted->second);
    }
    // The name gives back the day and channel, from which the default pictures are built again and
    // searched. A name that parses but is not in that set is still refused.
    int year = 0, month = 0, day = 0, channel = 0;
    return ParsePictureName(name, year, month, day, channel) &&
           find(DefaultPictures(devId, year, month, day, channel, TestPictureJpeg(m_mediaFolder)));
}

std::vector<SimRecording> RecordServer::Recordings(const std::string& devId, int year, int month, int day,
                                                   int channel, bool pictures) const
{
    if (pictures) {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_pictures.find(devId);
        if (it != m_pictures.end())
            return it->second;
    }
    {
        // Scripted recordings also answer a picture search when the device has no scripted
        // pictures; the defaults come only after both lists.
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_recordings.find(devId);
        if (it != m_recordings.end())
            return it->second;
    }
    if (pictures)
        return DefaultPictures(devId, year, month, day, channel, TestPictureJpeg(m_mediaFolder));
    // The lock must be free by now, because DefaultRecordings locks the same non-recursive mutex.
    return DefaultRecordings(devId, year, month, day, channel);
}

bool RecordServer::FindRecording(const std::string& devId, const std::string& name, int32_t baseOffset,
                                 SimRecording& out) const
{
    // Pictures and announced files come first, so one of them hides a recording of the same name
    // if the data offset matches too. Below this point baseOffset plays no part.
    if (FindPicture(devId, name, baseOffset, out))
        return true;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_recordings.find(devId);
        if (it != m_recordings.end()) {
            for (const SimRecording& r : it->second)
                if (r.name == name) {
                    out = r;
                    return true;
                }
            // Once a device has scripted recordings, default names no longer resolve for it.
            return false;
        }
    }
    // A default name carries its day and channel: /record/<dev>/<yyyymmdd>-<sssss>-ch<c>.ext
    int year = 0, month = 0, day = 0, begin = 0, channel = 0;
    // Only the part after the last slash is parsed: 20240506-028800-ch1.grec yields 2024, 5, 6,
    // 28800 and 1. The device in the path and the extension are left to the full comparison below.
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos ||
        std::sscanf(name.c_str() + slash + 1, "%4d%2d%2d-%6d-ch%d", &year, &month, &day, &begin, &channel) != 5)
        return false;
    // Comparing whole names rejects a wrong device, start time or extension even though the
    // pattern matched.
    for (const SimRecording& r : DefaultRecordings(devId, year, month, day, channel))
        if (r.name == name) {
            out = r;
            return true;
        }
    return false;
}

bool RecordServer::Serves(uint8_t type, uint16_t command, const std::vector<uint8_t>& payload) const
{
    if (type != kNetTypeData || command != kDataCmdRecvConnect || payload.size() < sizeof(_tagSessionParams))
        return false;
    // The session kind is the first field of the payload. The payload here begins after the net
    // head, whereas Serve gets the request with the head in front.
    int32_t kind = 0;
    std::memcpy(&kind, payload.data(), sizeof(kind));
    return kind == kSrchKindDay || kind == kSrchKindRange || kind == kDownKindFile;
}

void RecordServer::Serve(const std::vector<uint8_t>& request, int socket, const std::atomic<bool>& stopping)
{
    RecordFaults faults;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        faults = m_faults;
    }
    _tagNetHead head;
    std::memcpy(&head, request.data(), sizeof(head));
    // The connection is held open for up to two minutes, so the client meets silence and not a
    // close.
    if (faults.silent) {
        RecordDrainUntilClosed(socket, stopping, 120000);
        return;
    }
    const std::vector<uint8_t> reply = RecordConnectReply(head, faults.refusal);
    if (!SendAll(socket, reply.data(), reply.size(), kRecordSendWaitMs) || faults.refusal != 0)
        return;
    // Sent after a successful connect reply, so the client meets this failure inside an accepted
    // session.
    if (faults.errorCode != 0) {
        const std::vector<uint8_t> error = MakeCodeFrame(kStreamFrameError, faults.errorCode);
        SendAll(socket, error.data(), error.size(), kRecordSendWaitMs);
        RecordDrainUntilClosed(socket, stopping, 5000);
        return;
    }
    int32_t kind = 0;
    std::memcpy(&kind, request.data() + sizeof(head), sizeof(kind));
    if (kind == kDownKindFile) {
        // False skips the drain below, so that the client sees the connection break off.
        if (!ServeDownload(request, socket, stopping, faults))
            return;
    } else {
        ServeDeviceSearch(request, socket, faults);
    }
    // Closing with unread input can make TCP reset the connection and cost the client the last
    // frames.
    RecordDrainUntilClosed(socket, stopping, 5000);
}

void RecordServer::ServeDeviceSearch(const std::vector<uint8_t>& request, int socket, const RecordFaults& faults)
{
    _tagDevSrchBlock block;
    std::memcpy(&block, request.data() + sizeof(_tagNetHead), sizeof(block));
    const std::string devId = FieldText(block.szDevIDNO, sizeof(block.szDevIDNO));
    // The selector's place depends on the session kind: a range search has its own field, a day
    // search keeps it in the upper 16 bits of iWord52, so 0x00010000 gives 1. Casting before the
    // shift keeps a negative word from filling with sign bits.
    const uint32_t selector = block.iKind == kSrchKindRange ? block.usSelector
                                                            : static_cast<uint32_t>(block.iWord52) >> 16;
    bool first = true;
    size_t listed = 0;
    const std::vector<SimRecording> recordings =
        Recordings(devId, block.iYear, block.iMonth, block.iDay, block.iChannel, selector == 1);
    for (const SimRecording& r : recordings) {
        if (selector == 1 && r.baseOffset != 0)
            continue; // a terminal keeps no merged picture files
        ++listed;
        std::vector<uint8_t> frame = RecordItemFrame(r, std::string(), kSrchItemDevice);
        // Bytes 16 to 99 of the full frame, 84 in all, become the body of a new frame. Only the
        // first item sent is cut.
        if (first && faults.shortItem) {
            // A frame whose item is cut: its length field tells the truth,
            // the item inside is short.
            frame = MakeRecordFrame(0, kSrchItemDevice, std::vector<uint8_t>(frame.begin() + 16, frame.begin() + 100));
        }
        first = false;
        if (!SendAll(socket, frame.data(), frame.size(), kRecordSendWaitMs))
            return;
    }
    // Sent for an empty list too, so the client can tell "no files" from a lost connection.
    const std::vector<uint8_t> end = MakeFrame(kStreamFrameEnd);
    SendAll(socket, end.data(), end.size(), kRecordSendWaitMs);
    // Counts the items sent, without the skipped ones. A search broken off by a failed send leaves
    // no line.
    NoteSearch("device", devId, block.iYear, block.iMonth, block.iDay, block.iChannel, selector == 1, listed);
}

// The journal is not owned and must outlive the connections that use it.
void RecordServer::SetJournal(RequestJournal* journal)
{
    m_journal = journal;
}

void RecordServer::NoteSearch(const char* source, const std::string& devId, int year, int month, int day,
                              int channel, bool pictures, size_t files)
{
    // Loaded once, so the test and the write use the same pointer.
    if (RequestJournal* journal = m_journal.load())
        journal->Write(JournalLine("record-search")
                           .Text("source", source)
                           .Text("device", devId)
                           .Number("channel", channel)
                           .Numbers("day", {year, month, day})
                           .Flag("pictures", pictures)
                           .Number("files", static_cast<int64_t>(files)));
}

bool RecordServer::ServeDownload(const std::vector<uint8_t>& request, int socket, const std::atomic<bool>& stopping,
                                 const RecordFaults& faults)
{
    _tagDownFileBlock block;
    std::memcpy(&block, request.data() + sizeof(_tagNetHead), sizeof(block));
    RecordDownloadRecord log;
    log.devId = FieldText(block.szDevIDNO, sizeof(block.szDevIDNO));
    log.name = FieldText(block.szFile, sizeof(block.szFile));
    log.resumeOffset = block.iResumeOffset;
    // Logged before the lookup, so requests for unknown files show up as well. An index is kept
    // and not a reference, because another download's push_back may move the entries.
    const size_t logIndex = [&] {
        std::lock_guard<std::mutex> guard(m_lock);
        m_downloads.push_back(log);
        return m_downloads.size() - 1;
    }();
    RequestJournal* const journal = m_journal.load();
    if (journal)
        journal->Write(JournalLine("record-download")
                           .Text("device", log.devId)
                           .Text("file", log.name)
                           .Number("resumeOffset", log.resumeOffset));
    SimRecording recording;
    // Returns true after the error frame, so that Serve drains and the client can read it.
    if (!FindRecording(log.devId, log.name, block.iBaseOffset, recording)) {
        const std::vector<uint8_t> error = MakeCodeFrame(kStreamFrameError, 2);
        SendAll(socket, error.data(), error.size(), kRecordSendWaitMs);
        return true;
    }
    // Zero or a negative resume offset starts at the beginning.
    uint64_t offset = block.iResumeOffset > 0 ? static_cast<uint64_t>(block.iResumeOffset) : 0;
    // One buffer holds head and data, so each chunk goes out in a single SendAll.
    std::vector<uint8_t> frame(kStreamRecordHeadSize + kChunkBytes);
    uint64_t sent = 0;
    bool firstChunk = true;
    while (!stopping) {
        if (faults.chunkPauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(faults.chunkPauseMs));
        size_t n = ReadRecording(recording, offset, frame.data() + kStreamRecordHeadSize, kChunkBytes);
        if (n == 0)
            break;
        // With a limit of 100000 the first chunk goes out whole (61440 bytes), the second is
        // trimmed to 38560, and the third is trimmed to 0, which closes without an end frame. A
        // file that ends exactly at the limit still finishes normally, and a limit of 0 closes
        // before any data.
        if (faults.closeAfterBytes >= 0 && sent + n > static_cast<uint64_t>(faults.closeAfterBytes))
            n = static_cast<size_t>(static_cast<uint64_t>(faults.closeAfterBytes) - sent);
        if (n == 0)
            return false; // closed mid-transfer
        _tagStreamRecordHead head;
        // Offsets on the wire count from the start of the merged file: base 5000 resumed at 100
        // gives 5100. The fault spoils only the first chunk's offset.
        const uint32_t remote = firstChunk && faults.lyingOffset
                                    ? 0xF0000000u
                                    : static_cast<uint32_t>(recording.baseOffset + static_cast<int64_t>(offset));
        StreamRecordInit(head, n, kDownItemChunk, remote);
        std::memcpy(frame.data(), &head, sizeof(head));
        if (!SendAll(socket, frame.data(), kStreamRecordHeadSize + n, kRecordSendWaitMs))
            return false;
        firstChunk = false;
        // offset is the place in the recording and includes the resumed part; sent counts only
        // this connection's bytes.
        offset += n;
        sent += n;
        {
            // Updated after each chunk, so Downloads() shows progress and also the final count of
            // a broken transfer.
            std::lock_guard<std::mutex> guard(m_lock);
            m_downloads[logIndex].bytesSent = sent;
        }
    }
    // A failed send or the early-close fault returns before this, leaving a start line without an
    // end line.
    if (journal)
        journal->Write(JournalLine("record-download-end")
                           .Text("device", log.devId)
                           .Text("file", log.name)
                           .Number("bytes", static_cast<int64_t>(sent))
                           .Flag("stopped", stopping.load()));
    const std::vector<uint8_t> end = MakeFrame(kStreamFrameEnd);
    return SendAll(socket, end.data(), end.size(), kRecordSendWaitMs);
}

bool RecordServer::ServesTcp(const _tagNetHead& head) const
{
    // uiLength includes the net head, and the request must have exactly this size.
    if (head.ucType != kNetTypeQuery || head.uiLength != kNetHeadSize + sizeof(_tagDirSrchReq))
        return false;
    for (int kind : {2, 4})
        for (int selector : {1, 2})
            if (head.usCommand == DirSrchCommand(kind, selector))
                return true;
    return false;
}

// Returns false on every path, so the result does not tell whether the search succeeded. Of the
// faults, only silent and refusal apply here.
bool RecordServer::ServeTcp(const _tagNetHead& head, const std::vector<uint8_t>& payload, TcpReplyChannel& channel)
{
    RecordFaults faults;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        faults = m_faults;
    }
    if (payload.size() < sizeof(_tagDirSrchReq))
        return false;
    if (faults.silent) {
        RecordDrainUntilClosed(channel.Descriptor(), channel.Stopping(), 120000);
        return false;
    }
    if (!channel.Send(RecordConnectReply(head, faults.refusal)) || faults.refusal != 0)
        return false;
    _tagDirSrchReq req;
    std::memcpy(&req, payload.data(), sizeof(req));
    const std::string devId = FieldText(req.szDevIDNO, sizeof(req.szDevIDNO));
    // Selector 1 means pictures for both kinds; the other two commands list recordings.
    const bool pictures = head.usCommand == DirSrchCommand(2, 1) || head.usCommand == DirSrchCommand(4, 1);
    // Only the day of tmBegin picks the default set.
    const std::vector<SimRecording> recordings =
        Recordings(devId, req.tmBegin.wYear, req.tmBegin.wMonth, req.tmBegin.wDay, req.iChannel, pictures);
    // Unlike the device search, this one also lists the later pictures of merged files, so the
    // journal can take the full count.
    for (const SimRecording& r : recordings)
        if (!channel.Send(RecordItemFrame(r, devId, kSrchItemServer)))
            return false;
    channel.Send(MakeFrame(kStreamFrameEnd));
    NoteSearch("server", devId, req.tmBegin.wYear, req.tmBegin.wMonth, req.tmBegin.wDay, req.iChannel, pictures,
               recordings.size());
    RecordDrainUntilClosed(channel.Descriptor(), channel.Stopping(), 5000);
    return false;
}

} // namespace sim
