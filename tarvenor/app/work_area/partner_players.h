#pragma once
// The partner video players of the work area: the Quillet, Varnok and
// Brenmar windows, each created once, on first use, as a hidden popup owned
// by the work area, placed over the video or map area, played in and shown
// without taking the focus from the main window.
#include <wx/gdicmn.h>
#include <wx/weakref.h>

#include <functional>

class wxTopLevelWindow;
class wxWindow;
class CDlgQuilletOCX;
class CDlgVarnokOCX;
class CDlgBrenmarOCX;

namespace partner_players {

enum class Kind { Quillet, Varnok, Brenmar };

// The Brenmar message when its control cannot be registered.
inline constexpr wchar_t kRegisterFailed[] = L"OCX控件注册失败,无法显示窗口!";

// The three players of one work area.
class CPartnerPlayers {
public:
    // Where the Quillet and Varnok players go: the screen rectangle of the
    // preview (layouts 0 and 2) or map container, else (0, 0, 960, 720).
    using PlaceRect = std::function<wxRect()>;
    CPartnerPlayers(wxWindow* owner, PlaceRect place);
    ~CPartnerPlayers();

    // A null vehicle creates and shows the Quillet window without playing.
    void ShowQuillet(long vehicle, int channel);
    void ShowVarnok(long vehicle, int channel);
    // Registers the Brenmar control first when its class is not registered;
    // a failed registration shows a message and no window.
    void ShowBrenmar(long vehicle, int channel);

    wxWindow* Get(Kind kind) const;
    CDlgQuilletOCX* Quillet() const { return m_quillet.get(); }
    CDlgVarnokOCX* Varnok() const { return m_varnok.get(); }
    CDlgBrenmarOCX* Brenmar() const { return m_brenmar.get(); }
    // Destroys the players (the work area's teardown).
    void Reset();

private:
    void Place(wxWindow* player);
    static void ShowPlayer(wxTopLevelWindow* player);

    wxWindow* m_owner;
    PlaceRect m_place;
    wxWeakRef<CDlgQuilletOCX> m_quillet;
    wxWeakRef<CDlgVarnokOCX> m_varnok;
    wxWeakRef<CDlgBrenmarOCX> m_brenmar;
};

} // namespace partner_players
