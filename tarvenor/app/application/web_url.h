#pragma once
// The platform's web address with the login session, and its form for logs.
#include <string>

struct WebUrlParts {
    std::wstring base;    // web base address, ending in '/'
    bool v7 = false;      // server generation 7
    std::wstring session; // login session id
    bool clientType = false;
    std::wstring lang;    // current web language
};

// base + ("wendrix/index.html?userSession=" | "login.html?userSession=") +
// session [+ "&ctype=1"] + "&lang=" + lang, cut to 255 characters.
std::wstring ComposeWebUrlSession(const WebUrlParts& parts);

// The address with the value of every session parameter replaced by "***".
std::wstring RedactWebUrlSession(const std::wstring& url);
