#pragma once
// The device command: one request datagram to the directory server, which
// relays it to a device (or handles it itself), and one reply with a result
// code and, for the reading commands, a result block. Each concrete command
// builds its body, names its header type and command, gives the six values
// of its result message and keeps what it needs of the reply.
//
// Commands are shared between the command manager and the caller and are
// reference-counted; the manager owns and deletes them (mng_cmd_mgr.h).
#include "base/command_records.h"
#include "base/mutex_lock.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// fn(message, user): a command's result, on the manager's worker thread.
using MngCmdMsgCB = void (*)(_tagMngCmdMsg* msg, void* user);

// Characters of a device id field (32 bytes, always terminated).
constexpr size_t kMngCmdDevIdnoChars = 31;

// True when text (null counts as empty) has at most maxChars characters.
bool MngCmdTextFits(const char* text, size_t maxChars);
// The text, or empty for null.
std::string MngCmdText(const char* text);
// Copies text into a field of fieldSize bytes, NUL-padded; the caller has
// checked that it fits (at most fieldSize characters; exactly fieldSize
// leaves no terminator).
void MngCmdPutText(char* field, size_t fieldSize, const std::string& text);
// The lower-case MD5 hex text of a password, empty for an empty one. Only the
// digest is kept: the clear text never leaves the caller's buffer.
std::string MngCmdPasswordMd5(const char* password);

// Copies a packed body record to dest; its size, or capacity + 1 when it
// does not fit.
template <typename Body>
size_t MngCmdPutBody(uint8_t* dest, size_t capacity, const Body& body)
{
    if (sizeof(body) > capacity)
        return capacity + 1;
    std::memcpy(dest, &body, sizeof(body));
    return sizeof(body);
}

class CIMngCmd {
public:
    CIMngCmd(int32_t kind, const std::string& devIdno);
    virtual ~CIMngCmd();
    CIMngCmd(const CIMngCmd&) = delete;
    CIMngCmd& operator=(const CIMngCmd&) = delete;

    // Writes the body into dest (capacity bytes) and returns its length; a
    // length above capacity means it does not fit (nothing is sent then).
    virtual size_t BuildBody(uint8_t* dest, size_t capacity) = 0;
    virtual uint8_t HeadType() const { return 2; }
    virtual uint16_t HeadCommand() const = 0;
    // The six values of the result message: the device id text, then zeros.
    virtual void MsgValues(intptr_t (&values)[6]) const;
    // Keeps what the command needs of a reply payload. False when the payload
    // is not what a reading command keeps (wrong size); nothing is kept then.
    virtual bool KeepReply(const uint8_t* payload, size_t length);

    // Builds the body after the header, then the header (type, command,
    // total length, session, sequence). 0 when the body does not fit.
    size_t BuildDatagram(const char* session, uint16_t sequence);
    const uint8_t* Datagram() const { return m_datagram.data(); }
    size_t DatagramLength() const { return m_datagramLength; }

    int32_t Kind() const { return m_kind; }
    const char* DevIdno() const { return m_devIdno; }

    // The per-command callback, read and changed under the command's lock.
    void SetCallback(void* user, MngCmdMsgCB fn);
    void ClearCallback() { SetCallback(nullptr, nullptr); }
    bool HasCallback();
    CMutexLock& CallbackLock() { return m_cbLock; }
    MngCmdMsgCB CallbackFn() const { return m_cbFn; }
    void* CallbackUser() const { return m_cbUser; }

    // Book-keeping of the manager, guarded by its table lock; the count is
    // changed with atomic operations only.
    std::atomic<int32_t> m_refs{0};
    uint16_t m_sequence = 0;
    int m_tries = 0;
    uint32_t m_lastSendTick = 0;
    int m_maxTries = 1;
    bool m_replied = false;
    bool m_reported = false;
    bool m_handleHeld = false;   // the caller took the out handle and has not released it

protected:
    // The device id of the message and the commands addressed to a device.
    char m_devIdno[32] = {};

private:
    const int32_t m_kind;
    std::array<uint8_t, kMngCmdDatagramBytes> m_datagram{};
    size_t m_datagramLength = 0;

    CMutexLock m_cbLock;
    MngCmdMsgCB m_cbFn = nullptr;
    void* m_cbUser = nullptr;
};

// A command whose body is a caller-supplied record copied whole.
class CIMngCmdRecord : public CIMngCmd {
public:
    // record holds size bytes; devIdno is the message's device id.
    CIMngCmdRecord(int32_t kind, const std::string& devIdno, const void* record, size_t size);
    size_t BuildBody(uint8_t* dest, size_t capacity) override;

protected:
    const uint8_t* Record() const { return m_record.data(); }

private:
    std::vector<uint8_t> m_record;
};
