// Entries, typed-text resolution and drop-down state of the vehicle picker.
#include "tarvenor/fleet/pickers/dev_picker_rules.h"

#include "libdeskbase/model/common_array.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"

#include <cwctype>

namespace picker_rules {

namespace {

// Entries of a handle array the model returned; the array is released.
std::vector<Entry> EntriesOf(long* handles, int count)
{
    std::vector<Entry> entries;
    if (handles) {
        // Cuts the list at 500 even if the model reports more. A negative count reserves nothing
        // and skips the loop, but the array is still released.
        const int n = count < kMaxEntries ? count : kMaxEntries;
        entries.reserve(static_cast<size_t>(n > 0 ? n : 0));
        for (int i = 0; i < n; ++i)
            entries.push_back({COMMONVEHICLE_GetDevStr(handles[i], VEHI_STR_DEV_IDNO_LIST),
                               COMMONVEHICLE_GetDevInt(handles[i], VEHI_INT_ID)});
        LIBCOMMON_Release(handles);
    }
    return entries;
}

} // namespace

// Moves two bounds inwards. For a text of blanks only they meet at the end, and the result is
// empty, which SearchVehicles answers without a search.
std::wstring Trim(const std::wstring& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::iswspace(static_cast<wint_t>(text[begin])))
        ++begin;
    while (end > begin && std::iswspace(static_cast<wint_t>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

std::wstring TypedName(const std::wstring& text)
{
    const size_t open = text.rfind(L'(');
    return open == std::wstring::npos ? text : text.substr(0, open);
}

TypedVehicle SplitTyped(const std::wstring& text)
{
    const size_t open = text.rfind(L'(');
    if (open == std::wstring::npos)
        return {text, text};
    const size_t close = text.rfind(L')');
    // With no ")" after the last "(", the id runs to the end of the text: "A)B(12" gives name
    // "A)B" and id "12". With "Bus (7)(88)" open is 7 and close is 10, so the name is "Bus (7)"
    // and the id "88".
    const size_t idEnd = close == std::wstring::npos || close < open ? text.size() : close;
    return {text.substr(0, open), text.substr(open + 1, idEnd - open - 1)};
}

std::vector<Entry> AllVehicles(bool listsOff)
{
    if (listsOff)
        return {};
    long* handles = nullptr;
    // Carries the limit in and the number of handles out, which EntriesOf then uses as the array's
    // length.
    int count = kMaxEntries;
    COMMONMGRVEHI_GetAllDevMap(&handles, count, kListOnlineFilter, kListTypeFilter, kListCostFilter);
    return EntriesOf(handles, count);
}

std::vector<Entry> SearchVehicles(const std::wstring& trimmedText, bool listsOff)
{
    // The text must arrive trimmed: one made of blanks would pass this test and reach the model.
    if (listsOff || trimmedText.empty())
        return {};
    long* handles = nullptr;
    int count = kMaxEntries;
    COMMONMGRVEHI_SearchDevice(trimmedText, &handles, count);
    return EntriesOf(handles, count);
}

bool CDevPickerState::TakeDropDownRefill()
{
    // Reading the flag clears it, so one typed search protects its list from one drop-down only.
    if (m_suppress) {
        m_suppress = false;
        return false;
    }
    return true;
}

bool CDevPickerState::AfterTyping(size_t count, bool alreadyDown)
{
    // With 3 entries and a closed list this sets the flag and returns true; the next
    // TakeDropDownRefill returns false and the typed list stays, the one after returns true. With
    // 0 entries a flag left from earlier typing is cleared too.
    m_suppress = count > 0 && !alreadyDown;
    return count > 0;
}

int CDevPickerState::ResolveTyped(const std::wstring& editText, bool listsOff)
{
    if (editText == m_chosenText || listsOff)
        return m_chosenId;
    const TypedVehicle typed = SplitTyped(editText);
    // List entries carry device ids in parentheses after the name, so only the part before the
    // last "(" is looked up.
    const long vehicle = COMMONMGRVEHI_FindDevByName(typed.name);
    m_chosenId = vehicle ? COMMONVEHICLE_GetDevInt(vehicle, VEHI_INT_ID) : -1;
    return m_chosenId;
}

} // namespace picker_rules
