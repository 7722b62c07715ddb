#pragma once
// Transparent commands: serial-port data and the transparent configuration
// blocks passed through to a device.
#include "libsvrlink/command/mng_cmd_read.h"

#include <vector>

// Serial-port data (kind 24, 2/36): at most 256 bytes of data and their
// length. The message's first value is the 296-byte body as sent.
class CIMngCmdTransparentData : public CIMngCmd {
public:
    static constexpr size_t kMaxData = kMngCmdTransparentDataBytes;

    CIMngCmdTransparentData(const std::string& devIdno, int32_t value, const void* data, size_t length);
    size_t BuildBody(uint8_t* dest, size_t capacity) override;
    uint16_t HeadCommand() const override { return 36; }
    void MsgValues(intptr_t (&values)[6]) const override;

private:
    const int32_t m_value;
    std::vector<uint8_t> m_data;
};

// Transparent configuration: the caller's block sent after the device id and
// a value; a reply of exactly the block's size is kept. Kind 25 for both forms.
class CIMngCmdTransConfigBase : public CIMngCmdReadBlock {
public:
    CIMngCmdTransConfigBase(uint16_t command, const std::string& devIdno, int32_t value, const void* block,
                            size_t blockBytes);
    size_t BuildBody(uint8_t* dest, size_t capacity) override;
    void MsgValues(intptr_t (&values)[6]) const override;

private:
    const int32_t m_value;
    std::vector<uint8_t> m_request;
};

// 2/46 with a 1028-byte block.
class CIMngCmdTransparentConfig : public CIMngCmdTransConfigBase {
public:
    CIMngCmdTransparentConfig(const std::string& devIdno, int32_t value, const void* block)
        : CIMngCmdTransConfigBase(46, devIdno, value, block, kMngCmdTransConfigBytes)
    {
    }
};

// 2/83 with a 2052-byte block.
class CIMngCmdTransparentConfigEx : public CIMngCmdTransConfigBase {
public:
    CIMngCmdTransparentConfigEx(const std::string& devIdno, int32_t value, const void* block)
        : CIMngCmdTransConfigBase(83, devIdno, value, block, kMngCmdTransConfigExBytes)
    {
    }
};
