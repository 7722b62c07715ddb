// The program's message box helpers and the small list and combo helpers.
#include "tarvenor/shell/services/msg_helpers.h"

#include "controls/base/language.h"
#include "controls/dialogs/dialog_results.h"
#include "controls/lists/list_ctrl.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/helpers/text_helpers.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libdeskbase/settings/svr_ver.h"
#include "libdeskbase/settings/user_privileges.h"
#include "platform/code_page.h"
#include "tarvenor/shell/dialogs/dlg_msg_tip.h"
#include "tarvenor/shell/services/app_ui_context.h"

#include <wx/ctrlsub.h>
#include <wx/defs.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

// Asks and informs the user through message boxes and popup tips, and gathers small helpers for
// alarm sounds, lists and the web client. The privilege warning and the delete question both go
// through ShowMsgTip, where an installed responder answers in place of the dialog; offline tips go
// to the popup shower instead. Both callbacks are guarded by g_helperLock, copied under it and
// called after it is released, so they may use these helpers themselves without locking twice.
std::mutex g_helperLock;
MsgTipResponder g_responder;
PopupTipShower g_popupTipShower = nullptr;

constexpr int kVehicleStrName = 1;
constexpr int kVehicleStrDeviceName = 28;
constexpr int kVehicleIntDeviceCount = 12;
constexpr int kVehicleVideoDeviceSelector = 9;
constexpr int kDeviceIntOnline = 15;
constexpr int32_t kTextNoVideoDevice = 16144;
constexpr int32_t kTextVehicleOffline = 10544;
constexpr int32_t kTextDeviceOffline = 16145;
constexpr int32_t kTextOfflineTipTitle = 31066;

std::wstring MsgText(int32_t id)
{
    return CLanguage::GetInstance()->GetString(id);
}

} // namespace

void SetMsgTipResponder(MsgTipResponder responder)
{
    std::lock_guard<std::mutex> guard(g_helperLock);
    g_responder = std::move(responder);
}

int ShowMsgTip(const std::wstring& text, const std::wstring& caption, int type)
{
    MsgTipResponder responder;
    {
        std::lock_guard<std::mutex> guard(g_helperLock);
        responder = g_responder;
    }
    if (responder)
        return responder(text, caption, type);

    CDlgMsgTip dialog(type, nullptr);
    dialog.SetText(text.c_str(), caption.c_str());
    CAppUiContext* context = CAppUiContext::GetInstance();
    // The context gets the address of a local dialog, so EndModalPopup has to run before this
    // function returns.
    context->BeginModalPopup(&dialog, true, true);
    const int result = RunModal(dialog).Code();
    context->EndModalPopup(&dialog);
    return result;
}

int ShowMsgTipById(int32_t textId, const std::wstring& caption, int type)
{
    return ShowMsgTip(MsgText(textId), caption, type);
}

int CheckPrivilegeOrWarn(int privilegeId)
{
    const int allowed = CStaticObject<CUserPrivilegeManger>::GetInstance()->IsPrivilege(privilegeId);
    // The warning only informs; the caller must still test the result and give up the action on 0.
    if (!allowed)
        ShowMsgTipById(kTextNoPrivilege, std::wstring(), kMsgTipNotice);
    return allowed;
}

int ConfirmDeleteSelected(int keyCode, bool shiftDown, int selectedCount)
{
    if (keyCode != WXK_DELETE)
        return 0;
    // Shift+Delete skips the question and also the count test below, so 1 can come back with
    // nothing selected.
    if (shiftDown)
        return 1;
    if (selectedCount <= 0)
        return 0;
    const std::wstring pattern = MsgText(kTextConfirmDeleteRows);
    const std::wstring question = COMMON_AfxFormatStringInt(pattern.c_str(), selectedCount);
    return ShowMsgTip(question, std::wstring(), kMsgTipQuestion) == IDOK ? 1 : 0;
}

std::vector<std::wstring> AlarmWavFiles()
{
    std::vector<std::wstring> files;
    const std::wstring folder = CStaticObject<CMgrConfig>::GetInstance()->GetAlarmWavPath();
    std::error_code error;
    // With an error code, a missing or unreadable folder gives an empty list instead of an
    // exception.
    std::filesystem::directory_iterator it(std::filesystem::path(folder), error);
    if (error)
        return files;
    for (const auto& entry : it) {
        if (!entry.is_regular_file(error))
            continue;
        const std::filesystem::path& path = entry.path();
        std::wstring extension = path.extension().wstring();
        // Only the extension is lowered for the comparison: "Horn.WAV" is listed, under its
        // original spelling. The order is whatever the folder yields.
        std::transform(extension.begin(), extension.end(), extension.begin(), ::towlower);
        if (extension == L".wav")
            files.push_back(path.filename().wstring());
    }
    return files;
}

void FillAlarmWavCombo(wxItemContainer* combo)
{
    if (!combo)
        return;
    // Appends without clearing, so the combo's earlier entries stay in front and a second call
    // would list the files twice.
    for (const std::wstring& file : AlarmWavFiles())
        combo->Append(wxString(file));
}

void ListCtrlDeleteAllColumns(CListCtrl* list)
{
    if (!list)
        return;
    // Always column 0, as the others move down after each deletion. The break on failure keeps the
    // loop from running forever on a column that will not go.
    while (list->GetColumnCount() > 0) {
        if (!list->DeleteColumn(0))
            break;
    }
}

void SetPopupTipShower(PopupTipShower shower)
{
    std::lock_guard<std::mutex> guard(g_helperLock);
    g_popupTipShower = shower;
}

std::wstring VideoDeviceOfflineText(long vehicle)
{
    // Empty text has two meanings, no vehicle or a device that is online; CheckVideoDeviceOnline
    // separates them by testing vehicle again.
    if (!vehicle)
        return std::wstring();
    const long device = COMMONVEHICLE_GetDevInfo(vehicle, kVehicleVideoDeviceSelector);
    const std::wstring name = COMMONVEHICLE_GetDevStr(vehicle, kVehicleStrName);
    if (!device)
        return name + L":" + MsgText(kTextNoVideoDevice);
    if (COMMONDEV_GetDevInt(device, kDeviceIntOnline))
        return std::wstring();
    // With a single device the vehicle itself is reported offline under its own name; with
    // several, the message names the device concerned.
    if (COMMONVEHICLE_GetDevInt(vehicle, kVehicleIntDeviceCount) == 1)
        return name + L":" + MsgText(kTextVehicleOffline);
    return COMMONVEHICLE_GetDevStr(vehicle, kVehicleStrDeviceName, device) + L":" + MsgText(kTextDeviceOffline);
}

int CheckVideoDeviceOnline(long vehicle, bool showTip)
{
    const std::wstring message = VideoDeviceOfflineText(vehicle);
    // Vehicle 0 also has an empty message, but it falls through to 0 and shows no tip.
    if (message.empty() && vehicle)
        return 1;
    if (showTip && !message.empty()) {
        PopupTipShower shower;
        {
            std::lock_guard<std::mutex> guard(g_helperLock);
            shower = g_popupTipShower;
        }
        if (shower)
            shower(MsgText(kTextOfflineTipTitle), message);
    }
    return 0;
}

std::wstring WebClientUrl()
{
    const std::wstring base = CStaticObject<CMgrAppInfo>::GetInstance()->GetWebUrl();
    const bool v6 = CStaticObject<CSvrVer>::GetInstance()->IsSvrVerV6();
    // No separator is added, so the base address has to bring its own closing slash.
    return base + (v6 ? L"download.html" : L"wendrix/login.html");
}

void OpenWebClient()
{
    wxLaunchDefaultBrowser(wxString(WebClientUrl()));
}
