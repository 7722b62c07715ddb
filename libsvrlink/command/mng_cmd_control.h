#pragma once
// Device controls: PTZ, device control, GPS report interval, control-user
// check, motion-detection setting, video colour setting, fixed position and
// dispatch command.
#include "libsvrlink/command/mng_cmd.h"

// Four i32 values after the device id: PTZ (kind 3, 2/9) and GPS report
// interval (kind 7, 2/15). PTZ reports a, b, c; the interval a, b, c, d.
class CIMngCmdFourValues : public CIMngCmd {
public:
    CIMngCmdFourValues(int32_t kind, uint16_t command, int reportedValues, const std::string& devIdno,
                       const int32_t (&values)[4]);
    size_t BuildBody(uint8_t* dest, size_t capacity) override;
    uint16_t HeadCommand() const override { return m_command; }
    void MsgValues(intptr_t (&values)[6]) const override;

private:
    const uint16_t m_command;
    const int m_reported;
    int32_t m_values[4];
};

class CIMngCmdPtz : public CIMngCmdFourValues {
public:
    CIMngCmdPtz(const std::string& devIdno, const int32_t (&values)[4])
        : CIMngCmdFourValues(kMngCmdKindPtz, 9, 3, devIdno, values)
    {
    }
};

class CIMngCmdGpsInterval : public CIMngCmdFourValues {
public:
    CIMngCmdGpsInterval(const std::string& devIdno, const int32_t (&values)[4])
        : CIMngCmdFourValues(kMngCmdKindGpsInterval, 15, 4, devIdno, values)
    {
    }
};

// Device control (kind 4, 2/7). The password is kept only as its upper-case
// MD5 hex text (empty for none).
class CIMngCmdCtrl : public CIMngCmd {
public:
    static constexpr size_t kTextChars = sizeof(_tagMngCmdCtrl::szText) - 1;   // 255

    CIMngCmdCtrl(const std::string& devIdno, int32_t value, const std::string& text, const char* password);
    size_t BuildBody(uint8_t* dest, size_t capacity) override;
    uint16_t HeadCommand() const override { return 7; }
    void MsgValues(intptr_t (&values)[6]) const override;

private:
    const int32_t m_value;
    const std::string m_text;
    std::string m_pwdMd5;
};

// Control-user check (kind 8, 2/17); the password kept as its MD5 hex text.
class CIMngCmdCheckCtrlUsr : public CIMngCmd {
public:
    CIMngCmdCheckCtrlUsr(const std::string& devIdno, const char* password);
    size_t BuildBody(uint8_t* dest, size_t capacity) override;
    uint16_t HeadCommand() const override { return 17; }
    void MsgValues(intptr_t (&values)[6]) const override;

private:
    const std::string m_pwdMd5;
};

// Motion-detection parameter setting (kind 10, 2/21).
class CIMngCmdSetMotionParam : public CIMngCmd {
public:
    CIMngCmdSetMotionParam(const std::string& devIdno, int32_t channel, const void* motion);
    size_t BuildBody(uint8_t* dest, size_t capacity) override;
    uint16_t HeadCommand() const override { return 21; }
    void MsgValues(intptr_t (&values)[6]) const override;

private:
    const int32_t m_channel;
    uint8_t m_motion[kMngCmdMotionBytes] = {};
};

// Video colour setting (kind 27, 2/50).
class CIMngCmdSetVideoColor : public CIMngCmd {
public:
    CIMngCmdSetVideoColor(const std::string& devIdno, int32_t channel,
                          const int32_t (&colors)[kMngCmdVideoColorValues]);
    size_t BuildBody(uint8_t* dest, size_t capacity) override;
    uint16_t HeadCommand() const override { return 50; }

private:
    const int32_t m_channel;
    int32_t m_colors[kMngCmdVideoColorValues];
};

// Fixed position of a device (kind 29, 2/56): the caller's 44-byte record,
// whose first 32 bytes are the device id.
class CIMngCmdSetDevFixGPS : public CIMngCmdRecord {
public:
    explicit CIMngCmdSetDevFixGPS(const void* record);
    uint16_t HeadCommand() const override { return 56; }
};

// Dispatch command (kind 18, 2/34).
class CIMngCmdSendDispatchCommand : public CIMngCmd {
public:
    CIMngCmdSendDispatchCommand(const std::string& devIdno, const void* dispatch);
    size_t BuildBody(uint8_t* dest, size_t capacity) override;
    uint16_t HeadCommand() const override { return 34; }
    void MsgValues(intptr_t (&values)[6]) const override;

private:
    uint8_t m_dispatch[kMngCmdDispatchBytes] = {};
};
