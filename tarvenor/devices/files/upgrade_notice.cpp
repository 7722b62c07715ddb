/*
 * Builds the download notice for an uploaded upgrade file and delivers it to one device.
 * MakeFields gathers the values, BuildXml makes the document, and Send encodes it for the chosen
 * command and waits. The library's callback only posts the result; the window hands that to
 * OnAnswer, which sets the flag the waiter is watching. The waiter's loop must therefore dispatch
 * posted messages, or each wait ends as NoAnswer.
 */
#include "tarvenor/devices/files/upgrade_notice.h"

#include "controls/window/messaging.h"
#include "libsvrlink/svrlink.h"
#include "platform/code_page.h"
#include "tarvenor/devices/files/upgrade_notice_sender.h"

namespace upgrade_notice {

std::wstring FileNameOf(std::wstring path)
{
    for (auto& c : path) {
        if (c == L'\\')
            c = L'/';
    }
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : path.substr(slash + 1);
}

std::wstring VersionOf(const std::wstring& fileName)
{
    const size_t mark = fileName.find(L"_V");
    if (mark == std::wstring::npos)
        return {};
    // Skips the underscore but keeps the "V": "AB_V12_x.bin" gives "V12". "AB_V12.bin" has no
    // closing underscore and gives an empty version.
    const size_t start = mark + 1;
    const size_t end = fileName.find(L'_', start);
    if (end == std::wstring::npos)
        return {};
    return fileName.substr(start, end - start);
}

Fields MakeFields(const std::wstring& fileName, const Server& server, const std::wstring& userName,
                  const std::wstring& password)
{
    Fields fields;
    fields.fileName = fileName;
    fields.version = VersionOf(fileName);
    std::wstring base;
    // The application address wins when there is one, and the base is put together from it and
    // webPort. Otherwise webUrl is used as it stands and must end in a slash, because "devfile/"
    // is joined on directly.
    if (!server.appAddress.empty()) {
        fields.ip = platform::AnsiToWide(server.appAddress);
        base = L"http://" + fields.ip + L":" + std::to_wstring(server.webPort) + L"/";
    } else {
        fields.ip = server.dirAddress;
        base = server.webUrl;
    }
    fields.url = base + L"devfile/" + fileName;
    fields.port = server.webPort;
    fields.userName = userName;
    fields.password = password;
    return fields;
}

std::wstring XmlEscape(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    // One pass over the source text, so the "&" of an entity just written is not escaped a second
    // time.
    for (wchar_t c : text) {
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        case L'\'': out += L"&apos;"; break;
        default: out += c; break;
        }
    }
    return out;
}

std::wstring BuildXml(const Fields& f)
{
    // Values are escaped here and nowhere earlier; passing in text that is already escaped would
    // double the entities.
    auto element = [](const wchar_t* name, const std::wstring& value) {
        return std::wstring(L"<") + name + L">" + XmlEscape(value) + L"</" + name + L">";
    };
    return L"<Message>" + element(L"FileName", f.fileName) + element(L"SoftVersion", f.version) +
           element(L"Url", f.url) + element(L"Ip", f.ip) + element(L"Port", std::to_wstring(f.port)) +
           element(L"UserName", f.userName) + element(L"Pwd", f.password) + L"</Message>";
}

Way ChooseWay(uint8_t byte296, uint8_t byte297)
{
    // The second byte counts only when the first is 1: (0, 5) is Ansi, (1, 0) is Utf8, while (1,
    // 1) and (2, 0) are AnsiMore.
    if (byte296 == 0)
        return Way::Ansi;
    if (byte296 == 1 && byte297 == 0)
        return Way::Utf8;
    return Way::AnsiMore;
}

size_t WayLimit(Way way)
{
    // Text commands carry 255 bytes; the several-device one 1023 (a 1024-byte buffer).
    return way == Way::AnsiMore ? 1023 : 255;
}

bool Encode(const std::wstring& xml, Way way, std::string& bytes)
{
    bytes = way == Way::Utf8 ? platform::WideToUtf8(xml) : platform::WideToAnsi(xml);
    // Measured after conversion because the limit is in bytes: 86 Chinese characters take 258
    // bytes in UTF-8 and exceed 255. A size equal to the limit still passes.
    if (bytes.size() > WayLimit(way)) {
        bytes.clear();
        return false;
    }
    return true;
}

} // namespace upgrade_notice

// Sending a notice over the server link library's text commands.

namespace upgrade_notice_sender_detail {

// The answer's user value carries the target in its high half and the
// notice's serial in its low half.
void* NoticeUser(wnd::TargetId target, uint32_t serial)
{
    // Target 5 with serial 7 becomes 0x500000007. This needs 64-bit pointers, and a target that
    // fits in 32 bits.
    return reinterpret_cast<void*>((static_cast<uintptr_t>(target) << 32) | serial);
}

void NoticeAnswerCallback(_tagMngCmdMsg* msg, void* user)
{
    const auto value = reinterpret_cast<uintptr_t>(user);
    // Read before the message is released. A null message counts as 101, which Send reports as
    // Refused because it is not 0.
    const int result = msg ? msg->nResult : 101;
    if (msg)
        SVRLINK_MCReleaseMsg(msg);
    wnd::Post(static_cast<wnd::TargetId>(value >> 32), CUpgradeNoticeSender::UM_NOTICE_ANSWER,
              static_cast<WPARAM>(value & 0xFFFFFFFFu), static_cast<LPARAM>(result));
}

} // namespace upgrade_notice_sender_detail

// One call at a time per sender: the serial, flag and result are members, and a second Send from
// inside the waiter's loop would overwrite those of the outer wait.
CUpgradeNoticeSender::Result CUpgradeNoticeSender::Send(const std::string& idno, const std::wstring& xml,
                                                        upgrade_notice::Way way, std::chrono::milliseconds limit)
{
    std::string bytes;
    if (!upgrade_notice::Encode(xml, way, bytes))
        return Result::TooLong;
    // The new serial and cleared flag must be in place before the library is called, since
    // OnAnswer compares with them.
    ++m_serial;
    m_answered = false;
    m_result = 0;
    void* user = upgrade_notice_sender_detail::NoticeUser(m_target, m_serial);
    const auto answer = &upgrade_notice_sender_detail::NoticeAnswerCallback;
    // Starts as a failure, so a way that matches no case ends as SendFailed.
    int sent = 1;
    switch (way) {
    case upgrade_notice::Way::Ansi:
        sent = SVRLINK_MCSendText(idno.c_str(), bytes.c_str(), user, answer);
        break;
    case upgrade_notice::Way::Utf8:
        sent = SVRLINK_MCSendTextEx(idno.c_str(), bytes.c_str(), user, answer);
        break;
    case upgrade_notice::Way::AnsiMore:
        sent = SVRLINK_MCSendTextMoreEx(idno.c_str(), bytes.c_str(), user, answer);
        break;
    }
    if (sent != 0)
        return Result::SendFailed;
    if (!m_waiter([this] { return m_answered; }, limit))
        return Result::NoAnswer;
    // An answer the device did not accept (a refusal, or the library's
    // time-out) is no delivered notice.
    return m_result == 0 ? Result::Delivered : Result::Refused;
}

void CUpgradeNoticeSender::OnAnswer(uintptr_t serial, int result)
{
    // If notice 4 times out and 5 is under way, a late answer to 4 is dropped here. A second
    // answer to the same notice is ignored too, so the first result stands.
    if (serial != m_serial || m_answered)
        return;
    m_answered = true;
    m_result = result;
}
