// The call-service request: URL, the GET over a socket, the reply's result code
// and its text.
#include "tarvenor/video/voice/sessions/voice_call_service.h"

#include "base/http_socket_get.h"
#include "base/sock.h"
#include "controls/base/language.h"
#include "controls/window/message_payload.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "platform/code_page.h"
#include "tarvenor/shell/export/quoted_value.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/shell/tasks/task_runner.h"
#include "tarvenor/video/voice/sessions/device_call_abort.h"
#include "tarvenor/video/voice/sessions/device_call_reply.h"
#include "tarvenor/video/voice/sessions/device_call_task.h"

#include <utility>

namespace {

// Posted by a finished request to the service's own target.
constexpr uint32_t kMsgDeviceCallDone = 1;
constexpr uint32_t kMsgDeviceCallDoneShow = 2;

// Percent-encodes every byte but the unreserved ones, so that a value can
// never end the query, start a new key or break the request line.
void AppendQueryValue(std::string& url, const std::string& value)
{
    static const char kHex[] = "0123456789ABCDEF";
    for (const char c : value) {
        // Where char is signed, a byte above 0x7F would be negative, and its shifted value would
        // index kHex out of range.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            url += c;
        } else {
            // An '&' is 0x26: its high half 2 and low half 6 pick the digits, which gives "%26".
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 0x0F];
        }
    }
}

// Closes the socket when the request ends, however it ends.
class DeviceCallSocket {
public:
    DeviceCallSocket() = default;
    ~DeviceCallSocket()
    {
        if (m_socket != INVALID_SOCKET)
            SockClose(m_socket);
    }
    DeviceCallSocket(const DeviceCallSocket&) = delete;
    DeviceCallSocket& operator=(const DeviceCallSocket&) = delete;
    // A reference, so that the connect call can store its socket straight in the owner; a socket
    // stored before a later failure is then closed too.
    SOCKET& Get() { return m_socket; }

private:
    SOCKET m_socket = INVALID_SOCKET;
};

} // namespace

CVoiceTalkBackZurv::CVoiceTalkBackZurv() : m_runner(std::make_unique<CTaskRunner>()) {}

CVoiceTalkBackZurv::~CVoiceTalkBackZurv()
{
    m_runner.reset(); // stops the running requests before the target goes
    if (m_target != wnd::kNoTarget)
        wnd::UnregisterTarget(m_target);
}

std::string CVoiceTalkBackZurv::BuildCallUrl(const std::string& host, int port, std::wstring_view account,
                                             std::wstring_view devIdno, std::wstring_view phone)
{
    // Host and port go in as they stand; only the three values after them are encoded.
    std::string url = "http://" + host + ":" + std::to_string(port) + "/devicecall.aspx?account=";
    AppendQueryValue(url, platform::WideToAnsi(account));
    url += "&devId=";
    AppendQueryValue(url, platform::WideToAnsi(devIdno));
    url += "&phone=";
    AppendQueryValue(url, platform::WideToAnsi(phone));
    // Measured after encoding, where one byte can take three characters. A URL of exactly 1023
    // characters still passes.
    if (url.size() > kMaxUrlLength)
        return std::string();
    return url;
}

int CVoiceTalkBackZurv::ParseCallReply(std::string_view utf8Body, int& code)
{
    return device_call::ParseCallReply(utf8Body, code);
}

// Blocks the calling thread until the reply is in, the request fails or it is cut. When it fails
// before a reply was received, code keeps the value the caller gave it.
int CVoiceTalkBackZurv::RequestCallResult(const std::string& host, uint16_t port, const std::string& url, int& code,
                                          CDeviceCallAbort* abort)
{
    if (url.empty() || url.size() > kMaxUrlLength)
        return 0;
    DeviceCallSocket socket;
    if (SockConnectHost(socket.Get(), host.c_str(), port, kConnectTimeoutMs) != 0)
        return 0;
    SockSetSendBuf(socket.Get(), kSocketBufferBytes);
    SockSetRecvBuf(socket.Get(), kSocketBufferBytes);
    // Until Attach, Cut has no socket to shut down, so a cut made during the connect takes effect
    // only here: Attach returns false and the socket is closed on return.
    if (abort != nullptr && !abort->Attach(socket.Get()))
        return 0;
    std::string head;
    std::string body;
    const bool received = HttpGet(socket.Get(), url.c_str(), host.c_str(), head, body);
    // Must come before the socket's destructor runs: a later Cut would otherwise shut down a
    // descriptor that is already closed and may by then belong to another connection.
    if (abort != nullptr)
        abort->Detach();
    return received ? ParseCallReply(body, code) : 0;
}

int32_t CVoiceTalkBackZurv::ResultTextId(bool answered, int code)
{
    if (!answered)
        return kTextDeviceCallFailed;
    // Code 3 gives 10600 + 3 = 10603; codes such as 7 or -1 fall through to 10534.
    if (code >= 0 && code <= 6)
        return kTextDeviceCallResultFirst + code;
    return kTextDeviceCallResultOther;
}

int CVoiceTalkBackZurv::RequestCall(const std::wstring& devIdno, const std::wstring& phone, bool showResult)
{
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    DeviceCallRequest request;
    request.host = platform::WideToAnsi(settings->ReadIniStr(INI_ID_ZURV_IP));
    const int port = settings->ReadIniInt(INI_ID_ZURV_PORT);
    request.port = static_cast<uint16_t>(port);
    request.url = BuildCallUrl(request.host, port, CStaticObject<CMgrAppInfo>::GetInstance()->GetLoginUsr(), devIdno,
                               phone);
    // BuildCallUrl returns an empty string for a URL over the limit. Nothing has been counted or
    // queued at this point, so leaving here needs no clean-up.
    if (request.url.empty()) {
        if (showResult)
            ShowMsgTip(CLanguage::GetInstance()->GetString(kTextDeviceCallFailed), std::wstring(), kMsgTipNotice);
        return 0;
    }
    request.target = ResultTarget();
    // The task posts just the answered flag and the code, so the choice to show the text travels
    // in the message number.
    request.message = showResult ? kMsgDeviceCallDoneShow : kMsgDeviceCallDone;
    // Counted up before the task exists, because the task itself only counts down: after a failed
    // start, at the end of Work or in its destructor.
    ++m_pending;
    m_runner->AddTask(std::make_unique<CTaskDeviceCall>(std::move(request), m_pending));
    // Restarting the runner's worker takes one pass: requests run on their own workers.
    m_runner->Start(1);
    return 1;
}

int CVoiceTalkBackZurv::PendingRequests() const
{
    // At 0 no task has an outcome left to post, but a posted one may still be waiting for
    // ReceiveMessage.
    return m_pending.load();
}

// Registers this object on first use; later requests share the id until the destructor unregisters
// it.
wnd::TargetId CVoiceTalkBackZurv::ResultTarget()
{
    if (m_target == wnd::kNoTarget)
        m_target = wnd::RegisterTarget(this);
    return m_target;
}

LRESULT CVoiceTalkBackZurv::ReceiveMessage(uint32_t msg, WPARAM wParam, LPARAM lParam, wnd::MessagePayload&)
{
    // wParam and lParam are what the task's Work posted: the return value of RequestCallResult and
    // the service's code. A request made without showResult arrives as kMsgDeviceCallDone and ends
    // here with nothing shown.
    if (msg == kMsgDeviceCallDoneShow) {
        const int32_t textId = ResultTextId(wParam != 0, static_cast<int>(lParam));
        ShowMsgTip(CLanguage::GetInstance()->GetString(textId), std::wstring(), kMsgTipNotice);
    }
    return 0;
}
