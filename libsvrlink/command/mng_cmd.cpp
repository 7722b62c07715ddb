/*
 * Puts together the request datagram of a device command and holds what the concrete commands
 * share: the device id, the send buffer and the callback. BuildDatagram asks the concrete command
 * for its body and then writes the header in front of it. The stored bytes stay in the command, so
 * they can be sent again unchanged.
 */
#include "libsvrlink/command/mng_cmd.h"

#include "base/md5_digest.h"
#include "base/net_head.h"
#include "libsvrlink/session/retry_count.h"

#include <cstring>

// Looks at most one character past the limit, so long text is not scanned to its end. With
// maxChars 31, a 31-character text gives 31 and fits; a longer one gives 32 and does not.
bool MngCmdTextFits(const char* text, size_t maxChars)
{
    return text == nullptr || strnlen(text, maxChars + 1) <= maxChars;
}

std::string MngCmdText(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

void MngCmdPutText(char* field, size_t fieldSize, const std::string& text)
{
    std::memset(field, 0, fieldSize);
    std::memcpy(field, text.data(), text.size() < fieldSize ? text.size() : fieldSize);
}

std::string MngCmdPasswordMd5(const char* password)
{
    if (password == nullptr || password[0] == '\0')
        return std::string();
    return CMd5Digest(password).HexText();
}

CIMngCmd::CIMngCmd(int32_t kind, const std::string& devIdno) : m_maxTries(SvrlinkRetryCount()), m_kind(kind)
{
    MngCmdPutText(m_devIdno, kMngCmdDevIdnoChars, devIdno);
}

CIMngCmd::~CIMngCmd() = default;

void CIMngCmd::MsgValues(intptr_t (&values)[6]) const
{
    values[0] = reinterpret_cast<intptr_t>(m_devIdno);
    for (int i = 1; i < 6; ++i)
        values[i] = 0;
}

// Accepts any payload and keeps nothing, for commands that need only the result code.
bool CIMngCmd::KeepReply(const uint8_t* /*payload*/, size_t /*length*/)
{
    return true;
}

size_t CIMngCmd::BuildDatagram(const char* session, uint16_t sequence)
{
    m_datagram.fill(0);
    // The body comes first because the header carries the total length. A returned length above
    // the capacity means nothing usable was written.
    const size_t body = BuildBody(m_datagram.data() + kNetHeadSize, m_datagram.size() - kNetHeadSize);
    if (body > m_datagram.size() - kNetHeadSize) {
        m_datagramLength = 0;
        return 0;
    }
    _tagNetHead head{};
    NetHeadInit(head, HeadType(), HeadCommand(), static_cast<uint32_t>(kNetHeadSize + body), session, sequence);
    std::memcpy(m_datagram.data(), &head, sizeof(head));
    m_datagramLength = kNetHeadSize + body;
    return m_datagramLength;
}

void CIMngCmd::SetCallback(void* user, MngCmdMsgCB fn)
{
    CAutoLock lock(&m_cbLock);
    m_cbFn = fn;
    m_cbUser = user;
}

bool CIMngCmd::HasCallback()
{
    CAutoLock lock(&m_cbLock);
    return m_cbFn != nullptr;
}

CIMngCmdRecord::CIMngCmdRecord(int32_t kind, const std::string& devIdno, const void* record, size_t size)
    : CIMngCmd(kind, devIdno)
{
    // A null record becomes size zero bytes, so the body keeps its length.
    const auto* bytes = static_cast<const uint8_t*>(record);
    if (bytes != nullptr)
        m_record.assign(bytes, bytes + size);
    else
        m_record.assign(size, 0);
}

size_t CIMngCmdRecord::BuildBody(uint8_t* dest, size_t capacity)
{
    if (m_record.size() > capacity)
        return capacity + 1;
    std::memcpy(dest, m_record.data(), m_record.size());
    return m_record.size();
}
