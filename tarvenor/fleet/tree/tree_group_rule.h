#pragma once
// Which groups get an item of their own in a device tree: on a generation-7
// server a user other than the built-in administrator sees no item for the
// top-level groups (parent key 0); their sub-groups and vehicles hang one
// level higher. One rule for the direct fill and the tree loader.
#include <string>

namespace devtree {

// The built-in administrator's fixed user name (exact comparison).
inline constexpr wchar_t kBuiltInAdminUser[] = L"admin";

inline bool GroupGetsOwnItem(int parentKey, bool serverIsV6, const std::wstring& loginUser)
{
    return parentKey != 0 || serverIsV6 || loginUser == kBuiltInAdminUser;
}

} // namespace devtree
