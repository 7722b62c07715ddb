// The oil-sensor tables' download and upload.
#include "tarvenor/devices/settings/oil_resistance_link.h"

#include "controls/window/messaging.h"
#include "libsvrlink/svrlink_download.h"
#include "tarvenor/devices/settings/oil_table_rules.h"

#include <cstring>

namespace oil_link {

namespace {

constexpr int kOilRecordKind = 1;
constexpr int kOilFailedKind = 2;
constexpr int kOilDoneKind = 3;

// The user pointer holds the target id itself, not an address, so there is nothing to free and
// nothing that can dangle when the page goes.
wnd::TargetId OilTargetOf(void* user)
{
    return static_cast<wnd::TargetId>(reinterpret_cast<uintptr_t>(user));
}

void* OilUserOf(wnd::TargetId target) { return reinterpret_cast<void*>(static_cast<uintptr_t>(target)); }

// Works only from its arguments and never touches CDownload or the store. A record that
// ReadDevOliResistance turns down is dropped without a message.
void OnOilDownload(int kind, const void* record, void* user)
{
    const wnd::TargetId target = OilTargetOf(user);
    if (kind == kOilRecordKind) {
        if (const auto copy = ReadDevOliResistance(record, record ? sizeof(_tagDevOliResistance) : 0))
            wnd::Post(target, oil_table::kDownloadRecord, 0, 0, wnd::MessagePayload::Copy(*copy));
    } else if (kind == kOilFailedKind) {
        wnd::Post(target, oil_table::kDownloadFailed);
    } else if (kind == kOilDoneKind) {
        wnd::Post(target, oil_table::kDownloadDone);
    }
}

// Kinds other than failed and done post nothing; those two go out unchanged as wParam.
void OnOilUpload(int kind, const void*, void* user)
{
    if (kind == kOilFailedKind || kind == kOilDoneKind)
        wnd::Post(OilTargetOf(user), oil_table::kUploadResult, static_cast<WPARAM>(kind));
}

} // namespace

void AddToStore(Store& store, const _tagDevOliResistance& record)
{
    // strnlen bounds the read, since the field may be filled to its end without a terminator.
    const std::string idno(record.szIDNO, strnlen(record.szIDNO, sizeof record.szIDNO));
    store.emplace(idno, record);
}

bool CDownload::Start(wnd::TargetId target)
{
    // A download still open is stopped and closed first, so one object holds at most one handle.
    Close();
    SVRLINK_DOWNHANDLE handle = nullptr;
    if (SVRLINK_USROpenDevOliResistance(&handle) != 0 || handle == nullptr)
        return false;
    // Stored before the start call, so that if starting fails the handle is still closed by Close,
    // the next Start or the destructor.
    m_handle = handle;
    SVRLINK_USRSetDevOliResistanceCB(handle, OilUserOf(target), &OnOilDownload);
    return SVRLINK_USRStartDevOliResistance(handle) == 0;
}

void CDownload::Close()
{
    if (m_handle == nullptr)
        return;
    SVRLINK_USRStopDevOliResistance(m_handle);
    SVRLINK_USRCloseDevOliResistance(m_handle);
    m_handle = nullptr;
}

bool CUpload::Start(const Store& store, wnd::TargetId target)
{
    // The earlier handle is released even when the store turns out empty and nothing new is sent.
    Release();
    if (store.empty())
        return false;
    std::vector<_tagDevOliResistance> block;
    block.reserve(store.size());
    for (const auto& entry : store)
        block.push_back(entry.second);
    SVRLINK_DOWNHANDLE handle = nullptr;
    if (SVRLINK_MCSetDevOliResistance(block.data(), static_cast<int>(block.size()), OilUserOf(target), &OnOilUpload,
                                      &handle) != 0)
        return false;
    // Reached only on success, so after a failed call IsPending stays false. The answer does not
    // clear the handle; IsPending holds until Release.
    m_handle = handle;
    return true;
}

void CUpload::Release()
{
    if (m_handle == nullptr)
        return;
    SVRLINK_CMDReleaseHandle(m_handle);
    m_handle = nullptr;
}

} // namespace oil_link
