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

void HttpGetGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string HttpHostWithoutBrackets(std::string host)
{
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return host;
}

// The parsed address when it is http(s) with a host, else null.
CurlUrl HttpParseUrl(const std::string& text)
{
    CurlUrl url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return nullptr;
    const std::string scheme = HttpLowerAscii(HttpUrlPart(url.get(), CURLUPART_SCHEME));
    if ((scheme != "http" && scheme != "https") || HttpUrlPart(url.get(), CURLUPART_HOST).empty())
        return nullptr;
    return url;
}

struct HttpBodySink {
    std::string* body;
    size_t limit;
    bool overflow = false;
};

size_t HttpAppendBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<HttpBodySink*>(user);
    const size_t bytes = size * count;
    if (bytes > sink->limit - std::min(sink->limit, sink->body->size())) {
        sink->overflow = true;
        return 0; // stops the transfer
    }
    sink->body->append(data, bytes);
    return bytes;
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
    body.clear();
    if (status)
        *status = 0;
    HttpGetGlobalInit();
    const CurlUrl parsed = HttpParseUrl(url);
    if (!parsed)
        return kHttpGetBadUrl;
    const std::string host = HttpLowerAscii(HttpHostWithoutBrackets(HttpUrlPart(parsed.get(), CURLUPART_HOST)));
    if (allowedHost.empty() || host != HttpLowerAscii(HttpHostWithoutBrackets(allowedHost)))
        return kHttpGetWrongHost;

    const CurlEasy easy(curl_easy_init());
    if (!easy)
        return kHttpGetFailed;
    CURL* h = easy.get();
    HttpBodySink sink{&body, limits.maxBytes};
    // The handle fetches the address exactly as it was checked above.
    curl_easy_setopt(h, CURLOPT_CURLU, parsed.get());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &HttpAppendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    const CURLcode code = curl_easy_perform(h);
    long httpStatus = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &httpStatus);
    if (status)
        *status = httpStatus;
    if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
        body.clear();
        return kHttpGetTooLarge;
    }
    if (code != CURLE_OK) {
        body.clear();
        return kHttpGetFailed;
    }
    if (httpStatus != 200) {
        body.clear();
        return kHttpGetStatus;
    }
    return kHttpGetOk;
}

} // namespace deskbase
