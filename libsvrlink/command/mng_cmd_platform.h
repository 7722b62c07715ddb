#pragma once
// Platform records sent whole to the server: alarm handling and the two
// messages to the JT/T 809 platform. The message carries an empty device id.
#include "libsvrlink/command/mng_cmd.h"

class CIMngCmdPlatformRecord : public CIMngCmdRecord {
public:
    CIMngCmdPlatformRecord(int32_t kind, uint8_t type, uint16_t command, const void* record, size_t size)
        : CIMngCmdRecord(kind, std::string(), record, size), m_type(type), m_command(command)
    {
    }
    uint8_t HeadType() const override { return m_type; }
    uint16_t HeadCommand() const override { return m_command; }

private:
    const uint8_t m_type;
    const uint16_t m_command;
};

// Alarm-handling record (kind 31, 6/70, 464 bytes).
class CIMngCmdDevHandleAlarm : public CIMngCmdPlatformRecord {
public:
    explicit CIMngCmdDevHandleAlarm(const void* record)
        : CIMngCmdPlatformRecord(kMngCmdKindDevHandleAlarm, 6, 70, record, kMngCmdHandleAlarmBytes)
    {
    }
};

// Acknowledgement to the 809 platform (kind 32, 7/2, 596 bytes).
class CIMngCmdAck809Platform : public CIMngCmdPlatformRecord {
public:
    explicit CIMngCmdAck809Platform(const void* record)
        : CIMngCmdPlatformRecord(kMngCmdKindAck809Platform, 7, 2, record, kMngCmdAck809Bytes)
    {
    }
};

// 809 business message (kind 33, 7/4, 580 bytes).
class CIMngCmdJT809Business : public CIMngCmdPlatformRecord {
public:
    explicit CIMngCmdJT809Business(const void* record)
        : CIMngCmdPlatformRecord(kMngCmdKindJT809Business, 7, 4, record, kMngCmdJT809Bytes)
    {
    }
};
