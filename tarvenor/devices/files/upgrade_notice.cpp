#include "tarvenor/devices/files/upgrade_notice.h"

#include "platform/code_page.h"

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
    auto element = [](const wchar_t* name, const std::wstring& value) {
        return std::wstring(L"<") + name + L">" + XmlEscape(value) + L"</" + name + L">";
    };
    return L"<Message>" + element(L"FileName", f.fileName) + element(L"SoftVersion", f.version) +
           element(L"Url", f.url) + element(L"Ip", f.ip) + element(L"Port", std::to_wstring(f.port)) +
           element(L"UserName", f.userName) + element(L"Pwd", f.password) + L"</Message>";
}

Way ChooseWay(uint8_t byte296, uint8_t byte297)
{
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
    if (bytes.size() > WayLimit(way)) {
        bytes.clear();
        return false;
    }
    return true;
}

} // namespace upgrade_notice
