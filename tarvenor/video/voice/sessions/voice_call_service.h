#pragma once
// Asking the customer's call service to call a device: one HTTP GET of
// "/devicecall.aspx" whose reply carries a result code. The request runs off
// the main thread; its result text is shown back on the main thread.
#include "controls/skin/static_object.h"
#include "controls/window/target_registry.h"
#include "tarvenor/video/voice/sessions/device_call_reply.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CDeviceCallAbort;
class CTaskRunner;

// Language texts of the call result.
constexpr int32_t kTextDeviceCallResultFirst = 10600; // result codes 0..6: 10600..10606
constexpr int32_t kTextDeviceCallResultOther = 10534;
constexpr int32_t kTextDeviceCallFailed = 10574;

class CVoiceTalkBackZurv : public CStaticObject<CVoiceTalkBackZurv>, private wnd::IMessageTarget {
    friend class CStaticObject<CVoiceTalkBackZurv>;

public:
    // The request URL is at most this many characters.
    static constexpr size_t kMaxUrlLength = 1023;
    static constexpr int kConnectTimeoutMs = 10000;
    static constexpr int kSocketBufferBytes = 102400;
    // The reply body is read up to this many characters (code page).
    static constexpr size_t kMaxReplyLength = device_call::kMaxReplyLength;

    virtual ~CVoiceTalkBackZurv();
    CVoiceTalkBackZurv(const CVoiceTalkBackZurv&) = delete;
    CVoiceTalkBackZurv& operator=(const CVoiceTalkBackZurv&) = delete;

    // Main thread. Asks the service (settings 64/65) to call the device for
    // the logged-in operator; with showResult the result text is shown in the
    // shell's message box once the answer is in. 1 when the request was
    // started, 0 when it was refused at once (a URL too long: with showResult
    // the failure text is shown at once).
    int RequestCall(const std::wstring& devIdno, const std::wstring& phone, bool showResult);

    // "http://HOST:PORT/devicecall.aspx?account=…&devId=…&phone=…" with each
    // value in the system code page and percent-encoded; empty when longer
    // than kMaxUrlLength.
    static std::string BuildCallUrl(const std::string& host, int port, std::wstring_view account,
                                    std::wstring_view devIdno, std::wstring_view phone);
    // The synchronous request: connects to host:port, sends the GET of url
    // with host as Host and reads the reply. 1 with the service's result code,
    // 0 when the request failed in any way. abort, when given, can cut the
    // request short from another thread.
    static int RequestCallResult(const std::string& host, uint16_t port, const std::string& url, int& code,
                                 CDeviceCallAbort* abort = nullptr);
    // Reads the result code from a UTF-8 reply body: 1 when the body (in the
    // code page, at most kMaxReplyLength characters) is wrapped in braces and
    // holds the quoted value of "ErrorCode".
    static int ParseCallReply(std::string_view utf8Body, int& code);
    // The language text of a result: 10600 + code for 0..6, 10534 for another
    // code, 10574 when the request failed.
    static int32_t ResultTextId(bool answered, int code);

    // Requests still running or queued (tests wait for 0).
    int PendingRequests() const;

protected:
    CVoiceTalkBackZurv();

private:
    LRESULT ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, wnd::MessagePayload& payload) override;
    void ReceiveHeldTimer(uint32_t) override {}
    wnd::TargetId ResultTarget();

    wnd::TargetId m_target = wnd::kNoTarget;
    std::atomic<int> m_pending{0};
    std::unique_ptr<CTaskRunner> m_runner; // last: its tasks count down m_pending
};
