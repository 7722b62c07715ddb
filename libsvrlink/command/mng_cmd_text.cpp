/*
 * Builds the text commands: SMS, device text in three forms, and the user text. Constructors copy
 * the strings into the command; BuildBody writes them into fixed-width fields of a zeroed record,
 * and MsgValues points at the stored copies. Those pointers therefore last only as long as the
 * command.
 */
#include "libsvrlink/command/mng_cmd_text.h"

#include <cstring>


CIMngCmdSMS::CIMngCmdSMS(bool extended, const std::string& devIdno, int32_t value, const std::string& phone,
                         const std::string& text)
    : CIMngCmd(kMngCmdKindSMS, devIdno), m_extended(extended), m_value(value), m_phone(phone), m_text(text)
{
}

size_t CIMngCmdSMS::BuildBody(uint8_t* dest, size_t capacity)
{
    _tagMngCmdSMS body{};
    MngCmdPutText(body.szDevIDNO, kMngCmdDevIdnoChars, m_devIdno);
    MngCmdPutText(body.szPhone, kPhoneChars, m_phone);
    // The full width of the field: 140 characters leave no terminator.
    MngCmdPutText(body.szText, kTextChars, m_text);
    return MngCmdPutBody(dest, capacity, body);
}

void CIMngCmdSMS::MsgValues(intptr_t (&values)[6]) const
{
    // All six slots are set here, so the base version is not called.
    values[0] = reinterpret_cast<intptr_t>(m_devIdno);
    values[1] = m_value;
    values[2] = reinterpret_cast<intptr_t>(m_phone.c_str());
    // Points at the stored string, which is terminated even when a 140-character text fills the
    // body field completely.
    values[3] = reinterpret_cast<intptr_t>(m_text.c_str());
    values[4] = 0;
    values[5] = 0;
}

CIMngCmdText::CIMngCmdText(Form form, const std::string& devIdno, const std::string& text, uint16_t valueA,
                           uint16_t valueB)
    : CIMngCmd(kMngCmdKindText, devIdno), m_form(form), m_text(text), m_valueA(valueA), m_valueB(valueB)
{
}

uint16_t CIMngCmdText::HeadCommand() const
{
    switch (m_form) {
    case Form::Plain: return 5;
    case Form::Extended: return 64;
    case Form::More: return 68;
    }
    // Reached only by a value outside the enumerators; it falls back to the plain command.
    return 5;
}

size_t CIMngCmdText::BuildBody(uint8_t* dest, size_t capacity)
{
    // Only this form has its own record and sends the two u16 values. Plain and Extended share the
    // shorter record and differ just in the command number, so values given to them are not sent.
    if (m_form == Form::More) {
        _tagMngCmdTextMore body{};
        MngCmdPutText(body.szDevIDNO, kMngCmdDevIdnoChars, m_devIdno);
        MngCmdPutText(body.szText, kMoreTextChars, m_text);
        body.usValueA = m_valueA;
        body.usValueB = m_valueB;
        body.ucFlag = 1;
        return MngCmdPutBody(dest, capacity, body);
    }
    _tagMngCmdText body{};
    MngCmdPutText(body.szDevIDNO, kMngCmdDevIdnoChars, m_devIdno);
    // The limit is one less than the field, so at 255 characters the last byte keeps the zero from
    // the initialiser.
    MngCmdPutText(body.szText, kTextChars, m_text);
    return MngCmdPutBody(dest, capacity, body);
}

void CIMngCmdText::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    values[1] = reinterpret_cast<intptr_t>(m_text.c_str());
}

// The empty device id goes to the base only; the body has no place for one and starts with the
// value.
CIMngCmdUserText::CIMngCmdUserText(int32_t value, const std::string& text, uint16_t valueA, uint16_t valueB)
    : CIMngCmd(kMngCmdKindUserText, std::string()), m_value(value), m_text(text), m_valueA(valueA), m_valueB(valueB)
{
}

size_t CIMngCmdUserText::BuildBody(uint8_t* dest, size_t capacity)
{
    _tagMngCmdUserText body{};
    body.nValue = m_value;
    MngCmdPutText(body.szText, kTextChars, m_text);
    body.usValueA = m_valueA;
    body.usValueB = m_valueB;
    return MngCmdPutBody(dest, capacity, body);
}

void CIMngCmdUserText::MsgValues(intptr_t (&values)[6]) const
{
    CIMngCmd::MsgValues(values);
    values[1] = reinterpret_cast<intptr_t>(m_text.c_str());
}
