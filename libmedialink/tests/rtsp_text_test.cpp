// The text side of the live-video RTSP client: response framing and header
// lookup, SDP, the URL path, request texts and the RTCP answer.
#include "libmedialink/rtsp/rtcp_answer.h"
#include "libmedialink/rtsp/rtsp_path.h"
#include "libmedialink/rtsp/rtsp_request.h"
#include "libmedialink/rtsp/rtsp_response.h"
#include "libmedialink/rtsp/sdp_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(RtspResponseText, FramingTable)
{
    using State = RtspResponse::State;
    // A row cannot name the length of its own text while it is being initialized, so this marker
    // is replaced by c.text.size() in the comparison below.
    constexpr size_t kWhole = SIZE_MAX; // the whole text
    const std::string ok = "RTSP/1.0 200 OK\r\nCSeq: 3\r\n\r\n";
    // Content-Length 10 matches the ten digits. The row that cuts off four characters leaves six
    // body bytes, and nothing may be consumed until the rest is there.
    const std::string described = "RTSP/1.0 200 OK\r\nCSeq: 2\r\nContent-Length: 10\r\n\r\n0123456789";
    // The status, cseq and body columns are compared for Complete rows alone; in the other rows
    // they are fillers and prove nothing.
    const struct {
        const char* name;
        std::string text;
        State state;
        size_t consumed;
        unsigned status;
        unsigned cseq;
        std::string body;
    } cases[] = {
        {"complete", ok + "RTSP", State::Complete, ok.size(), 200, 3, ""},
        {"header block not ended", "RTSP/1.0 200 OK\r\nCSeq: 3\r\n", State::Incomplete, 0, 0, 0, ""},
        {"body still arriving", described.substr(0, described.size() - 4), State::Incomplete, 0, 0, 0, ""},
        {"body complete", described + "$", State::Complete, described.size(), 200, 2, "0123456789"},
        {"no CSeq: skipped", "RTSP/1.0 200 OK\r\nServer: x\r\n\r\n", State::Skip, kWhole, 0, 0, ""},
        {"CSeq 0: skipped", "RTSP/1.0 200 OK\r\nCSeq: 0\r\n\r\n", State::Skip, kWhole, 200, 0, ""},
        {"CSeq beyond 32 bits: skipped", "RTSP/1.0 200 OK\r\nCSeq: 4294967296\r\n\r\n", State::Skip, kWhole, 200, 0, ""},
        {"not a status line: skipped", "HTTP/1.0 200 OK\r\nCSeq: 3\r\n\r\n", State::Skip, kWhole, 0, 0, ""},
        {"header names in any case, tabs after the colon", "RTSP/1.0 200 OK\r\ncseq:\t 7\r\nCONTENT-LENGTH: 2\r\n\r\nab",
         State::Complete, kWhole, 200, 7, "ab"},
        {"error status read", "RTSP/1.0 454 Session Not Found\r\nCSeq: 5\r\n\r\n", State::Complete, kWhole, 454, 5, ""},
        {"Content-Length unreadable counts as none", "RTSP/1.0 200 OK\r\nCSeq: 1\r\nContent-Length: x\r\n\r\n",
         State::Complete, kWhole, 200, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RtspResponse r = ParseRtspResponse(c.text);
        EXPECT_EQ(r.state, c.state);
        // Incomplete rows consume 0, so the caller keeps its bytes and waits, while Skip rows
        // consume the whole text, so a reader moves past a response it cannot match. Text after a
        // complete response, such as the "RTSP" in the first row, is left for the next call.
        EXPECT_EQ(r.consumed, c.consumed == kWhole ? c.text.size() : c.consumed);
        if (c.state == State::Complete) {
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.cseq, c.cseq);
            EXPECT_EQ(std::string(r.body), c.body);
        }
    }
}

TEST(RtspResponseText, HeaderLookupStaysInItsLine)
{
    // The block mixes a bare CR, a bare LF and CRLF on purpose: each of them has to end a value.
    const std::string block = "RTSP/1.0 200 OK\rCSeq: 4\nSession:  abc;timeout=60\r\nX: 1\r\n\r\n";
    EXPECT_EQ(FindRtspHeader(block, "CSeq:").value_or("?"), "4");
    // The name matches in another case, and both blanks after the colon are dropped from the
    // value.
    EXPECT_EQ(FindRtspHeader(block, "session:").value_or("?"), "abc;timeout=60");
    EXPECT_FALSE(FindRtspHeader(block, "Range:").has_value());
    // A header that is there but empty gives an empty string, while a missing one gives no value;
    // the "?" fallback keeps the two apart.
    EXPECT_EQ(FindRtspHeader("Session: ", "Session:").value_or("?"), "") << "an empty value at the very end";
    const std::string longValue(400, 's');
    EXPECT_EQ(FindRtspHeader("Session: " + longValue + "\r\nCSeq: 1", "Session:")->size(), 400u)
        << "the caller bounds the value into its field";
}

TEST(RtspSdp, TracksFromMediaLinesAndTheirAttributes)
{
    // Line ends are mixed here too. The T140 attributes sit under a text section and must reach
    // neither track, and the second video section, with payload 200 and an rtpmap for 99, must
    // leave the first one's values in place.
    const std::string sdp = "v=0\r\n"
                            "o=- 0 0 IN IP4 127.0.0.1\r\n"
                            "a=range:npt=0-99\r\n" // session level: belongs to no track
                            "m=video 0 RTP/AVP 96\r\n"
                            "a=rtpmap:96 H264/90000\r\n"
                            "a=framerate:25.0\r\n"
                            "a=x-dimensions:320,240\r\n"
                            "a=range: npt = 1.5 - 10.25\r\n"
                            "m=audio 0/2 RTP/AVP 97\n"
                            "a=rtpmap:97 PCMA/8000/1\n"
                            "a=x-framerate: 7\n"
                            "m=text 0 RTP/AVP 98\r\n"
                            "a=rtpmap:98 T140/1000\r\n"
                            "m=video 0 RTP/AVP 200\r\n"
                            "a=rtpmap:99 BAD/1\r\n"
                            "Not SDP\r\n"
                            "m=audio 0 RTP/AVP 5\r\n";
    RtspTrack audio;
    RtspTrack video;
    ParseSdp(sdp, audio, video);
    EXPECT_EQ(video.payloadType, 96);
    EXPECT_EQ(video.codec, "H264");
    EXPECT_EQ(video.clockRate, 90000u);
    // The fraction is dropped: "25.0" is read as the whole number 25.
    EXPECT_EQ(video.frameRate, 25u);
    EXPECT_EQ(video.width, 320);
    EXPECT_EQ(video.height, 240);
    // The range is found despite the blanks around "=" and "-". Had the session-level range leaked
    // into the track, these would be 0 and 99.
    EXPECT_DOUBLE_EQ(video.rangeStart, 1.5);
    EXPECT_DOUBLE_EQ(video.rangeEnd, 10.25);
    EXPECT_EQ(audio.payloadType, 97) << "the walk stops at the first line that is not SDP";
    EXPECT_EQ(audio.codec, "PCMA");
    EXPECT_EQ(audio.clockRate, 8000u);
    EXPECT_EQ(audio.frameRate, 7u);

    // ParseSdp takes the audio track first and the video track second, so the m=video section
    // lands in other and quiet stays unused.
    RtspTrack quiet;
    RtspTrack other;
    ParseSdp(std::string("v=0\r\nm=video 0 RTP/AVP 96\r\na=rtpmap:96 ") + std::string(500, 'X') + "/90000\r\n", quiet,
             other);
    EXPECT_EQ(other.codec.size(), 63u) << "a long codec name is cut to its field";
}

TEST(RtspPath, TextBase64AndUrl)
{
    EXPECT_EQ(RtspPathText("abc", "123", 0, 1, 0), "abc,3,123,0,1,0,0");
    // The text has 17 characters, five groups of three and two left over, so the result is 24
    // characters with a single "=".
    EXPECT_EQ(Base64Encode(RtspPathText("abc", "123", 0, 1, 0)), "YWJjLDMsMTIzLDAsMSwwLDA=");
    EXPECT_EQ(RtspPathText("s", "dev", 2, 255, 7), "s,3,dev,2,-1,1,0") << "stream type as a signed byte, flag 0 or 1";
    // The inputs cover each remainder of the length divided by three: one byte left gives two "=",
    // two bytes left give one, and none left gives no padding.
    const struct {
        const char* in;
        const char* out;
    } vectors[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const auto& v : vectors)
        EXPECT_EQ(Base64Encode(v.in), v.out);
    // RtspUrl does the Base64 step itself, so it takes the plain path text; passing encoded text
    // would encode it twice.
    EXPECT_EQ(RtspUrl("127.0.0.1", 554, "abc,3,123,0,1,0,0"), "rtsp://127.0.0.1:554/YWJjLDMsMTIzLDAsMSwwLDA=");
    EXPECT_EQ(RtspUrl(std::string(300, 'h'), 1, "x").size(), 259u);
}

TEST(RtspRequestText, EachMethodsLines)
{
    // These two lines follow the request line for each method tested here, in this order.
    const std::string head = "CSeq: 4\r\nUser-Agent: Vantrelo (6.1.0.1 2012-06-14)\r\n";
    RtspRequest setup;
    setup.method = RtspMethod::Setup;
    setup.url = "rtsp://h:1/p";
    setup.cseq = 4;
    setup.rtpChannel = 0;
    setup.rtcpChannel = 1;
    // SETUP alone puts a "/" after the URL. With no session yet, the Session line is left out
    // altogether instead of being sent empty.
    EXPECT_EQ(FormatRtspRequest(setup),
              "SETUP rtsp://h:1/p/ RTSP/1.0\r\n" + head + "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\n\r\n");
    setup.session = "77";
    setup.rtpChannel = 2;
    setup.rtcpChannel = 3;
    EXPECT_EQ(FormatRtspRequest(setup), "SETUP rtsp://h:1/p/ RTSP/1.0\r\n" + head +
                                            "Session: 77\r\nTransport: RTP/AVP/TCP;unicast;interleaved=2-3\r\n\r\n");
    // The copy still carries channels 2 and 3, but Transport is written for SETUP only; PLAY sends
    // a Range line in its place.
    RtspRequest play = setup;
    play.method = RtspMethod::Play;
    EXPECT_EQ(FormatRtspRequest(play),
              "PLAY rtsp://h:1/p RTSP/1.0\r\n" + head + "Session: 77\r\nRange: npt=0.000-\r\n\r\n");
    // The parameter name and value become a header line of their own, after the Session line.
    RtspRequest parameter = setup;
    parameter.method = RtspMethod::SetParameter;
    parameter.parameterName = "PtzCtrl";
    parameter.parameterValue = "1,2,3";
    EXPECT_EQ(FormatRtspRequest(parameter),
              "SET_PARAMETER rtsp://h:1/p RTSP/1.0\r\n" + head + "Session: 77\r\nPtzCtrl: 1,2,3\r\n\r\n");
    // The copied session is 77, yet OPTIONS leaves the Session line out.
    RtspRequest options = setup;
    options.method = RtspMethod::Options;
    EXPECT_EQ(FormatRtspRequest(options), "OPTIONS rtsp://h:1/p RTSP/1.0\r\n" + head + "\r\n");
}

TEST(RtcpAnswer, SenderReportAnsweredWithExactly32Bytes)
{
    // Rising values make each copied byte tell its position: byte 4 is 0x14 and byte 27 is 0x2B.
    std::vector<uint8_t> report(28);
    for (size_t i = 0; i < report.size(); ++i)
        report[i] = static_cast<uint8_t>(0x10 + i);
    // 0x80 is RTP version 2 with no padding and no report blocks, and 200 is the RTCP packet type
    // of a sender report.
    report[0] = 0x80;
    report[1] = 200;
    uint8_t answer[kRtcpAnswerBytes] = {};
    ASSERT_TRUE(MakeSenderReportAnswer(report.data(), report.size(), 3, answer));
    // The answer is the interleaved frame head ("$", channel 3, length 28 in two bytes, high byte
    // first), four bytes of its own, then bytes 4 to 27 of the report unchanged: 4 + 4 + 24 = 32.
    const std::vector<uint8_t> expected = {'$',  3,    0,    28,   0x81, 200,  0,    24,   0x14, 0x15, 0x16,
                                           0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21,
                                           0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B};
    EXPECT_EQ(std::vector<uint8_t>(answer, answer + sizeof answer), expected);

    // The type is still 200 here, so the length alone causes the refusal; the next check restores
    // the length and changes the type alone.
    EXPECT_FALSE(MakeSenderReportAnswer(report.data(), 27, 3, answer)) << "shorter than 28 bytes: no answer";
    report[1] = 201;
    EXPECT_FALSE(MakeSenderReportAnswer(report.data(), report.size(), 3, answer)) << "a receiver report";
}
