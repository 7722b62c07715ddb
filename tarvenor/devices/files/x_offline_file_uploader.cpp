// The offline-file upload worker.
#include "tarvenor/devices/files/x_offline_file_uploader.h"

#include "base/tick.h"
#include "controls/base/language.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libsvrlink/svrlink_upload.h"

#include <algorithm>

namespace {

// Runs one file upload at a time and reports its course to the owner. Upload opens a handle, gives
// it the file, the record and the callback, then starts it. The callback forwards each event to
// the worker's message target, and OnMessage turns it into status text and delegate calls. The
// held handle ties these together: Stop closes and clears it, and OnMessage ignores events while
// there is none.
void UploaderEventCallback(int kind, int code, void* user)
{
    xCallBackNotifierBase::LibraryCallback(kind, code, user);
}

} // namespace

xOffLineFileUploader::~xOffLineFileUploader()
{
    DestroyMessageWindow();
    xOffLineFileUploader::Stop();
}

bool xOffLineFileUploader::Upload(const std::wstring& path, const OflFileInfo* info)
{
    FinishAndNotify(false);
    std::wstring file = path;
    std::replace(file.begin(), file.end(), L'\\', L'/');
    SetStatusText(L"");
    m_nDestFileId = 0;
    // The progress period counts from here, so a report 1000 ms after the start is not passed on.
    m_dwLastProgress = platform::GetTickCount();

    // A refused start sends no message: the status says why it failed.
    const std::wstring failed = CLanguage::GetInstance()->GetString(40103);
    SVRLINK_ULHANDLE handle = nullptr;
    SVRLINK_ULOpenFile2SvrMD5Ex(&handle);
    if (handle == nullptr) {
        SetStatusText(failed + GETErrorString(1));
        return false;
    }
    m_hUpload = handle;
    // Without info the library still gets a record, with its fields zeroed.
    OflFileInfo record{};
    if (info != nullptr)
        record = *info;
    SVRLINK_ULSetFileInfoMD5ExW(handle, file.c_str(), &record);
    // Set before the start so that the first events already have a destination.
    SVRLINK_ULSetUploadMsgCB(handle, CallbackUser(), &UploaderEventCallback);
    if (const int refused = SVRLINK_ULStartUpload(handle); refused != 0) {
        FinishAndNotify(false);
        SetStatusText(failed + GETErrorString(refused));
        return false;
    }
    return true;
}

void xOffLineFileUploader::OnMessage(int message, int param)
{
    if (m_hUpload == nullptr)
        return;
    switch (message) {
    case 1: {
        FinishAndNotify(false);
        SetStatusText(CLanguage::GetInstance()->GetString(40103) + GETErrorString(param));
        if (m_onError)
            m_onError(this, GetStatusText());
        break;
    }
    case 2: {
        uint32_t id = 0;
        // The id is read while the handle is open and stored before m_onFinished, which can then
        // use it.
        SVRLINK_ULGetDestFileID(m_hUpload, &id);
        m_nDestFileId = static_cast<int32_t>(id);
        SetStatusText(CLanguage::GetInstance()->GetString(40102));
        // The final 100 is sent without the period check.
        if (m_onProgress)
            m_onProgress(this, 100);
        if (m_onFinished)
            m_onFinished(this);
        break;
    }
    case 3:
        if (m_onProgress && IsTimeElapsed(m_dwLastProgress, kProgressPeriodMs)) {
            m_onProgress(this, param);
            m_dwLastProgress = platform::GetTickCount();
        }
        break;
    default:
        break;
    }
}

void xOffLineFileUploader::Stop()
{
    if (m_hUpload == nullptr)
        return;
    SVRLINK_ULCloseUpload(m_hUpload);
    m_hUpload = nullptr;
}
