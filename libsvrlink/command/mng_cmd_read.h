#pragma once
// Reading commands: a request naming a device (and a channel) whose reply
// carries a block the command keeps: device status, motion-detection
// parameters, free preset, video colours and the latest snapshot.
#include "libsvrlink/command/mng_cmd.h"

#include <vector>

// The shared shape: a body of the device id (and an i32 channel) and a block
// kept from a reply of exactly its size. Another size keeps nothing and the
// block stays zero.
class CIMngCmdReadBlock : public CIMngCmd {
public:
    CIMngCmdReadBlock(int32_t kind, uint8_t type, uint16_t command, const std::string& devIdno, bool withChannel,
                      int32_t channel, size_t blockBytes);
    size_t BuildBody(uint8_t* dest, size_t capacity) override;
    uint8_t HeadType() const override { return m_type; }
    uint16_t HeadCommand() const override { return m_command; }
    bool KeepReply(const uint8_t* payload, size_t length) override;

    const uint8_t* Block() const { return m_block.data(); }
    size_t BlockSize() const { return m_block.size(); }

protected:
    const int32_t m_channel;

private:
    const uint8_t m_type;
    const uint16_t m_command;
    const bool m_withChannel;
    std::vector<uint8_t> m_block;
};

// Device status (kind 5, 2/11): keeps a 380-byte status block.
class CIMngCmdReadStatus : public CIMngCmdReadBlock {
public:
    explicit CIMngCmdReadStatus(const std::string& devIdno);
    void MsgValues(intptr_t (&values)[6]) const override;
};

// Motion-detection parameters (kind 9, 2/19): keeps the 44-byte motion block.
class CIMngCmdReadMotionParam : public CIMngCmdReadBlock {
public:
    CIMngCmdReadMotionParam(const std::string& devIdno, int32_t channel);
    void MsgValues(intptr_t (&values)[6]) const override;
};

// Free preset (kind 26, 2/48): from a 36-byte reply the first u32 is the value.
class CIMngCmdFreePresetGet : public CIMngCmdReadBlock {
public:
    CIMngCmdFreePresetGet(const std::string& devIdno, int32_t channel);
    bool KeepReply(const uint8_t* payload, size_t length) override;
    void MsgValues(intptr_t (&values)[6]) const override;
    uint32_t Value() const { return m_value; }

private:
    uint32_t m_value = 0;
};

// Video colours (kind 28, 2/52): keeps the five i32 values of a 20-byte reply.
class CIMngCmdGetVideoColor : public CIMngCmdReadBlock {
public:
    CIMngCmdGetVideoColor(const std::string& devIdno, int32_t channel);
    void MsgValues(intptr_t (&values)[6]) const override;
};

// Latest snapshot (kind 28, 2/54): keeps a 328-byte snapshot block.
class CIMngCmdGetLastestSnapshot : public CIMngCmdReadBlock {
public:
    CIMngCmdGetLastestSnapshot(const std::string& devIdno, int32_t channel);
    void MsgValues(intptr_t (&values)[6]) const override;
};
