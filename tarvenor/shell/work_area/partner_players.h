#pragma once
// The partner video players of the work area. Their controls come from
// outside makers; a provider makes them, and the built-in provider answers
// "not available". The work area creates each player once, on first use, as
// a hidden popup it owns, places it over the video or map area and plays in it.
#include <wx/gdicmn.h>

#include <functional>
#include <memory>
#include <string>

class wxWindow;

namespace partner_players {

enum class Kind { Quillet, Varnok, Brenmar };

// One player window; it goes with its object.
class IPartnerPlayer {
public:
    virtual ~IPartnerPlayer() = default;
    virtual wxWindow* GetWindow() = 0;
    // Quillet and Brenmar play a vehicle's channel (-1 all); null does nothing.
    virtual void PlayVehicle(long vehicle, int channel) = 0;
    // Varnok plays by vehicle name and SIM number.
    virtual void PlayVehicleByName(const std::wstring& name, const std::wstring& sim) = 0;
};

class IPartnerPlayerProvider {
public:
    virtual ~IPartnerPlayerProvider() = default;
    // A hidden popup owned by owner, or null when the player is not available.
    virtual std::unique_ptr<IPartnerPlayer> CreatePlayer(Kind kind, wxWindow* owner) = 0;
    // Registers the control file of the Brenmar player; false on failure.
    virtual bool RegisterControl(const std::wstring& path) = 0;
};

// Null restores the built-in provider. Main thread.
void SetProvider(IPartnerPlayerProvider* provider);
IPartnerPlayerProvider& Provider();

// The Brenmar control's file under the program folder.
std::wstring BrenmarControlPath();

// The three players of one work area.
class CPartnerPlayers {
public:
    // Where a player goes: the screen rectangle of the preview (layouts 0
    // and 2) or map container, else (0, 0, 960, 720).
    using PlaceRect = std::function<wxRect()>;
    CPartnerPlayers(wxWindow* owner, PlaceRect place);
    ~CPartnerPlayers();

    void ShowQuillet(long vehicle, int channel);
    void ShowVarnok(long vehicle, int channel);
    void ShowBrenmar(long vehicle, int channel);
    IPartnerPlayer* Get(Kind kind) const;
    // Destroys the players (the work area's teardown).
    void Reset();

private:
    IPartnerPlayer* Ensure(Kind kind, bool place);
    void BringToFront(IPartnerPlayer* player);

    wxWindow* m_owner;
    PlaceRect m_place;
    std::unique_ptr<IPartnerPlayer> m_players[3];
};

} // namespace partner_players
