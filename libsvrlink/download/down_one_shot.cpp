/*
 * Builds the request of each one-shot command and turns its reply into a single record report.
 * Each constructor writes its complete request into m_body, so the object is ready to start once
 * it is built. The change classes differ only in command, body layout and Answer; they have no
 * parsing of their own, and ParseReply picks the form of the report from m_answer. Lists are sent
 * as a count followed by that many fixed-size blocks.
 */
#include "libsvrlink/download/down_one_shot.h"

#include "base/download_records.h"

#include <cstring>

namespace {

// A negative count must not reach the cast: -1 would become 4294967295 and be taken as the number
// of blocks to copy.
uint32_t ListCount(const void* list, int count)
{
    return (list != nullptr && count > 0) ? static_cast<uint32_t>(count) : 0;
}

// u32 n, then n blocks of size bytes.
std::vector<uint8_t> CountedBody(const void* blocks, int count, size_t size)
{
    // The count sent and the bytes copied both come from head, so they cannot disagree. Three
    // 4-byte ids give a count of 3 and 12 bytes after the head.
    const _tagDownCountHead head{ListCount(blocks, count)};
    std::vector<uint8_t> body;
    DownPut(body, &head, sizeof(head));
    DownPut(body, blocks, static_cast<size_t>(head.uiCount) * size);
    return body;
}

} // namespace

CIDownOneShot::CIDownOneShot(uint16_t command, Answer answer)
    : CIDownConfig(kDownTypeConfig, command), m_answer(answer)
{
}

int CIDownOneShot::ParseReply(const uint8_t* data, size_t length)
{
    switch (m_answer) {
    case Answer::Zero:
        RecordValue(1, 0);
        return 0;
    case Answer::FirstValue: {
        uint32_t value = 0;
        // When the first value cannot be read the parse fails, and no record is reported.
        if (!DownReadU32(data, length, 0, value))
            return kDownResultFailed;
        RecordValue(1, static_cast<intptr_t>(value));
        return 0;
    }
    case Answer::Payload:
        // Record gets the pointer without the length, so the receiver has to know the layout of
        // the reply.
        Record(1, data);
        return 0;
    }
    return 0;
}

CIDownConfigAddMapLine::CIDownConfigAddMapLine(const void* line)
    : CIDownOneShot(kDownCmdAddMapLine, Answer::FirstValue)
{
    DownPut(m_body, line, kDownMapLineSize);
}

CIDownSetDevOliResistance::CIDownSetDevOliResistance(const void* records, int count)
    : CIDownOneShot(kDownCmdSetOilResistance, Answer::Zero)
{
    m_body = CountedBody(records, count, kDownOilResistanceSize);
}

CIDownSetDevSnapshotPlan::CIDownSetDevSnapshotPlan(const void* records, int count)
    : CIDownOneShot(kDownCmdSetSnapshotPlan, Answer::Zero)
{
    m_body = CountedBody(records, count, kDownSnapshotPlanSize);
}

CIDownSetDevDevFence::CIDownSetDevDevFence(const void* fence, const char* ids, int count)
    : CIDownOneShot(kDownCmdSetFence, Answer::Zero)
{
    // Starts zeroed, so a null fence sends a block of zero bytes instead of leftover memory.
    _tagDownSetFenceReq request{};
    if (fence != nullptr)
        std::memcpy(request.ucFence, fence, sizeof(request.ucFence));
    // The same cleaned count goes into the request and to DownPutIds, which keeps the head and the
    // id list in step.
    request.uiCount = ListCount(ids, count);
    DownPut(m_body, &request, sizeof(request));
    DownPutIds(m_body, ids, request.uiCount);
}

CIDownDelDevDevFence::CIDownDelDevDevFence(const uint32_t* fenceIds, int count)
    : CIDownOneShot(kDownCmdDelFence, Answer::Zero)
{
    m_body = CountedBody(fenceIds, count, sizeof(uint32_t));
}

CIDownSetDevOflTask::CIDownSetDevOflTask(const void* task) : CIDownOneShot(kDownCmdSetOflTask, Answer::Payload)
{
    DownPut(m_body, task, kDownOflTaskSize);
}

CIDownSetMulDevOflTask::CIDownSetMulDevOflTask(const char* ids, int count, int valueA, int valueB)
    : CIDownOneShot(kDownCmdSetMulOflTask, Answer::Payload)
{
    _tagDownMulOflTaskReq request{};
    request.nValueA = valueA;
    request.nValueB = valueB;
    request.uiCount = ListCount(ids, count);
    DownPut(m_body, &request, sizeof(request));
    // Each id keeps at most 31 characters and a terminator.
    for (uint32_t i = 0; i < request.uiCount; ++i) {
        // Zeroed for each id, so whatever the caller has behind the terminator is not sent: "AB"
        // goes out as two characters and 30 zero bytes.
        char field[kDownDevIdSize] = {};
        const char* id = ids + i * kDownDevIdSize;
        std::memcpy(field, id, strnlen(id, kDownDevIdSize - 1));
        DownPut(m_body, field, sizeof(field));
    }
}

CIDownCopyDevOflTask::CIDownCopyDevOflTask(const char* ids, int value, int count, const char* text)
    : CIDownOneShot(kDownCmdCopyOflTask, Answer::Payload)
{
    _tagDownCopyOflTaskReq request{};
    if (text != nullptr)
        std::memcpy(request.szText, text, strnlen(text, sizeof(request.szText)));
    request.nValue = value;
    request.uiCount = ListCount(ids, count);
    DownPut(m_body, &request, sizeof(request));
    DownPutIds(m_body, ids, request.uiCount);
}

CIDownDelDevOflTask::CIDownDelDevOflTask(const char* ids, int count)
    : CIDownOneShot(kDownCmdDelOflTask, Answer::Payload)
{
    // Here the id slots are copied as they stand, including bytes behind a terminator, unlike in
    // CIDownSetMulDevOflTask.
    m_body = CountedBody(ids, count, kDownDevIdSize);
}

CIDownSetDevDloadTask::CIDownSetDevDloadTask(const void* records, int count)
    : CIDownOneShot(kDownCmdAddDloadTask, Answer::Payload)
{
    m_body = CountedBody(records, count, kDownDloadTaskSize);
}

CIDownDelDevDloadTask::CIDownDelDevDloadTask(const uint32_t* taskIds, int count)
    : CIDownOneShot(kDownCmdDelDloadTask, Answer::Payload)
{
    m_body = CountedBody(taskIds, count, sizeof(uint32_t));
}
