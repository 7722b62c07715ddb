#pragma once
// The logged-in operator's privileges and the shield set that switches
// features off for everybody. A shielded id is never granted; an
// administrator (user type 0) holds every other id with an empty privilege
// set. The shield set is built from setting 128, the fixed lists of the
// edition bits and the ids the customisation tool adds.
#include "base/download_records.h"
#include "base/mutex_lock.h"
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/settings/static_object.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class CConfigPelquinINI;
class CVersionsMgr;

#pragma pack(push, 1)
// Section 1 of the user-configuration download: the user type (0
// administrator) and the privilege ids as narrow text ("613,621,"),
// NUL-terminated inside the field unless it fills it.
struct _tagUserPrivilege {
    int32_t nUserType;
    char szPrivilege[1024];
};
#pragma pack(pop)
static_assert(sizeof(_tagUserPrivilege) == 1028);
static_assert(offsetof(_tagUserPrivilege, szPrivilege) == 4);
static_assert(sizeof(_tagUserPrivilege) == kDownUserConfigSectionSize[1]);

// The alarm-shield privilege that builds without edition bit 0 grant every
// ordinary user.
constexpr int kPrivilegeAlarmShield = 662;

// Appends the id and a "," to the record's privilege text, inside the field
// and with its terminator: a separator goes in first when the text does not
// end with one, and nothing is written when the id is already listed. An
// administrator's record is left as it is (its empty set means every
// privilege). 1 when the text lists the id afterwards (or the record is an
// administrator's), 0 when it does not fit (the record is then unchanged).
DESKBASE_API int AppendPrivilegeId(_tagUserPrivilege& record, int id);

// What the program does with the downloaded record before SetUserPrivilege:
// without edition bit 0, privilege 662 is appended (AppendPrivilegeId).
// Versions null: the library's edition bits. The result of the append, or 1
// when nothing was to be appended.
DESKBASE_API int GrantEditionPrivileges(_tagUserPrivilege& record, const CVersionsMgr* versions = nullptr);

class DESKBASE_API CUserPrivilegeManger {
public:
    // Edition bits and setting 128 come from the objects given, else the library's.
    explicit CUserPrivilegeManger(const CVersionsMgr* versions = nullptr, CConfigPelquinINI* store = nullptr);
    virtual ~CUserPrivilegeManger();
    CUserPrivilegeManger(const CUserPrivilegeManger&) = delete;
    CUserPrivilegeManger& operator=(const CUserPrivilegeManger&) = delete;

    // Empties the privilege set and stores the user type; for an ordinary
    // user the ids of the record's text (read inside its field) are added.
    void SetUserPrivilege(const _tagUserPrivilege& privilege);
    // 0 for a shielded id; else 1 for an administrator, for 613 under edition
    // bit 13, or when the id is in the privilege set.
    int IsPrivilege(int id);
    int IsAdmin();
    int IsPrivilegeShield(int id);
    // Rebuilds the shield set from setting 128 and the edition lists.
    void InitLocalShield();

    // Replaces the privilege set (the user type stays).
    void SetPrivilege(const int* ids, int count);
    // count := number of ids; an array (ascending, released with
    // LIBCOMMON_Release) only when count > 0 and out is not null.
    void GetPrivilege(int** out, int& count);
    // InitLocalShield, then the ids added (null allowed with count 0).
    void SetShieldPrivilege(const int* ids, int count);
    void GetShieldPrivilege(int** out, int& count);

    int GetUserType();

private:
    using IdSet = std::map<int32_t, int32_t>; // each id maps to 0

    static void ParseStringToList(const std::wstring& text, wchar_t separator, IdSet& into);
    static void CopyOut(const IdSet& ids, int** out, int& count);
    const CVersionsMgr* Versions() const;
    CConfigPelquinINI* Settings() const;

    CMutexLock m_lock;
    IdSet m_mapPrivilege;
    int32_t m_nUserType = -1;
    IdSet m_mapShield;
    const CVersionsMgr* m_pVersions;
    CConfigPelquinINI* m_pStore;
};

DESKBASE_STATIC_OBJECT(CUserPrivilegeManger);
