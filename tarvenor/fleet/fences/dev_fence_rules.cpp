/*
 * Turns device fence records into list rows, checks the editor's input and writes it into a
 * record, and runs the download that brings the records. BuildRows asks an IFenceReads for names,
 * which ModelFenceReads answers from the shared model. CheckInput has to pass before ApplyInput,
 * which writes without checking; both parse the edits with EditInt. In the download, Reload makes
 * a numbered batch, OnRecord fills it under its lock and notifies at the end, and TakeRecords
 * hands the records over once, if that number is still current.
 */
#include "tarvenor/fleet/fences/dev_fence_rules.h"

#include "controls/base/language.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/common_mgrvehi.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/mapobj/my_map_store.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "platform/code_page.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwctype>

namespace dev_fence_rules {

namespace {

std::wstring Text(int id) { return CLanguage::GetInstance()->GetString(id); }

std::wstring Number(int32_t value) { return std::to_wstring(value); }

// Text id 0 means no language text, so the suffix alone is the heading. The last two columns have
// width 0 and get no cells from BuildRows.
constexpr Column kColumns[kColumnCount] = {
    {39649, L"", 100}, {20034, L"", 130},      {70200, L"", 130}, {70201, L"", 110},
    {30035, L"", 100}, {31112, L"(km/h)", 100}, {31111, L"(km/h)", 100}, {70210, L"", 100},
    {70211, L"(s)", 100}, {70213, L"", 130},    {0, L"Relation", 0}, {0, L"Status", 0},
};

class CModelFenceReads : public IFenceReads {
public:
    bool HasDevice(const std::string& idno) override { return COMMONMGRDEV_FindDvsDeviceByIDNO(idno.c_str()) != 0; }
    std::wstring VehicleName(const std::string& idno) override
    {
        const long vehicle = COMMONMGRVEHI_FindVehicleFromDev(idno.c_str());
        return vehicle ? COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME) : std::wstring();
    }
    std::wstring AreaName(int32_t areaId) override
    {
        return CStaticObject<CVMgrMyMapInfomation>::GetInstance()->GetMarkerName(areaId);
    }
};

} // namespace

int AlarmKindTextId(int32_t kind)
{
    switch (kind) {
    case kFenceAlarmNone: return kTextAlarmNone;
    case kFenceAlarmInside: return kTextAlarmInside;
    case kFenceAlarmOutside: return kTextAlarmOutside;
    default: return 0;
    }
}

std::wstring AlarmKindText(int32_t kind)
{
    const int id = AlarmKindTextId(kind);
    return id != 0 ? Text(id) : std::wstring();
}

std::wstring TimeOfDayText(int32_t seconds)
{
    wchar_t buffer[32];
    // For example, 3725 seconds give 01:02:05.
    std::swprintf(buffer, 32, L"%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buffer;
}

// The column is not checked here or in ColumnHeading; it must lie between 0 and kColumnCount - 1.
const Column& ColumnLook(int column) { return kColumns[column]; }

std::wstring ColumnHeading(int column)
{
    const Column& look = kColumns[column];
    return (look.textId != 0 ? Text(look.textId) : std::wstring()) + look.suffix;
}

IFenceReads* ModelFenceReads()
{
    // One reader is built on the first call and shared from then on; callers must not delete it.
    static CModelFenceReads reads;
    return &reads;
}

std::string DeviceIdno(const _tagGPSDevFence& fence)
{
    return std::string(fence.szDevIDNO, strnlen(fence.szDevIDNO, sizeof fence.szDevIDNO));
}

std::vector<FenceRow> BuildRows(const std::vector<_tagGPSDevFence>& records, IFenceReads& reads)
{
    std::vector<FenceRow> rows;
    for (size_t i = 0; i < records.size(); ++i) {
        const _tagGPSDevFence& f = records[i];
        const std::string idno = DeviceIdno(f);
        // Skipping does not renumber: if the second of three records has an unknown device, the
        // rows show 1 and 3 and keep record indexes 0 and 2.
        if (!reads.HasDevice(idno))
            continue;
        // Without a speed alarm both speed cells stay blank, whatever limits the record holds.
        const bool speed = f.nSpeedAlarm != 0;
        FenceRow row;
        row.record = i;
        row.cells = {
            Number(static_cast<int32_t>(i + 1)),
            reads.VehicleName(idno),
            reads.AreaName(f.nAreaID),
            AlarmKindText(f.nAreaAlarm),
            AlarmKindText(f.nSpeedAlarm),
            speed ? Number(f.nMaxSpeed) : std::wstring(),
            speed ? Number(f.nMinSpeed) : std::wstring(),
            AlarmKindText(f.nParkAlarm),
            f.nAreaAlarm != 0 ? Number(f.nParkDelay) : std::wstring(),
            TimeOfDayText(f.nBeginSecond) + L" - " + TimeOfDayText(f.nEndSecond),
        };
        rows.push_back(std::move(row));
    }
    return rows;
}

int32_t EditInt(const std::wstring& text)
{
    size_t at = 0;
    while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+'))
        negative = text[at++] == L'-';
    long long value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        value = value * 10 + (text[at] - L'0');
        // Capping after each digit keeps long text from overflowing. The cap is one above INT_MAX
        // so that -2147483648 can still be reached; a positive value is brought down to INT_MAX
        // below.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int32_t>(value);
}

int CheckInput(const EditorInput& input)
{
    if (!input.areaChosen)
        return kTextInvalidInput;
    // 0 stands for no limit but is compared as the number it is.
    if (EditInt(input.maxSpeed) < EditInt(input.minSpeed))
        return kTextInvalidInput;
    // The range applies whatever the parking alarm is. An empty edit reads as 0 and is refused.
    const int32_t delay = EditInt(input.parkDelay);
    if (delay < kParkDelayMin || delay > kParkDelayMax)
        return kTextInvalidInput;
    // Equal times pass, but a span over midnight does not: 22:00 to 06:00 is 79200 to 21600.
    if (input.endSecond < input.beginSecond)
        return kTextInvalidInput;
    return 0;
}

void ApplyInput(_tagGPSDevFence& record, const EditorInput& input)
{
    record.nAreaID = input.areaId;
    record.nAreaAlarm = input.areaAlarm;
    record.nSpeedAlarm = input.speedAlarm;
    record.nMaxSpeed = EditInt(input.maxSpeed);
    record.nMinSpeed = EditInt(input.minSpeed);
    record.nParkAlarm = input.parkAlarm;
    record.nParkDelay = EditInt(input.parkDelay);
    record.nBeginSecond = input.beginSecond;
    record.nEndSecond = input.endSecond;
}

int32_t InitialParkDelay(int32_t delay)
{
    // Gives the editor a starting value that CheckInput accepts.
    return (delay < kParkDelayMin || delay > kParkDelayMax) ? kParkDelayMin : delay;
}

std::wstring EditorTitle(const _tagGPSDevFence& record)
{
    std::wstring title = Text(kTextEditorTitle);
    const std::string idno = DeviceIdno(record);
    if (!idno.empty())
        title += L"-" + platform::AnsiToWide(idno);
    return title;
}

std::vector<char> TargetIds(const _tagGPSDevFence& record, const std::vector<std::string>& picked)
{
    std::vector<char> ids;
    // Appends one zero-filled slot and copies at most its size less one, so each id ends in a
    // zero. Two picked devices give 64 bytes.
    const auto put = [&ids](const std::string& idno) {
        const size_t at = ids.size();
        ids.resize(at + sizeof(_tagGPSDevFence::szDevIDNO), '\0');
        std::memcpy(ids.data() + at, idno.data(), std::min(idno.size(), sizeof(_tagGPSDevFence::szDevIDNO) - 1));
    };
    const std::string own = DeviceIdno(record);
    if (!own.empty()) {
        put(own);
        return ids;
    }
    for (const std::string& idno : picked) {
        if (!idno.empty())
            put(idno);
    }
    return ids;
}

std::wstring PromptText(const char* field, size_t width)
{
    return platform::AnsiToWide(std::string_view(field, strnlen(field, width)));
}

} // namespace dev_fence_rules

// ------------------------------------------------------------ the download

CDevFenceDownload::CDevFenceDownload(Notify notify) : m_notify(std::move(notify)) {}

CDevFenceDownload::~CDevFenceDownload()
{
    // The library holds a raw pointer to the batch, so the download must be closed before the
    // members are destroyed.
    Stop();
}

void CDevFenceDownload::Stop()
{
    if (m_handle != nullptr) {
        SVRLINK_USRStopDevFence(m_handle);
        // Closed from the main thread: the worker is joined, no callback follows.
        SVRLINK_USRCloseDevFence(m_handle);
        // Makes a second Stop do nothing. The batch and number stay, so a download that had
        // already ended can still be taken.
        m_handle = nullptr;
    }
}

bool CDevFenceDownload::Reload()
{
    Stop();
    // The batch of the closed download goes only now that no callback can reach it.
    m_batch = std::make_unique<Batch>();
    // The number advances even if opening fails below, so a late end of the earlier download is
    // ignored. On wrap-around 0 is skipped, as it stands for no download.
    m_batch->number = ++m_number;
    if (m_number == 0)
        m_batch->number = m_number = 1;
    // The batch carries its own copy of notify, so OnRecord works without touching the
    // CDevFenceDownload object.
    m_batch->notify = m_notify;
    SVRLINK_DOWNHANDLE handle = nullptr;
    if (SVRLINK_USROpenDevFence(&handle) != 0 || handle == nullptr)
        return false;
    m_handle = handle;
    // The callback is set before the start, so the first record already finds its batch.
    SVRLINK_USRSetDevFence(m_handle, m_batch.get(), &CDevFenceDownload::OnRecord);
    if (SVRLINK_USRStartDevFence(m_handle) != 0) {
        Stop();
        return false;
    }
    return true;
}

void CDevFenceDownload::OnRecord(int kind, const void* record, void* user)
{
    auto* batch = static_cast<Batch*>(user);
    if (kind == 1) {
        _tagGPSDevFence fence;
        // A missing or undecodable record is dropped and the download goes on.
        if (record == nullptr || !DecodeDevFence(record, kGpsDevFenceSize, fence))
            return;
        std::lock_guard<std::mutex> guard(batch->lock);
        if (!batch->ended)
            batch->records.push_back(fence);
        return;
    }
    if (kind != 2 && kind != 3)
        return;
    {
        // The lock is released before notify runs: a TakeRecords called from within it would
        // otherwise block on the same mutex. Setting ended first lets that call succeed.
        std::lock_guard<std::mutex> guard(batch->lock);
        batch->ended = true;
    }
    if (batch->notify)
        batch->notify(kind == 3 ? dev_fence_rules::UM_FENCE_DOWN_DONE : dev_fence_rules::UM_FENCE_DOWN_FAILED,
                      batch->number);
}

bool CDevFenceDownload::TakeRecords(uint32_t number, std::vector<_tagGPSDevFence>& out)
{
    // m_number and m_batch are not covered by the lock, so this must not run at the same time as
    // Reload.
    if (!IsCurrent(number) || !m_batch)
        return false;
    std::lock_guard<std::mutex> guard(m_batch->lock);
    if (!m_batch->ended || m_batch->taken)
        return false;
    // A second call for the same download returns false instead of overwriting out with an empty
    // list.
    m_batch->taken = true;
    out = std::move(m_batch->records);
    m_batch->records.clear();
    return true;
}
