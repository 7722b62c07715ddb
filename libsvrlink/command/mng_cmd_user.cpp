/*
 * Builds the bodies of the user and map commands and keeps what their replies bring back. A
 * command takes its arguments in the constructor. BuildBody then writes them as a fixed struct or
 * as a count with a list, while the record commands hand their bytes to CIMngCmdRecord. MsgValues
 * lets the base fill the six values first and then overwrites the leading ones with the command's
 * own. Pointers placed there refer to the command's members, so they hold only while the command
 * lives.
 */
#include "libsvrlink/command/mng_cmd_user.h"

#include <cstring>

CIMngCmdChangeUsrPwd::CIMngCmdChangeUsrPwd(const char* currentPassword, const char* newPassword)
    : CIMngCmd(kMngCmdKindChangeUsrPwd, std::string()), m_oldMd5(MngCmdPasswordMd5(currentPassword)),
      m_newMd5(MngCmdPasswordMd5(newPassword))
{
    m_maxTries = 1;
}

size_t CIMngCmdChangeUsrPwd::BuildBody(uint8_t* dest, size_t capacity)
{
    _tagMngCmdChangePwd body{};
    // The width passed leaves out the field's last byte, which stays 0 from the initialisation
    // above and ends the text.
    MngCmdPutText(body.szOldPwdMd5, sizeof(body.szOldPwdMd5) - 1, m_oldMd5);
    MngCmdPutText(body.szNewPwdMd5, sizeof(body.szNewPwdMd5) - 1, m_newMd5);
    return MngCmdPutBody(dest, capacity, body);
}

void CIMngCmdChangeUsrPwd::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    values[0] = reinterpret_cast<intptr_t>(m_oldMd5.c_str());
    values[1] = reinterpret_cast<intptr_t>(m_newMd5.c_str());
}

CIMngCmdSetUsrAlarmShield::CIMngCmdSetUsrAlarmShield(const int32_t* types, size_t count)
    : CIMngCmd(kMngCmdKindSetUsrAlarmShield, std::string())
{
    // A null list gives an empty shield whatever count says.
    if (types != nullptr)
        m_types.assign(types, types + count);
    m_maxTries = 1;
}

size_t CIMngCmdSetUsrAlarmShield::BuildBody(uint8_t* dest, size_t capacity)
{
    const size_t bytes = kMngCmdShieldHeadBytes + m_types.size() * sizeof(int32_t);
    // A result above capacity means the body does not fit; nothing has been written to dest by
    // then.
    if (bytes > capacity)
        return capacity + 1;
    const uint32_t count = static_cast<uint32_t>(m_types.size());
    std::memcpy(dest, &count, sizeof(count));
    // An empty list sends the head alone, and data() of an empty vector may be null, so the copy
    // is skipped.
    if (!m_types.empty())
        std::memcpy(dest + kMngCmdShieldHeadBytes, m_types.data(), m_types.size() * sizeof(int32_t));
    return bytes;
}

void CIMngCmdSetUsrAlarmShield::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    values[0] = reinterpret_cast<intptr_t>(m_types.data());
    values[1] = static_cast<intptr_t>(m_types.size());
}

CIMngCmdAddWithId::CIMngCmdAddWithId(int32_t kind, uint16_t command, const void* record, size_t size)
    : CIMngCmdRecord(kind, std::string(), record, size), m_command(command)
{
}

bool CIMngCmdAddWithId::KeepReply(const uint8_t* payload, size_t length)
{
    // Bytes after the id are ignored. A short payload leaves m_newId as it was, 0 if no reply has
    // been kept.
    if (payload == nullptr || length < kMngCmdNewIdBytes)
        return false;
    std::memcpy(&m_newId, payload, sizeof(m_newId));
    return true;
}

void CIMngCmdAddWithId::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    values[0] = reinterpret_cast<intptr_t>(Record());
    values[1] = static_cast<intptr_t>(m_newId);
}

CIMngCmdDelMapMarker::CIMngCmdDelMapMarker(uint32_t markerId)
    : CIMngCmd(kMngCmdKindDelMapMarker, std::string()), m_markerId(markerId)
{
}

size_t CIMngCmdDelMapMarker::BuildBody(uint8_t* dest, size_t capacity)
{
    _tagMngCmdDelMarker body{};
    body.uiMarkerId = m_markerId;
    return MngCmdPutBody(dest, capacity, body);
}

void CIMngCmdDelMapMarker::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    values[0] = static_cast<intptr_t>(m_markerId);
}

CIMngCmdSetUsrMapConfig::CIMngCmdSetUsrMapConfig(const void* config)
    : CIMngCmdRecord(kMngCmdKindSetUsrMapConfig, std::string(), config, kMngCmdMapConfigBytes)
{
    m_maxTries = 1;
}

void CIMngCmdSetUsrMapConfig::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    values[0] = reinterpret_cast<intptr_t>(Record());
}
