/*
 * Keeps a connection to a server on a worker thread and hands the records it pushes to a callback.
 * Work connects, OpenLink presents the session and waits for an accepting reply, and RunLink then
 * loops over change checks, the device list, keep-alives and reading, while Deliver cuts the bytes
 * into frames. Setters only store values under m_data; the worker notices them through generation
 * counters and a dirty flag. The session is shared by all links of the process. Thread start and
 * stop are guarded separately by m_control.
 */
#include "components/libsubslink/subs_link.h"

#include "base/net_head.h"
#include "base/sock.h"
#include "base/subs_records.h"
#include "components/libsubslink/gathering_receiver.h"

#include <chrono>
#include <cstring>

namespace subslink {

// SendDevices copies SUBSLINK_DEVICE entries into the frame as raw bytes, so their layout has to
// equal that of _tagSubsDevice. The offset check catches a shifted member that leaves the total
// size unchanged.
static_assert(sizeof(SUBSLINK_DEVICE) == sizeof(_tagSubsDevice));
static_assert(offsetof(SUBSLINK_DEVICE, uiValue) == offsetof(_tagSubsDevice, uiValue));

namespace {

constexpr int kConnectMs = 3000;
constexpr int kOpenReplyMs = 5000;
constexpr int kSendMs = 5000;
// Also the step in which waits look at the stop flag, so a larger value makes Stop slower to
// return.
constexpr int kPollMs = 100;
constexpr int kReconnectDelayMs = 1000;
constexpr auto kKeepAlive = std::chrono::seconds(30);
constexpr size_t kReceiveChunk = 65536;

std::mutex g_sessionMutex;
std::string g_session;
std::atomic<uint64_t> g_sessionGeneration{0};

// Sleeps up to ms in short steps; false when a stop was requested.
bool Pause(const std::atomic<bool>& stop, int ms)
{
    for (int waited = 0; waited < ms; waited += kPollMs) {
        if (stop.load())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return !stop.load();
}

} // namespace

void SetCurrentSession(const char* session)
{
    std::lock_guard<std::mutex> lock(g_sessionMutex);
    g_session = session != nullptr ? session : "";
    // Raised under the same lock that guards the text, so CurrentSession returns a matching pair.
    // Setting an equal session still counts as a change and makes open links reconnect.
    g_sessionGeneration.fetch_add(1);
}

std::string CurrentSession(uint64_t* generation)
{
    std::lock_guard<std::mutex> lock(g_sessionMutex);
    if (generation != nullptr)
        *generation = g_sessionGeneration.load();
    return g_session;
}

uint64_t SessionGeneration()
{
    return g_sessionGeneration.load();
}

CSubsLink::CSubsLink(int kind) : m_kind(kind) {}

// A running worker holds a reference to the object, so dropping the owner's last reference does
// not end a link; Stop has to be called for that.
CSubsLink::~CSubsLink()
{
    Stop();
}

void CSubsLink::SetServer(const char* address, int port)
{
    std::lock_guard<std::mutex> lock(m_data);
    m_host = address != nullptr ? address : "";
    // A port outside 1 to 65535 becomes 0, which Work treats like an empty host: it makes no
    // connection and looks again every kPollMs.
    m_port = static_cast<uint16_t>(port > 0 && port <= 65535 ? port : 0);
    ++m_serverGeneration;
}

void CSubsLink::SetDataCB(void* user, SUBSLINK_DataCB entry)
{
    std::lock_guard<std::mutex> lock(m_data);
    m_user = user;
    m_entry = entry;
}

// The returned array belongs to this object and a further call invalidates it. Filling it changes
// nothing on the link until the entries are passed to SetDevices, which copies them.
SUBSLINK_DEVICE* CSubsLink::CreateDevInfo(int count)
{
    if (count <= 0 || static_cast<uint32_t>(count) > kSubsMaxDevices)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_data);
    m_buffer.assign(static_cast<size_t>(count), SUBSLINK_DEVICE{});
    return m_buffer.data();
}

int CSubsLink::SetDevices(const SUBSLINK_DEVICE* devices, int count)
{
    if (count < 0 || static_cast<uint32_t>(count) > kSubsMaxDevices || (count > 0 && devices == nullptr))
        return 1;
    std::vector<SUBSLINK_DEVICE> list(devices, devices + count);
    // The copy is terminated here, so an ID that fills its whole field loses its last character.
    for (auto& entry : list)
        entry.szDevIDNO[sizeof(entry.szDevIDNO) - 1] = '\0';
    std::lock_guard<std::mutex> lock(m_data);
    m_devices = std::move(list);
    // Tells an empty list from one never set: after a call with count 0 the server is sent a list
    // of no devices, while without any call nothing is sent.
    m_listSet = true;
    m_listDirty = true;
    return 0;
}

int CSubsLink::Start()
{
    std::lock_guard<std::mutex> lock(m_control);
    if (m_thread.joinable())
        return 1;
    // Each run gets its own flag. If the data entry calls Stop and then Start, the old worker
    // still sees its own flag set and ends, while the new one runs on.
    m_stop = std::make_shared<std::atomic<bool>>(false);
    // The worker holds the object, so a close from inside the data entry
    // leaves it alive until the worker has returned.
    m_thread = std::thread([self = shared_from_this(), stop = m_stop] { self->Work(stop); });
    return 0;
}

int CSubsLink::Stop()
{
    // The thread is moved out under m_control but joined after the lock is released; otherwise a
    // data entry calling Stop or Start during the join would deadlock. A second Stop finds nothing
    // joinable and returns 1 without waiting.
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(m_control);
        if (!m_thread.joinable())
            return 1;
        m_stop->store(true);
        worker = std::move(m_thread);
        m_stop.reset();
    }
    if (worker.get_id() == std::this_thread::get_id())
        worker.detach(); // called from the data entry: the worker ends after it
    else
        worker.join();
    return 0;
}

void CSubsLink::Work(const std::shared_ptr<std::atomic<bool>>& stop)
{
    {
        std::lock_guard<std::mutex> lock(m_data);
        m_listDirty = m_listSet; // a new link hears the current list first
    }
    while (!stop->load()) {
        std::string host;
        uint16_t port = 0;
        uint64_t serverGeneration = 0;
        {
            std::lock_guard<std::mutex> lock(m_data);
            host = m_host;
            port = m_port;
            serverGeneration = m_serverGeneration;
        }
        if (host.empty() || port == 0) {
            Pause(*stop, kPollMs);
            continue;
        }
        SOCKET s = INVALID_SOCKET;
        if (SockConnectHost(s, host.c_str(), port, kConnectMs) != 0) {
            Pause(*stop, kReconnectDelayMs);
            continue;
        }
        uint64_t generation = 0;
        bool retryAtOnce = false;
        if (OpenLink(s, stop, generation)) {
            {
                std::lock_guard<std::mutex> lock(m_data);
                // SendDevices may have cleared the flag on the previous connection, so it is set
                // again for this one.
                m_listDirty = m_listSet;
            }
            retryAtOnce = RunLink(s, stop, generation, serverGeneration);
        }
        SockClose(s);
        if (!retryAtOnce)
            Pause(*stop, kReconnectDelayMs);
    }
}

bool CSubsLink::OpenLink(int s, const std::shared_ptr<std::atomic<bool>>& stop, uint64_t& generation)
{
    const std::string session = CurrentSession(&generation);
    uint8_t request[kSubsOpenLength];
    _tagNetHead head;
    NetHeadInit(head, kSubsLinkType, kSubsLinkOpen, kSubsOpenLength, session.c_str(), 0);
    _tagSubsOpen open{static_cast<uint32_t>(m_kind)};
    std::memcpy(request, &head, sizeof(head));
    std::memcpy(request + sizeof(head), &open, sizeof(open));
    if (SockSendAll(s, request, sizeof(request), kSendMs) != static_cast<int>(sizeof(request)))
        return false;

    uint8_t reply[kNetHeadSize];
    size_t got = 0;
    // Each pass counts as kPollMs however quickly it returns, so at most 5000 / 100 = 50 reads are
    // made. Only the missing header bytes are requested, which leaves any stream data behind the
    // reply for RunLink.
    for (int waited = 0; got < sizeof(reply); waited += kPollMs) {
        if (stop->load() || waited >= kOpenReplyMs)
            return false;
        int n = SockRecvWait(s, reply + got, static_cast<int>(sizeof(reply) - got), kPollMs);
        if (n < 0)
            return false;
        got += static_cast<size_t>(n);
    }
    _tagNetHead answer;
    if (!NetHeadRead(reply, sizeof(reply), answer) || !NetHeadMatch(answer, kSubsLinkType, kSubsLinkOpenReply) ||
        answer.uiLength != kNetHeadSize)
        return false;
    return answer.ucResult == 0;
}

bool CSubsLink::SendDevices(int s)
{
    std::vector<uint8_t> frame;
    {
        std::lock_guard<std::mutex> lock(m_data);
        if (!m_listDirty)
            return true;
        const size_t dataLength = m_devices.size() * sizeof(SUBSLINK_DEVICE);
        _tagStreamRecordHead head;
        const uint32_t total =
            StreamRecordInit(head, dataLength, static_cast<uint32_t>(m_devices.size()), kSubsMsgDeviceList);
        frame.resize(total);
        std::memcpy(frame.data(), &head, sizeof(head));
        if (dataLength > 0)
            std::memcpy(frame.data() + sizeof(head), m_devices.data(), dataLength);
        // Cleared before the send, which runs without the lock: a list set meanwhile marks it
        // dirty again and goes out on the next pass. Clearing it afterwards would lose that list.
        m_listDirty = false;
    }
    if (SockSendAll(s, frame.data(), static_cast<int>(frame.size()), kSendMs) == static_cast<int>(frame.size()))
        return true;
    std::lock_guard<std::mutex> lock(m_data);
    m_listDirty = true; // the next link sends it again
    return false;
}

// Runs one open link; true when it ended for a session or server change
// (reconnect at once), false on a loss or a stop.
bool CSubsLink::RunLink(int s, const std::shared_ptr<std::atomic<bool>>& stop, uint64_t generation,
                        uint64_t serverGeneration)
{
    std::vector<uint8_t> buffer;
    size_t used = 0;
    CGatheringReceiver receiver(s);
    auto lastSend = std::chrono::steady_clock::now();
    while (!stop->load()) {
        // A session replaced while OpenLink was still waiting is caught here on the first pass,
        // because the generation was taken together with the session that was sent.
        if (SessionGeneration() != generation)
            return true;
        {
            std::lock_guard<std::mutex> lock(m_data);
            if (m_serverGeneration != serverGeneration)
                return true;
        }
        if (!SendDevices(s))
            return false;
        if (std::chrono::steady_clock::now() - lastSend >= kKeepAlive) {
            _tagStreamFrameHead keepAlive;
            StreamFrameInit(keepAlive, kStreamFrameKeepAlive, kStreamFrameHeadSize);
            if (SockSendAll(s, &keepAlive, sizeof(keepAlive), kSendMs) != static_cast<int>(sizeof(keepAlive)))
                return false;
            lastSend = std::chrono::steady_clock::now();
        }
        // Deliver leaves less than one frame behind, so the buffer's size stays bounded by
        // kSubsMaxFrameBytes plus one chunk.
        if (buffer.size() < used + kReceiveChunk)
            buffer.resize(used + kReceiveChunk);
        const int n = receiver.Receive(buffer.data() + used, static_cast<int>(kReceiveChunk), kPollMs);
        if (n < 0)
            return false;
        if (n == 0)
            continue;
        used += static_cast<size_t>(n);
        if (!Deliver(buffer, used, stop))
            return false;
    }
    return false;
}

// Hands over every complete frame at the front of the buffer and keeps the
// rest; false when the bytes are not a frame this link speaks.
bool CSubsLink::Deliver(std::vector<uint8_t>& buffer, size_t& used, const std::shared_ptr<std::atomic<bool>>& stop)
{
    size_t pos = 0;
    while (used - pos >= kStreamFrameHeadSize) {
        const uint8_t* frame = buffer.data() + pos;
        if (std::memcmp(frame, "@@@", 3) != 0)
            return false;
        const uint32_t length = StreamFrameLength(frame);
        if (length < kStreamFrameHeadSize || length > kSubsMaxFrameBytes)
            return false;
        // An incomplete frame stays for the next read. With 130 bytes holding a frame of 100 and
        // the start of one of 60, the first is handled and the other 30 move to the front, so used
        // becomes 30.
        if (used - pos < length)
            break;
        _tagStreamFrameHead head;
        StreamFrameHeadRead(frame, length, head);
        if (StreamFrameType(head) == kStreamFrameData) {
            // Without this check the payload length passed to the entry could turn out negative.
            if (length < kStreamRecordHeadSize)
                return false;
            _tagStreamRecordHead record;
            std::memcpy(&record, frame, sizeof(record));
            if (record.uiWord8 == kSubsMsgRecord) {
                if (stop->load())
                    return true;
                void* user = nullptr;
                SUBSLINK_DataCB entry = nullptr;
                {
                    // The entry is called without the lock, so it may itself call SetDataCB or
                    // Stop. A call already under way keeps the old user pointer, even after
                    // SetDataCB has returned. The data points into the receive buffer and is valid
                    // only during the call.
                    std::lock_guard<std::mutex> lock(m_data);
                    user = m_user;
                    entry = m_entry;
                }
                if (entry != nullptr)
                    entry(1, frame + kStreamRecordHeadSize, static_cast<int>(length - kStreamRecordHeadSize), 4, user);
            }
        }
        pos += length;
    }
    if (pos > 0) {
        std::memmove(buffer.data(), buffer.data() + pos, used - pos);
        used -= pos;
    }
    return true;
}

} // namespace subslink
