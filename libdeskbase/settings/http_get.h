#pragma once
// A bounded HTTP GET through libcurl, for the small files the client takes
// from the platform's web server. Only http and https, only to the host the
// caller allows (compared without regard to case), no redirects, a size
// limit on the body and time limits on the transfer.
#include "libdeskbase/deskbase_api.h"

#include <cstddef>
#include <functional>
#include <string>

namespace deskbase {

enum HttpGetResult : int {
    kHttpGetOk = 0,
    kHttpGetBadUrl = 1,     // not an http(s) address with a host
    kHttpGetWrongHost = 2,  // the address names another host than the one allowed
    kHttpGetFailed = 3,     // no connection, time-out, broken transfer
    kHttpGetStatus = 4,     // an answer other than 200
    kHttpGetTooLarge = 5,   // the body is larger than allowed
    kHttpGetStopped = 6,    // the observer stopped the transfer
};

struct HttpGetLimits {
    size_t maxBytes = 512 * 1024;
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
};

// GET url from allowedHost only; body gets the answer's body on success
// (and is emptied otherwise); *status, when given, the HTTP status seen (0
// when none came).
DESKBASE_API int HttpGetBounded(const std::string& url, const std::string& allowedHost, const HttpGetLimits& limits,
                                std::string& body, long* status = nullptr);

// Watches a transfer from the thread that runs it; any part may be empty.
struct HttpGetObserver {
    // The answer's head arrived: its status and announced body length (-1
    // when none was announced). False stops the transfer.
    std::function<bool(long status, long long contentLength)> onHead;
    // After each block of the body: the bytes received so far. False stops.
    std::function<bool(size_t received)> onBody;
    // Asked between blocks and, while nothing arrives, about once a second:
    // true stops the transfer.
    std::function<bool()> stopRequested;
};

// The same, watched: kHttpGetStopped when the observer stopped it.
DESKBASE_API int HttpGetBounded(const std::string& url, const std::string& allowedHost, const HttpGetLimits& limits,
                                std::string& body, long* status, const HttpGetObserver& observer);

// The host of an http(s) address as libcurl parses it, in lower case and
// without IPv6 brackets; empty for an address that is not one.
DESKBASE_API std::string HttpUrlHost(const std::string& url);

} // namespace deskbase
