// The provincial platform's records from arbitrary bytes: a platform message
// read from an alarm record of any length, and user and company records cut
// from the input merged into a directory twice (a first download, then a
// later one) with their labels built. The message text stays within its
// 512 characters; a merge names only users the directory holds or dropped.
#include "tarvenor/alarm/platform/chuan_platform_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

chuan::Directory ChuanDirectoryOf(const uint8_t* data, size_t size)
{
    chuan::Directory directory;
    size_t at = 0;
    while (at < size) {
        const bool user = (data[at] & 1) == 0;
        ++at;
        const size_t width = user ? sizeof(_tagChuanUser) : sizeof(_tagChuanCompany);
        if (size - at < width)
            break;
        if (user) {
            const _tagChuanUser record = chuan::UserFromBytes(data + at);
            directory.users.emplace(record.nID, record);
        } else {
            const _tagChuanCompany record = chuan::CompanyFromBytes(data + at);
            directory.companies.emplace(record.nID, record);
        }
        at += width;
    }
    return directory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (const auto message = chuan::DecodePlatformMessage(data, size)) {
        if (message->text.size() > chuan::kMaxShownText)
            std::abort();
        (void)chuan::MessageBody(message->text);
    }
    const size_t half = size / 2;
    chuan::Directory directory;
    (void)chuan::Merge(directory, ChuanDirectoryOf(data, half));
    chuan::Directory before = directory;
    const chuan::MergeResult result = chuan::Merge(directory, ChuanDirectoryOf(data + half, size - half));
    for (int32_t id : result.users)
        if (!directory.users.count(id) && !before.users.count(id))
            std::abort();
    for (const auto& [id, user] : directory.users)
        (void)chuan::UserItemText(user, id % 200);
    for (const auto& [id, company] : directory.companies) {
        (void)chuan::CompanyLabel(company, false);
        (void)chuan::CompanyLabel(company, true);
    }
    return 0;
}
