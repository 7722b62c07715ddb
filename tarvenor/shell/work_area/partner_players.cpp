// The partner players: provider, creation on first use, placement.
#include "tarvenor/shell/work_area/partner_players.h"

#include "libdeskbase/model/common_vehicle.h"
#include "platform/program_paths.h"
#include "tarvenor/shell/export/system_helpers.h"
#include "tarvenor/shell/services/msg_helpers.h"

#include <wx/toplevel.h>
#include <wx/window.h>

namespace partner_players {

namespace {

// Creates the partner players on demand, keeps one per kind in its slot, and plays in them and
// raises them. The Show methods get a player through Ensure, which asks the current provider; a
// null answer leaves the slot empty, so the next request tries again. Until SetProvider installs
// another provider, the built-in one makes no player and registers no control.
class CBuiltInProvider final : public IPartnerPlayerProvider {
public:
    std::unique_ptr<IPartnerPlayer> CreatePlayer(Kind, wxWindow*) override { return nullptr; }
    bool RegisterControl(const std::wstring&) override { return false; }
};

CBuiltInProvider g_builtIn;
IPartnerPlayerProvider* g_provider = &g_builtIn;

// {B2D559CC-D5F0-4F40-A23E-014B5D19A936}
constexpr ComClassId kBrenmarClass = {0xB2D559CC, 0xD5F0, 0x4F40, {0xA2, 0x3E, 0x01, 0x4B, 0x5D, 0x19, 0xA9, 0x36}};

constexpr wchar_t kRegisterFailed[] = L"OCX控件注册失败,无法显示窗口!";

} // namespace

// Only the pointer is kept, so the provider must stay alive until it is replaced. Players already
// made stay in their slots.
void SetProvider(IPartnerPlayerProvider* provider) { g_provider = provider ? provider : &g_builtIn; }

IPartnerPlayerProvider& Provider() { return *g_provider; }

std::wstring BrenmarControlPath()
{
    return wxString::FromUTF8(platform::ProgramDir() + "plugin/video/BrenmarPlayer/BrenmarPlayer.ocx").ToStdWstring();
}

CPartnerPlayers::CPartnerPlayers(wxWindow* owner, PlaceRect place) : m_owner(owner), m_place(std::move(place)) {}

CPartnerPlayers::~CPartnerPlayers() { Reset(); }

// The slots can be filled again: a later Show call creates a new player.
void CPartnerPlayers::Reset()
{
    for (auto& player : m_players)
        player.reset();
}

// The kind is the array index, so a new Kind value also needs a larger m_players.
IPartnerPlayer* CPartnerPlayers::Get(Kind kind) const { return m_players[static_cast<int>(kind)].get(); }

IPartnerPlayer* CPartnerPlayers::Ensure(Kind kind, bool place)
{
    auto& slot = m_players[static_cast<int>(kind)];
    if (slot)
        return slot.get();
    slot = Provider().CreatePlayer(kind, m_owner);
    // A player without a window is dropped, since the placement below and BringToFront dereference
    // it.
    if (slot && !slot->GetWindow())
        slot.reset();
    // Reached only on creation; an existing player returned above and is not moved again.
    if (slot && place)
        slot->GetWindow()->SetSize(m_place ? m_place() : wxRect(0, 0, 960, 720));
    return slot.get();
}

void CPartnerPlayers::BringToFront(IPartnerPlayer* player)
{
    wxWindow* window = player->GetWindow();
    window->Show();
    window->Raise();
}

void CPartnerPlayers::ShowQuillet(long vehicle, int channel)
{
    IPartnerPlayer* player = Ensure(Kind::Quillet, true);
    if (!player)
        return;
    // Vehicle 0 opens the window without starting playback.
    if (vehicle)
        player->PlayVehicle(vehicle, channel);
    BringToFront(player);
}

void CPartnerPlayers::ShowVarnok(long vehicle, int)
{
    IPartnerPlayer* player = Ensure(Kind::Varnok, true);
    if (!player)
        return;
    player->PlayVehicleByName(COMMONVEHICLE_GetDevStr(vehicle, 1), COMMONVEHICLE_GetDevStr(vehicle, 4));
    BringToFront(player);
}

void CPartnerPlayers::ShowBrenmar(long vehicle, int channel)
{
    if (!Get(Kind::Brenmar)) {
        // The control file is registered only when the class is not yet known to the system; a
        // failure leaves the slot empty, so the next request tries again.
        if (!IsComClassRegistered(kBrenmarClass) && !Provider().RegisterControl(BrenmarControlPath())) {
            ShowMsgTip(kRegisterFailed, L"", kMsgTipNotice);
            return;
        }
        // Passing false skips the placement, so the window keeps the size it was created with.
        Ensure(Kind::Brenmar, false);
    }
    IPartnerPlayer* player = Get(Kind::Brenmar);
    if (!player)
        return;
    player->PlayVehicle(vehicle, channel);
    BringToFront(player);
}

} // namespace partner_players
