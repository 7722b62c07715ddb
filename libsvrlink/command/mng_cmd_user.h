#pragma once
// Commands of the user and the map, addressed to the server: password
// change, alarm shield, map markers and the user's map configuration.
#include "libsvrlink/command/mng_cmd.h"

#include <vector>

// User password change (kind 6, 1/9), sent once. Only the MD5 hex texts of
// the passwords are kept (empty for an empty password); the message carries
// them, never the clear texts.
class CIMngCmdChangeUsrPwd : public CIMngCmd {
public:
    CIMngCmdChangeUsrPwd(const char* currentPassword, const char* newPassword);
    size_t BuildBody(uint8_t* dest, size_t capacity) override;
    uint8_t HeadType() const override { return 1; }
    uint16_t HeadCommand() const override { return 9; }
    void MsgValues(intptr_t (&values)[6]) const override;

private:
    const std::string m_oldMd5;
    const std::string m_newMd5;
};

// User alarm shield (kind 15, 6/1), sent once: a count and the alarm types.
class CIMngCmdSetUsrAlarmShield : public CIMngCmd {
public:
    // The most types one datagram carries.
    static constexpr size_t kMaxTypes = (kMngCmdDatagramBytes - 48 - kMngCmdShieldHeadBytes) / sizeof(int32_t);

    CIMngCmdSetUsrAlarmShield(const int32_t* types, size_t count);
    size_t BuildBody(uint8_t* dest, size_t capacity) override;
    uint8_t HeadType() const override { return 6; }
    uint16_t HeadCommand() const override { return 1; }
    void MsgValues(intptr_t (&values)[6]) const override;

private:
    std::vector<int32_t> m_types;
};

// A caller record sent to the server whose reply's first u32 is a new id:
// map marker (kind 16, 6/19) and marker information (kind 19, 6/29).
class CIMngCmdAddWithId : public CIMngCmdRecord {
public:
    CIMngCmdAddWithId(int32_t kind, uint16_t command, const void* record, size_t size);
    uint8_t HeadType() const override { return 6; }
    uint16_t HeadCommand() const override { return m_command; }
    // False for a payload shorter than the id.
    bool KeepReply(const uint8_t* payload, size_t length) override;
    void MsgValues(intptr_t (&values)[6]) const override;
    uint32_t NewId() const { return m_newId; }

private:
    const uint16_t m_command;
    uint32_t m_newId = 0;
};

class CIMngCmdAddMapMarker : public CIMngCmdAddWithId {
public:
    explicit CIMngCmdAddMapMarker(const void* marker)
        : CIMngCmdAddWithId(kMngCmdKindAddMapMarker, 19, marker, kMngCmdMarkerBytes)
    {
    }
};

class CIMngCmdAddMapMarkerInfo : public CIMngCmdAddWithId {
public:
    explicit CIMngCmdAddMapMarkerInfo(const void* info)
        : CIMngCmdAddWithId(kMngCmdKindAddMapMarkerInfo, 29, info, kMngCmdMarkerInfoBytes)
    {
    }
};

// Map marker deleted (kind 17, 6/23).
class CIMngCmdDelMapMarker : public CIMngCmd {
public:
    explicit CIMngCmdDelMapMarker(uint32_t markerId);
    size_t BuildBody(uint8_t* dest, size_t capacity) override;
    uint8_t HeadType() const override { return 6; }
    uint16_t HeadCommand() const override { return 23; }
    void MsgValues(intptr_t (&values)[6]) const override;

private:
    const uint32_t m_markerId;
};

// The user's map configuration (kind 20, 6/34), sent once.
class CIMngCmdSetUsrMapConfig : public CIMngCmdRecord {
public:
    explicit CIMngCmdSetUsrMapConfig(const void* config);
    uint8_t HeadType() const override { return 6; }
    uint16_t HeadCommand() const override { return 34; }
    void MsgValues(intptr_t (&values)[6]) const override;
};
