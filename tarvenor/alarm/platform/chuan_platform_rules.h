#pragma once
// The decisions of the provincial platform messaging, without windows: the
// directory merge and what it changed, tree labels with unread counts, the
// platform message read from its alarm record, message and event texts, and
// the history query's items and pages.
#include "base/chuan_records.h"
#include "base/status_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace chuan {

constexpr int kNoUser = -2;
constexpr int kHistoryWidth = 250;
constexpr size_t kMaxShownText = 512;
constexpr size_t kMaxInputBytes = 255;
constexpr int kInputChars = 85;

// Language texts.
constexpr int kTextUnreadEvent = 34029;
constexpr int kTextNoUser = 10534;
constexpr int kTextEmptyInput = 39714;
constexpr int kTextSend = 39712;
constexpr int kTextHistory = 40223;
constexpr int kTextHistoryBegin = 67106;
constexpr int kTextHistoryEnd = 67107;
constexpr int kTextQuery = 27009;
constexpr int kTextTitle = 84309;
// The failure line's header: the system's own text.
inline constexpr wchar_t kSendFailed[] = L"发送失败";

struct Directory {
    std::map<int32_t, _tagChuanUser> users;
    std::map<int32_t, _tagChuanCompany> companies;
};

// What a merge changed: the whole directory, or these items.
struct MergeResult {
    bool replaced = false;            // the directory was empty: rebuild the tree
    std::vector<int32_t> companies;   // label changed
    std::vector<int32_t> users;       // changed, removed or added, in that order
};
MergeResult Merge(Directory& directory, Directory download);

// A user record of the download: the 68 bytes as they came.
_tagChuanUser UserFromBytes(const uint8_t* bytes);
_tagChuanCompany CompanyFromBytes(const uint8_t* bytes);

// A narrow field read up to its first NUL within width bytes.
std::string FieldText(const char* field, size_t width);

// "(n)", "(99+)" above 99, empty for n <= 0.
std::wstring UnreadSuffix(int count);
std::wstring UserItemText(const _tagChuanUser& user, int unread);
// The label of a company; utf8Flag is byte 296 of the application information.
std::wstring CompanyLabel(const _tagChuanCompany& company, bool utf8Flag);
// The user's name, or "[ID:%d]" for an id the directory does not hold.
std::wstring UserName(const Directory& directory, int32_t id);

struct PlatformMessage {
    int32_t sender = 0;
    int32_t receiver = 0;
    _tagGPSTime time{};
    std::string text;                 // narrow, at most 512 characters
};
// Reads a type-113 sub-type-43 record; nothing for a short or other record.
std::optional<PlatformMessage> DecodePlatformMessage(const uint8_t* record, size_t size);
bool IsPlatformMessage(const uint8_t* record, size_t size);

std::wstring MessageHeader(const std::wstring& sender, const std::wstring& timeText);
std::wstring MessageBody(const std::string& text);
std::wstring OwnMessageBody(const std::wstring& input);
// "[%s%s]%s": unread suffix, sender, language text 34029.
std::wstring UnreadEventText(int unread, const std::wstring& sender, const std::wstring& notice);

// The history query: 28-byte type items, both directions unless the two
// users are one.
using HistoryItem = std::array<int32_t, 7>;
std::vector<HistoryItem> HistoryItems(int32_t loginUser, int32_t selectedUser);
// Pages for a total count; 0 for none. Never overflows.
int PageCount(int64_t total, int pageSize);
// " %d / %d" of the current page + 1 and the page count; " 0 / 0" for none.
std::wstring PageLabel(int current, int pages);
// The first row and row count of a page.
struct PageRows {
    int32_t firstRow = 0;
    int32_t rowCount = 0;
};
PageRows RowsOfPage(int page, int pageSize, int extraRows);
// Settings 180 and 181 within their ranges.
int ClampPageSize(int value);
int ClampExtraRows(int value);

// The page a paging button leads to, or nothing.
enum class PageStep { First, Previous, Next, Last };
std::optional<int> StepPage(PageStep step, int current, int pages);

} // namespace chuan
