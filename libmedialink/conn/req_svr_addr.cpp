// The media-server address request of a session.
#include "libmedialink/conn/req_svr_addr.h"

#include "base/log_writer.h"
#include "base/media_records.h"
#include "base/net_head.h"
#include "base/server_list.h"
#include "base/tick.h"
#include "libmedialink/media_global.h"
#include "libmedialink/session/io_base.h"
#include "libmedialink/session/media_messages.h"

#include <arpa/inet.h>
#include <cstring>
#include <string>

namespace {

// This code asks a server over UDP for a session's media-server address and hands the answer to
// that session. Tick drives it: it sends a request when one is due, or gives up on one that has
// waited too long. ProcRecvData accepts an answer only while a request is waiting, and only if
// type, sender and sequence fit that request. Sending, time-out and answer share the waiting flag
// and run under the owner lock. A refusal or time-out posts a message to the session and restarts
// it.
constexpr uint8_t kAddrReqType = 3;
constexpr uint16_t kAddrReqAnswer = kMediaCmdAddress + 1;
constexpr uint32_t kAddrReqLength = sizeof(_tagMediaAddrReq);
constexpr uint32_t kAddrAnswerMin = offsetof(_tagMediaAddrRet, uiExtra); // head and record
constexpr uint32_t kAddrAnswerFull = sizeof(_tagMediaAddrRet);            // with the extra value

// Keeps the low 32 bits of the pointer as a label for log lines; it is not a unique key on a
// 64-bit system.
unsigned AddrReqTag(const void* object)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(object));
}

// The length is bounded by the field size, so a field filled to its end without a terminator is
// not read past.
std::string AddrReqText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

} // namespace

CReqSvrAddr::CReqSvrAddr() { Reset(); }

bool CReqSvrAddr::Open() { return OpenUdp() == 0; }

// Both ticks start at now, so a request that is not asked for at once waits a full kWaitMs. The
// sequence number is left alone, so an answer to an earlier request still does not match a later
// one.
void CReqSvrAddr::Reset()
{
    const uint32_t now = platform::GetTickCount();
    m_sentTick = now;
    m_answered = 0;
    m_waiting = 0;
    m_lastRequestTick = now;
}

void CReqSvrAddr::Tick()
{
    // Under the owner lock, like the receive path: an answer and the time-out
    // never both act on one request.
    CAutoLock guard(&OwnerLock());
    if (m_waiting) {
        if (!IsTimeElapsed(m_sentTick, kWaitMs))
            return;
        // With no owner attached there is nobody to tell, and the wait simply ends.
        if (CIOBase* session = OwnerLocked()) {
            session->PostMsg(MEDIALINK_MSG_NO_ADDRESS);
            session->Restart();
        }
        m_waiting = 0;
        return;
    }
    // The session is locked again inside SendGetMSvrReq on this same thread, so the owner lock
    // must allow nested locking. An earlier answer does not stop these periodic requests.
    if (m_sendNow || IsTimeElapsed(m_lastRequestTick, kWaitMs))
        SendGetMSvrReq();
}

void CReqSvrAddr::SendGetMSvrReq()
{
    WithOwner([this](CIOBase& session) {
        sockaddr_in destination{};
        destination.sin_family = AF_INET;
        if (session.HasFixedServer())
            session.GetFixedServer(destination); // unresolved: the zero address
        else
            CGlobal::Instance().GetDirSvrAddress(destination);
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CReqSvrAddr[%08X]::SendGetMSvrReq %08X,%d", AddrReqTag(this),
                          static_cast<unsigned>(ntohl(destination.sin_addr.s_addr)), ntohs(destination.sin_port));

        SOCKPOOL_NETIO buffer{};
        // Leaving here changes neither the ticks nor the flags, so the next Tick tries again. The
        // size test also protects the copy below.
        if (SOCKPOOL_GetNetIOBuffer(&buffer) != 0 || buffer.uiSize < kAddrReqLength) {
            if (buffer.pData != nullptr)
                SOCKPOOL_FreeNetIOBuffer(&buffer);
            CLogWriter::Write(CLogWriter::GetInstance(), 1, "CReqSvrAddr[%08X]::SendGetMSvrReq no buffer",
                              AddrReqTag(this));
            return;
        }
        // Zeroed first, so bytes that nobody fills in go out as zero.
        _tagMediaAddrReq request{};
        request.uiKindWord = static_cast<uint32_t>(session.KindWord());
        session.FillAddrReq(request.block);
        // The number has 16 bits, so 65535 is followed by 0.
        const uint16_t sequence = static_cast<uint16_t>(m_sequence + 1);
        m_sequence = sequence;
        NetHeadInit(request.head, kAddrReqType, kMediaCmdAddress, kAddrReqLength,
                    CGlobal::Instance().GetSession().c_str(), sequence);
        std::memcpy(buffer.pData, &request, kAddrReqLength);
        buffer.uiLength = kAddrReqLength;

        // Kept in network byte order, as the receive path compares them with the sender's raw
        // values.
        m_askedAddress = destination.sin_addr.s_addr;
        m_askedPort = destination.sin_port;
        const uint32_t now = platform::GetTickCount();
        m_sentTick = now;
        m_lastRequestTick = now;
        m_sendNow = 0;
        m_waiting = 1;
        SetDestination(destination);
        // The result is not checked: Send frees a buffer the pool refuses, and the request then
        // ends by time-out.
        Send(&buffer);
    });
}

// A packet that is dropped leaves the wait running, so the right answer can still arrive before
// the time-out.
int CReqSvrAddr::ProcRecvData(const uint8_t* data, uint32_t length, uint32_t)
{
    CAutoLock guard(&OwnerLock());
    if (!m_waiting) {
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CReqSvrAddr[%08X]::ProcUdpRecvData Unvalid Wait",
                          AddrReqTag(this));
        return 0;
    }
    _tagNetHead head{};
    if (!NetHeadRead(data, length, head) || !NetHeadMatch(head, kAddrReqType, kAddrReqAnswer)) {
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CReqSvrAddr[%08X]::ProcUdpRecvData PackType Error",
                          AddrReqTag(this));
        return 0;
    }
    // Only the server asked, and only for the request sent last, may answer.
    sockaddr_in from{};
    if (!RecvSender(from) || from.sin_addr.s_addr != m_askedAddress || from.sin_port != m_askedPort) {
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CReqSvrAddr[%08X]::ProcUdpRecvData Sender Error %08X,%d",
                          AddrReqTag(this), static_cast<unsigned>(ntohl(from.sin_addr.s_addr)), ntohs(from.sin_port));
        return 0;
    }
    // If request 7 timed out and 8 was sent, a late answer to 7 is dropped here.
    if (head.usSequence != m_sequence) {
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CReqSvrAddr[%08X]::ProcUdpRecvData Sequence Error %d,%d",
                          AddrReqTag(this), head.usSequence, static_cast<int>(m_sequence));
        return 0;
    }
    // Only a success must carry the address record; a refusal needs no more than the head.
    if (head.ucResult == 0 && length < kAddrAnswerMin) {
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CReqSvrAddr[%08X]::ProcUdpRecvData Length Error %u",
                          AddrReqTag(this), length);
        return 0;
    }
    CIOBase* session = OwnerLocked();
    if (session == nullptr)
        return 0;
    switch (head.ucResult) {
    case 0: {
        const uint8_t* record = data + offsetof(_tagMediaAddrRet, record);
        // An answer without the extra value is still accepted, and the session then gets 0.
        uint32_t extra = 0;
        if (length >= kAddrAnswerFull)
            std::memcpy(&extra, data + offsetof(_tagMediaAddrRet, uiExtra), sizeof(extra));
        session->SetAddress(record, extra);
        m_answered = 1;
        // Decoded only for the log line; the session has already been given the raw record.
        _tagServerAddress address{};
        ServerAddressRead(record + kMediaAddrRecordServerOffset, kMediaAddrRecordSize - kMediaAddrRecordServerOffset,
                          address);
        CLogWriter::Write(CLogWriter::GetInstance(), 1,
                          "CReqSvrAddr[%08X]::ProcRecvData ClientIP:%s,%s, LanIP:%s, Port:%d", AddrReqTag(this),
                          AddrReqText(address.szAddress2, sizeof(address.szAddress2)).c_str(),
                          AddrReqText(address.szAddress3, sizeof(address.szAddress3)).c_str(),
                          AddrReqText(address.szAddress1, sizeof(address.szAddress1)).c_str(), address.usPort);
        break;
    }
    case 2:
        session->PostMsg(MEDIALINK_MSG_ADDR_REFUSED);
        session->Restart();
        break;
    case 45:
        session->PostMsg(MEDIALINK_MSG_ADDR_REFUSED_45);
        session->Restart();
        break;
    // Any other result is reported with the same message as a time-out.
    default:
        session->PostMsg(MEDIALINK_MSG_NO_ADDRESS);
        session->Restart();
        break;
    }
    m_waiting = 0;
    return 0;
}
