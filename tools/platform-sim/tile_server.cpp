/*
 * Answers tile requests on kept-open connections and lets a test script what goes wrong. ServeText
 * cuts request heads out of the byte stream and passes each target to Impl::Answer, which parses
 * it, picks a fault, records the request and then sends the picture or the fault's reply. A false
 * result ends the connection. One mutex guards the standing fault, the queue and the records; the
 * idle limit and the journal pointer are atomics read without it.
 */
#include "tools/platform-sim/tile_server.h"

#include "tools/platform-sim/fleet.h"
#include "tools/platform-sim/request_journal.h"
#include "tools/platform-sim/sim_socket.h"

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>

namespace sim {

namespace {

constexpr size_t kTileRequestMax = 16 * 1024;
constexpr int kTileIdleMs = 60000;
constexpr std::string_view kTilePrefix = "GET /tiles/";

// Takes plain decimal digits below limit, so signs and blanks fail. Nine digits at most keep the
// value within an int; on failure value is left untouched.
bool ParseTileNumber(std::string_view text, long long limit, int& value)
{
    if (text.empty() || text.size() > 9)
        return false;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v >= limit)
        return false;
    value = static_cast<int>(v);
    return true;
}

std::string TileAnswerHead(int status, const char* reason, const char* type, size_t length)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

} // namespace

// "/tiles/0/12/3344/1780.png" gives type 0, z 12, x 3344 and y 1780. On failure the numbers parsed
// before the bad one have already been written, so the outputs count only when the result is true.
bool ParseTileTarget(const std::string& target, int& type, int& z, int& x, int& y)
{
    constexpr std::string_view prefix = "/tiles/";
    constexpr std::string_view suffix = ".png";
    std::string_view t(target);
    // The length test comes before the suffix test, whose subtraction would wrap round on a
    // shorter text.
    if (t.substr(0, prefix.size()) != prefix || t.size() < prefix.size() + suffix.size() ||
        t.substr(t.size() - suffix.size()) != suffix)
        return false;
    t = t.substr(prefix.size(), t.size() - prefix.size() - suffix.size());
    std::string_view parts[4];
    for (int i = 0; i < 4; ++i) {
        const size_t slash = t.find('/');
        // The first three parts must be followed by a slash and the fourth must not, so both too
        // few and too many parts fail.
        if ((i < 3) != (slash != std::string_view::npos))
            return false;
        parts[i] = t.substr(0, slash);
        t = i < 3 ? t.substr(slash + 1) : std::string_view();
    }
    // z has to be known to be below 23 before it is used as a shift. At z 12 there are 4096 tiles
    // a side, so x and y run from 0 to 4095.
    if (!ParseTileNumber(parts[0], 100, type) || !ParseTileNumber(parts[1], 23, z))
        return false;
    const long long count = 1LL << z;
    return ParseTileNumber(parts[2], count, x) && ParseTileNumber(parts[3], count, y);
}

struct TileServer::Impl {
    explicit Impl(const Fleet& f) : fleet(f) {}

    // Held by reference: the fleet must outlive the server.
    const Fleet& fleet;
    mutable std::mutex lock;
    // Notified by Record when a request is added; WaitFor sleeps on it.
    mutable std::condition_variable changed;
    TileFault standing = TileFault::None;
    std::atomic<int> idleCloseMs{kTileIdleMs};
    std::atomic<RequestJournal*> journal{nullptr};
    std::deque<TileFault> queued;
    std::vector<TileRequestRecord> requests;

    // Takes the oldest queued fault and uses it up; the standing one applies once the queue is
    // empty and is not consumed.
    TileFault NextFault()
    {
        std::lock_guard<std::mutex> g(lock);
        if (queued.empty())
            return standing;
        const TileFault f = queued.front();
        queued.pop_front();
        return f;
    }

    void Record(TileRequestRecord r)
    {
        std::lock_guard<std::mutex> g(lock);
        requests.push_back(std::move(r));
        changed.notify_all();
    }

    std::vector<TileRoute> Routes() const
    {
        std::vector<TileRoute> routes;
        for (size_t i = 0; i < fleet.Vehicles().size(); ++i) {
            const FleetRoute r = fleet.RouteOf(i);
            routes.push_back(TileRoute{r.longitude, r.latitude, r.span});
        }
        return routes;
    }

    // Answers one request; false when the connection is to close.
    bool Answer(int fd, const std::string& target, const std::atomic<bool>& stopping)
    {
        TileRequestRecord record;
        record.target = target;
        record.valid = ParseTileTarget(target, record.type, record.z, record.x, record.y);
        // A target that names no tile gets the 404 without calling NextFault, so it does not use
        // up a queued fault meant for a real tile.
        record.fault = record.valid ? NextFault() : TileFault::NotFound;
        const TileFault fault = record.fault;
        // The record is moved away on the next line, but the tile numbers are still needed for
        // drawing.
        const TileRequestRecord copy = record;
        // Recorded before anything is sent, so a waiting test sees the request even when the fault
        // is silence or the client has gone.
        Record(std::move(record));
        std::string answer;
        switch (fault) {
        case TileFault::NotFound: {
            const std::string body = "no such tile";
            answer = TileAnswerHead(404, "Not Found", "text/plain", body.size()) + body;
            break;
        }
        case TileFault::Silence: {
            // Holds the connection without a word until the client goes.
            char piece[512];
            // Waits in slices of 100 ms so that a stop is noticed soon. Whatever the client sends
            // meanwhile is read and dropped; end of stream or an error ends the wait.
            while (!stopping) {
                pollfd p{fd, POLLIN, 0};
                const int ready = ::poll(&p, 1, 100);
                if (ready < 0 || (ready > 0 && ::recv(fd, piece, sizeof(piece), 0) <= 0))
                    break;
            }
            return false;
        }
        case TileFault::Truncated: {
            const std::string png = MakeTilePng(copy.type, copy.z, copy.x, copy.y, Routes());
            // A tile PNG is 65892 bytes, so the head promises that many and 32946 follow.
            // Returning false then closes the connection, which is how the client learns that the
            // rest is not coming.
            answer = TileAnswerHead(200, "OK", "image/png", png.size()) + png.substr(0, png.size() / 2);
            SendAll(fd, answer.data(), answer.size(), 10000);
            return false;
        }
        case TileFault::NotPicture: {
            const std::string body = "<html><body>Not a tile</body></html>";
            answer = TileAnswerHead(200, "OK", "image/png", body.size()) + body;
            break;
        }
        case TileFault::OversizedBytes: {
            std::string body = MakeTilePng(copy.type, copy.z, copy.x, copy.y, Routes());
            // The zeros go behind the finished PNG of 65892 bytes, so the body is still a whole
            // picture at its start, just too long.
            body.resize(2u << 20, '\0');
            answer = TileAnswerHead(200, "OK", "image/png", body.size()) + body;
            break;
        }
        case TileFault::OversizedPicture: {
            const std::string body = MakeOversizedPng(30000, 30000);
            answer = TileAnswerHead(200, "OK", "image/png", body.size()) + body;
            break;
        }
        case TileFault::None: {
            const std::string png = MakeTilePng(copy.type, copy.z, copy.x, copy.y, Routes());
            answer = TileAnswerHead(200, "OK", "image/png", png.size()) + png;
            break;
        }
        }
        return SendAll(fd, answer.data(), answer.size(), 10000);
    }
};

TileServer::TileServer(const Fleet& fleet) : m_impl(std::make_unique<Impl>(fleet)) {}
// Defaulted here because unique_ptr needs the complete Impl to destroy it, and the header merely
// declares it.
TileServer::~TileServer() = default;

void TileServer::SetStandingFault(TileFault fault)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->standing = fault;
}

void TileServer::QueueFaults(std::vector<TileFault> faults)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    for (TileFault f : faults)
        m_impl->queued.push_back(f);
}

// The idle limit and the journal stay as they were set. Threads in WaitFor are not woken.
void TileServer::Reset()
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->standing = TileFault::None;
    m_impl->queued.clear();
    m_impl->requests.clear();
}

// Zero or a negative value restores the default. ServeText rereads the limit on each turn, so open
// connections follow the change too.
void TileServer::SetIdleCloseMs(int ms) { m_impl->idleCloseMs = ms > 0 ? ms : kTileIdleMs; }

std::vector<TileRequestRecord> TileServer::Requests() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return m_impl->requests;
}

size_t TileServer::RequestCount() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return m_impl->requests.size();
}

bool TileServer::WaitFor(CFunctionRef<bool(const std::vector<TileRequestRecord>&)> predicate,
                         std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> g(m_impl->lock);
    // The predicate is tested at once and again after each new record, with the lock held: it must
    // not call Requests, RequestCount or anything else that takes the lock. On timeout the result
    // is its last answer.
    return m_impl->changed.wait_for(g, timeout, [&] { return predicate(m_impl->requests); });
}

bool TileServer::ServesText(const std::vector<uint8_t>& first) const
{
    const std::string_view text(reinterpret_cast<const char*>(first.data()), first.size());
    // substr stops at the end of a shorter text, so fewer bytes than the prefix simply do not
    // match.
    return text.substr(0, kTilePrefix.size()) == kTilePrefix;
}

void TileServer::ServeText(std::vector<uint8_t> first, TcpReplyChannel& channel)
{
    const int fd = channel.Descriptor();
    // Bytes received but not yet answered. It starts with what was read before this call and may
    // hold several requests; those are answered in turn before the socket is read again.
    std::string pending(first.begin(), first.end());
    char piece[4096];
    int idleMs = 0;
    // One request after the other on the same connection, until either side
    // closes it or it idles too long.
    while (!channel.Stopping() && idleMs < m_impl->idleCloseMs.load()) {
        const size_t headEnd = pending.find("\r\n\r\n");
        if (headEnd == std::string::npos) {
            // Bounds a head that never ends. The test precedes the read, so pending can exceed the
            // limit by one piece of up to 4096 bytes.
            if (pending.size() > kTileRequestMax)
                return;
            pollfd p{fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, 100);
            if (ready < 0)
                return;
            if (ready == 0) {
                // Counts waiting time in steps of 100 ms, so a limit of 250 closes after three
                // empty waits. Any bytes received set it back to 0.
                idleMs += 100;
                continue;
            }
            const ssize_t got = ::recv(fd, piece, sizeof(piece), 0);
            if (got <= 0) {
                NoteConnectionEnd(got == 0 ? "client" : "error");
                return;
            }
            idleMs = 0;
            pending.append(piece, static_cast<size_t>(got));
            continue;
        }
        const std::string head = pending.substr(0, headEnd);
        pending.erase(0, headEnd + 4);
        const std::string line = head.substr(0, head.find("\r\n"));
        const size_t space = line.find(' ');
        // For "GET /tiles/0/12/3344/1780.png HTTP/1.1" the spaces are at 3 and 29, which makes the
        // target 25 characters long. Without a second space the target runs to the end of the
        // line.
        const size_t second = space == std::string::npos ? space : line.find(' ', space + 1);
        const std::string method = line.substr(0, space);
        std::string target;
        if (space != std::string::npos)
            target = line.substr(space + 1, second == std::string::npos ? std::string::npos : second - space - 1);
        if (method != "GET" || !m_impl->Answer(fd, target, channel.Stopping()))
            return;
        // Looked at after the answer, so the client that asks for the close still gets its tile.
        if (head.find("Connection: close") != std::string::npos)
            return;
    }
    if (!channel.Stopping())
        NoteConnectionEnd("idle");
}

void TileServer::SetJournal(RequestJournal* journal) { m_impl->journal = journal; }

void TileServer::NoteConnectionEnd(const char* by)
{
    // Loaded once, so the pointer tested is the pointer used even if SetJournal runs in between.
    if (RequestJournal* journal = m_impl->journal.load())
        journal->Write(JournalLine("tile-connection-end").Text("by", by));
}

} // namespace sim
