#pragma once
// Network-flow commands: statistics read, parameter setting, statistics
// reset and adjustment.
#include "libsvrlink/command/mng_cmd_read.h"

// Statistics read (kind 11, 6/38): keeps the 108-byte flow block.
class CIMngCmdReadNetFlowStatistics : public CIMngCmdReadBlock {
public:
    explicit CIMngCmdReadNetFlowStatistics(const std::string& devIdno);
    void MsgValues(intptr_t (&values)[6]) const override;
};

// Parameter setting (kind 12, 6/40): the caller's 108-byte flow block.
class CIMngCmdSetNetFlowParam : public CIMngCmd {
public:
    CIMngCmdSetNetFlowParam(const std::string& devIdno, const void* flow);
    size_t BuildBody(uint8_t* dest, size_t capacity) override;
    uint8_t HeadType() const override { return 6; }
    uint16_t HeadCommand() const override { return 40; }
    void MsgValues(intptr_t (&values)[6]) const override;

private:
    uint8_t m_flow[kMngCmdFlowBytes] = {};
};

// Statistics reset (kind 13, 6/27).
class CIMngCmdClearNetFlowStatistics : public CIMngCmd {
public:
    explicit CIMngCmdClearNetFlowStatistics(const std::string& devIdno);
    size_t BuildBody(uint8_t* dest, size_t capacity) override;
    uint8_t HeadType() const override { return 6; }
    uint16_t HeadCommand() const override { return 27; }
};

// Statistics adjustment (kind 14, 2/29).
class CIMngCmdAdjustNetFlowStatistics : public CIMngCmd {
public:
    CIMngCmdAdjustNetFlowStatistics(const std::string& devIdno, int32_t value);
    size_t BuildBody(uint8_t* dest, size_t capacity) override;
    uint16_t HeadCommand() const override { return 29; }
    void MsgValues(intptr_t (&values)[6]) const override;

private:
    const int32_t m_value;
};
