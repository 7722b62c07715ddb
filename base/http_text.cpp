/*
 * Writes HTTP requests into a caller's buffer and reads replies from text already received; it
 * does no socket work itself. A request is a GET or a POST depending on whether there is a body,
 * with a Date line placed among its headers. For replies, one function tells whether the text is
 * whole and another takes out status and body. Both rely on the same Content-Length reader, so
 * they agree on where a body ends.
 */
#include "base/http_text.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::string_view kContentLength = "Content-Length:";
constexpr std::string_view kBlankLine = "\r\n\r\n";
constexpr std::string_view kHttp = "HTTP/";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Start of the first line that begins with "HTTP/", or npos.
size_t FindStatusLine(std::string_view text)
{
    // "HTTP/" in the middle of a line is passed over, and the search goes on one character later.
    for (size_t pos = text.find(kHttp); pos != std::string_view::npos; pos = text.find(kHttp, pos + 1))
        if (pos == 0 || text[pos - 1] == '\n')
            return pos;
    return std::string_view::npos;
}

// "HTTP/<version> <code>...": true when code is exactly 200.
bool StatusIs200(std::string_view line)
{
    // Skips the prefix unchecked, so the line must come from FindStatusLine.
    size_t pos = kHttp.size();
    while (pos < line.size() && !IsBlank(line[pos]) && line[pos] != '\r' && line[pos] != '\n')
        ++pos;
    const size_t version = pos;
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    // If pos has not moved past version, no blank followed the version and there is no code to
    // read.
    if (pos == version || line.substr(pos, 3) != "200")
        return false;
    pos += 3;
    // The code must end here, so "2000" is not taken for 200.
    return pos == line.size() || IsBlank(line[pos]) || line[pos] == '\r' || line[pos] == '\n';
}

} // namespace

std::string HttpDateHeader(time_t when)
{
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm utc{};
    // A time whose year cannot be represented gives an empty string, and the request then simply
    // has no Date line.
    if (!gmtime_r(&when, &utc))
        return {};
    char line[64];
    // The names come from fixed tables, so the locale cannot change them. Time 0 gives "Date: Thu,
    // 01 Jan 1970 00:00:00 GMT".
    snprintf(line, sizeof(line), "Date: %s, %s %02d %04d %02d:%02d:%02d GMT\r\n", kDays[utc.tm_wday % 7],
             kMonths[utc.tm_mon % 12], utc.tm_mday, utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return line;
}

std::string HttpDateHeader() { return HttpDateHeader(time(nullptr)); }

// Returns the number of characters written without the closing zero, or 0 when refused. dateLine
// must be empty or end with "\r\n", because the next header follows it directly.
int HttpBuildRequest(char* buffer, int size, int number1, int number2, const char* query, const char* body,
                     std::string_view dateLine)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    if (!query)
        query = "";
    // A line break in the query would add header lines of the caller's choosing.
    if (std::strpbrk(query, "\r\n"))
        return 0;
    // A string_view need not end in a zero, which %s requires.
    const std::string date(dateLine);
    int length;
    // A null and an empty body both choose the GET form, which carries no Content-Length.
    if (body && *body) {
        length = snprintf(buffer, static_cast<size_t>(size),
                          "POST /%d/%d?%s HTTP/1.1 \r\n%sContent-Length: %ld\r\n"
                          "Content-Type: text/html;charset=utf-8\r\nConnection:Keep-Alive\r\n"
                          "Version: Quinla6.14.0.1 20130731\r\n\r\n%s",
                          number1, number2, query, date.c_str(), static_cast<long>(std::strlen(body)), body);
    } else {
        length = snprintf(buffer, static_cast<size_t>(size),
                          "GET /%d/%d?%s HTTP/1.1 \r\n%sConnection:Keep-Alive\r\n"
                          "Version: Quinla6.14.0.1 20130731\r\n\r\n",
                          number1, number2, query, date.c_str());
    }
    if (length < 0) {
        buffer[0] = '\0';
        return 0;
    }
    // snprintf returns the length the full text needs. For a 250-character request and size 100,
    // the buffer holds 99 characters and 99 is returned.
    return length < size ? length : size - 1;
}

int HttpBuildRequest(char* buffer, int size, int number1, int number2, const char* query, const char* body)
{
    return HttpBuildRequest(buffer, size, number1, number2, query, body, HttpDateHeader());
}

bool HttpHasContentLength(std::string_view text) { return text.find(kContentLength) != std::string_view::npos; }

// Returns 0 for a missing header, an unfinished line, a value that is no number or one above
// INT_MAX, as well as for a real 0. HttpHasContentLength tells the missing header apart.
int HttpContentLength(std::string_view text)
{
    const size_t header = text.find(kContentLength);
    if (header == std::string_view::npos)
        return 0;
    const size_t start = header + kContentLength.size();
    // Until the line end is there, more digits may still follow, so the value is not used.
    const size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos)
        return 0;
    std::string_view value = text.substr(start, end - start);
    while (!value.empty() && IsBlank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && IsBlank(value.back()))
        value.remove_suffix(1);
    long long number = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
        // Checked at each digit, so number stays far within long long.
        if (number > INT_MAX)
            return 0;
    }
    return static_cast<int>(number);
}

int HttpIsComplete(std::string_view text)
{
    const size_t blank = text.find(kBlankLine);
    if (blank == std::string_view::npos)
        return 0;
    // Without a length header the reply counts as whole at its blank line.
    if (!HttpHasContentLength(text))
        return 1;
    const size_t bodyStart = blank + kBlankLine.size();
    // With the body starting at 40 and a length of 5, the text is complete from 45 bytes on.
    return text.size() - bodyStart >= static_cast<size_t>(HttpContentLength(text)) ? 1 : 0;
}

// Returns 0 and leaves status and body alone when the text holds no "HTTP/". A return of 1 means
// status was set, not that a body was found.
int HttpParseReply(std::string_view text, int& status, std::string& body)
{
    const size_t http = text.find(kHttp);
    if (http == std::string_view::npos)
        return 0;

    // Stands for every outcome but 200, so a 404 reply is also reported as 400.
    status = 400;
    const size_t statusLine = FindStatusLine(text);
    if (statusLine != std::string_view::npos) {
        const size_t lineEnd = text.find('\n', statusLine);
        if (StatusIs200(text.substr(statusLine, lineEnd == std::string_view::npos ? lineEnd : lineEnd - statusLine)))
            status = 200;
    }

    const int length = HttpContentLength(text);
    const size_t blank = text.find(kBlankLine, http);
    if (length > 0 && blank != std::string_view::npos) {
        const size_t bodyStart = blank + kBlankLine.size();
        // A body that is still short leaves the caller's string as it was; bytes beyond the length
        // are left out.
        if (text.size() - bodyStart >= static_cast<size_t>(length))
            body.assign(text.substr(bodyStart, static_cast<size_t>(length)));
    }
    return 1;
}
