#include "libdeskbase/model/device/dev_group.h"

#include "libdeskbase/model/live_registry.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "platform/code_page.h"

#include <cstring>
#include <string_view>

DESKBASE_IMPLEMENT_RUNTIME_CLASS(CDevGroup, nullptr)

namespace {

// Edition whose group names are in the system code page whatever the flag.
constexpr int kEditionAnsiGroupNames = 15;
// Bytes of the name that count when the name is UTF-8.
constexpr size_t kUtf8NameBytes = 31;
// Joined UTF-8 name: 31 bytes of the name, 48 of the continuation, a NUL.
constexpr size_t kJoinedBytes = 80;
static_assert(kUtf8NameBytes + sizeof(_tagGPSDEVGroup::szNameEx) < kJoinedBytes);

bool NamesAreUtf8()
{
    if (CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(kEditionAnsiGroupNames))
        return false;
    return CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo().ucUtf8 != 0;
}

// The UTF-8 name: the first 31 bytes of the name and, when the continuation
// is not empty, its 48 bytes behind them; always NUL-terminated.
void JoinUtf8Name(const _tagGPSDEVGroup& group, char (&joined)[kJoinedBytes])
{
    std::memset(joined, 0, sizeof joined);
    std::memcpy(joined, group.szName, kUtf8NameBytes);
    if (group.szNameEx[0] != '\0')
        std::memcpy(joined + kUtf8NameBytes, group.szNameEx, sizeof group.szNameEx);
}

} // namespace

CDevGroup::CDevGroup() { deskbase::RegisterLive(this, deskbase::ObjKind::Group); }

CDevGroup::~CDevGroup() { deskbase::UnregisterLive(this); }

void CDevGroup::SetGroupInfo(const _tagGPSDEVGroup* rec)
{
    if (rec)
        std::memcpy(&m_group, rec, sizeof m_group);
}

_tagGPSDEVGroup* CDevGroup::GetGroupInfo() { return &m_group; }

std::wstring CDevGroup::GetGroupName() const
{
    if (!NamesAreUtf8())
        return platform::AnsiToWide(
            std::string_view(m_group.szName, strnlen(m_group.szName, sizeof m_group.szName)));
    char joined[kJoinedBytes];
    JoinUtf8Name(m_group, joined);
    return platform::Utf8ToWide(std::string_view(joined, strnlen(joined, sizeof joined)));
}

void CDevGroup::GetUTFGroupName(char* out) const
{
    if (!out)
        return;
    if (!NamesAreUtf8()) {
        const size_t length = strnlen(m_group.szName, kUtf8NameBytes);
        std::memcpy(out, m_group.szName, length);
        out[length] = '\0';
        return;
    }
    char joined[kJoinedBytes];
    JoinUtf8Name(m_group, joined);
    const size_t length = strnlen(joined, sizeof joined - 1);
    std::memcpy(out, joined, length);
    out[length] = '\0';
}
