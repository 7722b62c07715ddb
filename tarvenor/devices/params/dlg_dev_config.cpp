/*
 * Builds its child windows in OnInitDialog and afterwards only passes vehicle choices around: from
 * picker to tree by a posted message, from tree to page through OnVehicleSelected. The page type
 * and the factory are read during that initialisation, so both have to be set before it. The
 * factory is one static object shared by all instances.
 */
#include "tarvenor/devices/params/dlg_dev_config.h"
#include "tarvenor/devices/settings/dlg_oil_resistance.h"

#include "base/log_writer.h"
#include "controls/window/messaging.h"
#include "libdeskbase/model/library_reads.h"
#include "tarvenor/fleet/config/dev_config_base.h"
#include "tarvenor/fleet/pickers/dlg_dev_combobox.h"
#include "tarvenor/fleet/pickers/pick_messages.h"

namespace {

CDlgDevConfig::PageFactory& DevConfigPages()
{
    static CDlgDevConfig::PageFactory factory;
    return factory;
}

} // namespace

void CDlgDevConfig::SetPageFactory(PageFactory factory) { DevConfigPages() = std::move(factory); }

CDlgDevConfig::CDlgDevConfig(wxWindow* parent)
{
    CreateInDialogUnits(parent, wxSize(kTemplateWidth, kTemplateHeight), kTemplateId);
    // The picker's choice goes on to the tree, which selects the vehicle's item.
    for (uint32_t msg : {UM_PICK_VEHICLE, UM_PICK_VEHICLE_FOCUS}) {
        OnMessage(msg, [this, msg](WPARAM wParam, LPARAM lParam, wnd::MessagePayload&) {
            if (m_tree)
                wnd::Post(m_tree->GetTargetId(), msg, wParam, lParam);
            return LRESULT(0);
        });
    }
}

CDlgDevConfig::~CDlgDevConfig()
{
    // The tree tells no one once the page is gone.
    if (m_tree)
        m_tree->SetOwner(nullptr);
}

bool CDlgDevConfig::OnInitDialog()
{
    CDlgPopupBase::OnInitDialog();
    if (m_pageType == kPageOilResistance) {
        if (DevConfigPages())
            m_page = DevConfigPages()(this, m_pageType);
        else
            m_page = new CDlgOilResistance(this);
    }
    m_tree = new CDlgDevTree(this, this);
    if (m_page) {
        // A page of 600 by 400 client pixels gives a window of 750 by 450, a tree of 200 by 370 at
        // (2, 60) and a page resized to 543 by 410 at (204, 30). The tree starts at 60 so that the
        // picker fits 21 pixels above it.
        const wxSize page = m_page->GetClientSize();
        SetSize(wxSize(page.x + 150, page.y + 50));
        m_tree->SetSize(2, 60, 200, page.y - 30);
        m_page->SetSize(204, 30, page.x - 57, page.y + 10);
        m_page->Show();
        if (m_pageType == kPageOilResistance)
            SetTitleText(wxString(deskbase::LangText(kTitleOilResistance)));
    } else {
        const wxSize client = GetClientSize();
        m_tree->SetSize(2, 60, 200, std::max(client.y - 64, 40));
    }
    m_tree->Show();
    if (!m_picker) {
        m_picker = new CDlgDevCombobox(this, COLORREF(0xFFFFFF));
        const wxRect tree = m_tree->GetRect();
        m_picker->SetSize(tree.x, tree.y - 21, tree.width, 20);
        m_picker->Show();
    }
    return true;
}

void CDlgDevConfig::OnVehicleSelected(int vehicleId)
{
    // There is no page for a type other than 1 or when the factory gave null; the selection is
    // then dropped.
    if (m_page)
        m_page->SetVehicle(vehicleId);
}
