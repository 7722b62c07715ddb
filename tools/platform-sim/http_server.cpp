/*
 * Serves one plain-text HTTP request per connection with a scripted answer. ServeText gathers the
 * head and its announced body, journals and records the request, then picks an answer and sends it
 * whole, delayed, cut or in pieces. Scripts, records and the connection count share one mutex, so
 * other threads can change or read them while connections are being served. Recording comes before
 * the answer is chosen, so a caller in WaitFor may wake before the reply has left. An incomplete
 * request is recorded too, but gets no answer and uses up no script.
 */
#include "tools/platform-sim/http_server.h"

#include "tools/platform-sim/request_journal.h"
#include "tools/platform-sim/sim_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>

namespace sim {

namespace {

// Counts head and body together. A request that grows past it is recorded as incomplete and left
// unanswered.
constexpr size_t kHttpMaxRequest = 64 * 1024;
// Limits each wait for more bytes, not the whole request: every piece that arrives starts it
// afresh.
constexpr int kHttpIdleMs = 60000;
constexpr std::string_view kHttpBlank = "\r\n\r\n";

// The Content-Length of a request head; 0 without one, npos when not a number.
size_t RequestBodyLength(std::string_view head)
{
    constexpr std::string_view name = "Content-Length:";
    const size_t at = head.find(name);
    if (at == std::string_view::npos)
        return 0;
    size_t pos = at + name.size();
    while (pos < head.size() && head[pos] == ' ')
        ++pos;
    size_t value = 0;
    size_t digits = 0;
    // Nine digits at most keep the value below 1,000,000,000, so the multiplication cannot
    // overflow.
    while (pos < head.size() && head[pos] >= '0' && head[pos] <= '9' && digits < 9) {
        value = value * 10 + static_cast<size_t>(head[pos] - '0');
        ++pos;
        ++digits;
    }
    // A header without digits is kept apart from a length of 0, because ServeText gives up on the
    // first and completes on the second.
    return digits == 0 ? std::string_view::npos : value;
}

// Splits the head only; ServeText fills in the body and the complete flag. headEnd lies before the
// blank line, or at the end of the text when none arrived, so a broken request still shows the
// lines it had.
HttpRequestRecord ParseRequest(const std::string& raw, size_t headEnd)
{
    HttpRequestRecord r;
    r.raw = raw;
    const std::string_view head(raw.data(), headEnd);
    size_t lineStart = 0;
    bool first = true;
    while (lineStart < head.size()) {
        size_t lineEnd = head.find("\r\n", lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = head.size();
        const std::string line(head.substr(lineStart, lineEnd - lineStart));
        if (first) {
            r.requestLine = line;
            const size_t space = line.find(' ');
            // "GET /a HTTP/1.1" gives the method "GET" and the target "/a". Without any space the
            // whole line becomes the method and the target stays empty; with just one, the target
            // runs to the line's end.
            r.method = line.substr(0, space);
            if (space != std::string::npos) {
                const size_t second = line.find(' ', space + 1);
                r.target = line.substr(space + 1, second == std::string::npos ? std::string::npos : second - space - 1);
            }
            first = false;
        } else {
            r.headers.push_back(line);
        }
        lineStart = lineEnd + 2;
    }
    return r;
}

// The value of a member of a flat JSON text as it stands (a number, or a
// text without its quotes); empty when missing.
std::string MemberText(std::string_view json, const std::string& name)
{
    // The colon must follow the name's closing quote directly, and the value must follow the
    // colon. In {"Command":5,"DevIDNO":"10001"} the two members give 5 and 10001.
    const std::string key = "\"" + name + "\":";
    const size_t at = json.find(key);
    if (at == std::string_view::npos)
        return std::string();
    size_t pos = at + key.size();
    if (pos < json.size() && json[pos] == '"') {
        const size_t end = json.find('"', pos + 1);
        return end == std::string_view::npos ? std::string() : std::string(json.substr(pos + 1, end - pos - 1));
    }
    const size_t end = json.find_first_of(",}", pos);
    return std::string(json.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
}

} // namespace

std::string HttpAnswerText(const HttpAnswer& answer)
{
    // Raw text replaces everything, so the status, headers and body set beside it have no effect.
    if (!answer.raw.empty())
        return answer.raw;
    std::string text = "HTTP/1.1 " + std::to_string(answer.status) + " " + answer.reason + "\r\n";
    text += "Content-Type: " + answer.contentType + "\r\n";
    if (answer.contentLength)
        text += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    text += "\r\n";
    text += answer.body;
    return text;
}

// The mutex guards every member but the journal pointer, which is atomic because ServeText reads
// it without the lock.
struct HttpServer::Impl {
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    HttpAnswer standing;
    std::deque<HttpAnswer> queued;
    std::map<std::string, HttpAnswer> routes;
    std::vector<HttpRequestRecord> requests;
    int connections = 0;
    std::atomic<RequestJournal*> journal{nullptr};

    // A route wins over the queue and leaves it untouched; its target must match exactly, query
    // included. Queued answers serve once each: with two waiting, the third unrouted request gets
    // the standing answer. The result is a copy, so later changes do not reach a reply under way.
    HttpAnswer NextAnswer(const std::string& target)
    {
        std::lock_guard<std::mutex> g(lock);
        if (const auto route = routes.find(target); route != routes.end())
            return route->second;
        if (queued.empty())
            return standing;
        HttpAnswer a = std::move(queued.front());
        queued.pop_front();
        return a;
    }
    void Record(HttpRequestRecord r)
    {
        std::lock_guard<std::mutex> g(lock);
        requests.push_back(std::move(r));
        changed.notify_all();
    }
};

HttpServer::HttpServer() : m_impl(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr needs the complete Impl to destroy it.
HttpServer::~HttpServer() = default;

void HttpServer::SetAnswer(HttpAnswer answer)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->standing = std::move(answer);
}

// New answers line up behind those still waiting instead of replacing them.
void HttpServer::QueueAnswers(std::vector<HttpAnswer> answers)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    for (HttpAnswer& a : answers)
        m_impl->queued.push_back(std::move(a));
}

void HttpServer::SetRoute(const std::string& target, HttpAnswer answer)
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->routes[target] = std::move(answer);
}

// The journal stays set. A connection already being served goes on, and may add its record after
// the reset.
void HttpServer::Reset()
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    m_impl->routes.clear();
    m_impl->standing = HttpAnswer{};
    m_impl->queued.clear();
    m_impl->requests.clear();
    m_impl->connections = 0;
}

// The pointer is not owned: the journal must outlive the connections that may still write to it.
// Null turns journalling off.
void HttpServer::SetJournal(RequestJournal* journal) { m_impl->journal = journal; }

std::vector<HttpRequestRecord> HttpServer::Requests() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return m_impl->requests;
}

int HttpServer::Connections() const
{
    std::lock_guard<std::mutex> g(m_impl->lock);
    return m_impl->connections;
}

bool HttpServer::WaitFor(CFunctionRef<bool(const std::vector<HttpRequestRecord>&)> predicate,
                         std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> g(m_impl->lock);
    // The predicate runs with the lock held, so it must not call this server's methods, which
    // would lock the same mutex again. It is tried before the first wait, so requests already
    // recorded count.
    return m_impl->changed.wait_for(g, timeout, [&] { return predicate(m_impl->requests); });
}

bool HttpServer::ServesText(const std::vector<uint8_t>& first) const
{
    // Fewer bytes than a method and its space simply compare unequal, so a short first piece is
    // not taken for HTTP.
    const std::string_view text(reinterpret_cast<const char*>(first.data()), first.size());
    return text.substr(0, 4) == "GET " || text.substr(0, 5) == "POST ";
}

void HttpServer::ServeText(std::vector<uint8_t> first, TcpReplyChannel& channel)
{
    {
        std::lock_guard<std::mutex> g(m_impl->lock);
        // Counted before anything is parsed, so a client that never finishes its request still
        // shows up.
        ++m_impl->connections;
        m_impl->changed.notify_all();
    }
    const int fd = channel.Descriptor();
    std::string raw(first.begin(), first.end());
    // Read the head, then the body it announces.
    size_t headEnd = std::string::npos;
    size_t bodyLength = 0;
    bool complete = false;
    char piece[4096];
    while (!channel.Stopping() && raw.size() <= kHttpMaxRequest) {
        // What has already arrived is examined before the socket is waited on, so a request wholly
        // contained in first is answered without another read.
        if (headEnd == std::string::npos) {
            headEnd = raw.find(kHttpBlank);
            if (headEnd != std::string::npos) {
                bodyLength = RequestBodyLength(std::string_view(raw).substr(0, headEnd));
                // Stopping here also keeps npos out of the sum below, where it would wrap round
                // and make the request look complete.
                if (bodyLength == std::string::npos)
                    break;
            }
        }
        // A head of 100 bytes announcing a body of 12 is complete at 116 bytes, the blank line's 4
        // included.
        if (headEnd != std::string::npos && raw.size() >= headEnd + kHttpBlank.size() + bodyLength) {
            complete = true;
            break;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kHttpIdleMs) <= 0)
            break;
        const ssize_t got = ::recv(fd, piece, sizeof(piece), 0);
        if (got <= 0)
            break;
        raw.append(piece, static_cast<size_t>(got));
    }
    HttpRequestRecord record = ParseRequest(raw, headEnd == std::string::npos ? raw.size() : headEnd);
    record.complete = complete;
    if (complete)
        record.body = raw.substr(headEnd + kHttpBlank.size(), bodyLength);
    // Copied because the record is moved away before the answer is looked up.
    const std::string target = record.target;
    // The pointer is loaded once, so the journal tested is the one written to even if SetJournal
    // runs meanwhile. Writing before Record means the journal call has returned by the time a
    // waiter sees the request.
    if (RequestJournal* journal = m_impl->journal.load(); journal && complete && target.rfind("/2/74?", 0) == 0) {
        const std::string_view query = std::string_view(target).substr(6);
        const std::string command = MemberText(query, "Command");
        journal->Write(JournalLine("http-command")
                           .Number("command", std::strtoll(command.c_str(), nullptr, 10))
                           .Text("device", MemberText(query, "DevIDNO"))
                           .Text("body", record.body));
    }
    m_impl->Record(std::move(record));
    if (!complete)
        return;

    const HttpAnswer answer = m_impl->NextAnswer(target);
    // The delay comes first, so it also holds back a close without an answer. No lock is held, and
    // other connections carry on.
    if (answer.delay.count() > 0)
        std::this_thread::sleep_for(answer.delay);
    if (answer.closeAtOnce)
        return;
    if (!answer.silent) {
        std::string text = HttpAnswerText(answer);
        // A limit at or beyond the text's length cuts nothing, but the connection is still given
        // up after sending.
        if (answer.closeAfterBytes > 0 && answer.closeAfterBytes < text.size())
            text.resize(answer.closeAfterBytes);
        size_t sent = 0;
        while (sent < text.size()) {
            // With splitBytes at 10, a text of 25 bytes goes out as 10, 10 and 5, with a pause
            // between pieces and none after the last.
            const size_t n = answer.splitBytes > 0 ? std::min(answer.splitBytes, text.size() - sent) : text.size() - sent;
            if (!SendAll(fd, text.data() + sent, n, 10000))
                return;
            sent += n;
            if (sent < text.size())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (answer.closeAfterBytes > 0)
            return;
    }
    // Keep the connection until the client closes it (or the server stops).
    while (!channel.Stopping()) {
        pollfd p{fd, POLLIN, 0};
        // The short timeout lets the loop notice a stop within about 100 ms. Bytes read here are
        // dropped, so a second request on the same connection is neither recorded nor answered.
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0)
            return;
        if (ready == 0)
            continue;
        if (::recv(fd, piece, sizeof(piece), 0) <= 0)
            return;
    }
}

} // namespace sim
