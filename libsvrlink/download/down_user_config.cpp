/*
 * Builds three kinds of request and splits their replies into callbacks. The request is kept in
 * m_body, and the setters replace it as a whole. The parsers for the user configuration and the
 * reminders check the reply's size before the first callback, so a reply that is too short fails
 * without handing out part of it. The transparent data is passed on unparsed.
 */
#include "libsvrlink/download/down_user_config.h"

#include "base/download_records.h"

#include <cstring>

// ---- CIDownConfigUserConfig

CIDownConfigUserConfig::CIDownConfigUserConfig() : CIDownConfig(kDownTypeConfig, kDownCmdUserConfig)
{
    // Gives the object a complete request even when SetValue is not called again.
    SetValue(0);
}

void CIDownConfigUserConfig::SetValue(uint32_t value)
{
    const _tagDownValueReq request{value};
    m_body.clear();
    DownPut(m_body, &request, sizeof(request));
}

int CIDownConfigUserConfig::ParseReply(const uint8_t* data, size_t length)
{
    uint32_t flags = 0;
    if (!DownReadCounts(data, length, &flags, 1))
        return kDownResultFailed;
    // The sections before the optional last one must all be there.
    uint64_t need = sizeof(flags);
    // Adds up the sections whose bit is set: flags with bits 0 and 2 need 4 bytes plus the sizes
    // of sections 0 and 2.
    for (int bit = 0; bit < kDownUserConfigOptionalSection; ++bit) {
        if ((flags & (1u << bit)) != 0)
            need += kDownUserConfigSectionSize[bit];
    }
    if (need > length)
        return kDownResultFailed;
    size_t at = sizeof(flags);
    for (int bit = 0; bit < kDownUserConfigSections; ++bit) {
        // A section that is not flagged takes no room in the reply, so the offset stays where it
        // is.
        if ((flags & (1u << bit)) == 0)
            continue;
        const size_t size = kDownUserConfigSectionSize[bit];
        // A flagged optional section that was cut off is left out, and the reply still counts as
        // good.
        if (bit == kDownUserConfigOptionalSection && at + size > length)
            break;
        SubKind(1, bit, data + at);
        at += size;
    }
    return 0;
}

// ---- CIDownRemaindInfo

CIDownRemaindInfo::CIDownRemaindInfo(uint32_t kind, const SYSTEMTIME* time)
    : CIDownConfig(kDownTypeConfig, kDownCmdRemind), m_kind(kind), m_recordSize(DownRemindRecordSize(kind))
{
    _tagDownRemindReq request{};
    request.uiKind = kind;
    if (time != nullptr)
        request.stTime = *time;
    DownPut(m_body, &request, sizeof(request));
}

int CIDownRemaindInfo::ParseReply(const uint8_t* data, size_t length)
{
    uint32_t count = 0;
    // Null fails the reply before any callback. Otherwise the loop moves this pointer one record
    // at a time and leaves it just past the last one.
    const uint8_t* at = DownCountedRecords(data, length, sizeof(_tagDownCountHead), m_recordSize, count);
    if (at == nullptr)
        return kDownResultFailed;
    for (uint32_t i = 0; i < count; ++i, at += m_recordSize)
        SubKind(1, static_cast<int>(m_kind), at);
    // The next page's cursor follows the records; a reply without it hands
    // none, so that nobody copies a cursor from past the reply.
    const bool hasCursor = static_cast<size_t>(at - data) + sizeof(SYSTEMTIME) <= length;
    SubKind(1, 0, hasCursor ? at : nullptr);
    return 0;
}

// ---- CIDownConfigDataTransparent

CIDownConfigDataTransparent::CIDownConfigDataTransparent() : CIDownConfig(kDownTypeConfig, kDownCmdTransparent)
{
    m_endReport = 0;
}

void CIDownConfigDataTransparent::SetData(const void* data, int length)
{
    // Null data or a length of zero or less leaves an empty body, not the previous one.
    m_body.clear();
    if (data != nullptr && length > 0)
        DownPut(m_body, data, static_cast<size_t>(length));
}

int CIDownConfigDataTransparent::ParseReply(const uint8_t* data, size_t length)
{
    // Nothing is checked here: an empty reply is handed on as well, and the parse succeeds.
    RawAnyUser(3, data, length);
    return 0;
}
