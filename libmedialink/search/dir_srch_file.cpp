/*
 * Searches recordings through a server with a single request packet. Start and StartEx fill the
 * request and share StartSearch, which prepares the parser and starts the query base. SendRequest
 * then connects, sends the request and checks the answer head, telling the base through its two
 * output arguments whether a failure is worth another try. Found items arrive in OnRecord, which
 * turns each server item into a record for the file callback.
 */
#include "libmedialink/search/dir_srch_file.h"

#include "base/net_head.h"
#include "base/query_records.h"
#include "base/server_list.h"
#include "base/sock.h"
#include "libmedialink/search/search_item.h"

#include <cstring>

namespace {

#pragma pack(push, 1)
// The packet is sent as raw memory, so it is packed to keep padding out from between head and
// body.
struct DirSrchPacket {
    _tagNetHead head;
    _tagDirSrchReq body;
};
#pragma pack(pop)
static_assert(sizeof(DirSrchPacket) == 136);

} // namespace

// Second 3661 becomes 01:01:01. The memset leaves the fields not assigned here, such as the
// milliseconds, at zero.
void SrchSetTimeOfDay(SYSTEMTIME& t, int year, int month, int day, int second)
{
    std::memset(&t, 0, sizeof(t));
    t.wYear = static_cast<uint16_t>(year);
    t.wMonth = static_cast<uint16_t>(month);
    t.wDay = static_cast<uint16_t>(day);
    t.wHour = static_cast<uint16_t>(second / 3600);
    t.wMinute = static_cast<uint16_t>(second % 3600 / 60);
    t.wSecond = static_cast<uint16_t>(second % 60);
}

CIDirSrchFile::CIDirSrchFile(const char* devId, int kind, int selector) : CISearchFile(selector), m_kind(kind)
{
    CopySrchDevId(m_request.szDevIDNO, devId);
}

CIDirSrchFile::~CIDirSrchFile() { StopQuery(); }

int CIDirSrchFile::StartSearch()
{
    // SendRequest reads the server address in m_answer for a fixed server only, and the flag is
    // set in just that case.
    m_addressNeeded = HasFixedServer();
    // The parser is allocated on the first search and kept for later ones; the reset comes before
    // the query starts.
    if (Parser() == nullptr)
        AllocParser(kParseBytes);
    Parser()->Reset();
    return StartQuery() == 1 ? 0 : 1;
}

int CIDirSrchFile::Start(int year, int month, int day, int fileType, int channel, int beginSecond, int endSecond,
                         int extra)
{
    // The request is refused while a query runs, because SendRequest and OnRecord still read
    // m_request.
    if (IsQueryRunning())
        return 1;
    m_request.iChannel = channel;
    m_request.iFileType = fileType;
    SrchSetTimeOfDay(m_request.tmBegin, year, month, day, beginSecond);
    SrchSetTimeOfDay(m_request.tmEnd, year, month, day, endSecond);
    m_request.iExtra = extra;
    return StartSearch();
}

int CIDirSrchFile::StartEx(int beginYear, int beginMonth, int beginDay, int beginSecond, int endYear, int endMonth,
                           int endDay, int endSecond, int fileType, int channel, int extra)
{
    if (IsQueryRunning())
        return 1;
    m_request.iChannel = channel;
    m_request.iFileType = fileType;
    SrchSetTimeOfDay(m_request.tmBegin, beginYear, beginMonth, beginDay, beginSecond);
    SrchSetTimeOfDay(m_request.tmEnd, endYear, endMonth, endDay, endSecond);
    m_request.iExtra = extra;
    return StartSearch();
}

int CIDirSrchFile::SendRequest(int& error, int& tryAgain)
{
    // A repeated attempt must not keep the connection of the one before it.
    Socket().Close();
    SOCKET s = INVALID_SOCKET;
    // With a fixed server the candidates are built from the address answer and the host, and the
    // port comes from that answer. Otherwise the directory server is contacted directly. Both
    // routes leave s invalid on failure, so one check below handles them.
    if (HasFixedServer()) {
        ServerList list;
        const std::string host = GetServerHost();
        BuildServerList(list, m_answer.addr, host.c_str());
        if (NetConnectServerList(s, list, m_answer.addr.usPort, &Worker().Thread()) != 0)
            s = INVALID_SOCKET;
    } else if (SockConnectHost(s, GetServerHost().c_str(), GetServerPort(), kTimeoutMs) != 0) {
        s = INVALID_SOCKET;
    }
    if (s == INVALID_SOCKET) {
        error = kSessionCodeNoServer;
        tryAgain = 1;
        return 0;
    }
    Socket().Attach(s);

    const int command = DirSrchCommand(m_kind, m_selector);
    const int reply = DirSrchReply(m_kind, m_selector);
    DirSrchPacket packet{};
    // The parameter and company id are copied at sending time, so each attempt carries the values
    // set by then.
    m_request.iParam = m_param;
    m_request.iCompanyID = m_companyId;
    const std::string session = GetSession();
    NetHeadInit(packet.head, kNetTypeQuery, static_cast<uint16_t>(command), sizeof(packet), session.c_str(), 0);
    packet.body = m_request;
    _tagNetHead answer{};
    // The steps run in order and stop at the first failure: a short send, an incomplete answer
    // head or an unexpected reply all close the socket and ask for another try.
    if (SockSendAll(s, &packet, sizeof(packet), kTimeoutMs) != static_cast<int>(sizeof(packet)) ||
        !SessionRecvExact(s, &answer, sizeof(answer), kRecvTimeoutMs) ||
        !NetHeadMatch(answer, kNetTypeQuery, static_cast<uint16_t>(reply))) {
        Socket().Close();
        error = kSessionCodeNoServer;
        tryAgain = 1;
        return 0;
    }
    // On success the socket stays open for the results that follow.
    if (answer.ucResult == 0)
        return 1;
    Socket().Close();
    error = answer.ucResult;
    // Result 107 means busy and is tried again; other nonzero results are final and go to the
    // caller as the error code.
    tryAgain = answer.ucResult == kBusyResult ? 1 : 0;
    return 0;
}

int CIDirSrchFile::OnRecord(const uint8_t* words, const uint8_t* data, uint16_t headLength)
{
    // headLength includes the record head, so a smaller value would make the subtraction below
    // turn into a huge size.
    if (headLength < kStreamRecordHeadSize)
        return 1;
    const std::optional<SrchItem> found = DecodeSrchItem(words, data, headLength - kStreamRecordHeadSize);
    if (!found || (found->kind != kSrchItemServer && found->kind != kSrchItemServerAlt))
        return 1;
    // deviceSearch stays false, so BuildGPSFile takes the date from the item itself and needs only
    // the device id from here.
    SrchItemContext context;
    context.devId = m_request.szDevIDNO;
    _tagGPSFile file;
    BuildGPSFile(found->item, context, file);
    DeliverFile(file);
    return 1;
}
