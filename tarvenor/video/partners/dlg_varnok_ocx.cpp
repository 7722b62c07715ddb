// The Varnok player window.
#include "tarvenor/video/partners/dlg_varnok_ocx.h"

#include "libdeskbase/settings/config_ini.h"
#include "libdeskbase/settings/setting_table.h"
#include "libdeskbase/settings/static_object.h"
#include "tarvenor/video/partners/partner_classes.h"
#include "tarvenor/video/partners/partner_players_rules.h"

namespace {

constexpr int kVarnokWidth = 640;
constexpr int kVarnokHeight = 520;
const wchar_t kVarnokTitle[] = L"Varnok视频";

} // namespace

// Registration comes first because CreateViews then asks for the control by its class id. Create
// must also precede CreateViews, which measures the client area and uses this window as the
// parent.
CDlgVarnokOCX::CDlgVarnokOCX(wxWindow* parent)
{
    m_loaded = control_host::RegisterOcxServer(control_host::ProgramFilePath(partner_classes::kVarnokFile), true);
    SetResizable(true);
    Create(parent, wxSize(kVarnokWidth, kVarnokHeight), kTemplateId);
    // A failed registration still leaves a window; its title tells of the failure and PlayVehicle
    // then does nothing.
    SetTitleText(m_loaded ? wxString(kVarnokTitle) : wxString(kVarnokTitle) + L" - 加载视频插件失败.");
    CConfigPelquinINI* settings = CStaticObject<CConfigPelquinINI>::GetInstance();
    m_server = settings->ReadIniStr(INI_ID_VARNOKOCX_SERVER_IP);
    m_port = settings->ReadIniInt(INI_ID_VARNOKOCX_PORT);
    CreateViews();
}

CDlgVarnokOCX::~CDlgVarnokOCX()
{
    // Playback is stopped while the controls still exist, and they are released here, before the
    // base destructor takes down their parent window.
    StopAll();
    for (auto& view : m_views)
        view.reset();
    DetachMessages();
}

void CDlgVarnokOCX::CreateViews()
{
    const auto quarters = partner_players_rules::VarnokQuarters(GetClientSize());
    for (int i = 0; i < kViewCount; ++i) {
        m_views[i] = control_host::CreateControl(partner_classes::kVarnokClass, this, IDC_VIEW, quarters[i]);
        // The first failure ends the loop and leaves the remaining pointers null, so code that
        // uses a view tests it first.
        if (!m_views[i])
            break;
    }
}

control_host::IHostedControl* CDlgVarnokOCX::GetView(int index) const
{
    return index >= 0 && index < kViewCount ? m_views[index].get() : nullptr;
}

void CDlgVarnokOCX::PlayVehicle(const std::wstring& name, const std::wstring& key)
{
    if (!m_loaded)
        return;
    // With the same key the m_playing flags stay set and StartAll skips those views; after StopAll
    // the same key starts them again.
    if (key != m_key)
        StopAll();
    m_key = key;
    StartAll();
    SetTitleText(wxString(kVarnokTitle) + L" - " + name);
}

void CDlgVarnokOCX::StartAll()
{
    using control_host::DispatchArgs;
    for (int i = 0; i < kViewCount; ++i) {
        if (!m_views[i] || m_playing[i])
            continue;
        // Channels count from 1, so view 0 opens channel 1 and view 3 channel 4.
        m_views[i]->Invoke(kDispOpen, DispatchArgs{m_server, static_cast<int16_t>(m_port),
                                                   static_cast<int16_t>(i + 1), m_key, std::wstring(),
                                                   std::wstring()});
        m_views[i]->Invoke(kDispPrepare, {});
        m_views[i]->Invoke(kDispStart, {});
        m_playing[i] = true;
    }
}

void CDlgVarnokOCX::StopAll()
{
    // Clearing the flag makes a repeated call harmless, as when OnCancel is followed by the
    // destructor.
    for (int i = 0; i < kViewCount; ++i) {
        if (!m_views[i] || !m_playing[i])
            continue;
        m_views[i]->Invoke(kDispStop, {});
        m_views[i]->Invoke(kDispClose, {});
        m_playing[i] = false;
    }
}

void CDlgVarnokOCX::OnCancel()
{
    StopAll();
    CDlgPopupBase::OnCancel();
}

void CDlgVarnokOCX::OnSizeHook(int sizeType, int cx, int cy)
{
    CDlgPopupBase::OnSizeHook(sizeType, cx, cy);
    PlaceViews();
}

void CDlgVarnokOCX::PlaceViews()
{
    // A size that arrives before CreateViews finds null views and moves nothing.
    const auto quarters = partner_players_rules::VarnokQuarters(GetClientSize());
    for (int i = 0; i < kViewCount; ++i)
        if (m_views[i] && m_views[i]->GetWindow())
            m_views[i]->GetWindow()->SetSize(quarters[i]);
}
