// The partner players: creation on first use, placement, play.
#include "tarvenor/app/work_area/partner_players.h"

#include "libdeskbase/model/common_vehicle.h"
#include "libdeskbase/model/vehicle/vehi_props.h"
#include "tarvenor/shell/services/msg_helpers.h"
#include "tarvenor/video/partners/control_host.h"
#include "tarvenor/video/partners/dlg_brenmar_ocx.h"
#include "tarvenor/video/partners/dlg_quillet_ocx.h"
#include "tarvenor/video/partners/dlg_varnok_ocx.h"
#include "tarvenor/video/partners/partner_classes.h"

namespace partner_players {

// Keeps up to three player windows behind weak references and reuses them between requests. Each
// Show method creates its window if the reference is empty, hands it the vehicle, then shows and
// raises it. A reference empties itself when its window is deleted elsewhere, so the next request
// builds a new one.
CPartnerPlayers::CPartnerPlayers(wxWindow* owner, PlaceRect place) : m_owner(owner), m_place(std::move(place)) {}

CPartnerPlayers::~CPartnerPlayers() { Reset(); }

void CPartnerPlayers::Reset()
{
    if (m_quillet)
        m_quillet->Destroy();
    if (m_varnok)
        m_varnok->Destroy();
    if (m_brenmar)
        m_brenmar->Destroy();
    // Destroy on a top-level window can delay the deletion, so the references are cleared by hand;
    // otherwise a later request could reuse a dying window.
    m_quillet = nullptr;
    m_varnok = nullptr;
    m_brenmar = nullptr;
}

wxWindow* CPartnerPlayers::Get(Kind kind) const
{
    switch (kind) {
    case Kind::Quillet: return m_quillet.get();
    case Kind::Varnok: return m_varnok.get();
    case Kind::Brenmar: return m_brenmar.get();
    }
    return nullptr;
}

void CPartnerPlayers::Place(wxWindow* player)
{
    // Runs only at creation, so a reused window keeps its current position and size.
    player->SetSize(m_place ? m_place() : wxRect(0, 0, 960, 720));
}

void CPartnerPlayers::ShowPlayer(wxTopLevelWindow* player)
{
    // Every request brings the player forward, also over a player the
    // operator left behind the main window.
    if (!player->IsShown())
        player->Show();
    player->Raise();
}

void CPartnerPlayers::ShowQuillet(long vehicle, int channel)
{
    if (!m_quillet) {
        m_quillet = new CDlgQuilletOCX(m_owner);
        Place(m_quillet.get());
    }
    if (vehicle)
        m_quillet->PlayVehicle(vehicle, channel);
    ShowPlayer(m_quillet.get());
}

void CPartnerPlayers::ShowVarnok(long vehicle, int)
{
    if (!m_varnok) {
        m_varnok = new CDlgVarnokOCX(m_owner);
        Place(m_varnok.get());
    }
    // Plays by the vehicle's name and main SIM strings; the channel is ignored.
    m_varnok->PlayVehicle(COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_NAME),
                          COMMONVEHICLE_GetDevStr(vehicle, VEHI_STR_MAIN_SIM));
    ShowPlayer(m_varnok.get());
}

void CPartnerPlayers::ShowBrenmar(long vehicle, int channel)
{
    if (!m_brenmar) {
        // Registration is tried only when the class is missing. On failure m_brenmar stays empty,
        // so the next request tries again.
        if (!control_host::IsComClassRegistered(partner_classes::kBrenmarClass) &&
            !control_host::RegisterOcxServer(CDlgBrenmarOCX::GetControlPath(), true)) {
            ShowMsgTip(kRegisterFailed, L"", kMsgTipNotice);
            return;
        }
        // Unlike the other two, this window is not passed to Place.
        m_brenmar = new CDlgBrenmarOCX(m_owner);
    }
    m_brenmar->PlayVehicleVideo(vehicle, channel);
    ShowPlayer(m_brenmar.get());
}

} // namespace partner_players
