// The lists of expiring documents: merging downloaded records, cell texts,
// sort keys and sorting.
#include "tarvenor/alarm/expiry/chuan_tip_data_obj.h"

#include "base/remind_records.h"
#include "controls/base/language.h"
#include "controls/lists/x_list_ctrl.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/texts/gps_texts.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/alarm/expiry/chuan_tip_rules.h"

#include <cstring>

namespace chuan_tip_cells {

// Language ids of the texts that CellLocked puts into the days-left and driver-kind cells.
constexpr int kTextExpired = 67118;
constexpr int kTextDaysLeft = 67119;
constexpr int kTextDriverKindOne = 20062;
constexpr int kTextDriverKindOther = 20063;
// Indexes passed to COMMONVEHICLE_GetDevStr.
constexpr int kVehicleStrName = 1;
constexpr int kVehicleStrPlateColor = 26;
constexpr int kPlateColumnWidth = 70;
// Limit for the cell part of a sort key; Sort applies it before the tie text is appended.
constexpr size_t kSortKeyChars = 256;

std::wstring LangText(int id) { return CLanguage::GetInstance()->GetString(id); }

// Copies the bytes because a field in a raw byte record need not be aligned. A field that does not
// fit reads as 0: in a record of 100 bytes offset 96 is read, offset 97 gives 0.
int32_t ReadInt(const std::vector<uint8_t>& record, size_t offset)
{
    int32_t value = 0;
    if (offset + sizeof(value) <= record.size())
        std::memcpy(&value, record.data() + offset, sizeof(value));
    return value;
}

// Works like ReadInt; a time that does not fit comes back with all its members zero.
SYSTEMTIME ReadTime(const std::vector<uint8_t>& record, size_t offset)
{
    SYSTEMTIME value{};
    if (offset + sizeof(value) <= record.size())
        std::memcpy(&value, record.data() + offset, sizeof(value));
    return value;
}

// A vehicle that is not found has handle 0 and gives an empty text, so the row stays in the list
// with a blank name.
std::wstring VehicleString(int32_t vehicleId, int index)
{
    const long vehicle = COMMONMGRVEHI_FindDvsDeviceByID(vehicleId);
    return vehicle != 0 ? COMMONVEHICLE_GetDevStr(vehicle, index) : std::wstring();
}

using Field = CChuanTipDataObjBase::Field;
using Column = CChuanTipDataObjBase::Column;

// Uses the byte size as the character limit too, so the whole field may be shown.
Column Text(int textId, size_t offset, size_t size = 64)
{
    return Column{textId, nullptr, 80, Field::kText, offset, size, size};
}

// Puts the row number first and the two hidden columns last. SetupColumns finds the hidden ones by
// counting from the end, so nothing may be appended after them.
std::vector<Column> WithFrame(std::vector<Column> middle)
{
    std::vector<Column> columns{{0, L"ID", 55, Field::kRowNumber}};
    columns.insert(columns.end(), middle.begin(), middle.end());
    columns.push_back({0, L"Relation", 0, Field::kEmpty});
    columns.push_back({0, L"Status", 0, Field::kStatus});
    return columns;
}

} // namespace chuan_tip_cells

namespace ctc = chuan_tip_cells;

// The offsets are byte positions of the expiry time and the remind days in the kind's record; they
// let the base work out the days left without knowing the record type. The task must not be null,
// as it is used unchecked.
CChuanTipDataObjBase::CChuanTipDataObjBase(int32_t key, std::unique_ptr<CTaskChuanTipBase> task, size_t recordSize,
                                           size_t expiryOffset, size_t remindOffset)
    : m_key(key), m_task(std::move(task)), m_recordSize(recordSize), m_expiryOffset(expiryOffset),
      m_remindOffset(remindOffset), m_today(&chuan_tip_rules::LocalToday)
{
}

// Stops the task while the base still owns it. The derived parts are already gone here, so nothing
// of theirs may be needed.
CChuanTipDataObjBase::~CChuanTipDataObjBase() { StopQuery(); }

void CChuanTipDataObjBase::SetupColumns(CXListCtrl* list)
{
    if (!list)
        return;
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Read once per setup; a later change of the setting shows only after the columns are set up
    // again.
    const bool showPlate =
        CStaticObject<CConfigPelquinINI>::GetInstance()->ReadIniInt(INI_ID_IS_SHOW_PLATE) != 0;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const ctc::Column& column = m_columns[c];
        const wxString heading = column.heading ? wxString(column.heading) : wxString(ctc::LangText(column.textId));
        const int width = column.width >= 0 ? column.width : (showPlate ? ctc::kPlateColumnWidth : 0);
        list->InsertColumnEx(static_cast<int>(c), heading, LVCFMT_LEFT, width, -1);
    }
    const int count = static_cast<int>(m_columns.size());
    // Marks the last two columns as id and status. The insurance list has 14 columns, so these are
    // 12 and 13.
    list->SetIdStatusColumns(count - 2, count - 1);
    // The colours are keyed by the state text, which is what CellLocked returns for the status
    // column.
    for (const auto& [text, color] : chuan_tip_rules::StateColors())
        list->SetStatusTextColor(text, color);
}

// Takes the lock and leaves the work to CellLocked. The mutex is not recursive, so code that
// already holds it must call CellLocked directly.
std::wstring CChuanTipDataObjBase::GetCellText(int row, int column, bool sortKey) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return CellLocked(row, column, sortKey);
}

// The caller holds the lock. An empty day source falls back to the local date.
int CChuanTipDataObjBase::DaysLeftLocked(const std::vector<uint8_t>& record) const
{
    const SYSTEMTIME today = m_today ? m_today() : chuan_tip_rules::LocalToday();
    return chuan_tip_rules::DaysLeft(ctc::ReadTime(record, m_expiryOffset), ctc::ReadInt(record, m_remindOffset), today);
}

// The caller holds m_lock. The row leads through m_order to a record id, the id to the record's
// bytes, and the column's field kind decides how they are read. Some kinds give a different text
// as sort key; names, texts and dates give the same one for both.
std::wstring CChuanTipDataObjBase::CellLocked(int row, int column, bool sortKey) const
{
    // Negative values are refused before the casts, which would turn them into huge unsigned
    // numbers.
    if (row < 0 || static_cast<size_t>(row) >= m_order.size() || column < 0 ||
        static_cast<size_t>(column) >= m_columns.size())
        return std::wstring();
    const int32_t id = m_order[static_cast<size_t>(row)];
    const auto found = m_records.find(id);
    if (found == m_records.end())
        return std::wstring();
    const std::vector<uint8_t>& record = found->second;
    const ctc::Column& layout = m_columns[static_cast<size_t>(column)];
    switch (layout.field) {
    // Row numbers follow the order itself, so they make no sort key. With an empty key, sorting by
    // this column orders by the tie text alone.
    case ctc::Field::kRowNumber: return sortKey ? std::wstring() : std::to_wstring(row + 1);
    case ctc::Field::kVehicleName: return ctc::VehicleString(id, ctc::kVehicleStrName);
    case ctc::Field::kPlateColor: return ctc::VehicleString(id, ctc::kVehicleStrPlateColor);
    case ctc::Field::kText:
        // The field must lie wholly inside the record before a pointer to it is handed on.
        if (layout.offset + layout.size > record.size())
            return std::wstring();
        return chuan_tip_rules::FieldText(reinterpret_cast<const char*>(record.data() + layout.offset), layout.size,
                                          layout.maxChars);
    case ctc::Field::kInteger: return chuan_tip_rules::IntegerCell(ctc::ReadInt(record, layout.offset), sortKey);
    case ctc::Field::kDate: {
        SYSTEMTIME time = ctc::ReadTime(record, layout.offset);
        return FormatSystemTimeEx(time, 0);
    }
    case ctc::Field::kRemindDays: return chuan_tip_rules::IntegerCell(ctc::ReadInt(record, m_remindOffset), sortKey);
    case ctc::Field::kDaysLeft: {
        // The display text differs from the sort key because a language text with a number in it
        // would not sort by days.
        const int days = DaysLeftLocked(record);
        if (sortKey)
            return chuan_tip_rules::DaysLeftSortKey(days);
        return chuan_tip_rules::DaysLeftText(days, ctc::LangText(ctc::kTextExpired), ctc::LangText(ctc::kTextDaysLeft));
    }
    case ctc::Field::kDriverKind:
        return ctc::LangText(ctc::ReadInt(record, layout.offset) == 1 ? ctc::kTextDriverKindOne : ctc::kTextDriverKindOther);
    case ctc::Field::kEmpty: return std::wstring();
    case ctc::Field::kStatus: return chuan_tip_rules::StateText(DaysLeftLocked(record));
    }
    return std::wstring();
}

int CChuanTipDataObjBase::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(m_order.size());
}

// A row outside the list counts as expired, so the result alone does not prove that the row
// exists.
int CChuanTipDataObjBase::DaysLeftOf(int row) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (row < 0 || static_cast<size_t>(row) >= m_order.size())
        return chuan_tip_rules::kExpired;
    const auto found = m_records.find(m_order[static_cast<size_t>(row)]);
    return found == m_records.end() ? chuan_tip_rules::kExpired : DaysLeftLocked(found->second);
}

// Returns a copy, which the caller can walk through without the lock while the worker merges.
std::vector<int32_t> CChuanTipDataObjBase::GetRowOrder() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_order;
}

// Ids 7, 9 and 7 again give the order 7, 9, with the second record of 7 in place of the first, and
// a result of 3, since overwritten records are counted too. New ids go to the end, even in a list
// that was sorted before.
size_t CChuanTipDataObjBase::MergeRecords(const std::vector<std::vector<uint8_t>>& records, bool restart)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Both containers are emptied together, as every id in m_order must have its record in
    // m_records.
    if (restart) {
        m_order.clear();
        m_records.clear();
    }
    size_t taken = 0;
    for (const std::vector<uint8_t>& record : records) {
        // Shorter records are skipped; longer ones are cut to the kind's size below. Every stored
        // record therefore has exactly m_recordSize bytes.
        if (record.size() < m_recordSize)
            continue;
        const std::optional<int32_t> id = RemindRecordId(record.data(), record.size());
        if (!id)
            continue;
        // inserted is true only for a new id, which keeps each id in m_order once and leaves a
        // known row at its place.
        auto [at, inserted] = m_records.try_emplace(*id);
        at->second.assign(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(m_recordSize));
        if (inserted)
            m_order.push_back(*id);
        ++taken;
    }
    return taken;
}

// The flag is raised before the task starts, so Poll cannot overlook a query that is already under
// way.
void CChuanTipDataObjBase::StartQuery()
{
    m_running.store(true);
    m_task->Start();
}

// The flag falls only after Stop has returned, so IsRunning stays true while the task is being
// stopped.
void CChuanTipDataObjBase::StopQuery()
{
    m_task->Stop();
    m_running.store(false);
}

// Returns true once for each query that ends, also for a failed one, whose rows stay as they were.
// StopQuery lowers the flag, so later calls give false until StartQuery.
bool CChuanTipDataObjBase::Poll()
{
    if (!m_running.load() || !m_task->IsDone())
        return false;
    // The downloaded rows are copied out of the task before MergeRecords takes the lock, so
    // readers wait only for the merge. Whether the old rows are dropped depends on the task's
    // start count.
    if (!m_task->IsFailed())
        MergeRecords(DownloadedRecords(), chuan_tip_rules::IsRestartQuery(m_task->GetStartCount()));
    StopQuery();
    return true;
}

// Sort calls this with m_lock held, so an override must not call a method that takes the lock.
std::wstring CChuanTipDataObjBase::TieText(int32_t id) const { return ctc::VehicleString(id, ctc::kVehicleStrName); }

// Builds one text key for each row, then replaces the order with the sorted ids; the records are
// not touched. The lock is held throughout, so no merge can slip in between reading the keys and
// storing the new order.
void CChuanTipDataObjBase::Sort(int column, bool ascending)
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::pair<int32_t, std::wstring>> keyed;
    keyed.reserve(m_order.size());
    for (size_t row = 0; row < m_order.size(); ++row) {
        std::wstring key = CellLocked(static_cast<int>(row), column, true);
        if (key.size() > ctc::kSortKeyChars)
            key.resize(ctc::kSortKeyChars);
        // The tie text orders rows whose cells are equal: two rows with the same date are compared
        // by vehicle name, or by id in the driver list.
        keyed.emplace_back(m_order[row], key + L" " + TieText(m_order[row]));
    }
    m_order = chuan_tip_rules::SortedIds(keyed, ascending);
}

// ---- the four kinds

CChuanTipInsurance::CChuanTipInsurance(std::unique_ptr<CTaskChuanTipInsurance> task)
    : CChuanTipDataObj(1, task ? std::move(task) : std::make_unique<CTaskChuanTipInsurance>(),
                       sizeof(_tagRemindInsurance), offsetof(_tagRemindInsurance, stExpiry),
                       offsetof(_tagRemindInsurance, nRemindDays))
{
    // Texts A, B and D use the common 64-byte layout; text C is written out only for its narrower
    // width. Members left out keep the defaults of Column.
    SetColumns(ctc::WithFrame({
        {1000, nullptr, 80, ctc::Field::kVehicleName},
        {33225, nullptr, -1, ctc::Field::kPlateColor},
        ctc::Text(67101, offsetof(_tagRemindInsurance, szTextA)),
        ctc::Text(67102, offsetof(_tagRemindInsurance, szTextB)),
        {67103, nullptr, 40, ctc::Field::kText, offsetof(_tagRemindInsurance, szTextC), 64, 64},
        {67104, nullptr, 50, ctc::Field::kInteger, offsetof(_tagRemindInsurance, nValue)},
        ctc::Text(67105, offsetof(_tagRemindInsurance, szTextD)),
        {67106, nullptr, 65, ctc::Field::kDate, offsetof(_tagRemindInsurance, stStart)},
        {67107, nullptr, 65, ctc::Field::kDate, offsetof(_tagRemindInsurance, stExpiry)},
        {67108, nullptr, 60, ctc::Field::kRemindDays},
        {67109, nullptr, 110, ctc::Field::kDaysLeft},
    }));
}

// As in the other kinds, a null task is replaced by a new one, because the base uses its task
// unchecked. The sizes and offsets come from the record struct, so its layout must match the
// downloaded bytes.
CChuanTipTransportation::CChuanTipTransportation(std::unique_ptr<CTaskChuanTipTransportation> task)
    : CChuanTipDataObj(2, task ? std::move(task) : std::make_unique<CTaskChuanTipTransportation>(),
                       sizeof(_tagRemindTransport), offsetof(_tagRemindTransport, stExpiry),
                       offsetof(_tagRemindTransport, nRemindDays))
{
    SetColumns(ctc::WithFrame({
        {1000, nullptr, 80, ctc::Field::kVehicleName},
        {33225, nullptr, -1, ctc::Field::kPlateColor},
        ctc::Text(67110, offsetof(_tagRemindTransport, szTextA)),
        ctc::Text(67111, offsetof(_tagRemindTransport, szTextB)),
        {67106, nullptr, 65, ctc::Field::kDate, offsetof(_tagRemindTransport, stStart)},
        {67107, nullptr, 65, ctc::Field::kDate, offsetof(_tagRemindTransport, stExpiry)},
        {67108, nullptr, 60, ctc::Field::kRemindDays},
        {67109, nullptr, 110, ctc::Field::kDaysLeft},
    }));
}

// Its nine own columns become twelve with the frame, which puts the hidden ones at 10 and 11.
CChuanTipLicense::CChuanTipLicense(std::unique_ptr<CTaskChuanTipLicense> task)
    : CChuanTipDataObj(3, task ? std::move(task) : std::make_unique<CTaskChuanTipLicense>(),
                       sizeof(_tagRemindLicense), offsetof(_tagRemindLicense, stExpiry),
                       offsetof(_tagRemindLicense, nRemindDays))
{
    SetColumns(ctc::WithFrame({
        {1000, nullptr, 80, ctc::Field::kVehicleName},
        {33225, nullptr, -1, ctc::Field::kPlateColor},
        ctc::Text(67113, offsetof(_tagRemindLicense, szTextA)),
        ctc::Text(67114, offsetof(_tagRemindLicense, szTextB)),
        ctc::Text(67115, offsetof(_tagRemindLicense, szTextC)),
        {67106, nullptr, 65, ctc::Field::kDate, offsetof(_tagRemindLicense, stStart)},
        {67107, nullptr, 65, ctc::Field::kDate, offsetof(_tagRemindLicense, stExpiry)},
        {67108, nullptr, 60, ctc::Field::kRemindDays},
        {67109, nullptr, 110, ctc::Field::kDaysLeft},
    }));
}

// There are no vehicle columns here; name, kind and texts all come from the record itself. The
// text fields are 32 bytes, so the default of 64 is overridden, and only the expiry date is shown.
CChuanTipDriver::CChuanTipDriver(std::unique_ptr<CTaskChuanTipDriver> task)
    : CChuanTipDataObj(4, task ? std::move(task) : std::make_unique<CTaskChuanTipDriver>(),
                       sizeof(_tagRemindDriver), offsetof(_tagRemindDriver, stExpiry),
                       offsetof(_tagRemindDriver, nRemindDays))
{
    SetColumns(ctc::WithFrame({
        ctc::Text(20054, offsetof(_tagRemindDriver, szName), 32),
        {20050, nullptr, 80, ctc::Field::kDriverKind, offsetof(_tagRemindDriver, nKind)},
        ctc::Text(20051, offsetof(_tagRemindDriver, szTextA), 32),
        ctc::Text(67116, offsetof(_tagRemindDriver, szTextB), 32),
        {67117, nullptr, 80, ctc::Field::kDate, offsetof(_tagRemindDriver, stExpiry)},
        {67108, nullptr, 60, ctc::Field::kRemindDays},
        {67109, nullptr, 110, ctc::Field::kDaysLeft},
    }));
}

// Ids occur once in the list, so rows with equal cell texts still get different sort keys.
std::wstring CChuanTipDriver::TieText(int32_t id) const { return std::to_wstring(id); }
