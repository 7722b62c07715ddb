#pragma once
// The HTTP side of the directory port: answers the plain HTTP/1.1 command
// requests (GET or POST /2/74?query) that arrive on the directory's TCP
// socket. Each request is recorded; the answer comes from the scripts queued
// for the next requests, else the standing answer (200 OK with a small body).
// Scripts cover other statuses, a missing Content-Length, silence, closing
// mid-reply, split pieces and raw bytes (too long, no "HTTP/", lying
// lengths). Thread-safe; every control takes effect for the next request.
#include "base/function_ref.h"
#include "tools/platform-sim/directory_service.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {

struct HttpAnswer {
    int status = 200;
    std::string reason = "OK";
    std::string body = "{\"result\":0}";
    std::string contentType = "text/html;charset=utf-8";
    bool contentLength = true;          // false: no Content-Length header
    std::string raw;                    // non-empty: sent as it stands instead
    bool silent = false;                // answer nothing, keep the connection
    bool closeAtOnce = false;           // close without answering
    size_t closeAfterBytes = 0;         // > 0: close after this many bytes of the answer
    size_t splitBytes = 0;              // > 0: send in pieces of this size
    std::chrono::milliseconds delay{0};
};

struct HttpRequestRecord {
    std::string method;                 // "GET" / "POST"
    std::string target;                 // "/2/74?..."
    std::string requestLine;            // first line without CR LF
    std::vector<std::string> headers;   // header lines without CR LF
    std::string body;
    std::string raw;                    // everything received
    bool complete = false;              // head and announced body arrived
};

class RequestJournal;

class HttpServer : public DirectoryService {
public:
    HttpServer();
    ~HttpServer() override;
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    void SetAnswer(HttpAnswer answer);
    void QueueAnswers(std::vector<HttpAnswer> answers);
    // Requests for this target (a file such as the platform logo) get this
    // answer, ahead of the scripts.
    void SetRoute(const std::string& target, HttpAnswer answer);
    void Reset();   // scripts, standing answer and records
    // Every whole command request goes into the record as "http-command":
    // its "Command" and "DevIDNO" and the body (the session stays out).
    void SetJournal(RequestJournal* journal);

    std::vector<HttpRequestRecord> Requests() const;
    // Connections accepted (a request need not have arrived whole).
    int Connections() const;
    bool WaitFor(CFunctionRef<bool(const std::vector<HttpRequestRecord>&)> predicate,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

    bool ServesText(const std::vector<uint8_t>& first) const override;
    void ServeText(std::vector<uint8_t> first, TcpReplyChannel& channel) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The reply text of an answer (status line, headers, body).
std::string HttpAnswerText(const HttpAnswer& answer);

} // namespace sim
