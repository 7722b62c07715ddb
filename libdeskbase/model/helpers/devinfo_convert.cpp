// Vehicle record texts from UTF-8 to the legacy code page.
#include "libdeskbase/model/helpers/devinfo_convert.h"

#include "base/fleet_records.h"
#include "libdeskbase/model/device/dev_base.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

namespace devinfo_texts {

constexpr size_t kMaxUtf16Units = 2048;
constexpr size_t kNameHead = 31;         // name bytes before the continuation
constexpr size_t kNameBufferSize = 126;  // head + continuation + terminator

struct TextRun {
    size_t offset; // first field
    size_t width;  // bytes per field
    int count;
};

// Layout of the record's tail per device type.
constexpr TextRun kVoruTexts[] = {{236, 16, 12}, {428, 16, 4}, {492, 16, 8}, {620, 16, 4}, {684, 16, 7}};
constexpr TextRun kDvsTexts[] = {{232, 16, 16}, {488, 16, 12}, {680, 16, 4}, {744, 16, 2}};
constexpr TextRun kMobileTexts[] = {{233, 19, 1}, {252, 16, 1}, {268, 64, 1}, {332, 256, 1}};

// UTF-8 (at most 2048 UTF-16 units) to the legacy code page, cut at a
// character boundary so that it fits width bytes with its terminator.
void ConvertText(const std::string& utf8, char* field, size_t width)
{
    std::wstring wide = platform::Utf8ToWide(utf8);
    if (platform::WideToUtf16(wide).size() > kMaxUtf16Units)
        wide.resize(kMaxUtf16Units); // wchar_t is UTF-32: never more units than that
    std::string ansi = platform::WideToAnsi(wide);
    while (ansi.size() >= width && !wide.empty()) {
        wide.pop_back();
        ansi = platform::WideToAnsi(wide);
    }
    std::memset(field, 0, width);
    std::memcpy(field, ansi.data(), std::min(ansi.size(), width - 1));
}

std::string FieldText(const uint8_t* record, size_t offset, size_t width)
{
    const char* field = reinterpret_cast<const char*>(record + offset);
    return std::string(field, strnlen(field, width));
}

void ConvertRuns(const uint8_t* src, uint8_t* dst, const TextRun* runs, size_t runCount)
{
    for (size_t r = 0; r < runCount; ++r)
        for (int i = 0; i < runs[r].count; ++i) {
            const size_t offset = runs[r].offset + runs[r].width * static_cast<size_t>(i);
            ConvertText(FieldText(src, offset, runs[r].width), reinterpret_cast<char*>(dst + offset), runs[r].width);
        }
}

void ConvertRecord(_tagGPSDevInfo* dst, const _tagGPSDevInfo* src)
{
    _tagGPSDevInfo in;
    std::memcpy(&in, src, sizeof in); // src and dst may be the same record
    std::memcpy(dst, &in, sizeof in);
    const auto* s = reinterpret_cast<const uint8_t*>(&in);
    auto* d = reinterpret_cast<uint8_t*>(dst);

    ConvertText(FieldText(s, offsetof(_tagGPSDevInfo, szIDNO), sizeof in.szIDNO), dst->szIDNO, sizeof dst->szIDNO);
    // The name continues with the text at 106 only when it fills its 31 bytes.
    char name[kNameBufferSize] = {};
    std::memcpy(name, in.szName, kNameHead);
    if (in.szNameEx[0] != 0)
        std::memcpy(name + kNameHead, in.szNameEx, sizeof in.szNameEx);
    ConvertText(std::string(name, strnlen(name, kNameBufferSize)), dst->szName, sizeof dst->szName);
    ConvertText(FieldText(s, offsetof(_tagGPSDevInfo, szSIM), sizeof in.szSIM), dst->szSIM, sizeof dst->szSIM);
    ConvertText(FieldText(s, offsetof(_tagGPSDevInfo, szNameEx), sizeof in.szNameEx), dst->szNameEx,
                sizeof dst->szNameEx);

    // Dispatched on the device type itself; the layouts of the fixed video
    // server and the mobile device belong to types 3 and 2.
    switch (in.nDevType) {
    case DEV_TYPE_VORU: ConvertRuns(s, d, kVoruTexts, std::size(kVoruTexts)); break;
    case DEV_TYPE_DVS: ConvertRuns(s, d, kDvsTexts, std::size(kDvsTexts)); break;
    case DEV_TYPE_MOBILE: ConvertRuns(s, d, kMobileTexts, std::size(kMobileTexts)); break;
    default: break;
    }
}

} // namespace devinfo_texts

void ChangeDevInfoFromUTF8ToAsic(_tagGPSDevInfo* dst, _tagGPSDevInfo* src)
{
    if (dst && src)
        devinfo_texts::ConvertRecord(dst, src);
}
