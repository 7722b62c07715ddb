// The alarm-action store.
#include "plugin/alarm/libpluginalarm_standard/arm_action.h"

#include "plugin/alarm/libpluginalarm_standard/arm_action_convert.h"
#include "plugin/alarm/libpluginalarm_standard/arm_action_file.h"
#include "plugin/alarm/libpluginalarm_standard/plugin_state.h"

#include "platform/code_page.h"

#include <cstdio>

using namespace pluginalarm;

namespace {

_tagArmActionEx MakeBuiltInDefault()
{
    _tagArmActionEx record{};
    record.nTimeEnable = 1;
    record.nBeginSecond = 0;
    record.nEndSecond = 86399;
    for (_tagArmActionItemEx& item : record.items) {
        item.nSoundCount = 3;
        item.sRecordSeconds = 30;
        item.sPreviewCloseSeconds = 30;
    }
    return record;
}

// Removes a file; a file that is not there counts as removed.
void RemoveActionFile(const std::string& path)
{
    std::remove(path.c_str());
}

} // namespace

CArmAction::CArmAction() = default;

CArmAction::CArmAction(std::wstring folder) : m_folder(std::move(folder)), m_folderFixed(true) {}

CArmAction::~CArmAction() = default;

const _tagArmActionEx& CArmAction::BuiltInDefault()
{
    static const _tagArmActionEx record = MakeBuiltInDefault();
    return record;
}

std::string CArmAction::PathOf(const char* name) const
{
    const std::wstring& folder = m_folderFixed ? m_folder : ActionFileFolder();
    return platform::WideToUtf8(folder) + name;
}

void CArmAction::Load()
{
    ConvertLegacyFiles();
    if (const auto bytes = ReadActionFile(m_pathActionEx))
        DecodeActionRecords(*bytes, m_records);
    if (const auto bytes = ReadActionFile(m_pathDefaultEx)) {
        if (const auto record = DecodeDefaultRecord(*bytes)) {
            m_default = *record;
            m_defaultRead = true;
        }
    }
}

void CArmAction::ConvertLegacyFiles()
{
    m_pathAction = PathOf("action");
    m_pathDefault = PathOf("default");
    const auto oldActions = ReadActionFile(m_pathAction);
    if (oldActions)
        DecodeOldActionRecords(*oldActions, m_oldRecords);
    const auto oldDefaults = ReadActionFile(m_pathDefault);
    // Only an older default found by this load is converted: a later load
    // must not put it over a default stored since.
    bool oldDefaultFound = false;
    if (oldDefaults) {
        if (const auto record = DecodeOldDefaultRecord(*oldDefaults)) {
            m_oldDefault = *record;
            m_oldDefaultRead = true;
            oldDefaultFound = true;
        }
    }
    m_pathActionEx = PathOf("action_ex");
    m_pathDefaultEx = PathOf("default_ex");

    // The older files go only once both new files are written whole, so a
    // failed write leaves them for the next load.
    bool written = true;
    if (oldActions) {
        // Vehicles that only the current file holds keep their records; the
        // converted ones take the place of their own.
        if (const auto current = ReadActionFile(m_pathActionEx))
            DecodeActionRecords(*current, m_records);
        for (const auto& [id, old] : m_oldRecords) {
            _tagArmActionEx record{};
            ConvertOldRecord(old, record);
            m_records.insert_or_assign(id, record);
        }
        written = SaveActionFile();
    }
    if (oldDefaultFound) {
        // Items the older default lacks come from the current default file.
        if (!m_defaultRead) {
            if (const auto current = ReadActionFile(m_pathDefaultEx)) {
                if (const auto record = DecodeDefaultRecord(*current))
                    m_default = *record;
            }
        }
        _tagArmActionEx record = m_default;
        ConvertOldRecord(m_oldDefault, record);
        written = SaveDefaultFile(record) && written;
    }
    if (!written)
        return;
    if (oldActions)
        RemoveActionFile(m_pathAction);
    // A default file without a whole record has nothing to carry over.
    if (oldDefaults)
        RemoveActionFile(m_pathDefault);
}

void CArmAction::GetDefaultRecord(_tagArmActionEx& out) const
{
    out = m_defaultRead ? m_default : BuiltInDefault();
}

bool CArmAction::SaveActionFile() const
{
    return WriteActionFile(m_pathActionEx, m_records);
}

bool CArmAction::SaveDefaultFile(const _tagArmActionEx& record)
{
    m_default = record;
    m_defaultRead = true;
    return WriteDefaultFile(m_pathDefaultEx, record);
}

const _tagArmActionEx* CArmAction::FindRecord(int32_t vehicleId) const
{
    const auto found = m_records.find(vehicleId);
    return found == m_records.end() ? nullptr : &found->second;
}

void CArmAction::HoldRecord(int32_t vehicleId, const _tagArmActionEx& record)
{
    m_records.insert_or_assign(vehicleId, record);
}

void CArmAction::GetVehicleRecord(int32_t vehicleId, _tagArmActionEx& out) const
{
    if (const _tagArmActionEx* held = FindRecord(vehicleId))
        out = *held;
    else
        GetDefaultRecord(out);
}
