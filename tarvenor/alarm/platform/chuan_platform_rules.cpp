// The provincial platform messaging's decisions, without windows.
#include "tarvenor/alarm/platform/chuan_platform_rules.h"
#include "tarvenor/alarm/query/page_window.h"

#include "platform/code_page.h"

#include <algorithm>
#include <cstring>

namespace chuan {

namespace {

bool SameUser(const _tagChuanUser& a, const _tagChuanUser& b)
{
    // Only the low byte of the online flag takes part.
    return FieldText(a.szName, sizeof(a.szName)) == FieldText(b.szName, sizeof(b.szName)) &&
           static_cast<uint8_t>(a.nOnline) == static_cast<uint8_t>(b.nOnline);
}

bool SameCompanyLabel(const _tagChuanCompany& a, const _tagChuanCompany& b)
{
    return FieldText(a.szName, sizeof(a.szName)) == FieldText(b.szName, sizeof(b.szName)) &&
           FieldText(a.szNameEx, sizeof(a.szNameEx)) == FieldText(b.szNameEx, sizeof(b.szNameEx));
}

std::wstring Wide(const std::string& narrow) { return platform::AnsiToWide(narrow); }

} // namespace

std::string FieldText(const char* field, size_t width)
{
    const void* end = std::memchr(field, 0, width);
    return std::string(field, end ? static_cast<const char*>(end) - field : width);
}

_tagChuanUser UserFromBytes(const uint8_t* bytes)
{
    _tagChuanUser user{};
    std::memcpy(&user, bytes, sizeof(user));
    return user;
}

_tagChuanCompany CompanyFromBytes(const uint8_t* bytes)
{
    _tagChuanCompany company{};
    std::memcpy(&company, bytes, sizeof(company));
    return company;
}

MergeResult Merge(Directory& directory, Directory download)
{
    MergeResult result;
    if (directory.users.empty()) {
        directory = std::move(download);
        result.replaced = true;
        return result;
    }
    for (auto& [id, company] : directory.companies) {
        const auto found = download.companies.find(id);
        if (found != download.companies.end() && !SameCompanyLabel(company, found->second)) {
            company = found->second;
            result.companies.push_back(id);
        }
    }
    for (const auto& [id, company] : download.companies)
        directory.companies.emplace(id, company); // new companies get their item with their first user
    for (auto it = directory.users.begin(); it != directory.users.end();) {
        const auto found = download.users.find(it->first);
        if (found == download.users.end()) {
            result.users.push_back(it->first);
            it = directory.users.erase(it);
            continue;
        }
        if (!SameUser(it->second, found->second)) {
            it->second = found->second;
            result.users.push_back(it->first);
        }
        ++it;
    }
    for (const auto& [id, user] : download.users)
        if (directory.users.emplace(id, user).second)
            result.users.push_back(id);
    return result;
}

std::wstring UnreadSuffix(int count)
{
    if (count <= 0)
        return {};
    return L"(" + (count > 99 ? std::wstring(L"99+") : std::to_wstring(count)) + L")";
}

std::wstring UserItemText(const _tagChuanUser& user, int unread)
{
    std::wstring name = Wide(FieldText(user.szName, sizeof(user.szName)));
    if (name.size() > 64)
        name.resize(64);
    return name + UnreadSuffix(unread);
}

std::wstring CompanyLabel(const _tagChuanCompany& company, bool utf8Flag)
{
    const std::string name = FieldText(company.szName, sizeof(company.szName));
    if (!utf8Flag)
        return Wide(name);
    // The name's first 31 bytes, then the second text from byte 31: a name
    // shorter than that ends the label at its own NUL.
    char buffer[80] = {};
    std::memcpy(buffer, company.szName, 31);
    const std::string second = FieldText(company.szNameEx, sizeof(company.szNameEx));
    if (!second.empty())
        std::memcpy(buffer + 31, company.szNameEx, 48);
    return Wide(FieldText(buffer, sizeof(buffer)));
}

std::wstring UserName(const Directory& directory, int32_t id)
{
    const auto found = directory.users.find(id);
    if (found == directory.users.end())
        return L"[ID:" + std::to_wstring(id) + L"]";
    return Wide(FieldText(found->second.szName, sizeof(found->second.szName)));
}

bool IsPlatformMessage(const uint8_t* record, size_t size)
{
    if (!record || size < sizeof(_tagGPSVehicleAlarm))
        return false;
    int16_t type = 0;
    int16_t subType = 0;
    std::memcpy(&type, record + offsetof(_tagGPSVehicleAlarm, sAlarmType), sizeof(type));
    std::memcpy(&subType, record + offsetof(_tagGPSVehicleAlarm, sSubType), sizeof(subType));
    return type == kChuanMessageType && subType == kChuanMessageSubType;
}

std::optional<PlatformMessage> DecodePlatformMessage(const uint8_t* record, size_t size)
{
    if (!IsPlatformMessage(record, size))
        return std::nullopt;
    PlatformMessage message;
    std::memcpy(&message.sender, record + offsetof(_tagGPSVehicleAlarm, nParam1), sizeof(int32_t));
    std::memcpy(&message.receiver, record + offsetof(_tagGPSVehicleAlarm, nParam2), sizeof(int32_t));
    std::memcpy(&message.time, record + offsetof(_tagGPSVehicleAlarm, AlarmTime), sizeof(message.time));
    // The text runs from the description to its NUL, inside the record.
    const size_t at = offsetof(_tagGPSVehicleAlarm, szDesc);
    message.text = FieldText(reinterpret_cast<const char*>(record + at), sizeof(_tagGPSVehicleAlarm) - at);
    if (message.text.size() > kMaxShownText)
        message.text.resize(kMaxShownText);
    return message;
}

std::wstring MessageHeader(const std::wstring& sender, const std::wstring& timeText)
{
    return sender + timeText + L"\r\n";
}

std::wstring MessageBody(const std::string& text) { return Wide(text) + L"\r\n\r\n"; }

std::wstring OwnMessageBody(const std::wstring& input) { return input + L"\r\n\r\n"; }

std::wstring UnreadEventText(int unread, const std::wstring& sender, const std::wstring& notice)
{
    return L"[" + UnreadSuffix(unread) + sender + L"]" + notice;
}

std::vector<HistoryItem> HistoryItems(int32_t loginUser, int32_t selectedUser)
{
    std::vector<HistoryItem> items{{kChuanMessageType, kChuanMessageSubType, -1, loginUser, selectedUser, -1, -1}};
    if (loginUser != selectedUser)
        items.push_back({kChuanMessageType, kChuanMessageSubType, -1, selectedUser, loginUser, -1, -1});
    return items;
}

int PageCount(int64_t total, int pageSize)
{
    return alarm_query::BoundedPageCount(total, pageSize);
}

std::wstring PageLabel(int current, int pages)
{
    if (pages <= 0)
        return L" 0 / 0";
    return L" " + std::to_wstring(current + 1) + L" / " + std::to_wstring(pages);
}

PageRows RowsOfPage(int page, int pageSize, int extraRows)
{
    return {static_cast<int32_t>(static_cast<int64_t>(page) * pageSize), pageSize + extraRows};
}

int ClampPageSize(int value) { return std::clamp(value, 5, 1000); }
int ClampExtraRows(int value) { return std::clamp(value, 0, 10); }

std::optional<int> StepPage(PageStep step, int current, int pages)
{
    const int last = pages - 1;
    switch (step) {
    case PageStep::First: return current != 0 ? std::optional<int>(0) : std::nullopt;
    case PageStep::Previous: return current > 0 ? std::optional<int>(current - 1) : std::nullopt;
    case PageStep::Next: return current < last ? std::optional<int>(current + 1) : std::nullopt;
    case PageStep::Last: return last >= 0 && current != last ? std::optional<int>(last) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace chuan
