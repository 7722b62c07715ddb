// The upgrade file rules on arbitrary file names and heads: two selector
// bytes pick the device kind, a head of up to 40 bytes becomes the file
// information (as decoded) and the bytes of a private working file, and
// the rest is the picked path.
#include "tarvenor/devices/files/upgrade_file_rules.h"

#include "platform/code_page.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace fuzz_upgrade_file_rules {

const int kProtocols[] = {1, 2, 0};
const int kFactories[] = {16, 1, 13, 5, 23, 7};

// A working file in a private folder, made once and removed at exit.
struct HeadFolder {
    HeadFolder()
    {
        char name[] = "/tmp/fuzz-upgrade-XXXXXX";
        if (mkdtemp(name) != nullptr) {
            folder = name;
            file = folder + "/head.bin";
        }
    }
    ~HeadFolder()
    {
        if (!folder.empty()) {
            unlink(file.c_str());
            rmdir(folder.c_str());
        }
    }
    std::string folder;
    std::string file;
};

const std::string& HeadFile()
{
    static const HeadFolder head;
    return head.file;
}

} // namespace fuzz_upgrade_file_rules

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzz_upgrade_file_rules;
    if (size < 2)
        return 0;
    const int protocol = kProtocols[data[0] % std::size(kProtocols)];
    const int factory = kFactories[data[1] % std::size(kFactories)];
    data += 2;
    size -= 2;
    const size_t headSize = size < sizeof(_tagUpgradeFileInfo) ? size : sizeof(_tagUpgradeFileInfo);
    _tagUpgradeFileInfo info{};
    std::memcpy(&info, data, headSize);
    const std::wstring path =
        platform::Utf8ToWide(std::string(reinterpret_cast<const char*>(data + headSize), size - headSize));

    CUpgradeFileRules rules([](int id) { return std::to_wstring(id); });
    std::wstring name = L"n";
    std::wstring number = L"v";
    rules.ParseWithInfo(protocol, factory, path, info, name, number);
    CUpgradeFileRules::GetFileFilter(protocol, factory);

    // The same head as a real file's first bytes.
    const std::string& file = HeadFile();
    if (!file.empty()) {
        if (FILE* out = std::fopen(file.c_str(), "wb")) {
            std::fwrite(data, 1, headSize, out);
            std::fclose(out);
            rules.ParseUpgradeFile(protocol, factory, platform::Utf8ToWide(file), name, number, &info);
        }
    }
    return 0;
}
