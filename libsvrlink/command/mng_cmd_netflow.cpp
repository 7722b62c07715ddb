/*
 * Builds the network-flow commands and exposes their data as message values. The statistics read
 * takes its body and reply check from CIMngCmdReadBlock and adds only the message value. The
 * others fill a zeroed record and return what MngCmdPutBody reports.
 */
#include "libsvrlink/command/mng_cmd_netflow.h"

#include <cstring>

CIMngCmdReadNetFlowStatistics::CIMngCmdReadNetFlowStatistics(const std::string& devIdno)
    : CIMngCmdReadBlock(kMngCmdKindReadNetFlowStatistics, 6, 38, devIdno, false, 0, kMngCmdFlowBytes)
{
}

void CIMngCmdReadNetFlowStatistics::MsgValues(intptr_t (&values)[6]) const
{
    // The base runs first so that nothing it writes can replace the slot set below.
    CIMngCmd::MsgValues(values);
    values[0] = reinterpret_cast<intptr_t>(Block());
}

CIMngCmdSetNetFlowParam::CIMngCmdSetNetFlowParam(const std::string& devIdno, const void* flow)
    : CIMngCmd(kMngCmdKindSetNetFlowParam, devIdno)
{
    // The full 108 bytes are copied, so a shorter caller buffer would be read past its end. Null
    // leaves the block zero.
    if (flow != nullptr)
        std::memcpy(m_flow, flow, sizeof(m_flow));
}

size_t CIMngCmdSetNetFlowParam::BuildBody(uint8_t* dest, size_t capacity)
{
    _tagMngCmdSetNetFlow body{};
    MngCmdPutText(body.szDevIDNO, kMngCmdDevIdnoChars, m_devIdno);
    std::memcpy(body.ucFlow, m_flow, sizeof(body.ucFlow));
    return MngCmdPutBody(dest, capacity, body);
}

void CIMngCmdSetNetFlowParam::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    // Points into the command itself, so the value is usable only while the command lives.
    values[0] = reinterpret_cast<intptr_t>(m_flow);
}

CIMngCmdClearNetFlowStatistics::CIMngCmdClearNetFlowStatistics(const std::string& devIdno)
    : CIMngCmd(kMngCmdKindClearNetFlowStatistics, devIdno)
{
}

size_t CIMngCmdClearNetFlowStatistics::BuildBody(uint8_t* dest, size_t capacity)
{
    _tagMngCmdDevIDNO body{};
    MngCmdPutText(body.szDevIDNO, kMngCmdDevIdnoChars, m_devIdno);
    return MngCmdPutBody(dest, capacity, body);
}

CIMngCmdAdjustNetFlowStatistics::CIMngCmdAdjustNetFlowStatistics(const std::string& devIdno, int32_t value)
    : CIMngCmd(kMngCmdKindAdjustNetFlowStatistics, devIdno), m_value(value)
{
}

size_t CIMngCmdAdjustNetFlowStatistics::BuildBody(uint8_t* dest, size_t capacity)
{
    _tagMngCmdDevValue body{};
    MngCmdPutText(body.szDevIDNO, kMngCmdDevIdnoChars, m_devIdno);
    body.nValue = m_value;
    return MngCmdPutBody(dest, capacity, body);
}

void CIMngCmdAdjustNetFlowStatistics::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    // The number itself travels in the slot here, not a pointer.
    values[0] = m_value;
}
