#pragma once
// The alarm-action store: the per-vehicle action records and the default
// record in memory, read from and written to the files action_ex and
// default_ex of the action folder, with the one-time conversion of the older
// files action and default.
#include "plugin/alarm/libpluginalarm_standard/arm_action_records.h"

#include <cstdint>
#include <map>
#include <string>

class CArmAction {
public:
    // The files live in the alarm-action folder set by the host.
    CArmAction();
    // The files live in folder (a plain prefix of the file names).
    explicit CArmAction(std::wstring folder);
    virtual ~CArmAction();
    CArmAction(const CArmAction&) = delete;
    CArmAction& operator=(const CArmAction&) = delete;

    // Converts the older files when there are any, then reads action_ex and
    // default_ex. Held records stay; records of vehicles not yet held are added.
    void Load();
    void ConvertLegacyFiles();

    // The held default record, or the built-in one while none was read or stored.
    void GetDefaultRecord(_tagArmActionEx& out) const;
    // Writes every held record to action_ex; false when it could not be written
    // (the held records keep the change).
    bool SaveActionFile() const;
    // Makes record the held default and writes default_ex.
    bool SaveDefaultFile(const _tagArmActionEx& record);

    // The vehicle's held record, null when none.
    const _tagArmActionEx* FindRecord(int32_t vehicleId) const;
    // Holds the record under vehicleId, replacing any record held.
    void HoldRecord(int32_t vehicleId, const _tagArmActionEx& record);
    // The vehicle's held record, or a copy of the default record.
    void GetVehicleRecord(int32_t vehicleId, _tagArmActionEx& out) const;
    const std::map<int32_t, _tagArmActionEx>& Records() const { return m_records; }

    // The record used when no default was read: switch on, the whole day,
    // three plays, 30 s of recording, preview closing after 30 s.
    static const _tagArmActionEx& BuiltInDefault();

private:
    std::string PathOf(const char* name) const;

    std::map<int32_t, _tagArmAction> m_oldRecords;
    std::map<int32_t, _tagArmActionEx> m_records;
    std::wstring m_folder;
    bool m_folderFixed = false;
    std::string m_pathAction;
    std::string m_pathDefault;
    std::string m_pathActionEx;
    std::string m_pathDefaultEx;
    _tagArmActionEx m_default{};
    bool m_defaultRead = false;
    _tagArmAction m_oldDefault{};
    bool m_oldDefaultRead = false;
};
