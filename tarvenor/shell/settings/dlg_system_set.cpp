// The popup system settings window.
#include "tarvenor/shell/settings/dlg_system_set.h"

#include "controls/base/language.h"
#include "tarvenor/shell/settings/dlg_system_set_max.h"
#include "tarvenor/shell/settings/settings_container_rules.h"
#include "tarvenor/shell/settings/settings_page.h"

#include <wx/button.h>

namespace rules = settings_container_rules;

namespace {
// The template's 480 x 298 dialog units.
const wxSize kSystemSetDialogUnits(480, 298);
// Until the dialog can convert its dialog units (it needs its font).
const wxSize kSystemSetFirstSize(720, 480);
} // namespace

CDlgSystemSet::CDlgSystemSet(wxWindow* parent, const SettingsPageFactory& pages, settings_host::RestartHook restart)
    : m_restart(std::move(restart))
{
    Create(parent, kSystemSetFirstSize, kTemplateId);
    SetSize(ConvertDialogToPixels(kSystemSetDialogUnits));
    m_container = new CDlgSystemSetMax(this);
    for (const SettingsPageEntry& entry : pages(m_container)) {
        if (m_container->AddPage(entry.page, entry.templateId, entry.captionTextId) >= 0)
            m_pages.emplace_back(entry.page);
    }
    m_container->Show();
    // A page's close request comes through the container.
    OnMessage(settings_msg::WM_CLOSE, [this](WPARAM, LPARAM, wnd::MessagePayload&) {
        OnCancel();
        return LRESULT(0);
    });
}

CDlgSystemSet::~CDlgSystemSet() { Teardown(); }

void CDlgSystemSet::Teardown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    settings_host::EndHost(m_pages, m_container, m_restart);
}

bool CDlgSystemSet::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    SetTitleText(wxString(CLanguage::GetInstance()->GetString(kTitleTextId)));
    m_container->Init();
    PlaceContainer();
    return true;
}

void CDlgSystemSet::OnSizeHook(int, int, int)
{
    if (m_container)
        PlaceContainer();
}

void CDlgSystemSet::PlaceContainer()
{
    // As the container's initialisation left it (strip and pages over the
    // whole client area), then moved into the area below the title bar.
    m_container->LayoutFill();
    m_container->SetSize(rules::PopupHostContainer(GetClientSize()));
    for (int i = 0; i < m_container->GetPageCount(); ++i) {
        auto* page = dynamic_cast<CSettingsPage*>(m_container->GetPage(i));
        if (wxButton* save = page ? page->GetSaveButton() : nullptr)
            save->Move(rules::SaveButtonPosition(page->GetSize(), save->GetSize(), rules::kPopupSaveRight,
                                                 rules::kPopupSaveBottom));
    }
}

int RunSystemSettingsPopup(wxWindow* parent)
{
    CDlgSystemSet dialog(parent);
    return RunModal(dialog).Code();
}
