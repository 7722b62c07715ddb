#pragma once
// The operator's alarm shield: whether an alarm type is neither listed,
// announced nor handled. A key is shielded when it is in the server's list
// for the operator, in this computer's local list (setting 118) or in the
// fixed list (setting 212, minus the types an alarm plug-in claims).
//
// Keys are alarm types, except type 113, whose key is sub-type * 65536 + 113.
// One re-entrant lock guards every list: AddAlarmType holds it while
// WriteAlarmShield reloads the local list, which takes it again.
#include "base/mutex_lock.h"
#include "libdeskbase/deskbase_api.h"
#include "libdeskbase/settings/static_object.h"

#include <map>
#include <string>

class CConfigPelquinINI;

class DESKBASE_API CVMgrDeviceUserAlarmShield {
public:
    // Settings 118 and 212 come from the store given, else the library's.
    explicit CVMgrDeviceUserAlarmShield(CConfigPelquinINI* store = nullptr) : m_pStore(store) {}
    virtual ~CVMgrDeviceUserAlarmShield() = default;
    CVMgrDeviceUserAlarmShield(const CVMgrDeviceUserAlarmShield&) = delete;
    CVMgrDeviceUserAlarmShield& operator=(const CVMgrDeviceUserAlarmShield&) = delete;

    // 1 when the key is in the server, local or fixed list, else 0.
    int FindAlarmType(int key);
    // Empties the local list and fills it from setting 118.
    void LoadLocalAlarmShield();
    // Writes setting 118, then reloads the local list whatever the outcome;
    // the write's result (non-zero on success).
    int WriteAlarmShield(const std::wstring& text);
    // Adds each key that is not -1 to the local list and writes the list.
    void AddAlarmType(int key, int secondKey);
    // Replaces the server list by the keys given (null allowed with count 0).
    void SetListAlarmShield(const int* keys, int count);
    // Adds the plug-ins' types, then every value above 0 of setting 212 that
    // no plug-in claims to the fixed list.
    void SetPluginAlarmType(const int* keys, int count);

    // The local list in the text form of setting 118: "3,14,65649,".
    std::wstring LocalListText();

private:
    using KeySet = std::map<int, int>; // each key maps to itself

    // The values above 0 of a comma-separated setting text.
    static void ParseKeys(const std::wstring& text, KeySet& into);
    CConfigPelquinINI* Settings() const;

    KeySet m_mapServer;
    KeySet m_mapLocal;
    KeySet m_mapFixed;
    CMutexLock m_lock;
    KeySet m_mapPlugin;
    CConfigPelquinINI* m_pStore;
};

DESKBASE_STATIC_OBJECT(CVMgrDeviceUserAlarmShield);
