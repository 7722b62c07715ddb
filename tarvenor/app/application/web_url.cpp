// The web address with the login session.
#include "tarvenor/app/application/web_url.h"

namespace {
constexpr size_t kWebUrlMax = 255;
}

std::wstring ComposeWebUrlSession(const WebUrlParts& parts)
{
    std::wstring url = parts.base;
    url += parts.v7 ? L"wendrix/index.html?userSession=" : L"login.html?userSession=";
    url += parts.session;
    if (parts.clientType)
        url += L"&ctype=1";
    url += L"&lang=";
    url += parts.lang;
    // An overlong address loses its tail first: the language goes before the type flag, and the
    // session is cut only when base and session are long themselves.
    if (url.size() > kWebUrlMax)
        url.resize(kWebUrlMax);
    return url;
}

std::wstring RedactWebUrlSession(const std::wstring& url)
{
    static const std::wstring key = L"userSession=";
    std::wstring out = url;
    size_t pos = 0;
    while ((pos = out.find(key, pos)) != std::wstring::npos) {
        const size_t begin = pos + key.size();
        size_t end = out.find(L'&', begin);
        if (end == std::wstring::npos)
            end = out.size();
        out.replace(begin, end - begin, L"***");
        // Search on behind the three asterisks, since the replacement has shifted the text. An
        // empty value also becomes "***".
        pos = begin + 3;
    }
    return out;
}
