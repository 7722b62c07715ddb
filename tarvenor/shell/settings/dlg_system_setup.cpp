// The work area's settings page.
#include "tarvenor/shell/settings/dlg_system_setup.h"

#include "controls/window/messaging.h"
#include "libdeskbase/settings/versions_mgr.h"
#include "tarvenor/shell/settings/dlg_system_set_max.h"
#include "tarvenor/shell/settings/settings_container_rules.h"
#include "tarvenor/shell/settings/settings_page.h"

#include <wx/button.h>

namespace rules = settings_container_rules;

namespace {
// The template's 642 x 280 dialog units.
const wxSize kSystemSetupDialogUnits(642, 280);
} // namespace

// The pages are created as children of the container, not of this window, so m_container must
// exist before the factory runs.
CDlgSystemSetup::CDlgSystemSetup(wxWindow* parent, const SettingsPageFactory& pages,
                                 settings_host::RestartHook restart)
    : CMessageWindowT<wxPanel>(parent, kTemplateId, wxDefaultPosition, wxDefaultSize,
                               wxTAB_TRAVERSAL | wxBORDER_NONE | wxCLIP_CHILDREN),
      m_restart(std::move(restart))
{
    SetSize(ConvertDialogToPixels(kSystemSetupDialogUnits));
    m_container = new CDlgSystemSetMax(this);
    // Tabs stand in the factory's order. AddPage answers -1 for a null page, so m_pages holds only
    // pages the container took; being weak references, they read as null once a page has been
    // destroyed elsewhere.
    for (const SettingsPageEntry& entry : pages(m_container)) {
        if (m_container->AddPage(entry.page, entry.templateId, entry.captionTextId) >= 0)
            m_pages.emplace_back(entry.page);
    }
    // Runs after the loop because Init builds the strip's buttons and selects page 0 from the
    // pages added so far.
    m_container->Init();
    m_container->Show();
    // The container fills this window, so every size change lays it out again. Teardown sets
    // m_container to null, hence the test; Skip lets other handlers see the event too.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        if (m_container)
            m_container->LayoutFill();
        event.Skip();
    });
    OnMessage(settings_msg::UM_SETUP_VEHICLE_PICK, [this](WPARAM, LPARAM vehicle, wnd::MessagePayload&) {
        OnVehiclePick(vehicle);
        return LRESULT(0);
    });
    OnMessage(settings_msg::UM_OIL_PAGE_SHOWN, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        // Counts each message, even when StartOilQuery then finds no oil page.
        ++m_oilQueryRequests;
        StartOilQuery();
        return LRESULT(0);
    });
    // Closing restarts when asked to in edition 18; the page itself stays.
    OnMessage(settings_msg::WM_CLOSE, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        // An empty std::function throws when called, so the hook is tested first.
        if (CStaticObject<CVersionsMgr>::GetInstance()->IsVersions(18) && m_restart)
            m_restart();
        return LRESULT(0);
    });
}

CDlgSystemSetup::~CDlgSystemSetup() { Teardown(); }

// Tears down while this window is still whole. The destructor calls Teardown again, which covers a
// plain delete and does nothing after Destroy.
bool CDlgSystemSetup::Destroy()
{
    Teardown();
    return CMessageWindowT<wxPanel>::Destroy();
}

void CDlgSystemSetup::Teardown()
{
    if (m_tornDown)
        return;
    // Set before EndHost, so a second call arriving while the windows are being destroyed returns
    // at once and the restart hook runs only once from here.
    m_tornDown = true;
    settings_host::EndHost(m_pages, m_container, m_restart);
}

void CDlgSystemSetup::OnVehiclePick(LPARAM vehicle)
{
    if (!m_container)
        return;
    for (int i = 0; i < m_container->GetPageCount(); ++i) {
        const int templateId = m_container->GetPageTemplate(i);
        // Each page is checked, with no stop at the first match, because both the linkage and the
        // oil page take the vehicle. The message is posted, so the pages handle it after this call
        // has returned.
        if (templateId == settings_msg::kTemplateLinkage || templateId == settings_msg::kTemplateOil)
            wnd::Post(wnd::TargetOf(m_container->GetPage(i)), settings_msg::UM_PAGE_VEHICLE_PICK, 0, vehicle);
    }
}

void CDlgSystemSetup::StartOilQuery()
{
    const int index = m_container ? m_container->FindPageByTemplate(settings_msg::kTemplateOil) : -1;
    if (index >= 0)
        StartSettingsPageQuery(SettingsPageKind::OilSensor, m_container->GetPage(index));
}

void CDlgSystemSetup::PlaceSaveButtons()
{
    if (!m_container)
        return;
    for (int i = 0; i < m_container->GetPageCount(); ++i) {
        // A page that is no CSettingsPage, or one without a Save button, is left alone. With a
        // page of 800 x 600 and a button of 80 x 25, the button goes to (700, 555).
        auto* page = dynamic_cast<CSettingsPage*>(m_container->GetPage(i));
        if (wxButton* save = page ? page->GetSaveButton() : nullptr)
            save->Move(rules::SaveButtonPosition(page->GetSize(), save->GetSize(), rules::kSetupSaveMargin,
                                                 rules::kSetupSaveMargin));
    }
    // The alarm shield page places its own buttons whenever it is sized.
}

void CDlgSystemSetup::RefreshShieldPage()
{
    if (!m_container)
        return;
    const int index = m_container->FindPageByTemplate(settings_msg::kTemplateShield);
    wxWindow* page = index >= 0 ? m_container->GetPage(index) : nullptr;
    if (!page || !page->IsShown())
        return;
    // Show does nothing on a window already shown, so the page is hidden first to make it a real
    // change.
    page->Hide();
    page->Show();
}
