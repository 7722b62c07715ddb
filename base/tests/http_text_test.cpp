/*
 * Checks the helpers that read and build HTTP messages as plain text, with no socket involved. The
 * reading side is tested with tables of replies: first the Content-Length value, then whether a
 * reply is complete, then its status and body. The building side compares whole requests with
 * expected texts, which a fixed date line makes possible. Requests that carry the current time are
 * checked for the shape of their date only, through IsDateLine.
 */
#include "base/http_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

constexpr std::string_view kDate = "Date: Wed, Jul 31 2013 08:05:09 GMT\r\n";

// "Date: Www, Mmm 99 9999 99:99:99 GMT\r\n" with English names.
bool IsDateLine(const std::string& line)
{
    static const std::set<std::string> days = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const std::set<std::string> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // In the pattern 9 stands for a digit and an underscore for any character; everything else
    // must match exactly. The names are checked afterwards against the two sets.
    const std::string pattern = "Date: ___, ___ 99 9999 99:99:99 GMT\r\n";
    if (line.size() != pattern.size())
        return false;
    for (size_t i = 0; i < line.size(); ++i) {
        // The cast is needed because isdigit is undefined for negative values, which a plain char
        // can hold.
        if (pattern[i] == '9' ? !isdigit(static_cast<unsigned char>(line[i]))
                              : pattern[i] != '_' && line[i] != pattern[i])
            return false;
    }
    return days.count(line.substr(6, 3)) && months.count(line.substr(11, 3));
}

} // namespace

TEST(HttpTextTest, ContentLengthValues)
{
    // Blanks and tabs around the number are skipped, but any other stray character, a missing CR
    // LF or a value beyond the int range gives 0. The largest int, 2147483647, is still read.
    const std::pair<std::string, int> cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 12 \r\n\r\n", 12},
        {"Content-Length:   12   \r\n", 12},
        {"Content-Length:\t7\r\n", 7},
        {"Content-Length:5\r\n", 5},
        {"Content-Length: 1a\r\n", 0},
        {"Content-Length: -3\r\n", 0},
        {"Content-Length: 1 2\r\n", 0},
        {"Content-Length: \r\n", 0},
        {"Content-Length: 12", 0},          // no CR LF after it
        {"Content-Length: 12\n", 0},
        {"HTTP/1.1 200 OK\r\n\r\n", 0},     // no header
        {"Content-Length: 99999999999\r\n", 0},
        {"Content-Length: 2147483647\r\n", 2147483647},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HttpContentLength(text), value);
        // A value of 0 can mean a bad number or no header at all; this second function tells them
        // apart, as it looks for the name only, in this exact case.
        EXPECT_EQ(HttpHasContentLength(text), text.find("Content-Length:") != std::string::npos);
    }
    EXPECT_FALSE(HttpHasContentLength("content-length: 3\r\n"));
}

TEST(HttpTextTest, Completeness)
{
    const std::pair<std::string_view, int> cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabc", 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabcde", 1},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabcdef", 1},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", 0}, // no blank line yet
        {"HTTP/1.1 200 OK\r\nServer: x\r\n\r\n", 1},     // no Content-Length
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 1},
        {"", 0},
    };
    for (const auto& [text, complete] : cases) {
        SCOPED_TRACE(std::string(text));
        EXPECT_EQ(HttpIsComplete(text), complete);
    }
    // Only the given length counts, not what lies beyond it.
    const std::string_view buffer = cases[1].first;
    // The cut view ends after "abc" while "de" still lies behind it in memory, so a search that
    // ran past the view's length would call the reply complete.
    EXPECT_EQ(HttpIsComplete(buffer.substr(0, buffer.size() - 2)), 0);
}

TEST(HttpTextTest, ParseReply)
{
    struct Case {
        std::string text;
        int result;
        int status;
        std::string body; // "-" when not set
    };
    // A status other than 200 is reported as 400, and only the status line counts: "200 OK" in a
    // body or in the reason text does not help, nor does 2000. A status line may follow other
    // lines but must begin its own. Without one the result is 0 and both outputs stay untouched.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 1, 200, "hello"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello, and more", 1, 200, "hello"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", 1, 200, "-"}, // short body not taken
        {"HTTP/1.1 200 OK\r\n\r\nhello", 1, 200, "-"},                  // no Content-Length
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 1, 200, "-"},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 6\r\n\r\n200 OK", 1, 400, "200 OK"},
        {"HTTP/1.1 500 Oops 200 OK\r\n\r\n", 1, 400, "-"},
        {"HTTP/1.1 2000 OK\r\n\r\n", 1, 400, "-"},
        {"HTTP/1.0 200\r\n\r\n", 1, 200, "-"},
        {"junk\r\nHTTP/1.1 200 OK\r\n\r\n", 1, 200, "-"},
        {"xHTTP/1.1 200 OK\r\n\r\n", 1, 400, "-"}, // not a line start
        {"200 OK\r\nContent-Length: 2\r\n\r\nok", 0, -1, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Neither -1 nor "-" occurs in a reply of the table, so both show when an output was not
        // written.
        int status = -1;
        std::string body = "-";
        EXPECT_EQ(HttpParseReply(c.text, status, body), c.result);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(body, c.body);
    }
}

TEST(HttpTextTest, BuildsGetAndPostTexts)
{
    char buffer[512];
    int length = HttpBuildRequest(buffer, sizeof(buffer), 3, 17, "a=1&b=2", nullptr, kDate);
    const std::string get = "GET /3/17?a=1&b=2 HTTP/1.1 \r\n"
                            "Date: Wed, Jul 31 2013 08:05:09 GMT\r\n"
                            "Connection:Keep-Alive\r\n"
                            "Version: Quinla6.14.0.1 20130731\r\n\r\n";
    EXPECT_EQ(std::string(buffer), get);
    EXPECT_EQ(length, static_cast<int>(get.size()));

    EXPECT_EQ(HttpBuildRequest(buffer, sizeof(buffer), 3, 17, "a=1&b=2", "", kDate), static_cast<int>(get.size()));
    EXPECT_EQ(std::string(buffer), get) << "an empty body is sent as GET";

    // Content-Length counts bytes, not characters: the one Chinese character takes three bytes in
    // UTF-8, which makes 8 + 3 = 11.
    length = HttpBuildRequest(buffer, sizeof(buffer), 3, 17, "q", "{\"k\":\"\xe4\xb8\xad\"}", kDate);
    const std::string post = "POST /3/17?q HTTP/1.1 \r\n"
                             "Date: Wed, Jul 31 2013 08:05:09 GMT\r\n"
                             "Content-Length: 11\r\n"
                             "Content-Type: text/html;charset=utf-8\r\n"
                             "Connection:Keep-Alive\r\n"
                             "Version: Quinla6.14.0.1 20130731\r\n\r\n"
                             "{\"k\":\"\xe4\xb8\xad\"}";
    EXPECT_EQ(std::string(buffer), post);
    EXPECT_EQ(length, static_cast<int>(post.size()));

    // Cut at the buffer size, still terminated.
    char small[16];
    // The result is the number of characters stored, 15 and a terminator in 16 bytes, not the
    // length the full text would have had.
    EXPECT_EQ(HttpBuildRequest(small, sizeof(small), 3, 17, "q", nullptr, kDate), 15);
    EXPECT_EQ(std::string(small), "GET /3/17?q HTT");
}

TEST(HttpTextTest, QueryWithLineBreakIsRefused)
{
    // The old text shows that a refusal empties the buffer, so a caller who overlooks the 0 does
    // not send a previous request.
    char buffer[256] = "stale";
    for (const char* query : {"a=1\r\nX-Evil: 1", "a=1\nb", "a\r"}) {
        SCOPED_TRACE(query);
        EXPECT_EQ(HttpBuildRequest(buffer, sizeof(buffer), 1, 2, query, "body", kDate), 0);
        EXPECT_STREQ(buffer, "");
    }
}

TEST(HttpTextTest, DateHeaderShape)
{
    EXPECT_EQ(HttpDateHeader(0), "Date: Thu, Jan 01 1970 00:00:00 GMT\r\n");
    EXPECT_EQ(HttpDateHeader(1375257909), "Date: Wed, Jul 31 2013 08:05:09 GMT\r\n");
    EXPECT_TRUE(IsDateLine(HttpDateHeader())) << HttpDateHeader();
    // Tests the helper itself: the shape is right, but a weekday name in another language has to
    // fail.
    EXPECT_FALSE(IsDateLine("Date: Mit, Jul 31 2013 08:05:09 GMT\r\n"));

    char buffer[512];
    HttpBuildRequest(buffer, sizeof(buffer), 1, 2, "q", nullptr);
    const std::string request = buffer;
    const size_t lineEnd = request.find("\r\n");
    // The length runs from lineEnd, not from lineEnd + 2, so it takes in the closing CR LF. With
    // the first line end at 20 and the next at 57, 37 characters are taken from 22: 35 of text and
    // the two of the line end.
    const std::string dateLine = request.substr(lineEnd + 2, request.find("\r\n", lineEnd + 2) - lineEnd);
    EXPECT_TRUE(IsDateLine(dateLine)) << request;
}
