// HTTP GET over a connected socket: the peer's answer is written whole into
// the other end of a socket pair before the call (then that end stops
// sending), so every read of the call sees real socket pieces.
#include "base/http_socket_get.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace http_socket_get_test {

namespace {

// Owns both ends of a connected socket pair: index 0 goes to the code under test, index 1 plays
// the peer. The destructor closes both, so a copy would close the same descriptors twice.
class Pair {
public:
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    Pair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, m_fd), 0); }
    ~Pair()
    {
        ::close(m_fd[0]);
        ::close(m_fd[1]);
    }
    int Client() const { return m_fd[0]; }
    // The peer answers these bytes, then sends nothing more (closed: true).
    void Answer(const std::string& bytes, bool closed = true)
    {
        size_t sent = 0;
        // A send may take only part of the bytes. Nobody reads meanwhile, so the whole answer has
        // to fit the socket's buffers or this call would block for good.
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd[1], bytes.data() + sent, bytes.size() - sent, 0);
            ASSERT_GT(n, 0);
            sent += static_cast<size_t>(n);
        }
        // Only the sending direction is shut: the client sees the end of the data, yet its request
        // can still be read from this end.
        if (closed)
            ::shutdown(m_fd[1], SHUT_WR);
    }
    std::string Request() const
    {
        std::string text;
        char piece[4096];
        ssize_t n;
        // The client end stays open, so no end of data would come; MSG_DONTWAIT makes the loop
        // stop once nothing is waiting.
        while ((n = ::recv(m_fd[1], piece, sizeof piece, MSG_DONTWAIT)) > 0)
            text.append(piece, static_cast<size_t>(n));
        return text;
    }

private:
    int m_fd[2] = {-1, -1};
};

struct Result {
    bool ok;
    std::string head, body;
};

Result Get(const std::string& answer, bool closed = true)
{
    Pair pair;
    pair.Answer(answer, closed);
    Result r;
    r.ok = HttpGet(pair.Client(), "/talk/dev?id=7", "10.1.2.3:8080", r.head, r.body);
    return r;
}

// A head whose blank line starts at byte `at`.
std::string HeadEndingAt(size_t at, const std::string& lines)
{
    std::string head = "HTTP/1.1 200 OK\r\n" + lines + "X-Pad: ";
    // Two bytes are left for the line end before the blank line. With at 250 and a Content-Length
    // of 11 the text so far is 44 bytes, so 204 are padded. A smaller at than head.size() + 2
    // would wrap the unsigned count.
    head.append(at - head.size() - 2, 'p');
    return head + "\r\n\r\n";
}

TEST(HttpSocketGet, SendsTheRequestAndReadsALengthFramedAnswer)
{
    Pair pair;
    pair.Answer("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
    std::string head, body;
    ASSERT_TRUE(HttpGet(pair.Client(), "/talk/dev?id=7", "10.1.2.3:8080", head, body));
    EXPECT_EQ(pair.Request(), "GET /talk/dev?id=7 HTTP/1.1\r\nHost: 10.1.2.3:8080\r\nConnection: keep-alive\r\n\r\n");
    EXPECT_EQ(head, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n");
    EXPECT_EQ(body, "hello");
}

// Heads longer than one read, with the blank line split between two reads
// of 256 bytes: the earlier reads are part of the head.
TEST(HttpSocketGet, HeadGatheredAcrossReadsAlsoWithTheBlankLineSplit)
{
    // The four bytes that end the head start at at - 2. For 254 they close the first read exactly,
    // for 255 they split three and one, for 256 two and two; 1022 closes the fourth read.
    for (size_t at : {250u, 254u, 255u, 256u, 600u, 1022u}) {
        SCOPED_TRACE(at);
        const std::string head = HeadEndingAt(at, "Content-Length: 11\r\n");
        const Result r = Get(head + "hello world");
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.head, head);
        EXPECT_EQ(r.body, "hello world");
    }
}

TEST(HttpSocketGet, ChunkedBodiesAreDecodedOnceTheyEndWithABlankLine)
{
    const std::string head = HeadEndingAt(300, "Transfer-Encoding: chunked\r\n");
    // Sizes are hexadecimal, so 1F4 is 500, and whatever follows the semicolon in a size line is
    // not part of the size.
    std::string chunks = "5\r\nhello\r\n6;ext=1\r\n world\r\n";
    chunks += "1F4\r\n" + std::string(500, 'z') + "\r\n0\r\n\r\n";
    const Result r = Get(head + chunks);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.body, "hello world" + std::string(500, 'z'));
}

TEST(HttpSocketGet, FailuresEmptyBothParts)
{
    struct Case {
        const char* name;
        std::string answer;
    };
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // The oversized bodies are sent complete, so they fail for their size and not for missing
    // bytes. In the chunk past the data, hexadecimal 10 asks for 16 bytes where only 10 remain.
    // Several cases deliver a whole head first, and it must be emptied too.
    const std::vector<Case> cases = {
        {"no framing header, peer closes", "HTTP/1.1 200 OK\r\n\r\nsome bytes"},
        {"closed before the blank line", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n"},
        {"body cut", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(50, 'b')},
        {"chunk past the data", chunked + "10\r\nabc\r\n0\r\n\r\n"},
        {"chunk without its line end", chunked + "3\r\nabcX\r\n0\r\n\r\n"},
        {"size line without digits", chunked + "zz\r\nabc\r\n\r\n"},
        {"chunked body never ending", chunked + "3\r\nabc\r\n"},
        {"length not a number", "HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\nx"},
        {"length of 65536", "HTTP/1.1 200 OK\r\nContent-Length: 65536\r\n\r\n" + std::string(65536, 'c')},
        {"huge length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\nx"},
        {"head of 65536 bytes", "HTTP/1.1 200 OK\r\nX: " + std::string(65536, 'h') + "\r\n\r\n"},
        {"chunked body of 65536 bytes", chunked + "FFFF\r\n" + std::string(65535, 'd') + "\r\n0\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = Get(c.answer);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.head.empty());
        EXPECT_TRUE(r.body.empty());
    }
}

TEST(HttpSocketGet, LargestBodyThatFits)
{
    // The body has 65495 bytes and the head 42, which makes 65537 together, so the two are not
    // held to a joint limit of 65536.
    const std::string body(65535 - 40, 'k');
    const Result r = Get("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.body, body);
}

TEST(HttpSocketGet, LineBreaksInPathOrHostAreRefusedUnsent)
{
    Pair pair;
    // A valid answer is already waiting, so a call that did send its request would succeed and be
    // noticed.
    pair.Answer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    std::string head, body;
    EXPECT_FALSE(HttpGet(pair.Client(), "/a\r\nX-Evil: 1", "h", head, body));
    EXPECT_FALSE(HttpGet(pair.Client(), "/a", "h\nX: 1", head, body));
    EXPECT_FALSE(HttpGet(pair.Client(), std::string(3000, 'p').c_str(), "h", head, body));
    EXPECT_EQ(pair.Request(), "");
}

} // namespace

} // namespace http_socket_get_test
