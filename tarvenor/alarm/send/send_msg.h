#pragma once
// Senders of an operator's text to terminals, made by type: 1 text
// (CSendMsgTTS), 16 command and 256 SMS (both send nothing), 4096
// transparent serial data (CSendMsgTranceData). A window makes one, names
// its target id and message number (SetNotify), sets the text and sends;
// each answer arrives as that message, wParam 0, lParam the server
// library's result message, carried as an owned payload; GetResultText
// turns it into the line to log and gives the message back.
//
// Answers find their sender through a registry of live senders, never by
// pointer: an answer for a sender already released (text commands cannot
// be cancelled) is given back to the library at once, and so is one whose
// post fails. Main thread only, except OnCmdMsg.
#include "controls/window/message_payload.h"
#include "controls/window/target_registry.h"
#include "platform/win_types.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct _tagMngCmdMsg;

class CSendMsg;

struct SendMsgRelease {
    void operator()(CSendMsg* sender) const;
};
using CSendMsgPtr = std::unique_ptr<CSendMsg, SendMsgRelease>;

class CSendMsg {
public:
    enum : int { kTypeText = 1, kTypeCommand = 16, kTypeSms = 256, kTypeTranceData = 4096 };

    // A sender for type 1, 16, 256 or 4096; null for any other type.
    static CSendMsgPtr CreateByType(int type);
    // Deletes the sender; null is ignored.
    static void Release(CSendMsg* sender);

    virtual ~CSendMsg();
    CSendMsg(const CSendMsg&) = delete;
    CSendMsg& operator=(const CSendMsg&) = delete;

    // Where the answers go. Called before any send.
    void SetNotify(wnd::TargetId target, uint32_t msg);
    // The line to log for one answer (lParam: the result message, or 0);
    // the message is given back to the library.
    virtual std::wstring GetResultText(WPARAM wParam, LPARAM lParam);
    // The same for an answer as it was posted: takes the message out of
    // the payload.
    std::wstring GetResultText(wnd::MessagePayload& payload);
    void SetText(const std::wstring& text);
    const std::wstring& GetText() const { return m_text; }
    virtual void SendToIdnos(const std::set<std::string>& idnos);
    virtual void SendToDevices(const std::vector<int32_t>& deviceIds);
    // Gives a pending command handle back (its answer then never comes).
    void ReleaseHandle();
    // Whether a command of the last send holds its handle for an answer
    // (the transparent-data sender); false when the library refused it or
    // nothing was sent.
    bool AwaitsAnswer() const { return m_handle != nullptr; }
    // The library's refusal of the last send, 0 when none.
    int LastRefusal() const { return m_refusal; }

    wnd::TargetId NotifyTarget() const { return m_target; }
    uint32_t NotifyMessage() const { return m_msg; }

    // The callback of every command of a sender; user is its registry key.
    static void OnCmdMsg(_tagMngCmdMsg* message, void* user);
    // Senders alive now (for checks that none is left behind).
    static size_t LiveSenders();
    // Answers given back to the library without reaching a window (no live
    // sender, no target, or the post failed), since the program started.
    static size_t AnswersGivenBack();

protected:
    CSendMsg();
    // The callback's user value for this sender.
    void* UserValue() const;
    void*& CommandHandle() { return m_handle; }
    bool HoldsCommandHandle() const { return m_handle != nullptr; }
    void SetLastRefusal(int code) { m_refusal = code; }

private:
    static void PostResult(_tagMngCmdMsg* message, uintptr_t key);

    uintptr_t m_key = 0;
    wnd::TargetId m_target = wnd::kNoTarget;
    uint32_t m_msg = 0;
    std::wstring m_text;
    void* m_handle = nullptr;
    int m_refusal = 0;
};

// Command and SMS senders: every operation is the base's, so their sends
// do nothing.
class CSendMsgCMD : public CSendMsg {
public:
    CSendMsgCMD() = default;
};

class CSendMsgSMS : public CSendMsg {
public:
    CSendMsgSMS() = default;
};
