/*
 * Turns a found-file frame into the record given to the file callback. DecodeSrchItem copies the
 * raw bytes into typed structures, and the search then checks the kind before calling
 * BuildGPSFile. That step fills gaps in the item from the search's context and treats device and
 * server items differently.
 */
#include "libmedialink/search/search_item.h"

#include <algorithm>
#include <cstring>
#include <string>

std::string SrchFieldText(const char* field, size_t width)
{
    return std::string(field, strnlen(field, width));
}

std::optional<SrchItem> DecodeSrchItem(const uint8_t* words, const uint8_t* data, size_t length)
{
    // Bytes beyond one item are accepted and ignored. The memcpy calls below avoid any demand on
    // the alignment of the input.
    if (words == nullptr || data == nullptr || length < sizeof(_tagSrchFileItem))
        return std::nullopt;
    SrchItem out;
    _tagSrchSubHead sub;
    std::memcpy(&sub, words, sizeof(sub));
    out.kind = sub.uiItemKind;
    std::memcpy(&out.item, data, sizeof(out.item));
    return out;
}

namespace {

void CopyText(char* to, size_t room, const char* from, size_t fromWidth)
{
    // The source may lack a terminator, so its width limits the read; room must be at least 1, as
    // one byte is kept for the terminator.
    const size_t n = std::min(strnlen(from, fromWidth), room - 1);
    std::memcpy(to, from, n);
    to[n] = '\0';
}

} // namespace

void BuildGPSFile(const _tagSrchFileItem& item, const SrchItemContext& context, _tagGPSFile& out)
{
    std::memset(&out, 0, sizeof(out));
    CopyText(out.szFile, sizeof(out.szFile), item.szFile, sizeof(item.szFile));
    out.ucValue242 = item.ucValue238;
    out.ucValue243 = item.ucValue239;
    out.iBaseOffset = context.deviceSearch ? 0 : item.iValue240;
    out.iValue248 = item.iValue248;
    out.iAlarmKind = item.iValue252;
    if (!context.deviceSearch) {
        out.iYear = 2000 + item.ucYear;
        out.iMonth = item.ucMonth;
        out.iDay = item.ucDay;
    } else if (item.ucYear == 0) {
        out.iYear = context.year;
        out.iMonth = context.month;
        out.iDay = context.day;
    } else if (item.ucYear >= 50) {
        out.iYear = context.year;
        out.iMonth = item.ucMonth;
        out.iDay = item.ucDay;
    } else {
        out.iYear = 2000 + item.ucYear;
        out.iMonth = item.ucMonth;
        out.iDay = item.ucDay;
    }
    out.iBegin = item.iBegin;
    out.iEnd = item.iEnd;
    // An item without a device id gets the searched one.
    if (item.szDevIDNO[0] != '\0')
        CopyText(out.szDevIDNO, sizeof(out.szDevIDNO), item.szDevIDNO, sizeof(item.szDevIDNO));
    else
        CopyText(out.szDevIDNO, sizeof(out.szDevIDNO), context.devId, sizeof(out.szDevIDNO));
    out.iValue308 = item.iValue296;
    out.iFileLen = item.iFileLen;
    // The shift runs on the unsigned value, so a length with the top bit set does not turn
    // negative: 2097152 becomes 2048.
    if (context.deviceSearch && context.lengthInKB)
        out.iFileLen = static_cast<int32_t>(static_cast<uint32_t>(item.iFileLen) >> 10);
    out.iFileType = item.iFileType;
    out.iLocation = context.deviceSearch ? 1 : item.iValue308;
    out.iValue324 = item.iValue312;
}
