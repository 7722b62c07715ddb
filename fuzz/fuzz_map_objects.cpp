// The user's map-object records on arbitrary bytes: the input is a sequence
// of chunks (one byte of kind, two of length, then the bytes laid into a
// zeroed marker, line or extended-marker record), stored, replaced, listed,
// named and converted, without reading past any field.
#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/geo/gps_convert.h"
#include "libdeskbase/model/mapobj/my_map_store.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

// strnlen returns width when the first width bytes hold no NUL, so an unterminated field traps
// without a byte beyond it being read.
void CheckTerminated(const char* field, size_t width)
{
    if (strnlen(field, width) >= width)
        __builtin_trap();
}

} // namespace

// One store serves the whole input, so a later chunk looks up, converts or deletes what earlier
// chunks added.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CVMgrMyMapInfomation store;
    auto line = std::make_unique<_tagGPSMapLine>();
    size_t pos = 0;
    // A chunk needs its three header bytes, so one or two trailing bytes are ignored. The
    // condition also keeps size - pos - 3 below from wrapping.
    while (pos + 3 <= size) {
        const uint8_t op = data[pos];
        // The length is little-endian and cut to what is left: a header at 0 announcing 500 in a
        // 10-byte input gets 7.
        const size_t length = std::min<size_t>(size - pos - 3, data[pos + 1] | (data[pos + 2] << 8));
        const uint8_t* bytes = data + pos + 3;
        pos += 3 + length;
        store.SetFormatUtf8(op & 0x80);
        switch (op % 4) {
        case 0: {
            _tagGPSMapMarker m{};
            // A short chunk leaves the tail zero, while a long one can fill the text fields
            // without any terminator.
            std::memcpy(&m, bytes, std::min(length, sizeof m));
            store.AddMapMarker(m);
            // A converted marker has terminated lists (an unconverted one
            // is left as it came).
            const _tagGPSMapMarker before = m;
            CStaticObject<CGpsConvert>::GetInstance()->MarkerConvert(&m);
            if (std::memcmp(&before, &m, sizeof m) != 0) {
                CheckTerminated(m.szJingDu, sizeof m.szJingDu);
                CheckTerminated(m.szWeiDu, sizeof m.szWeiDu);
            }
            break;
        }
        case 1: {
            // The lists of a line fill their fields from the chunk's end.
            std::memset(line.get(), 0, sizeof *line);
            std::memcpy(&line->marker, bytes, std::min(length, sizeof line->marker));
            // Only bytes beyond the marker count, and the test avoids unsigned wrap-around. Three
            // surplus bytes give 300 '1's and 150 commas; a large surplus fills both fields with
            // no NUL.
            const size_t rest = length > sizeof line->marker ? length - sizeof line->marker : 0;
            std::memset(line->szJingDu, '1', std::min(rest * 100, sizeof line->szJingDu));
            std::memset(line->szWeiDu, ',', std::min(rest * 50, sizeof line->szWeiDu));
            store.AddMapLine(*line);
            break;
        }
        case 2: {
            const std::string text(reinterpret_cast<const char*>(bytes), length);
            std::string lng = text.substr(0, text.size() / 2);
            std::string lat = text.substr(text.size() / 2);
            _tagGPSMapMarkerEx ex{};
            std::memcpy(&ex.marker, bytes, std::min(length, sizeof ex.marker));
            // Both pointers borrow from strings that end with this case while the store lives on,
            // so a store keeping them would later read freed memory.
            ex.pJingDu = lng.data();
            // A length divisible by 3, zero included, passes a null latitude list; 7 bytes pass a
            // text.
            ex.pWeiDu = length % 3 ? lat.data() : nullptr;
            store.AddMapMarkerEx(ex);
            std::wstring outLng;
            std::wstring outLat;
            store.GetCurMapJingWeiDu(&ex, outLng, outLat);
            CStaticObject<CGpsConvert>::GetInstance()->ConvertStr(op & 3, lng.c_str(), lat.c_str(),
                                                                  (op >> 2) & 3, outLng, outLat);
            break;
        }
        default: {
            // The cast to unsigned keeps a high byte of 0x80 or more from being shifted into an
            // int's sign bit.
            const int id = length >= 4 ? static_cast<int>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                                          (static_cast<uint32_t>(bytes[3]) << 24))
                                       : 0;
            (void)store.GetMarkerName(id);
            (void)store.GetMarkerRemark(id);
            (void)store.GetMarkerType(id);
            _tagGPSMapMarkerEx* found = nullptr;
            if (store.FindMapMarkerEx(id, &found)) {
                std::wstring outLng;
                std::wstring outLat;
                store.GetCurMapJingWeiDu(found, outLng, outLat);
            }
            if (store.FindMapLine(id, *line)) {
                // The line may have been added with full, unterminated lists, so the copy handed
                // back must have gained its terminators.
                CheckTerminated(line->szJingDu, sizeof line->szJingDu);
                CheckTerminated(line->szWeiDu, sizeof line->szWeiDu);
            }
            // Flipping the lowest bit deletes the neighbour of the id just looked up: 6 deletes 7,
            // and 7 deletes 6.
            store.DelMapMarkerEx(id ^ 1);
            break;
        }
        }
    }
    int count = 0;
    _tagGPSMapLine* lines = nullptr;
    store.GetAllMyMapLine(&lines, count);
    for (int i = 0; i < count; ++i) {
        CheckTerminated(lines[i].szJingDu, sizeof lines[i].szJingDu);
        CheckTerminated(lines[i].szWeiDu, sizeof lines[i].szWeiDu);
    }
    // The list is released only after the loop has read it; count is then reused for the ids.
    LIBCOMMON_Release(lines);
    int* ids = nullptr;
    store.GetAllMyMapMarkerEx(&ids, count, 0);
    LIBCOMMON_Release(ids);
    return 0;
}
