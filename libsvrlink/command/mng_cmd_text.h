#pragma once
// Text messages: by SMS, to a device (plain, extended, to several devices)
// and the user text message.
#include "libsvrlink/command/mng_cmd.h"

// SMS text (2/3; 2/62 extended). The text field is 140 bytes wide and is
// filled to its full width: a text of exactly 140 characters is sent without
// a terminator. The value is carried in the message only.
class CIMngCmdSMS : public CIMngCmd {
public:
    static constexpr size_t kPhoneChars = 31;
    static constexpr size_t kTextChars = sizeof(_tagMngCmdSMS::szText);   // 140, no terminator needed

    CIMngCmdSMS(bool extended, const std::string& devIdno, int32_t value, const std::string& phone,
                const std::string& text);
    size_t BuildBody(uint8_t* dest, size_t capacity) override;
    uint16_t HeadCommand() const override { return m_extended ? 62 : 3; }
    void MsgValues(intptr_t (&values)[6]) const override;

private:
    const bool m_extended;
    const int32_t m_value;
    const std::string m_phone;
    const std::string m_text;   // terminated here even when the body's copy is not
};

// Text to a device: plain (2/5), extended (2/64), to several devices (2/68,
// with two u16 values and the flag 1).
class CIMngCmdText : public CIMngCmd {
public:
    enum class Form { Plain, Extended, More };
    static constexpr size_t kTextChars = sizeof(_tagMngCmdText::szText) - 1;          // 255
    static constexpr size_t kMoreTextChars = sizeof(_tagMngCmdTextMore::szText) - 1;  // 1023

    CIMngCmdText(Form form, const std::string& devIdno, const std::string& text, uint16_t valueA = 0,
                 uint16_t valueB = 0);
    // The longest text this form sends.
    static size_t MaxChars(Form form) { return form == Form::More ? kMoreTextChars : kTextChars; }
    size_t BuildBody(uint8_t* dest, size_t capacity) override;
    uint16_t HeadCommand() const override;
    void MsgValues(intptr_t (&values)[6]) const override;

private:
    const Form m_form;
    const std::string m_text;
    const uint16_t m_valueA;
    const uint16_t m_valueB;
};

// User text message (6/94), addressed to the server.
class CIMngCmdUserText : public CIMngCmd {
public:
    static constexpr size_t kTextChars = sizeof(_tagMngCmdUserText::szText) - 1;   // 255

    CIMngCmdUserText(int32_t value, const std::string& text, uint16_t valueA, uint16_t valueB);
    size_t BuildBody(uint8_t* dest, size_t capacity) override;
    uint8_t HeadType() const override { return 6; }
    uint16_t HeadCommand() const override { return 94; }
    void MsgValues(intptr_t (&values)[6]) const override;

private:
    const int32_t m_value;
    const std::string m_text;
    const uint16_t m_valueA;
    const uint16_t m_valueB;
};
