#pragma once
// Whole files as bytes, and UTF-8 test texts as wide strings.
#include "platform/code_page.h"

#include <fstream>
#include <sstream>
#include <string>

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::wstring W(const std::string& utf8) { return platform::Utf8ToWide(utf8); }
