/*
 * Requests and parses the device list, device status and device addresses. The constructors and
 * SetDevices prepare m_body before Start; the base then sends it and passes the reply to
 * ParseReply on the worker. Each parser that walks records checks all its lists against the length
 * before the first callback, so a rejected reply delivers nothing and can be retried without
 * duplicates. The status reply is measured by the number of ids that was asked for, while the
 * other replies carry their own counts. A raw callback, where a kind supports it, replaces the
 * walk over the records.
 */
#include "libsvrlink/download/down_device_list.h"

#include "base/debug_print.h"
#include "base/download_records.h"
#include "libsvrlink/login/login_state.h"
#include "platform/debug_output.h"

#include <cstring>
#include <new>

namespace {

// u32 0: the body of both device-list requests.
std::vector<uint8_t> ZeroValueBody()
{
    std::vector<uint8_t> body;
    const _tagDownValueReq request{};
    DownPut(body, &request, sizeof(request));
    return body;
}

// u32 n, u32 0, n ids.
std::vector<uint8_t> DeviceIdsBody(const char* ids, int count, uint32_t& stored)
{
    // A null list or a count of 0 or less becomes 0 ids, so the count in the head always matches
    // the ids that follow. The caller gets the number back through stored.
    stored = (ids != nullptr && count > 0) ? static_cast<uint32_t>(count) : 0;
    std::vector<uint8_t> body;
    const _tagStatusReq head{stored, 0};
    DownPut(body, &head, sizeof(head));
    DownPutIds(body, ids, stored);
    return body;
}

void TraceName(const char* label, const uint8_t* record, size_t recordSize)
{
    const uint8_t* name = record + kDownNameOffset;
    // The width runs from the name to the end of the record, so an unterminated name cannot carry
    // the trace past the record.
    DebugPrint("%s:%.*s", label, DownTextWidth(name, recordSize - kDownNameOffset),
               reinterpret_cast<const char*>(name));
}

void TraceRelation(const uint8_t* relation)
{
    const uint8_t* name1 = relation + kDownNameOffset;
    const uint8_t* name2 = relation + kDownRelationName2Offset;
    int32_t value264 = 0;
    // Copied bytewise because a record inside the payload need not be aligned for an int32_t.
    std::memcpy(&value264, relation + kDownRelationInt264, sizeof(value264));
    // The single bytes are printed as signed numbers: 0xFF appears as -1.
    DebugPrint("Relation:%.*s-%.*s-%d-%d-%d-%d",
               DownTextWidth(name1, kDownRelationSize - kDownNameOffset), reinterpret_cast<const char*>(name1),
               DownTextWidth(name2, kDownRelationSize - kDownRelationName2Offset),
               reinterpret_cast<const char*>(name2), static_cast<int8_t>(relation[kDownRelationByte256]), value264,
               static_cast<int8_t>(relation[kDownRelationByte257]),
               static_cast<int8_t>(relation[kDownRelationByte260]));
}

} // namespace

CIDownDevList* NewDownDevList()
{
    // The kind is read once, here, so the object has to be created after the login it is meant
    // for. The caller owns the result, which is nullptr when memory runs out.
    if (LoginServerKind() == kDownJT808ServerKind)
        return new (std::nothrow) CIDownConfigDevJT808();
    return new (std::nothrow) CIDownConfigDevEx();
}

// ---- CIDownConfigDevEx

CIDownConfigDevEx::CIDownConfigDevEx() : CIDownDevList(kDownTypeDevice, kDownCmdDevList)
{
    m_body = ZeroValueBody();
}

void CIDownConfigDevEx::SetCharEx(int flag)
{
    // Only the command changes; the body and the parsing are the same for both requests. It takes
    // effect with the next request sent, so it belongs before Start.
    m_command = flag != 0 ? kDownCmdDevListEx : kDownCmdDevList;
}

int CIDownConfigDevEx::ParseReply(const uint8_t* data, size_t length)
{
    uint32_t counts[2] = {};   // groups, vehicles
    if (!DownReadCounts(data, length, counts, 2))
        return kDownResultFailed;
    const DownList lists[] = {{counts[0], kDownGroupSize}, {counts[1], kDownVehicleSize}};
    if (!DownListsFit(length, sizeof(_tagDownDevListRet), lists, 2))
        return kDownResultFailed;
    // One cursor serves both lists. After the groups it stands on the first vehicle, so the loops
    // must keep the order of the lists in the reply.
    const uint8_t* at = data + sizeof(_tagDownDevListRet);
    for (uint32_t i = 0; i < counts[0]; ++i, at += kDownGroupSize)
        Record(1, at);
    for (uint32_t i = 0; i < counts[1]; ++i, at += kDownVehicleSize)
        Record(0, at);
    return 0;
}

// ---- CIDownConfigDevJT808

CIDownConfigDevJT808::CIDownConfigDevJT808() : CIDownDevList(kDownTypeDevice, kDownCmdDevList808)
{
    m_body = ZeroValueBody();
}

int CIDownConfigDevJT808::ParseReply(const uint8_t* data, size_t length)
{
    // A set raw function is enough, with or without a user value. The reply is handed over before
    // its counts are checked, so the receiver has to test them against the length itself, and no
    // single records follow.
    if (HasRawFn()) {
        RawAnyUser(5, data, length);
        return 0;
    }
    uint32_t counts[3] = {};   // groups, vehicles, relations
    if (!DownReadCounts(data, length, counts, 3))
        return kDownResultFailed;
    // The order here mirrors the three loops below. With 2 groups, 5 vehicles and 1 relation, the
    // cursor passes 2 * kDownGroupSize and then 5 * kDownVehicleSize bytes before it reaches the
    // relation.
    const DownList lists[] = {
        {counts[0], kDownGroupSize}, {counts[1], kDownVehicleSize}, {counts[2], kDownRelationSize}};
    if (!DownListsFit(length, sizeof(_tagDownDevList808Ret), lists, 3))
        return kDownResultFailed;
    // A line per record only while detail traces are on: a large fleet
    // would otherwise cost one formatting and two writes per record.
    const bool detail = platform::DebugDetailOn();
    const uint8_t* at = data + sizeof(_tagDownDevList808Ret);
    for (uint32_t i = 0; i < counts[0]; ++i, at += kDownGroupSize) {
        if (detail)
            TraceName("Compamny", at, kDownGroupSize);
        Record(1, at);
    }
    for (uint32_t i = 0; i < counts[1]; ++i, at += kDownVehicleSize) {
        if (detail)
            TraceName("Vehilce", at, kDownVehicleSize);
        Record(0, at);
    }
    for (uint32_t i = 0; i < counts[2]; ++i, at += kDownRelationSize) {
        if (detail)
            TraceRelation(at);
        Record(4, at);
    }
    DebugPrint("CIDownConfigDevJT808::ParseReply Compamny:%u Vehilce:%u Relation:%u", counts[0], counts[1],
               counts[2]);
    return 0;
}

// ---- CIDownConfigDevStatus

CIDownConfigDevStatus::CIDownConfigDevStatus() : CIDownConfig(kDownTypeDevice, kDownCmdDevStatus)
{
    // Gives a complete request with count 0, so a download started without SetDevices still sends
    // a well-formed head.
    m_body = DeviceIdsBody(nullptr, 0, m_count);
}

void CIDownConfigDevStatus::SetDevices(const char* ids, int count)
{
    // Body and m_count are replaced together, because ParseReply relies on m_count being the
    // number of ids sent. Calling this while a download runs would break that match.
    m_body = DeviceIdsBody(ids, count, m_count);
}

int CIDownConfigDevStatus::ParseReply(const uint8_t* data, size_t length)
{
    if (HasRawFn()) {
        RawAnyUser(1, data, length);
        return 0;
    }
    // One record per device asked for, in request order.
    const DownList list{m_count, kDownDevStatusSize};
    if (!DownListsFit(length, 0, &list, 1))
        return kDownResultFailed;
    const bool detail = platform::DebugDetailOn();
    const uint8_t* at = data;
    for (uint32_t i = 0; i < m_count; ++i, at += kDownDevStatusSize) {
        if (detail) {
            uint32_t time = 0;
            std::memcpy(&time, at + kDownStatusTimeOffset, sizeof(time));
            // The low six bits count from 2000 and the next four bits follow as the second number.
            // A value of 343 is 5 * 64 + 23 and is printed as 2023-5.
            DebugPrint("CIDownConfigDevStatus::SAnalyDownRet(IDNO:%.*s,Time:%d-%d)",
                       DownTextWidth(at, kDownDevIdSize), reinterpret_cast<const char*>(at),
                       static_cast<int>(2000 + (time & 0x3F)), static_cast<int>((time >> 6) & 0x0F));
        }
        Record(1, at);
    }
    DebugPrint("CIDownConfigDevStatus::SAnalyDownRet devices:%u", m_count);
    return 0;
}

// ---- CIDownDevIP

CIDownDevIP::CIDownDevIP() : CIDownConfig(kDownTypeDevice, kDownCmdDevIP)
{
    uint32_t count = 0;
    // The count is not kept, since the reply to this request states its own.
    m_body = DeviceIdsBody(nullptr, 0, count);
}

void CIDownDevIP::SetDevices(const char* ids, int count)
{
    uint32_t stored = 0;
    m_body = DeviceIdsBody(ids, count, stored);
}

int CIDownDevIP::ParseReply(const uint8_t* data, size_t length)
{
    uint32_t count = 0;
    // Covers the count, the length check and the position of the first record in one call; a valid
    // reply with no records passes and makes no callback.
    const uint8_t* at = DownCountedRecords(data, length, sizeof(_tagDownDevIPRet), kDownDevIPSize, count);
    if (at == nullptr)
        return kDownResultFailed;
    for (uint32_t i = 0; i < count; ++i, at += kDownDevIPSize)
        Record(1, at);
    return 0;
}
