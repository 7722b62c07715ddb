// Bounded HTTP GET through libcurl.
#include "libdeskbase/settings/http_get.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

namespace deskbase {

namespace {

struct CurlEasyFree {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct CurlUrlFree {
    void operator()(CURLU* h) const { curl_url_cleanup(h); }
};
struct CurlTextFree {
    void operator()(char* p) const { curl_free(p); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyFree>;
using CurlUrl = std::unique_ptr<CURLU, CurlUrlFree>;
using CurlText = std::unique_ptr<char, CurlTextFree>;

// libcurl's global setup has to be done once per process before transfers start. call_once also
// makes a second thread wait until the first has finished the setup, where a plain flag would let
// it run ahead.
void HttpGetGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl hands the part over as a string it allocated; CurlText gives it back through curl_free
// after the copy is made. An absent part comes out as an empty string, so callers test with
// empty().
std::string HttpUrlPart(CURLU* url, CURLUPart part)
{
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || !raw)
        return {};
    const CurlText text(raw);
    return text.get();
}

std::string HttpLowerAscii(std::string text)
{
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char holding a byte above 0x7F may have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Lets an IPv6 host match whether or not it is written with brackets: "[::1]" has 5 characters,
// and substr(1, 3) leaves "::1".
std::string HttpHostWithoutBrackets(std::string host)
{
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return host;
}

// The parsed address when it is http(s) with a host, else null.
CurlUrl HttpParseUrl(const std::string& text)
{
    // With flags 0 libcurl guesses no scheme, so "example.com/x" is refused here instead of being
    // read as http. The early returns free the handle through CurlUrl.
    CurlUrl url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return nullptr;
    const std::string scheme = HttpLowerAscii(HttpUrlPart(url.get(), CURLUPART_SCHEME));
    if ((scheme != "http" && scheme != "https") || HttpUrlPart(url.get(), CURLUPART_HOST).empty())
        return nullptr;
    return url;
}

// State shared by the libcurl callbacks and HttpGetBounded. It only borrows the body, handle and
// observer, which must outlive the transfer. The two flags record why a callback broke off, since
// libcurl itself reports just a failed transfer.
struct HttpBodySink {
    std::string* body;
    size_t limit;
    CURL* handle;
    const HttpGetObserver* observer;
    bool overflow = false;
    bool stopped = false;
};

// The answer latches: once stopped is set, the observer is not asked again and later calls keep
// saying stop. An empty stopRequested counts as no.
bool HttpStopAsked(HttpBodySink& sink)
{
    if (!sink.stopped && sink.observer->stopRequested && sink.observer->stopRequested())
        sink.stopped = true;
    return sink.stopped;
}

// Header lines: the empty line after the final head tells the observer.
size_t HttpHeaderLine(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<HttpBodySink*>(user);
    const size_t bytes = size * count;
    // libcurl passes one whole header line per call, so a line made of nothing but its line end
    // marks the end of a head.
    const bool endOfHead = (bytes == 2 && data[0] == '\r' && data[1] == '\n') || (bytes == 1 && data[0] == '\n');
    if (!endOfHead)
        return bytes;
    long status = 0;
    curl_easy_getinfo(sink->handle, CURLINFO_RESPONSE_CODE, &status);
    // Integer division groups the codes: 100 and 103 give 1 and are skipped, 200 gives 2 and goes
    // on to the observer.
    if (status / 100 == 1)
        return bytes; // an interim answer; the final head follows
    curl_off_t length = -1;
    if (curl_easy_getinfo(sink->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        length = -1;
    // Returning 0 for a line that has bytes makes libcurl abort. The flag set beforehand turns
    // that abort into kHttpGetStopped instead of kHttpGetFailed.
    if (sink->observer->onHead && !sink->observer->onHead(status, static_cast<long long>(length))) {
        sink->stopped = true;
        return 0; // stops the transfer
    }
    return bytes;
}

size_t HttpAppendBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<HttpBodySink*>(user);
    const size_t bytes = size * count;
    if (HttpStopAsked(*sink))
        return 0;
    // Compares with the room left instead of adding sizes, so nothing can wrap around. With a
    // limit of 10 and 8 bytes held the room is 2: a block of 2 is taken, a block of 3 is refused
    // whole.
    if (bytes > sink->limit - std::min(sink->limit, sink->body->size())) {
        sink->overflow = true;
        return 0; // stops the transfer
    }
    sink->body->append(data, bytes);
    if (sink->observer->onBody && !sink->observer->onBody(sink->body->size())) {
        sink->stopped = true;
        return 0;
    }
    return bytes;
}

// Called while the transfer runs, also when nothing arrives.
int HttpProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero result makes libcurl abort the transfer; HttpStopAsked has set the stopped flag by
    // then.
    return HttpStopAsked(*static_cast<HttpBodySink*>(user)) ? 1 : 0;
}

} // namespace

std::string HttpUrlHost(const std::string& url)
{
    const CurlUrl parsed = HttpParseUrl(url);
    return parsed ? HttpLowerAscii(HttpHostWithoutBrackets(HttpUrlPart(parsed.get(), CURLUPART_HOST))) : std::string();
}

int HttpGetBounded(const std::string& url, const std::string& allowedHost, const HttpGetLimits& limits,
                   std::string& body, long* status)
{
    // The temporary observer lives until this call returns, so the pointer kept in the sink stays
    // valid for the whole transfer.
    return HttpGetBounded(url, allowedHost, limits, body, status, HttpGetObserver{});
}

int HttpGetBounded(const std::string& url, const std::string& allowedHost, const HttpGetLimits& limits,
                   std::string& body, long* status, const HttpGetObserver& observer)
{
    // Reset before any check, so the early returns leave an empty body and status 0. The url must
    // therefore not be the same string object as body.
    body.clear();
    if (status)
        *status = 0;
    HttpGetGlobalInit();
    const CurlUrl parsed = HttpParseUrl(url);
    if (!parsed)
        return kHttpGetBadUrl;
    const std::string host = HttpLowerAscii(HttpHostWithoutBrackets(HttpUrlPart(parsed.get(), CURLUPART_HOST)));
    // An empty allowedHost matches nothing. Only hosts are compared, so allowedHost has to be
    // given without a port.
    if (allowedHost.empty() || host != HttpLowerAscii(HttpHostWithoutBrackets(allowedHost)))
        return kHttpGetWrongHost;

    // Declared after parsed and so destroyed before it: the easy handle uses the CURLU object and
    // must not outlive it.
    const CurlEasy easy(curl_easy_init());
    if (!easy)
        return kHttpGetFailed;
    CURL* h = easy.get();
    HttpBodySink sink{&body, limits.maxBytes, h, &observer};
    // The handle fetches the address exactly as it was checked above.
    curl_easy_setopt(h, CURLOPT_CURLU, parsed.get());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect would lead away from the host checked above. It is left unfollowed, so a 302 ends
    // as kHttpGetStatus.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which matters in a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // Refuses early when the announced length is over the limit. A body without an announced
    // length is held to it by HttpAppendBody.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &HttpAppendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &HttpHeaderLine);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink);
    // libcurl leaves progress calls off by default, so NOPROGRESS has to be cleared for
    // HttpProgress to run at all.
    if (observer.stopRequested) {
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &HttpProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &sink);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }
    const CURLcode code = curl_easy_perform(h);
    long httpStatus = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &httpStatus);
    if (status)
        *status = httpStatus;
    // The flags are looked at before code, because a callback that breaks off also makes
    // curl_easy_perform fail and would otherwise be reported as kHttpGetFailed.
    if (sink.stopped) {
        body.clear();
        return kHttpGetStopped;
    }
    if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        body.clear();
        return kHttpGetTooLarge;
    }
    if (code != CURLE_OK) {
        body.clear();
        return kHttpGetFailed;
    }
    // The transfer itself worked, but the text of an error page must not pass for the file. The
    // caller still finds the number in *status.
    if (httpStatus != 200) {
        body.clear();
        return kHttpGetStatus;
    }
    return kHttpGetOk;
}

} // namespace deskbase
