/*
 * Builds the bodies and result values of the commands that control or set up a device. The
 * constructors copy the caller's data, so a command can be sent after the caller's buffers are
 * gone. BuildBody fills a zeroed record from these copies and hands it to MngCmdPutBody, which
 * checks the capacity. MsgValues starts from the base values and adds or replaces slots, partly
 * with pointers into the command itself; these are good only while the command lives.
 */
#include "libsvrlink/command/mng_cmd_control.h"

#include <cctype>
#include <cstring>

namespace {

std::string UpperCase(std::string text)
{
    // The cast to unsigned char matters: std::toupper is undefined for negative values, which a
    // plain char above 127 can have.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Takes the id from the start of the record and stops after 31 characters, so a field without a
// terminator is not read past its end. A null record gives an empty id.
std::string DevIdnoOfRecord(const void* record)
{
    if (record == nullptr)
        return std::string();
    const char* id = static_cast<const char*>(record);
    return std::string(id, strnlen(id, kMngCmdDevIdnoChars));
}

} // namespace

CIMngCmdFourValues::CIMngCmdFourValues(int32_t kind, uint16_t command, int reportedValues,
                                       const std::string& devIdno, const int32_t (&values)[4])
    : CIMngCmd(kind, devIdno), m_command(command), m_reported(reportedValues)
{
    std::memcpy(m_values, values, sizeof(m_values));
}

size_t CIMngCmdFourValues::BuildBody(uint8_t* dest, size_t capacity)
{
    _tagMngCmdFourValues body{};
    MngCmdPutText(body.szDevIDNO, kMngCmdDevIdnoChars, m_devIdno);
    std::memcpy(body.nValue, m_values, sizeof(body.nValue));
    return MngCmdPutBody(dest, capacity, body);
}

void CIMngCmdFourValues::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    // All four values go into the body, but only the first m_reported reach the message. With 3,
    // slots 1 to 3 are filled and slots 4 and 5 stay 0. The second bound keeps the loop inside
    // m_values.
    for (int i = 0; i < m_reported && i < 4; ++i)
        values[1 + i] = m_values[i];
}

// The digest is turned to upper case here, while CIMngCmdCheckCtrlUsr sends it in lower case; the
// two are not interchangeable.
CIMngCmdCtrl::CIMngCmdCtrl(const std::string& devIdno, int32_t value, const std::string& text,
                           const char* password)
    : CIMngCmd(kMngCmdKindCtrl, devIdno), m_value(value), m_text(text),
      m_pwdMd5(UpperCase(MngCmdPasswordMd5(password)))
{
}

size_t CIMngCmdCtrl::BuildBody(uint8_t* dest, size_t capacity)
{
    _tagMngCmdCtrl body{};
    MngCmdPutText(body.szDevIDNO, kMngCmdDevIdnoChars, m_devIdno);
    body.nValue = m_value;
    // Each text gets one character less than its field, so the zeroed last byte remains as
    // terminator.
    MngCmdPutText(body.szText, kTextChars, m_text);
    MngCmdPutText(body.szPwdMd5, sizeof(body.szPwdMd5) - 1, m_pwdMd5);
    return MngCmdPutBody(dest, capacity, body);
}

void CIMngCmdCtrl::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    values[1] = m_value;
    values[2] = reinterpret_cast<intptr_t>(m_text.c_str());
    values[3] = reinterpret_cast<intptr_t>(m_pwdMd5.c_str());
}

CIMngCmdCheckCtrlUsr::CIMngCmdCheckCtrlUsr(const std::string& devIdno, const char* password)
    : CIMngCmd(kMngCmdKindCheckCtrlUsr, devIdno), m_pwdMd5(MngCmdPasswordMd5(password))
{
}

size_t CIMngCmdCheckCtrlUsr::BuildBody(uint8_t* dest, size_t capacity)
{
    _tagMngCmdCheckCtrlUsr body{};
    MngCmdPutText(body.szDevIDNO, kMngCmdDevIdnoChars, m_devIdno);
    MngCmdPutText(body.szPwdMd5, sizeof(body.szPwdMd5) - 1, m_pwdMd5);
    return MngCmdPutBody(dest, capacity, body);
}

void CIMngCmdCheckCtrlUsr::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    values[1] = reinterpret_cast<intptr_t>(m_pwdMd5.c_str());
}

CIMngCmdSetMotionParam::CIMngCmdSetMotionParam(const std::string& devIdno, int32_t channel, const void* motion)
    : CIMngCmd(kMngCmdKindSetMotionParam, devIdno), m_channel(channel)
{
    // With a null pointer the member keeps its zeros, and the command goes out with an all-zero
    // block.
    if (motion != nullptr)
        std::memcpy(m_motion, motion, sizeof(m_motion));
}

size_t CIMngCmdSetMotionParam::BuildBody(uint8_t* dest, size_t capacity)
{
    _tagMngCmdSetMotion body{};
    MngCmdPutText(body.szDevIDNO, kMngCmdDevIdnoChars, m_devIdno);
    body.nChannel = m_channel;
    std::memcpy(body.ucMotion, m_motion, sizeof(body.ucMotion));
    return MngCmdPutBody(dest, capacity, body);
}

void CIMngCmdSetMotionParam::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    // Slot 0 carries the channel instead of the device id here, so a receiver has to look at the
    // message kind before it reads the slots.
    values[0] = m_channel;
    values[1] = reinterpret_cast<intptr_t>(m_motion);
}

CIMngCmdSetVideoColor::CIMngCmdSetVideoColor(const std::string& devIdno, int32_t channel,
                                             const int32_t (&colors)[kMngCmdVideoColorValues])
    : CIMngCmd(kMngCmdKindSetVideoColor, devIdno), m_channel(channel)
{
    std::memcpy(m_colors, colors, sizeof(m_colors));
}

size_t CIMngCmdSetVideoColor::BuildBody(uint8_t* dest, size_t capacity)
{
    _tagMngCmdSetVideoColor body{};
    MngCmdPutText(body.szDevIDNO, kMngCmdDevIdnoChars, m_devIdno);
    body.nChannel = m_channel;
    std::memcpy(body.nColor, m_colors, sizeof(body.nColor));
    return MngCmdPutBody(dest, capacity, body);
}

// The id is read from the record for the message only; the body is the whole record as given. A
// null record yields an empty id and a zero-filled body.
CIMngCmdSetDevFixGPS::CIMngCmdSetDevFixGPS(const void* record)
    : CIMngCmdRecord(kMngCmdKindSetDevFixGPS, DevIdnoOfRecord(record), record, kMngCmdFixGpsBytes)
{
}

CIMngCmdSendDispatchCommand::CIMngCmdSendDispatchCommand(const std::string& devIdno, const void* dispatch)
    : CIMngCmd(kMngCmdKindSendDispatchCommand, devIdno)
{
    if (dispatch != nullptr)
        std::memcpy(m_dispatch, dispatch, sizeof(m_dispatch));
}

size_t CIMngCmdSendDispatchCommand::BuildBody(uint8_t* dest, size_t capacity)
{
    _tagMngCmdDispatch body{};
    MngCmdPutText(body.szDevIDNO, kMngCmdDevIdnoChars, m_devIdno);
    std::memcpy(body.ucDispatch, m_dispatch, sizeof(body.ucDispatch));
    return MngCmdPutBody(dest, capacity, body);
}

void CIMngCmdSendDispatchCommand::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    // Replaces the device id in slot 0 with a pointer to the command's own copy of the dispatch
    // block.
    values[0] = reinterpret_cast<intptr_t>(m_dispatch);
}
