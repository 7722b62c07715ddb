/*
 * Works out the conditions of a record search and tests found files against them. The item data of
 * an entry from LocationEntries goes into Validate, which splits it into location and file type
 * and calls the caller's chooser when a target is missing. DeviceAlarmList offers alarm codes of
 * the kind AcceptFile takes, and MatchAlarm reads such a code according to the location. MakeEntry
 * packs a file together with its search values. Nothing is kept between calls; the location table
 * is constant.
 */
#include "tarvenor/video/records/search_page/condition_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace rec_condition {

namespace {

// hideBits holds two bits, one for the location and one for the file type; either of them in the
// caller's mask hides the row.
struct LocationRow {
    uint32_t itemData;
    int locationText;
    int fileTypeText;
    int hideBits;
};
constexpr LocationRow kLocationRows[] = {
    {0x20001, 27003, 27066, 0x1 | 0x10}, {0x20003, 27063, 27066, 0x2 | 0x10}, {0x20002, 27004, 27066, 0x4 | 0x10},
    {0x20004, 27075, 27066, 0x8 | 0x10}, {0x10001, 27003, 27065, 0x1 | 0x20}, {0x10002, 27004, 27065, 0x4 | 0x20},
    {0x10004, 27075, 27065, 0x8 | 0x20},
};

// The range check turns the -1 of DeviceAlarmBit into false and keeps the shift defined.
bool Bit(int information, int bit) { return bit >= 0 && bit < 32 && (static_cast<uint32_t>(information) >> bit) & 1u; }

// The bit of a device file's alarm mask for an alarm code; -1 for none.
int DeviceAlarmBit(int code)
{
    switch (code) {
    case 2: return 0;
    case 3: return 3;
    case 9: return 4;
    case 15: return 5;
    case 49: return 8;
    case 155: return 6;
    case 219: return 7;
    default: break;
    }
    // Codes 19 to 26 land on bits 9 to 16.
    if (code >= 19 && code <= 26)
        return code - 10;
    // Here the high half is the bit itself: code 0x120071 has 113 below and 18 above, so it gives
    // bit 18.
    if ((code & 0xFFFF) == 113) {
        const int sub = static_cast<int>(static_cast<uint32_t>(code) >> 16);
        if (sub >= 17 && sub <= 20)
            return sub;
    }
    return -1;
}

} // namespace

std::vector<LocationEntry> LocationEntries(int hideBits, bool logOpen)
{
    std::vector<LocationEntry> out;
    for (const LocationRow& row : kLocationRows) {
        // A mask of 0x10 drops the four rows with text 27066; 0x1 drops both 27003 rows and also
        // the log item below.
        if ((hideBits & row.hideBits) == 0)
            out.push_back({row.itemData, row.locationText, row.fileTypeText});
    }
    if (logOpen && (hideBits & 0x1) == 0)
        out.push_back({kLogItem, 27003, 33023});
    return out;
}

int SelectLocationIndex(const std::vector<LocationEntry>& entries, uint32_t remembered)
{
    if (entries.empty())
        return -1;
    // The remembered item wins, then 0x20001, then the first entry; an item that was hidden is
    // simply not found.
    for (uint32_t wanted : {remembered, uint32_t{0x20001}}) {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].itemData == wanted)
                return static_cast<int>(i);
        }
    }
    return 0;
}

std::vector<AlarmItem> DeviceAlarmList(bool insertAlarm, bool generation7, const AlarmVehicleFacts& vehicle)
{
    std::vector<AlarmItem> out;
    // Code 0 heads the list in every case; MatchAlarm accepts any file for it.
    out.push_back({0, 35008, {}, false});
    if (insertAlarm) {
        AlarmItem first{2, 31004, {}, false};
        first.protocol8Suffix = vehicle.known && vehicle.mainProtocol == 8;
        out.push_back(first);
        out.push_back({3, 31005, {}, false});
        out.push_back({15, 31024, {}, false});
        if (vehicle.known && !vehicle.hasDeviceType3 && vehicle.hasDeviceType1) {
            for (const auto& [code, text] : {std::pair{11, 31013}, {11, 31000}, {9, 31011}, {49, 31072}, {155, 31142}})
                out.push_back({code, text, {}, false});
            // Codes count up from 19, so inputNames[2] gets 21, which DeviceAlarmBit reads as bit
            // 11. These entries carry a name instead of a text id.
            for (size_t i = 0; i < vehicle.inputNames.size(); ++i)
                out.push_back({19 + static_cast<int>(i), 0, vehicle.inputNames[i], false});
            if (generation7)
                out.push_back({219, 84119, {}, false});
        }
    } else if (vehicle.known && vehicle.hasDeviceType1) {
        for (const auto& [code, text] : {std::pair{19, 16127}, {11, 31013}, {11, 31000}, {164, 30999}, {9, 31011},
                                         {15, 31024}, {155, 31142}})
            out.push_back({code, text, {}, false});
    }
    return out;
}

int KeepAlarmSelection(int previous, int count) { return previous >= 0 && previous < count ? previous : 0; }

bool MatchAlarm(int location, int code, int information)
{
    if (code == 0 || location == rec_codes::kLocationLocal)
        return true;
    if (code == -1)
        return false;
    if (location == rec_codes::kLocationStorage || location == rec_codes::kLocationDownload) {
        // A 113 code is matched by its high half, other codes by the low half of the information.
        if ((code & 0xFFFF) == 113)
            return (static_cast<uint32_t>(information) >> 16) == (static_cast<uint32_t>(code) >> 16);
        return (information & 0xFFFF) == code;
    }
    if (location == rec_codes::kLocationDevice) {
        // One code stands for two bits, so it cannot go through DeviceAlarmBit, which gives a
        // single one.
        if (code == 11)
            return Bit(information, 1) || Bit(information, 2);
        return Bit(information, DeviceAlarmBit(code));
    }
    return false;
}

bool AcceptFile(int classFilter, int location, int alarmCode, const _tagGPSFile& file)
{
    if (classFilter != rec_codes::kClassAll && file.iFileType != classFilter)
        return false;
    if (classFilter == rec_codes::kClassAlarm)
        return MatchAlarm(location, alarmCode, file.iAlarmKind);
    return true;
}

SearchFileEntry MakeEntry(const _tagGPSFile& file, int fileType, int location, const std::string& idno)
{
    SearchFileEntry entry{};
    entry.file = file;
    // Both fields are ended by force, since a record may fill them to the last byte.
    entry.file.szFile[sizeof entry.file.szFile - 1] = '\0';
    entry.file.szDevIDNO[sizeof entry.file.szDevIDNO - 1] = '\0';
    entry.fileType = fileType;
    entry.location = location;
    if (!idno.empty()) {
        // Cleared first so that no tail of a longer old number remains; the bound on the copy
        // leaves the last byte zero.
        std::memset(entry.file.szDevIDNO, 0, sizeof entry.file.szDevIDNO);
        std::memcpy(entry.file.szDevIDNO, idno.data(), std::min(idno.size(), sizeof entry.file.szDevIDNO - 1));
    }
    return entry;
}

ValidationResult Validate(const ValidationInput& in, const std::function<bool()>& chooser)
{
    ValidationResult out;
    // Checked before anything else, so that no chooser opens for an empty or reversed range.
    if (in.beginSecond >= in.endSecond) {
        out.messageText = 27029;
        out.focusEndTime = true;
        return out;
    }
    out.location = LocationOf(in.locationItem);
    out.fileType = FileTypeOf(in.locationItem);
    if (in.byCompany) {
        if (out.location != rec_codes::kLocationStorage && out.location != rec_codes::kLocationDownload) {
            out.messageText = 27122;
            out.messageArg1 = 27004;
            out.messageArg2 = 27075;
            return out;
        }
        // The chooser runs only when no company is set yet; a missing chooser counts the same as
        // one that returns false.
        if (!in.hasCompany && !(chooser && chooser()))
            return out;
        out.clearDeviceIdno = true;
        out.ok = true;
        return out;
    }
    if (in.inspection) {
        out.ok = in.hasInspectionList || (chooser && chooser());
        return out;
    }
    out.ok = in.hasVehicle || (chooser && chooser());
    return out;
}

std::wstring SearchDeviceIdno(int location, const std::wstring& mainIdno, const std::wstring& recorderIdno)
{
    return location == rec_codes::kLocationLocal && !recorderIdno.empty() ? recorderIdno : mainIdno;
}

int EndSecondFor(int beginSecond, int endSecond)
{
    // Gives Validate a range it can accept: begin 36000 with end 30000 gets the last second of the
    // day as its end.
    return endSecond > beginSecond ? endSecond : SecondOfDay(23, 59, 59);
}

int ClampInspectionSeconds(int seconds) { return std::clamp(seconds, 5, 999); }

std::wstring InspectionLabel(const std::wstring& vehicle, int index, int count, bool cycleRunning, bool searching,
                             int secondsLeft, const std::wstring& secondsText, const std::wstring& searchingText)
{
    if (index < 0 || index >= count)
        return {};
    wchar_t buffer[64];
    // Index 2 of 12 with 8 seconds left gives the vehicle, " (3 / 12)", "  8 (", the seconds text
    // and ")". During a search the searching text takes the place of the countdown.
    std::swprintf(buffer, 64, L" (%d / %d)", index + 1, count);
    std::wstring label = vehicle + buffer;
    if (cycleRunning) {
        if (searching) {
            label += L"  " + searchingText;
        } else {
            std::swprintf(buffer, 64, L"  %d (", secondsLeft);
            label += buffer + secondsText + L")";
        }
    }
    return label;
}

} // namespace rec_condition
