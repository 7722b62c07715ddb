#pragma once
// What the tool's privilege page decides without a display: its rows, the
// check marks of the operator's privilege and shield lists, the lists the
// checked boxes make, and the exchange with the privilege manager.
#include <set>
#include <span>
#include <string>
#include <vector>

class CUserPrivilegeManger;

namespace custom_privilege {

constexpr int kIdOk = 1;
constexpr int kIdReload = 1624;
constexpr int kIdList = 1594;
constexpr int kIdPrivilegeText = 1697;
constexpr int kIdShieldText = 1698;

enum Column { kColumnName = 0, kColumnHeld = 1, kColumnShield = 2 };

struct RowSpec {
    int id;
    const wchar_t* name;
    bool privilege; // a privilege row has a "held" box; a shield row only the shield box
};

// Privilege rows, then shield rows, in the list's order.
std::span<const RowSpec> Rows();

// "(id)name".
std::wstring RowCaption(const RowSpec& row);
// Decimal ids joined with ",".
std::wstring JoinIds(const std::vector<int>& ids);

// A row's check boxes: 1 checked, 0 clear, -1 no box.
struct RowChecks {
    int id;
    int held;
    int shield;
};

std::vector<RowChecks> ChecksFor(const std::set<int>& privileges, const std::set<int>& shields);

struct Lists {
    std::vector<int> privileges;
    std::vector<int> shields;
};

// The ids of the rows whose held box, and whose shield box, is checked, in row order.
Lists CheckedLists(const std::vector<RowChecks>& rows);

// The manager's current lists, ascending.
Lists ReadLists(CUserPrivilegeManger& manager);
// Sets the privileges and then the shields (rebuilt locally, these added).
void ApplyLists(CUserPrivilegeManger& manager, const Lists& lists);

} // namespace custom_privilege
