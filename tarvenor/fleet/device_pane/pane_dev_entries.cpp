// The device pane's commands carried out by the program.
#include "tarvenor/fleet/device_pane/pane_dev_entries.h"

#include "base/log_writer.h"
#include "base/module_path.h"
#include "controls/base/process_start.h"
#include "controls/trees/dg_tree_ctrl.h"
#include "libdeskbase/model/common_dev.h"
#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/mgr_config.h"
#include "libsvrlink/svrlink_command.h"
#include "platform/code_page.h"
#include "platform/tick_clock.h"
#include "tarvenor/fleet/device_pane/business_time_dialog_chooser.h"
#include "tarvenor/fleet/device_pane/device_pane_host.h"
#include "tarvenor/fleet/device_pane/dlg_pane_dev.h"
#include "tarvenor/fleet/device_pane/pane_dev_inputs.h"
#include "tarvenor/fleet/device_pane/pane_dev_messages.h"
#include "tarvenor/fleet/event_pane/dlg_pane_event.h"
#include "tarvenor/fleet/map_pane/dlg_pane_map.h"
#include "tarvenor/fleet/map_pane/map_pane_messages.h"
#include "tarvenor/fleet/push_data/jt809_request.h"
#include "tarvenor/fleet/realtime_list/real_vehi_data.h"
#include "tarvenor/fleet/tree/dev_ctrl_mgr.h"
#include "tarvenor/fleet/tree/tree_item_index.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/filename.h>
#include <wx/utils.h>


namespace devcmd {

namespace {

// Shared by every CPaneDevEntries object and kept until replaced. The three Ask methods look here
// before the host, each at its own member, so a set with only gpsInterval still leaves the control
// dialog and the user check to the host.
ModalResponders g_responders;

// Membership test, add, remove and head check must all name this same list.
constexpr int kAttentionList = 1;

// A window of another area that no main window took (none holds the pane,
// or it knows no window of that name): an error in the log.
void LogUntaken(const std::string& window, const std::vector<long>& values)
{
    // Each value brings its own leading space, so window "CDlgDevSendMsgModNum" with values 0 and
    // 57 logs as "CDlgDevSendMsgModNum 0 57", and an empty list adds nothing after the name.
    std::string text;
    for (long value : values)
        text += " " + std::to_string(value);
    CLogWriter::Write(CLogWriter::GetInstance(), 1, "CDlgPaneDev %s%s: no window took the request", window.c_str(),
                      text.c_str());
}

// A device window asked of a pane made without a host: taken as cancelled.
void LogPaneWithoutHost(const char* window)
{
    CLogWriter::Write(CLogWriter::GetInstance(), 2, "CDlgPaneDev %s window: no host", window);
}

} // namespace

// Replaces the whole set: a responder missing from the new one is gone, not kept from the old one.
void SetModalResponders(ModalResponders responders) { g_responders = std::move(responders); }
// Refers to the live set, so a later SetModalResponders shows through a reference already held.
const ModalResponders& GetModalResponders() { return g_responders; }

CPaneDevEntries::CPaneDevEntries(CDlgPaneDev& pane) : m_pane(pane) {}

// Defined here because the unique_ptr members need the complete CJT809Request and
// CBusinessTimeDialogChooser to delete them, and the header only declares those names.
CPaneDevEntries::~CPaneDevEntries() = default;

std::optional<std::wstring> CPaneDevEntries::AskControl(int kind, int value, int deviceId)
{
    // A responder's answer is final: when it returns nothing, that counts as a cancel and the host
    // is not asked as well.
    if (g_responders.control)
        return g_responders.control(kind, value, deviceId);
    if (devpane::IDevicePaneHost* host = m_pane.Host())
        return host->AskControl(m_pane, kind, value, deviceId);
    LogPaneWithoutHost("control");
    // The caller gets the same value as for a cancelled dialog; only the log tells the two apart.
    return std::nullopt;
}

std::optional<int> CPaneDevEntries::AskGpsInterval(const std::string& deviceIdno)
{
    if (g_responders.gpsInterval)
        return g_responders.gpsInterval(deviceIdno);
    // The host gets the pane alone; deviceIdno reaches only a responder.
    if (devpane::IDevicePaneHost* host = m_pane.Host())
        return host->AskGpsInterval(m_pane);
    LogPaneWithoutHost("GPS interval");
    return std::nullopt;
}

std::optional<DevUserAnswer> CPaneDevEntries::AskDevUser(int vehicleId, const std::wstring& user,
                                                         const std::wstring& password)
{
    if (g_responders.devUser)
        return g_responders.devUser(vehicleId, user, password);
    if (devpane::IDevicePaneHost* host = m_pane.Host())
        return host->AskDevUser(m_pane, vehicleId, user, password);
    LogPaneWithoutHost("device user");
    return std::nullopt;
}

void CPaneDevEntries::ShowMessage(const std::wstring& text) { ShowMsgTip(text, L"", kMsgTipNotice); }

void CPaneDevEntries::SendCtrl(const std::string& deviceIdno, uint32_t word, const std::wstring& text)
{
    // The converted text is a temporary that lives until this statement ends, so its pointer is
    // good for the length of the call only. A word above 0x7FFFFFFF goes out as a negative int
    // with the same bits.
    SVRLINK_MCSendCtrl(deviceIdno.c_str(), static_cast<int>(word), "", platform::WideToAnsi(text).c_str());
}

void CPaneDevEntries::SetGpsInterval(const std::string& deviceIdno, int interval)
{
    SVRLINK_MCSetGpsInterval(deviceIdno.c_str(), 1, 0, interval, 2);
}

void CPaneDevEntries::SendJt809(int type, long device)
{
    const char* idno = COMMONDEV_GetDevIDNOForChar(device);
    // Without an IDNO nothing is sent, and the request object is not created either.
    if (!idno)
        return;
    // Made on the first send and kept for later ones. The test on m_jt809 covers both objects,
    // since they are made together. The request gets a plain pointer to the chooser, so the
    // chooser must not be replaced or freed on its own.
    if (!m_jt809) {
        m_jt809 = std::make_unique<CJT809Request>();
        m_chooser = std::make_unique<CBusinessTimeDialogChooser>(&m_pane);
        m_jt809->SetTimeChooser(m_chooser.get());
    }
    // Set before every send, not just at creation, so the reply message goes to the target id the
    // pane has at that moment.
    m_jt809->SetNotify(m_pane.GetTargetId(), panedev::UM_JT809_REPLY);
    m_jt809->SendForDevice(type, idno);
}

void CPaneDevEntries::WriteSetting(int id, int value)
{
    CStaticObject<CConfigPelquinINI>::GetInstance()->WriteIniInt(id, value);
}

void CPaneDevEntries::AddSnapshot(int vehicleId, int channel)
{
    // Count 1, interval 0, no alarm: the main window's snapshot queue.
    if (devpane::IDevicePaneHost* host = m_pane.Host())
        host->QueueSnapshot(vehicleId, channel);
}

void CPaneDevEntries::ShowAreaWindow(const std::string& window, const std::vector<long>& values)
{
    devpane::IDevicePaneHost* host = m_pane.Host();
    // A missing host and a host that refuses the window end in the same log entry; the null test
    // has to come first because the second half calls through the pointer.
    if (!host || !host->RequestAreaWindow(window, values))
        LogUntaken(window, values);
}

void CPaneDevEntries::SmsAddVehicle(int vehicleId, const std::wstring& user, const std::wstring& password)
{
    // The device user's texts go to the SMS window only, never into a log.
    if (devpane::IDevicePaneHost* host = m_pane.Host())
        host->SmsAddVehicle(vehicleId, user, password);
}

bool CPaneDevEntries::SmsHoldsVehicle(int vehicleId)
{
    devpane::IDevicePaneHost* host = m_pane.Host();
    // False also when the pane has no host, so it does not prove that an SMS window was asked.
    return host && host->SmsHoldsVehicle(vehicleId);
}

// The base class version would pass only mode and vehicle on to ShowAreaWindow and drop the texts.
// This override hands the user and password to the host, and the log entry names the window alone.
void CPaneDevEntries::ShowSmsNumberWindow(int mode, int vehicleId, const std::wstring& user,
                                          const std::wstring& password)
{
    if (devpane::IDevicePaneHost* host = m_pane.Host())
        host->ShowSmsNumberWindow(m_pane, mode, vehicleId, user, password);
    else
        LogPaneWithoutHost("SMS number");
}

void CPaneDevEntries::SwitchPage(int type)
{
    if (devpane::IDevicePaneHost* host = m_pane.Host())
        host->SwitchPage(type);
}

void CPaneDevEntries::ShowPartnerPlayer(int player, long vehicle, int channel)
{
    if (devpane::IDevicePaneHost* host = m_pane.Host())
        host->ShowPartnerPlayer(player, vehicle, channel);
}

bool CPaneDevEntries::StartProgram(const std::string& path, const std::vector<std::string>& argv)
{
    // The leading :: picks the free function; without it the name would find this method and call
    // itself without end. The free function returns 0 on success, which is turned into true below.
    const int error = ::StartProgram(path, argv);
    if (error != 0)
        CLogWriter::Write(CLogWriter::GetInstance(), 1, "CDlgPaneDev cannot start %s: %d", path.c_str(), error);
    return error == 0;
}

void CPaneDevEntries::OpenFolder(const std::string& folder)
{
    // The folder must be UTF-8, as TempFolder returns it; FromUTF8 yields an empty string for
    // bytes that are not valid UTF-8.
    wxLaunchDefaultApplication(wxString::FromUTF8(folder));
}

std::string CPaneDevEntries::RecordFileName(int vehicleId, int channel)
{
    devpane::IDevicePaneHost* host = m_pane.Host();
    if (!host)
        return std::string();
    // Asked with 1 first and with 0 only if that gave no name. If both are empty the result is
    // empty, which the interface defines as no file.
    std::wstring name = host->RecordFileName(vehicleId, channel, 1);
    if (name.empty())
        name = host->RecordFileName(vehicleId, channel, 0);
    return platform::WideToUtf8(name);
}

std::string CPaneDevEntries::ProgramFolder()
{
    // The folder the tree's menu looked for the player in.
    return GetModuleDir();
}

std::string CPaneDevEntries::TempFolder()
{
    return platform::WideToUtf8(CStaticObject<CMgrConfig>::GetInstance()->GetTempPathW());
}

void CPaneDevEntries::PushRealEvent(int kind, int id, int mask, int remove)
{
    // The list takes the event before the pane is told of it. The pane does not get the mask.
    CRealVehiData::GetInstance()->PushRealEvent(kind, id, mask, remove);
    m_pane.NoteRealEvent(kind, id, remove);
}

void CPaneDevEntries::RemoveRealVehicle(int vehicleId)
{
    devpane::IDevicePaneHost* host = m_pane.Host();
    // Passed as an array of one. The pointer is to this call's parameter, so it must not be kept
    // after the call.
    if (CDlgPaneEvent* events = host ? host->EventPane() : nullptr)
        events->RemoveRealVehicles(&vehicleId, 1);
}

bool CPaneDevEntries::IsInAttention(int vehicleId)
{
    devtree::CTreeItemList* list = CStaticObject<CTreeItemIndex>::GetInstance()->Find(kAttentionList);
    // No list yet counts as not being a member.
    return list && list->IsMember(vehicleId);
}

void CPaneDevEntries::SetAttention(long vehicle, bool member)
{
    CTreeItemIndex* index = CStaticObject<CTreeItemIndex>::GetInstance();
    CDGTreeCtrl* tree = m_pane.GetTree();
    // The two calls take different values: adding takes the vehicle itself, removing takes the
    // integer read from it with COMMONVEHICLE_GetDevInt, so the argument of one cannot be reused
    // for the other.
    if (member)
        index->AddVehicle(tree, kAttentionList, vehicle);
    else
        index->RemoveVehicle(tree, kAttentionList, COMMONVEHICLE_GetDevInt(vehicle, 1));
    // Must follow the change in both cases, or the head's check would be worked out from the old
    // membership.
    index->RecalcHeadCheck(kAttentionList, tree);
}

int CPaneDevEntries::SortSelectedChildren()
{
    CDGTreeCtrl* tree = m_pane.GetTree();
    HTREEITEM item = tree->GetSelectedItem();
    // Nothing selected reports 0 ms, which stays under kSlowSortMs.
    if (!item)
        return 0;
    const uint32_t start = platform::GetTickCount();
    CDevCtrlMgr::SortChildren(tree, item);
    // Subtracting before the cast keeps the result right when the tick counter wraps: from
    // 0xFFFFFFF0 to 0x00000010 gives 0x20, that is 32 ms.
    return static_cast<int>(platform::GetTickCount() - start);
}

bool CPaneDevEntries::IsMapTracking(int vehicleId)
{
    // The pane is looked up on each call, and with no real-time map no vehicle counts as tracked.
    const CDlgPaneMap* map = CDlgPaneMap::FindPane(mappane::kModeRealtime);
    return map && map->IsTracking(vehicleId);
}

// Longitude comes before latitude and both are plain text, so the compiler will not notice a swap.
// With no real-time map open the request is dropped.
void CPaneDevEntries::StartMapTracking(int vehicleId, const std::wstring& longitude, const std::wstring& latitude)
{
    if (CDlgPaneMap* map = CDlgPaneMap::FindPane(mappane::kModeRealtime))
        map->StartTracking(vehicleId, longitude, latitude);
}

void CPaneDevEntries::StopMapTracking(int vehicleId)
{
    if (CDlgPaneMap* map = CDlgPaneMap::FindPane(mappane::kModeRealtime))
        map->StopTracking(vehicleId);
}

} // namespace devcmd
