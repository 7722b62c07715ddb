// The offline-task assignment worker.
#include "tarvenor/devices/files/x_offline_file_assigner.h"

#include "controls/base/language.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libsvrlink/svrlink_download.h"

namespace {

// The one-shot request reports (kind, value as record, user).
void AssignerRecordCallback(int kind, const void* record, void* user)
{
    // The value is taken out of the record here because the posted message carries only two
    // integers. For kind 1 the record is not read and 0 is passed.
    const int value = kind == 1 ? 0 : static_cast<int>(SvrLinkRecordValue(record));
    xCallBackNotifierBase::LibraryCallback(kind, value, user);
}

} // namespace

xOffLineFileAssigner::~xOffLineFileAssigner()
{
    // The base destructor does not call Stop, so the handle has to be released here, after the
    // target is gone and events can no longer arrive.
    DestroyMessageWindow();
    xOffLineFileAssigner::Stop();
}

bool xOffLineFileAssigner::Assign(const char devIdnos[][32], int count, int fileId, int fileKind)
{
    // Releases the handle of an earlier request, so the worker holds at most one.
    FinishAndNotify(false);
    m_bSucceeded = 0;
    SVRLINK_DOWNHANDLE handle = nullptr;
    const int refused = SVRLINK_MCSetMulDevOflTask(reinterpret_cast<const char*>(devIdnos), count, fileId, fileKind,
                                                   CallbackUser(), &AssignerRecordCallback, &handle);
    m_hCommand = handle;
    // The missing handle decides failure, not the return code. A code of 0 is replaced by 1 for
    // the error text.
    if (m_hCommand == nullptr)
        SetStatusText(CLanguage::GetInstance()->GetString(69515) + GETErrorString(refused != 0 ? refused : 1));
    return m_hCommand != nullptr;
}

void xOffLineFileAssigner::OnMessage(int message, int param)
{
    switch (message) {
    case 2:
        // Released before the delegates run, so IsHoldingHandle() is already false inside them.
        FinishAndNotify(false);
        SetStatusText(CLanguage::GetInstance()->GetString(69515) + GETErrorString(param));
        if (m_onError)
            m_onError(this, GetStatusText());
        m_bSucceeded = 0;
        if (m_onDone)
            m_onDone(this);
        break;
    case 3:
        SetStatusText(CLanguage::GetInstance()->GetString(69514));
        if (m_onFinished)
            m_onFinished(this);
        // Set only after m_onFinished returns, so m_onDone is the delegate that can rely on it.
        m_bSucceeded = 1;
        if (m_onDone)
            m_onDone(this);
        break;
    default:
        break;
    }
}

void xOffLineFileAssigner::Stop()
{
    if (m_hCommand == nullptr)
        return;
    SVRLINK_CMDReleaseHandle(m_hCommand);
    m_hCommand = nullptr;
}
