/*
 * Runs the parameter window of one device around a plug-in that draws the parameters, and moves
 * them between plug-in and device in one of two modes. In file mode a fetch into a temporary file
 * comes first, the plug-in then shows that file, and Configure saves, uploads and applies it. In
 * exchange mode the plug-in opens at once and calls back for blocks or files, and those calls
 * block in a modal wait. Library callbacks only store data under m_lock, signal and post messages;
 * starting and ending sessions is left to the window's own methods.
 */
#include "tarvenor/devices/params/dlg_paramer_conf.h"
#include "tarvenor/devices/files/dlg_send_offline_dev_conf.h"

#include "base/log_writer.h"
#include "controls/dialogs/dlg_loading.h"
#include "controls/dialogs/loading_event.h"
#include "controls/skin/cx_text_button.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_mgrdev.h"
#include "libdeskbase/model/device/dev_props.h"
#include "libdeskbase/model/library_reads.h"
#include "libdeskbase/model/texts/alarm_type_texts.h"
#include "libdeskbase/settings/app_info.h"
#include "libdeskbase/settings/static_object.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "libsvrlink/svrlink.h"
#include "platform/code_page.h"
#include "tarvenor/devices/params/dlg_paramer_conf_rules.h"
#include "tarvenor/devices/params/dlg_paramer_mut_conf.h"
#include "tarvenor/devices/params/param_temp_file.h"
#include "tarvenor/shell/plugins/plugin_device_config_entity.h"
#include "tarvenor/shell/plugins/plugin_device_config_mgr.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/panel.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// Language ids of the window's texts.
enum ParamConfText : int {
    kTextFetching = 60001,
    kTextFetchFailed = 60002,
    kTextUploading = 60004,
    kTextApplying = 60005,
    kTextApplyFailed = 60006,
    kTextConfigure = 60007,
    kTextApplyDone = 60008,
    kTextApplyStopped = 60010,
    kTextUploadStopped = 60011,
    kTextStop = 60012,
    kTextSaveMany = 60013,
    kTextTitle = 60014,
    kTextCloseFetching = 60022,
    kTextCloseUploading = 60017,
    kTextCloseApplying = 60018,
    kTextApplyFinished = 60021,
    kTextExport = 60024,
    kTextImport = 60025,
    kTextApplyPercent = 60026,
    kTextNoChange = 60027,
    kTextUploadedToDevice = 60034,
    kTextFetchedFromDevice = 60035,
    kTextCannotOpen = 66,
    kTextClose = 10003,
    kTextServerError = 10525,
    kTextFetchRefused = 63012,
};

constexpr int kOfflineEditionBit = 21;

CDlgParamerConf::SaveManyOpener& OfflineOpener()
{
    static CDlgParamerConf::SaveManyOpener opener;
    return opener;
}

CDlgParamerConf::SaveManyOpener& SelectionOpener()
{
    static CDlgParamerConf::SaveManyOpener opener;
    return opener;
}

wxString ParamText(int id) { return wxString(deskbase::LangText(id)); }

} // namespace

void CDlgParamerConf::SetOfflineOpener(SaveManyOpener opener) { OfflineOpener() = std::move(opener); }
void CDlgParamerConf::SetDeviceSelectionOpener(SaveManyOpener opener) { SelectionOpener() = std::move(opener); }

// A null plugins argument falls back to the shared manager. The two events are kept apart so that
// a finished file step cannot end the wait of an exchange, nor a reply the wait of a file step;
// they are shared pointers because the wait dialogs are given them too.
CDlgParamerConf::CDlgParamerConf(wxWindow* parent, CPluginDeviceConfigMgr* plugins)
    : m_plugins(plugins ? plugins : CPluginDeviceConfigMgr::GetInstance()),
      m_completion(std::make_shared<CLoadingEvent>()),
      m_exchangeDone(std::make_shared<CLoadingEvent>())
{
    CreateInDialogUnits(parent, wxSize(kTemplateWidth, kTemplateHeight), kTemplateId);
    BindMessages();
}

CDlgParamerConf::~CDlgParamerConf()
{
    OnDestroyWindow();
}

int CDlgParamerConf::OnCreateHook()
{
    const int result = CDlgPopupBase::OnCreateHook();
    CreateControls();
    return result;
}

void CDlgParamerConf::CreateControls()
{
    const wxSize client = GetClientSize();
    // The template's placeholder (0, 16, 447 x 228 dialog units).
    const wxPoint placeAt = ConvertDialogToPixels(wxPoint(0, 16));
    const wxSize placeSize = ConvertDialogToPixels(wxSize(kTemplateWidth, 228));
    m_placeholder = new wxPanel(this, IDC_PLACEHOLDER, placeAt, placeSize);
    const int buttonY = client.y - 28;
    auto makeButton = [&](int id, int x, const wchar_t* fallback) {
        auto* button = new CCxTextButton(this, id, fallback, wxPoint(x, buttonY), wxSize(90, 24));
        button->SetImages();
        button->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) {
            if (id == IDC_CONFIGURE)
                OnConfigure();
            else if (id == IDC_SAVE_MANY)
                OnSaveMany();
            else if (id == wxID_CANCEL)
                OnCancel();
        });
        return button;
    };
    m_export = makeButton(IDC_EXPORT, 8, L"Export");
    m_import = makeButton(IDC_IMPORT, 104, L"Import");
    m_saveMany = makeButton(IDC_SAVE_MANY, client.x - 300, L"Save to several devices");
    m_configure = makeButton(IDC_CONFIGURE, client.x - 200, L"Configure");
    m_close = makeButton(wxID_CANCEL, client.x - 100, L"Close");
    m_hint = new wxStaticText(this, IDC_HINT, wxString(), wxPoint(200, buttonY + 4));
    m_hint->Hide(); // the template keeps it hidden; its text is the "nothing saved" message
    m_status = new wxStaticText(this, IDC_STATUS, wxString(), wxPoint(8, buttonY - 20), wxSize(client.x - 16, 18));
}

CCxTextButton* CDlgParamerConf::GetButton(int id) const
{
    switch (id) {
    case IDC_SAVE_MANY: return m_saveMany;
    case IDC_CONFIGURE: return m_configure;
    case IDC_EXPORT: return m_export;
    case IDC_IMPORT: return m_import;
    case wxID_CANCEL: return m_close;
    default: return nullptr;
    }
}

// Posted messages are the way from the library's callbacks into the window: the static callbacks
// put the kind into wParam and the code into lParam, and the handlers bound here run in the
// window's loop, where controls and sessions can be changed.
void CDlgParamerConf::BindMessages()
{
    OnMessage(UM_PARAM_DISPLAY, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        OnDisplay();
        return LRESULT(0);
    });
    // Wakes the loop only: the exchange's wait ends on its own event, and a
    // late reply must not close a file step's wait.
    OnMessage(UM_PARAM_REPLY, [](WPARAM, LPARAM, wnd::MessagePayload&) { return LRESULT(0); });
    OnMessage(UM_PARAM_FETCH, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
        OnFetchMessage(static_cast<int>(wParam), static_cast<int>(lParam));
        return LRESULT(0);
    });
    OnMessage(UM_PARAM_UPLOAD, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
        OnUploadMessage(static_cast<int>(wParam), static_cast<int>(lParam));
        return LRESULT(0);
    });
    OnMessage(UM_PARAM_APPLY, [this](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
        OnApplyMessage(static_cast<int>(wParam), static_cast<int>(lParam));
        return LRESULT(0);
    });
}

// Finds the device and its plug-in, then takes one of two paths: file mode starts the fetch and
// shows the plug-in once the file is complete, exchange mode posts the display. When the device or
// the plug-in is not found the window still opens, with only Close left in the button row.
bool CDlgParamerConf::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    m_export->Hide();
    m_import->Hide();
    const long device = COMMONMGRDEV_FindDvsDeviceByID(m_deviceId);
    const std::wstring vehicleName = device ? COMMONDEV_GetDevStr(device, DEV_STR_VEHI_NAME) : std::wstring();
    SetTitleText(wxString(paramer_conf::TitleText(vehicleName, deskbase::LangText(kTextTitle))));
    if (!m_loading)
        m_loading = new CDlgLoading(this);
    m_saveMany->SetButtonText(ParamText(kTextSaveMany));
    m_configure->SetButtonText(ParamText(kTextConfigure));
    m_close->SetButtonText(ParamText(kTextClose));
    m_export->SetButtonText(ParamText(kTextExport));
    m_import->SetButtonText(ParamText(kTextImport));
    m_hint->SetLabel(ParamText(kTextNoChange));

    if (device)
        m_plugin = m_plugins->FindEntityForDevice(COMMONDEV_GetDevInt(device, DEV_INT_PROTOCOL),
                                                  COMMONDEV_GetDevInt(device, DEV_INT_FACTORY_TYPE), m_pageKind);
    if (!m_plugin) {
        for (wxWindow* control : std::initializer_list<wxWindow*>{m_saveMany, m_configure, m_hint})
            control->Hide();
        return true;
    }
    m_plugin->SetDevChannelNum(COMMONDEV_GetDevInt(device, DEV_INT_CHN_COUNT));
    const _tagGPSVehiDevRelation* relation = COMMONDEV_GetDevRelationInfo(device);
    m_plugin->SetDevType(relation ? static_cast<uint8_t>(relation->cReserved) : 0);
    m_fileMode = m_plugin->IsLoadConfigFile() != 0;
    LayoutForPlugin();
    if (m_fileMode) {
        m_loading->ShowLoading(true, this);
        StartFetch();
    } else {
        for (wxWindow* control : std::initializer_list<wxWindow*>{m_saveMany, m_configure, m_close, m_hint})
            control->Hide();
        wnd::Post(GetTargetId(), UM_PARAM_DISPLAY);
    }
    // The display is posted: the callbacks are there before the plug-in's window.
    m_plugin->SetConfigFunction(&CDlgParamerConf::OnConfigExchange, &CDlgParamerConf::OnConfigFile, this);
    m_plugin->SetConfigFunctionEx(&CDlgParamerConf::OnConfigExchangeEx, 0);
    return true;
}

void CDlgParamerConf::LayoutForPlugin()
{
    const int width = m_plugin->GetDisplayWidth();
    const int height = m_plugin->GetDisplayHeight();
    // A plug-in that gives 0 for either dimension keeps the template's size and the layout made by
    // CreateControls.
    if (width == 0 || height == 0)
        return;
    SetSize(wxSize(width, height));
    CentreOnParent();
    const wxSize client = GetClientSize();
    const int bottom = client.y - (m_fileMode ? 25 + kBorder : 5);
    m_placeholder->SetSize(1, 30, client.x - 2, bottom - 30);
    // The button row at the bottom right, the status line left of it.
    const int buttonY = client.y - kBorder - 26;
    // x moves from right to left: each button takes its width plus 6 pixels, so the three use 96,
    // 96 and 166, together 358. The rest goes to the status line, which ends 8 pixels before the
    // leftmost button but never gets narrower than 40.
    int x = client.x - kBorder;
    for (CCxTextButton* button : {m_close, m_configure, m_saveMany}) {
        const int width = button == m_saveMany ? 160 : 90;
        x -= width + 6;
        button->SetSize(x, buttonY, width, 24);
    }
    m_status->SetSize(8, buttonY + 3, std::max(x - 16, 40), 18);
}

void CDlgParamerConf::OnDisplay()
{
    if (!m_plugin)
        return;
    // The display is posted in exchange mode only, where m_fetchedFile is still empty; the plug-in
    // gets its data through the callbacks instead.
    m_pluginWindow = m_plugin->DisplayConfig(m_placeholder, m_fetchedFile);
    m_plugins->SetActiveEntity(m_plugin);
}

// ---- Exchange mode.

uint32_t CDlgParamerConf::ExchangeCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_guard.Current();
}

std::string CDlgParamerConf::DeviceIdno() const
{
    const long device = COMMONMGRDEV_FindDvsDeviceByID(m_deviceId);
    const char* idno = device ? COMMONDEV_GetIDNOForChar(device) : nullptr;
    return idno ? std::string(idno) : std::string();
}

int CDlgParamerConf::OnConfigExchange(int isSet, ConfigExchangeBuffer* request, ConfigExchangeBuffer* response,
                                      void* user)
{
    auto* self = static_cast<CDlgParamerConf*>(user);
    if (!self || !request || !response)
        return 0;
    // Widens the plain block so that both callbacks can share ExchangeWithDevice. The data is
    // copied by the array's size, not by request->length, so a large length word cannot carry the
    // copy past the block. On failure the caller's block is filled from the zeroed ownResponse.
    ConfigExchangeBufferEx ownRequest{};
    ownRequest.length = request->length;
    std::memcpy(ownRequest.data, request->data, sizeof request->data);
    ConfigExchangeBufferEx ownResponse{};
    const int result = self->ExchangeWithDevice(isSet, ownRequest, ownResponse);
    // The caller's block holds 1024 data bytes: the length word says no more.
    param_exchange::CopyToCaller(ownResponse, *response);
    return result;
}

int CDlgParamerConf::OnConfigExchangeEx(int isSet, ConfigExchangeBufferEx* request, ConfigExchangeBufferEx* response,
                                        void* user)
{
    auto* self = static_cast<CDlgParamerConf*>(user);
    if (!self || !request || !response)
        return 0;
    return self->ExchangeWithDevice(isSet, *request, *response);
}

// Turns an asynchronous library command into a call that returns 1 for a usable answer and 0 for
// anything else. It drops the previous command, opens a ticket, sends, waits in a modal loop and
// then reads the result that OnTransparentReply left in the members. That loop can let the plug-in
// start another exchange before this one returns, which is why the ticket is checked again
// afterwards.
int CDlgParamerConf::ExchangeWithDevice(int isSet, ConfigExchangeBufferEx& request, ConfigExchangeBufferEx& response)
{
    const bool extended =
        param_exchange::UsesExtendedBlock(CStaticObject<CMgrAppInfo>::GetInstance()->GetAppInfo().cServerLevel);
    // The previous command goes first: no callback of it runs after this.
    void* previous = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        previous = m_command;
        m_command = nullptr;
    }
    // Released outside the lock, because OnTransparentReply takes m_lock as well: a release that
    // waits for a running callback would otherwise never return.
    if (previous)
        SVRLINK_MCReleaseHandle(previous);
    m_exchangeDone->Wait(0); // a signal left from an earlier exchange
    uint32_t ticket = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ticket = m_guard.Begin();
        // The result starts as a failure: if no answer is taken before the wait ends, error 101 is
        // what gets reported. A taken answer that cannot be copied changes it to 102, and a
        // refused command to the message's own nResult.
        m_exchangeSuccess = 0;
        m_exchangeError = 101;
        m_extended = extended;
        std::memset(&m_reply, 0, sizeof m_reply);
    }

    ConfigExchangeBufferEx block{};
    param_exchange::CopyRequest(request.length, request.data, sizeof request.data, block);
    const std::string idno = DeviceIdno();
    void* handle = nullptr;
    const int callResult = extended ? SVRLINK_MCTransparentConfigEx(idno.c_str(), isSet, &block, this,
                                                                    &CDlgParamerConf::OnTransparentReply, &handle)
                                    : SVRLINK_MCTransparentConfig(idno.c_str(), isSet, &block, this,
                                                                  &CDlgParamerConf::OnTransparentReply, &handle);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_command = handle;
    }
    if (callResult != 0) {
        // Nothing will answer: the wait ends at once rather than after 20 s.
        std::lock_guard<std::mutex> guard(m_lock);
        m_guard.End(ticket);
    } else {
        WaitForExchange();
    }

    int success = 0;
    int errorCode = 0;
    bool latest = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // An answer after the wait is no longer taken.
        m_guard.End(ticket);
        // A nested exchange resets m_reply and the result members for its own ticket, so only the
        // latest ticket may read them. An older call returns 0 without a message and leaves
        // response untouched.
        latest = m_guard.IsLatest(ticket);
        if (latest) {
            success = m_exchangeSuccess;
            errorCode = m_exchangeError;
            if (success)
                param_exchange::CopyToCaller(m_reply, response);
        }
    }
    if (callResult != 0) {
        if (latest)
            ShowMessage(IDIRErrorString(callResult));
        return 0;
    }
    if (success)
        return 1;
    if (latest)
        ShowMessage(IDIRErrorString(errorCode));
    return 0;
}

// Records the answer and wakes the waiter. The order matters: the block is copied out while the
// message still exists, the message is released whether or not the answer was taken, and the event
// is set only after the result is stored and the lock is free, so the waiter finds a finished
// result.
void CDlgParamerConf::OnTransparentReply(_tagMngCmdMsg* message, void* user)
{
    auto* self = static_cast<CDlgParamerConf*>(user);
    bool taken = false;
    if (self && message) {
        std::lock_guard<std::mutex> guard(self->m_lock);
        if (self->m_guard.Accept(self->m_guard.Current())) {
            taken = true;
            if (message->nResult == 0) {
                const auto* answer = reinterpret_cast<const uint8_t*>(message->nValue[0]);
                // The size follows the call that sent the command: reading an extended block where
                // a plain one arrived would run past its end. A null answer counts as 0 bytes.
                const size_t bytes = self->m_extended ? sizeof(ConfigExchangeBufferEx) : sizeof(ConfigExchangeBuffer);
                self->m_exchangeSuccess =
                    param_exchange::CopyAnswer(answer, answer ? bytes : 0, self->m_extended, self->m_reply) ? 1 : 0;
                if (!self->m_exchangeSuccess)
                    self->m_exchangeError = 102;
            } else {
                self->m_exchangeSuccess = 0;
                self->m_exchangeError = message->nResult;
            }
        }
    }
    if (message)
        SVRLINK_MCReleaseMsg(message);
    if (self && taken) {
        self->m_exchangeDone->Set();
        wnd::Post(self->GetTargetId(), UM_PARAM_REPLY);
    }
}

void CDlgParamerConf::WaitForExchange()
{
    // Not a file step's wait: a file step that ends closes only its own.
    CDlgLoading wait(this);
    wait.SetWaitEvent(m_exchangeDone, static_cast<uint32_t>(param_exchange::kAnswerWait.count()));
    CDlgLoading* outer = m_waiting;
    m_waiting = nullptr;
    RunModal(wait);
    m_waiting = outer;
}

void CDlgParamerConf::WaitForFileStep()
{
    CDlgLoading wait(this);
    wait.SetWaitEvent(m_completion, static_cast<uint32_t>(param_exchange::kAnswerWait.count()));
    // The dialog lives on the stack, so m_waiting has to be put back before it goes out of scope;
    // otherwise CloseLoading would post to a destroyed window. Saving the outer pointer lets one
    // file step run inside the wait of another.
    CDlgLoading* outer = m_waiting;
    m_waiting = &wait;
    RunModal(wait);
    m_waiting = outer;
}

void CDlgParamerConf::CloseLoading()
{
    if (m_waiting)
        m_waiting->PostClose();
    // File mode is left out because its handlers hide m_loading themselves with HideLoading.
    if (m_loading && !m_fileMode && m_loading->IsShown())
        m_loading->PostClose();
}

void CDlgParamerConf::ShowMessage(const std::wstring& text)
{
    ShowMsgTip(text, L"", kMsgTipNotice);
}

// ---- File calls and file mode.

int CDlgParamerConf::OnConfigFile(int toDevice, const char* path, void* user)
{
    auto* self = static_cast<CDlgParamerConf*>(user);
    if (!self || !path)
        return 0;
    return self->TransferParamFile(toDevice, platform::AnsiToWide(path));
}

// Gives the plug-in a blocking file transfer: toDevice 0 fetches into path, any other value
// uploads path. Both directions clear m_success and drain the completion event before they start,
// so that a signal from an earlier step cannot end the new wait. The message handlers then set
// m_success; a wait that runs out without a result returns 0.
int CDlgParamerConf::TransferParamFile(int toDevice, const std::wstring& path)
{
    if (toDevice == 0) {
        m_requestedFile = path;
        m_success = 0;
        m_completion->Wait(0);
        StartFetch();
        // StartFetch gives 0 both for a fetch that is already running and for a file that could
        // not be opened, so the open file is what tells the two apart.
        bool open = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            open = m_fetchFile != nullptr;
        }
        if (!open) {
            m_success = 0;
            ShowMessage(deskbase::LangText(kTextCannotOpen));
            return 0;
        }
        WaitForFileStep();
        if (m_success == 1)
            ShowMessage(deskbase::LangText(kTextFetchedFromDevice));
        return m_success;
    }
    // The plug-in's file: uploaded, never deleted by this window.
    if (m_savedOwned)
        param_files::DeleteAndClear(m_savedFile);
    m_savedFile = path;
    m_savedOwned = false;
    m_success = 0;
    m_completion->Wait(0);
    if (!StartUpload())
        return 0;
    WaitForFileStep();
    if (m_success == 1)
        ShowMessage(deskbase::LangText(kTextUploadedToDevice));
    return m_success;
}

// Prepares the files of a fetch and gives true once m_fetchFile and its writer exist. In file mode
// it also makes the file that Configure later saves into, if there is none yet.
bool CDlgParamerConf::OpenFetchFile()
{
    // In exchange mode a fetch needs a path from the plug-in.
    if (!m_fileMode && m_requestedFile.empty())
        return false;
    if (m_fileMode && m_savedFile.empty()) {
        m_savedFile = param_files::MakeTempFile();
        m_savedOwned = !m_savedFile.empty();
    }
    // Written into a file of our own: the target is touched only by a complete fetch.
    param_files::DeleteAndClear(m_fetchTemp);
    m_fetchTemp = param_files::MakeTempFile();
    std::FILE* file = m_fetchTemp.empty() ? nullptr : std::fopen(platform::WideToUtf8(m_fetchTemp).c_str(), "wb");
    if (!file)
        param_files::DeleteAndClear(m_fetchTemp);
    std::lock_guard<std::mutex> guard(m_lock);
    m_fetchFile = file;
    if (m_fetchFile)
        m_fetchWriter = std::make_unique<param_exchange::CFetchFileWriter>(m_fetchFile);
    return m_fetchFile != nullptr;
}

// Returns before any data is in; the outcome arrives through OnFetchMessage. The result is 0 when
// a fetch is running or no file could be opened, and 1 otherwise, even if the session could not be
// opened: that failure is posted as code 1, so a caller about to enter WaitForFileStep has it
// handled inside the wait.
int CDlgParamerConf::StartFetch()
{
    if (m_fetchSession)
        return 0;
    if (!OpenFetchFile())
        return 0;
    SetStatusById(kTextFetching);
    EnableEditButtons(false);
    m_configure->Enable(false);
    SVRLINK_DEVCFGHANDLE session = nullptr;
    const std::string idno = DeviceIdno();
    if (SVRLINK_DLOpenGetDevCfg(&session, idno.c_str()) != 0 || !session) {
        wnd::Post(GetTargetId(), UM_PARAM_FETCH, 1, 1);
        return 1;
    }
    m_fetchSession = session;
    SVRLINK_DLSetGetDCfgMsgCB(session, this, &CDlgParamerConf::OnFetchMsg);
    SVRLINK_DLSetGetDCfgDataCB(session, this, &CDlgParamerConf::OnFetchData);
    SVRLINK_DLStartGetDevCfg(session);
    return 1;
}

// Stores one piece at its offset in the temporary file. Pieces are dropped while the writer
// reports Failed, so one oversized piece does not post its error again for those that follow. The
// post is made after the lock is released.
void CDlgParamerConf::OnFetchData(const void* data, int length, uint32_t offset, void* user)
{
    auto* self = static_cast<CDlgParamerConf*>(user);
    if (!self || length < 0)
        return;
    bool failedNow = false;
    {
        std::lock_guard<std::mutex> guard(self->m_lock);
        if (!self->m_fetchWriter || self->m_fetchWriter->Failed())
            return;
        // A piece past the size limit fails the fetch rather than filling a huge gap.
        failedNow = !self->m_fetchWriter->Write(data, static_cast<size_t>(length), offset);
    }
    if (failedNow)
        wnd::Post(self->GetTargetId(), UM_PARAM_FETCH, 1, kFetchTooLargeError);
}

void CDlgParamerConf::OnFetchMsg(int kind, int code, void* user)
{
    if (auto* self = static_cast<CDlgParamerConf*>(user))
        wnd::Post(self->GetTargetId(), UM_PARAM_FETCH, static_cast<WPARAM>(kind), code);
}

void CDlgParamerConf::OnUploadMsg(int kind, int code, void* user)
{
    if (auto* self = static_cast<CDlgParamerConf*>(user))
        wnd::Post(self->GetTargetId(), UM_PARAM_UPLOAD, static_cast<WPARAM>(kind), code);
}

void CDlgParamerConf::OnApplyMsg(int kind, int code, void* user)
{
    if (auto* self = static_cast<CDlgParamerConf*>(user))
        wnd::Post(self->GetTargetId(), UM_PARAM_APPLY, static_cast<WPARAM>(kind), code);
}

void CDlgParamerConf::CloseFetchFile()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The writer goes before the file it was built on is closed, and both go under the lock, so
    // OnFetchData finds either a usable pair or no writer at all.
    m_fetchWriter.reset();
    if (m_fetchFile)
        std::fclose(m_fetchFile);
    m_fetchFile = nullptr;
}

void CDlgParamerConf::StopFetch()
{
    if (m_fetchSession) {
        // After Stop no callback of the session runs.
        SVRLINK_DLStopGetDevCfg(m_fetchSession);
        SVRLINK_DLCloseGetDevCfg(m_fetchSession);
        m_fetchSession = nullptr;
    }
    CloseFetchFile();
    // A fetch that did not complete leaves nothing behind.
    param_files::DeleteAndClear(m_fetchTemp);
}

// Closes the file before moving it, so that buffered data is written out, then either adopts the
// temporary file or moves it to m_requestedFile. False means that the target could not be written;
// the temporary file is removed in that case too.
bool CDlgParamerConf::PlaceFetchedFile()
{
    CloseFetchFile();
    if (m_requestedFile.empty()) {
        // File mode with no path asked for: the temporary file is the fetched file.
        if (m_fetchedOwned)
            param_files::DeleteAndClear(m_fetchedFile);
        // Ownership moves along with the path: clearing m_fetchTemp keeps the next OpenFetchFile
        // or StopFetch from deleting the file that is now on display.
        m_fetchedFile = m_fetchTemp;
        m_fetchedOwned = true;
        m_fetchTemp.clear();
        return true;
    }
    const std::filesystem::path from(m_fetchTemp);
    const std::filesystem::path to(m_requestedFile);
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (error) {
        // Another file system: copied over, then the temporary file goes.
        error.clear();
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    }
    param_files::DeleteAndClear(m_fetchTemp);
    if (error)
        return false;
    if (m_fileMode) {
        if (m_fetchedOwned)
            param_files::DeleteAndClear(m_fetchedFile);
        m_fetchedFile = m_requestedFile;
        m_fetchedOwned = false;
    }
    return true;
}

// Handles a fetch in the window's loop: code 1 is a failure with the error in value, 2 is progress
// and 3 is completion. Both endings set m_success before they signal m_completion, because
// TransferParamFile returns m_success once its wait is over.
void CDlgParamerConf::OnFetchMessage(int code, int value)
{
    // Messages of a fetch that is over (a failure already handled) change nothing.
    if (!m_fetchSession && code != 1)
        return;
    if (code == 1) {
        // A failure without a session is accepted only while the fetch file is open. That is the
        // one StartFetch posts when the session cannot be opened; once it is handled, StopFetch
        // has closed the file and a second failure message is ignored.
        if (!m_fetchSession) {
            bool open = false;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                open = m_fetchFile != nullptr;
            }
            if (!open)
                return;
        }
        SetStatusById(kTextFetchFailed);
        StopFetch();
        StopUpload();
        StopApply();
        m_success = 0;
        m_errorCode = value;
        if (m_fileMode) {
            m_loading->HideLoading();
            if (value == 36)
                ShowMessage(deskbase::LangText(kTextServerError) + deskbase::LangText(kTextFetchRefused));
            else
                ShowMessage(IDIRErrorString(value));
        } else {
            CloseLoading();
        }
        m_completion->Set();
        return;
    }
    if (code == 2) {
        SetStatusById(kTextFetching);
        return;
    }
    if (code == 3) {
        // StopFetch cannot be used here, because it would also delete the temporary file that has
        // just been completed.
        if (m_fetchSession) {
            SVRLINK_DLStopGetDevCfg(m_fetchSession);
            SVRLINK_DLCloseGetDevCfg(m_fetchSession);
            m_fetchSession = nullptr;
        }
        const bool placed = PlaceFetchedFile();
        EnableEditButtons(true);
        m_configure->Enable(true);
        if (!placed) {
            SetStatusById(kTextFetchFailed);
            m_success = 0;
            m_errorCode = 1;
            if (m_fileMode)
                m_loading->HideLoading();
            else
                CloseLoading();
            ShowMessage(deskbase::LangText(kTextCannotOpen));
            m_completion->Set();
            return;
        }
        SetStatusText(L"");
        m_success = 1;
        if (m_fileMode) {
            m_loading->HideLoading();
            if (m_plugin)
                m_pluginWindow = m_plugin->DisplayConfig(m_placeholder, m_fetchedFile);
        } else {
            CloseLoading();
        }
        m_completion->Set();
    }
}

// True means that an upload is running, newly started or from before. On false the window is
// already back to idle and the operator told, so callers have nothing left to undo.
bool CDlgParamerConf::StartUpload()
{
    if (m_uploadSession)
        return true;
    SVRLINK_ULHANDLE session = nullptr;
    if (SVRLINK_ULOpenDevParamFileW(&session, m_savedFile.c_str()) == 0 && session) {
        m_uploadSession = session;
        SVRLINK_ULSetUploadMsgCB(session, this, &CDlgParamerConf::OnUploadMsg);
        // The start opens the file: one that cannot be read fails here.
        if (SVRLINK_ULStartUpload(session) == 0)
            return true;
        StopUpload();
    }
    // Back to idle, and the operator told.
    m_success = 0;
    m_errorCode = 1;
    m_configure->SetButtonText(ParamText(kTextConfigure));
    EnablePluginWindow(true);
    EnableEditButtons(true);
    SetStatusText(L"");
    ShowMessage(deskbase::LangText(kTextCannotOpen));
    return false;
}

void CDlgParamerConf::StopUpload()
{
    if (!m_uploadSession)
        return;
    SVRLINK_ULStopUpload(m_uploadSession);
    SVRLINK_ULCloseUpload(m_uploadSession);
    m_uploadSession = nullptr;
}

// Code 3 reports progress, 2 the end of the upload and 1 a failure with the error in value.
// Messages that arrive without a session are leftovers of a stopped upload and change nothing.
void CDlgParamerConf::OnUploadMessage(int code, int value)
{
    if (!m_uploadSession)
        return;
    if (code == 3) {
        SetStatusById(kTextUploading);
        EnablePluginWindow(false);
    } else if (code == 2) {
        SetStatusById(kTextApplying);
        char name[260] = {};
        // The number and name have to be read while the session is open, as StopUpload closes it
        // and StartApply passes both on. strnlen limits the name to its 260 bytes even without a
        // terminator.
        SVRLINK_ULGetDestFileName(m_uploadSession, &m_serverFileNumber, name);
        m_serverFileName.assign(name, strnlen(name, sizeof name));
        StopUpload();
        StartApply();
        m_success = 1;
        m_completion->Set();
    } else if (code == 1) {
        m_configure->SetButtonText(ParamText(kTextConfigure));
        EnablePluginWindow(true);
        EnableEditButtons(true);
        StopUpload();
        m_success = 0;
        m_errorCode = value;
        if (m_fileMode) {
            m_loading->HideLoading();
            ShowMessage(IDIRErrorString(value));
        } else {
            CloseLoading();
        }
        m_completion->Set();
    }
}

// Works from m_serverFileNumber and m_serverFileName alone, so OnConfigure can start a stopped
// apply again without a new upload.
void CDlgParamerConf::StartApply()
{
    // Never a second apply session over a running one.
    StopApply();
    SVRLINK_DEVSENDHANDLE session = nullptr;
    const std::string idno = DeviceIdno();
    if (SVRLINK_ULOpenSetDevCfg(&session, idno.c_str(), m_serverFileNumber, m_serverFileName.c_str()) != 0 ||
        !session) {
        SetStatusById(kTextApplyFailed);
        return;
    }
    m_applySession = session;
    SVRLINK_ULSetSetDCfgMsgCB(session, this, &CDlgParamerConf::OnApplyMsg);
    SVRLINK_ULStartSetDevCfg(session);
}

void CDlgParamerConf::StopApply()
{
    if (!m_applySession)
        return;
    SVRLINK_ULStopSetDevCfg(m_applySession);
    SVRLINK_ULCloseSetDevCfg(m_applySession);
    m_applySession = nullptr;
}

// Code 3 is progress, with value put into the percent text, 2 is success and 1 is a failure with
// the error in value; other codes are ignored. Because an ending stops the session first, messages
// still in the queue fall out at the top test.
void CDlgParamerConf::OnApplyMessage(int code, int value)
{
    if (!m_applySession)
        return;
    if (code == 3) {
        if (m_fileMode)
            SetStatusText(paramer_conf::ApplyProgressText(deskbase::LangText(kTextApplyPercent), value));
        return;
    }
    if (code != 1 && code != 2)
        return;
    StopApply();
    m_configure->SetButtonText(ParamText(kTextConfigure));
    EnablePluginWindow(true);
    EnableEditButtons(true);
    if (code == 2) {
        SetStatusById(kTextApplyFinished);
        m_success = 1;
        if (m_fileMode)
            ShowMessage(deskbase::LangText(kTextApplyDone));
        else
            CloseLoading();
        return;
    }
    SetStatusById(kTextApplyFailed);
    m_success = 0;
    m_errorCode = value;
    if (m_fileMode)
        ShowMessage(GETErrorString(value));
    else
        CloseLoading();
}

// One button serves as Configure and Stop. DecideConfigure picks the step from the two sessions
// and the two stopped flags, and the branches that start or stop a transfer set the caption to
// match what the next click will do.
void CDlgParamerConf::OnConfigure()
{
    using paramer_conf::ConfigureStep;
    switch (paramer_conf::DecideConfigure(m_applySession != nullptr, m_uploadSession != nullptr, m_stoppedApplying,
                                          m_stoppedUploading)) {
    case ConfigureStep::StopApply:
        StopApply();
        EnableEditButtons(true);
        m_configure->SetButtonText(ParamText(kTextConfigure));
        SetStatusById(kTextApplyStopped);
        m_stoppedApplying = true;
        break;
    case ConfigureStep::StopUpload:
        StopUpload();
        m_configure->SetButtonText(ParamText(kTextConfigure));
        EnableEditButtons(true);
        SetStatusById(kTextUploadStopped);
        m_stoppedUploading = true;
        break;
    case ConfigureStep::RestartApply:
        m_configure->SetButtonText(ParamText(kTextStop));
        StartApply();
        break;
    case ConfigureStep::RestartUpload:
        m_configure->SetButtonText(ParamText(kTextStop));
        EnableEditButtons(false);
        StartUpload(); // a failure puts the window back to idle
        break;
    case ConfigureStep::SavePage:
        if (!m_plugin || m_plugin->ActivePage() == 0)
            break;
        if (m_savedFile.empty()) {
            m_savedFile = param_files::MakeTempFile();
            m_savedOwned = !m_savedFile.empty();
        }
        // A result of 0 is treated as nothing to save: no upload starts, the operator is told and
        // the button keeps its caption.
        if (m_plugin->SaveLocalCfgFile(m_savedFile, 0) != 0) {
            m_configure->SetButtonText(ParamText(kTextStop));
            EnableEditButtons(false);
            StartUpload(); // a failure puts the window back to idle
        } else {
            ShowMessage(deskbase::LangText(kTextNoChange));
        }
        break;
    }
}

// An installed opener takes precedence over the built-in dialog. Without one, the offline edition
// runs CDlgSendOfflineDevConf and the others CDlgPrarmerConfDevSel. Each way is given the plug-in
// and both file paths.
void CDlgParamerConf::OnSaveMany()
{
    const bool offline = CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(kOfflineEditionBit) != 0;
    SaveManyOpener& opener = offline ? OfflineOpener() : SelectionOpener();
    if (opener) {
        opener(*this, m_plugin, m_fetchedFile, m_savedFile);
    } else if (!offline) {
        CDlgPrarmerConfDevSel selection(this);
        selection.SetPlugin(m_plugin);
        selection.SetParamFiles(m_fetchedFile, m_savedFile);
        selection.DoModal();
    } else {
        CDlgSendOfflineDevConf::RunModal(m_plugin, m_fetchedFile, m_savedFile);
    }
}

// ---- Closing.

void CDlgParamerConf::DeleteOwnFiles()
{
    // Files the plug-in named are its own: they stay.
    if (m_fetchedOwned)
        param_files::DeleteAndClear(m_fetchedFile);
    if (m_savedOwned)
        param_files::DeleteAndClear(m_savedFile);
    param_files::DeleteAndClear(m_fetchTemp);
    m_fetchedOwned = m_savedOwned = false;
}

// Looks at the sessions in the order a transfer goes through them and asks about the first one
// running; an answer other than 1 keeps the window open. After a session is stopped here, the
// owned files stay until OnDestroyWindow deletes them.
bool CDlgParamerConf::ConfirmStopAndCleanUp()
{
    if (m_fetchSession) {
        if (ShowMsgTip(deskbase::LangText(kTextCloseFetching), L"", kMsgTipQuestion) != 1)
            return false;
        StopFetch();
        return true;
    }
    if (m_uploadSession) {
        if (ShowMsgTip(deskbase::LangText(kTextCloseUploading), L"", kMsgTipQuestion) != 1)
            return false;
        StopUpload();
        return true;
    }
    if (m_applySession) {
        if (ShowMsgTip(deskbase::LangText(kTextCloseApplying), L"", kMsgTipQuestion) != 1)
            return false;
        StopApply();
        return true;
    }
    DeleteOwnFiles();
    return true;
}

void CDlgParamerConf::OnCancel()
{
    if (!ConfirmStopAndCleanUp())
        return;
    EndDialog(IDCANCEL);
}

// Releases everything once; the flag makes a repeated call, such as the destructor's, do nothing.
// The sessions stop before the files are deleted, because their callbacks hold this object as a
// raw pointer and a running fetch still writes to its file.
void CDlgParamerConf::OnDestroyWindow()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    StopFetch();
    StopUpload();
    StopApply();
    DeleteOwnFiles();
    if (m_loading)
        m_loading->Destroy();
    m_loading = nullptr;
    void* command = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        command = m_command;
        m_command = nullptr;
    }
    if (command)
        SVRLINK_MCReleaseHandle(command);
    if (m_plugin) {
        MSG close{};
        close.message = voru::kWmClose;
        m_plugin->DllPreTranslateMessage(&close);
    }
    // The entry is cleared only if it is still this window's plug-in, so one that was made active
    // in the meantime stays registered.
    if (m_plugins->GetActiveEntity() == m_plugin)
        m_plugins->SetActiveEntity(nullptr);
}

// ---- Controls.

void CDlgParamerConf::SetStatusText(const std::wstring& text)
{
    if (m_status)
        m_status->SetLabel(wxString(text));
}

void CDlgParamerConf::SetStatusById(int id)
{
    SetStatusText(deskbase::LangText(id));
}

// m_configure is not in the list, because it has to stay usable as the Stop button while an upload
// locks the others.
void CDlgParamerConf::EnableEditButtons(bool enable)
{
    for (CCxTextButton* button : {m_saveMany, m_export, m_import})
        if (button)
            button->Enable(enable);
}

void CDlgParamerConf::EnablePluginWindow(bool enable)
{
    if (m_pluginWindow)
        static_cast<wxWindow*>(m_pluginWindow)->Enable(enable);
}
