/*
 * Holds the downloads of configuration lists, user data and offline files and tasks. The
 * constructors choose the command and lay out the request body; setters may fill that body in
 * before Start, and the base sends it. Most parsers check the counts against the length and then
 * pass the records one by one to the record callback, using the kind number to tell lists of one
 * reply apart. Simple lists of equal records share CIDownCountedList, which its subclasses set up
 * with a command, a record size and the callback rule.
 */
#include "libsvrlink/download/down_lists.h"

#include "base/debug_print.h"
#include "base/download_records.h"
#include "base/offline_records.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> ValueBody(uint32_t value)
{
    std::vector<uint8_t> body;
    const _tagDownValueReq request{value};
    DownPut(body, &request, sizeof(request));
    return body;
}

} // namespace

// ---- CIDownAppInfo

CIDownAppInfo::CIDownAppInfo() : CIDownConfig(kDownTypeConfig, kDownCmdAppInfo)
{
    // Zeroed first, so what the name does not cover goes out as zeros.
    _tagDownAppInfoReq request{};
    std::memcpy(request.szAppName, kDownAppName, sizeof(kDownAppName));
    DownPut(m_body, &request, sizeof(request));
}

int CIDownAppInfo::ParseReply(const uint8_t* data, size_t /*length*/)
{
    Record(1, data);
    return 0;
}

// ---- CIDownConfigArmShield

CIDownConfigArmShield::CIDownConfigArmShield() : CIDownConfig(kDownTypeConfig, kDownCmdArmShield) {}

int CIDownConfigArmShield::ParseReply(const uint8_t* data, size_t length)
{
    uint32_t count = 0;
    const uint8_t* at = DownCountedRecords(data, length, sizeof(_tagDownCountHead), sizeof(uint32_t), count);
    if (at == nullptr)
        return kDownResultFailed;
    for (uint32_t i = 0; i < count; ++i, at += sizeof(uint32_t))
        Record(1, at);
    return 0;
}

// ---- CIDownConfigMapTab

CIDownConfigMapTab::CIDownConfigMapTab() : CIDownConfig(kDownTypeConfig, kDownCmdMapTab) {}

int CIDownConfigMapTab::ParseReply(const uint8_t* data, size_t length)
{
    uint32_t counts[2] = {};   // tables, lines
    if (!DownReadCounts(data, length, counts, 2))
        return kDownResultFailed;
    // Tables come first and lines directly after them; both lists are checked before either is
    // delivered, so a reply with damaged line counts does not leave a caller with tables only.
    const DownList lists[] = {{counts[0], kDownMapTabSize}, {counts[1], kDownMapLineSize}};
    if (!DownListsFit(length, sizeof(_tagDownMapTabRet), lists, 2))
        return kDownResultFailed;
    const uint8_t* at = data + sizeof(_tagDownMapTabRet);
    for (uint32_t i = 0; i < counts[0]; ++i, at += kDownMapTabSize)
        Record(4, at);
    for (uint32_t i = 0; i < counts[1]; ++i, at += kDownMapLineSize)
        Record(5, at);
    return 0;
}

// ---- CIDownSubUserInfo

CIDownSubUserInfo::CIDownSubUserInfo(uint32_t value) : CIDownConfig(kDownTypeConfig, kDownCmdSubUsers)
{
    m_body = ValueBody(value);
}

int CIDownSubUserInfo::ParseReply(const uint8_t* data, size_t length)
{
    uint32_t count = 0;
    // The records begin after this reply's own head, whose size is that of _tagDownSubUserRet,
    // although the count is still read at offset 0.
    const uint8_t* at = DownCountedRecords(data, length, sizeof(_tagDownSubUserRet), kDownUserSize, count);
    if (at == nullptr)
        return kDownResultFailed;
    for (uint32_t i = 0; i < count; ++i, at += kDownUserSize)
        Record(1, at);
    return 0;
}

// ---- CIDownUserInfoEx

CIDownUserInfoEx::CIDownUserInfoEx(uint32_t value, uint32_t value2)
    : CIDownConfig(kDownTypeConfig, kDownCmdUserInfoEx), m_value2(value2)
{
    m_body = ValueBody(value);
}

int CIDownUserInfoEx::ParseReply(const uint8_t* data, size_t length)
{
    uint32_t counts[2] = {};   // users, groups
    if (!DownReadCounts(data, length, counts, 2))
        return kDownResultFailed;
    const DownList lists[] = {{counts[0], kDownUserSize}, {counts[1], kDownGroupSize}};
    if (!DownListsFit(length, sizeof(_tagDownUserInfoExRet), lists, 2))
        return kDownResultFailed;
    const uint8_t* at = data + sizeof(_tagDownUserInfoExRet);
    // Users go out as kind 7 and groups as kind 8. The cursor moves on from the last user to the
    // first group, so the loops cannot change places.
    for (uint32_t i = 0; i < counts[0]; ++i, at += kDownUserSize)
        Record(7, at);
    for (uint32_t i = 0; i < counts[1]; ++i, at += kDownGroupSize) {
        const uint8_t* name = at + kDownNameOffset;
        DebugPrint("Compamny:%.*s", DownTextWidth(name, kDownGroupSize - kDownNameOffset),
                   reinterpret_cast<const char*>(name));
        Record(8, at);
    }
    return 0;
}

// ---- counted lists

CIDownCountedList::CIDownCountedList(uint16_t command, size_t recordSize, bool anyUser)
    : CIDownConfig(kDownTypeConfig, command), m_recordSize(recordSize), m_anyUser(anyUser)
{
}

int CIDownCountedList::ParseReply(const uint8_t* data, size_t length)
{
    uint32_t count = 0;
    // The record size is fixed by the subclass and serves both the length check and the step of
    // the cursor. With 3 records the payload must hold the head and 3 * m_recordSize bytes.
    const uint8_t* at = DownCountedRecords(data, length, sizeof(_tagDownCountHead), m_recordSize, count);
    if (at == nullptr)
        return kDownResultFailed;
    for (uint32_t i = 0; i < count; ++i, at += m_recordSize) {
        // With m_anyUser the callback is made even when its user value is null; otherwise a null
        // user value suppresses the records.
        if (m_anyUser)
            RecordAnyUser(1, at);
        else
            Record(1, at);
    }
    return 0;
}

CIDownDevOliResistance::CIDownDevOliResistance()
    : CIDownCountedList(kDownCmdOilResistance, kDownOilResistanceSize, false)
{
}

CIDownDevSnapshotPlan::CIDownDevSnapshotPlan() : CIDownCountedList(kDownCmdSnapshotPlan, kDownSnapshotPlanSize, false)
{
}

CIDownDevFence::CIDownDevFence() : CIDownCountedList(kDownCmdFence, kDownFenceSize, false) {}

// Passes true, so these records also reach a callback that was set without a user value, unlike
// the three lists above.
CIDownVehiDriveStatus::CIDownVehiDriveStatus() : CIDownCountedList(kDownCmdDriveStatus, kDownDriveStatusSize, true)
{
}

// ---- CIDownOflFileInfo

CIDownOflFileInfo::CIDownOflFileInfo() : CIDownCountedList(kDownCmdOflFileInfo, kDownOflFileSize, true)
{
    // The body gets its full size here, because both setters below write into it in place and do
    // not resize it.
    const _tagDownOflFileInfoReq request{};
    DownPut(m_body, &request, sizeof(request));
}

void CIDownOflFileInfo::SetFileInfo(int value1, int value2, int value3, int value4, int value5)
{
    const int32_t values[5] = {value1, value2, value3, value4, value5};
    // Overwrites only the five values, so SetFileInfo and SetQueryInfo can be called in either
    // order without undoing each other.
    std::memcpy(m_body.data() + offsetof(_tagDownOflFileInfoReq, nValue), values, sizeof(values));
}

void CIDownOflFileInfo::SetQueryInfo(const char* text, const SYSTEMTIME* begin, const SYSTEMTIME* end)
{
    _tagDownOflFileInfoReq request{};
    // Starts from the current body to keep the values of SetFileInfo, then writes the whole
    // request back at the end.
    std::memcpy(&request, m_body.data(), sizeof(request));
    // A null time clears the one set before, whereas a null text below keeps the earlier text.
    request.stBegin = begin != nullptr ? *begin : SYSTEMTIME{};
    request.stEnd = end != nullptr ? *end : SYSTEMTIME{};
    if (text != nullptr) {
        // Cleared first so that a shorter text leaves no rest of a longer one behind.
        std::memset(request.szText, 0, sizeof(request.szText));
        // A text may use the full width of the field and then has no closing 0; a longer one is
        // cut.
        std::memcpy(request.szText, text, strnlen(text, sizeof(request.szText)));
    }
    std::memcpy(m_body.data(), &request, sizeof(request));
}

int CIDownOflFileInfo::ParseReply(const uint8_t* data, size_t length)
{
    // An empty payload counts as success without records. The base parser would fail to read a
    // count from it, which would lead to retries and a failure report.
    if (length == 0)
        return 0;
    return CIDownCountedList::ParseReply(data, length);
}

// ---- CIDownDevOflTask

CIDownDevOflTask::CIDownDevOflTask() : CIDownConfig(kDownTypeConfig, kDownCmdOflTask)
{
    const _tagDownOflTaskReq request{};
    DownPut(m_body, &request, sizeof(request));
}

void CIDownDevOflTask::SetTaskInfo(const char* text, int value)
{
    _tagDownOflTaskReq request{};
    // One byte less than the field is copied at most, so the zeroed last byte always ends the
    // text.
    if (text != nullptr)
        std::memcpy(request.szText, text, strnlen(text, sizeof(request.szText) - 1));
    request.nValue = value;
    // The request is built from zeros and replaces the old body whole: a second call with a null
    // text sends an empty text, not the earlier one.
    m_body.assign(sizeof(request), 0);
    std::memcpy(m_body.data(), &request, sizeof(request));
}

int CIDownDevOflTask::ParseReply(const uint8_t* data, size_t length)
{
    // No payload means no task: the download succeeds and no record is delivered.
    if (length == 0)
        return 0;
    // The caller copies a whole task record: a shorter reply reaches it zero-padded.
    std::vector<uint8_t> record(std::max(length, sizeof(OflTaskRecord)), 0);
    // The buffer has the larger of the two sizes, so a longer reply is kept whole as well.
    std::memcpy(record.data(), data, length);
    // The padded copy is gone when this method returns, so the callback has to take its own copy
    // before it returns.
    Record(1, record.data());
    return 0;
}
