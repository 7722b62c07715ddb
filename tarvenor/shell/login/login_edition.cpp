// The login layouts by edition.
#include "tarvenor/shell/login/login_edition.h"

#include "libdeskbase/settings/versions_mgr.h"

// Turns the edition into a plain LoginEditionTraits value. LoginEditionFor first settles the
// server control and the text colour from the edition itself, then PickLayout chooses one layout
// and the switch fills in its details. Whatever a case does not set keeps its default from the
// struct, so an edition without a layout of its own gets the template unchanged in size and place.
// No state is kept between calls.
const std::array<const char*, kLoginFeatureCount> kLoginFeaturePictures = {
    "login_video.png", "login_speak.png",  "login_GPS.png",    "login_SYS.png",
    "login_alarm.png", "login_drive.png", "login_device.png", "login_report.png",
};

namespace {

// The values are positional: normal, pressed, hover, disabled. Pressed and hover share one picture
// here.
constexpr LoginButtonPictures kRoundLoginPictures{"login_btn.jpg", "login_btn_over.jpg", "login_btn_over.jpg",
                                                  nullptr};
constexpr LoginButtonPictures kWideLoginPictures{"dlg_login_btn_dl.jpg", "dlg_login_btn_dl_unenable.jpg",
                                                 "dlg_login_btn_dl_over.jpg", nullptr};

// The first match wins, so the order decides if more than one test holds. Editions 3 and 25 match
// only with the sub-edition given. Edition 3 with sub-edition 0, for example, passes both of those
// lines and normally ends at General.
LoginLayout PickLayout(const CVersionsMgr& v)
{
    if (v.IsVersions(5))
        return LoginLayout::Wide5;
    if (v.IsVersions(12))
        return LoginLayout::Compact12;
    if (v.IsVersions(18))
        return v.IsSubVersions(0) ? LoginLayout::Corner18 : LoginLayout::Showcase18;
    if (v.IsVersions(23))
        return LoginLayout::Centred23;
    if (v.IsVersions(25, 0))
        return LoginLayout::Square25;
    if (v.IsVersions(3, 1))
        return LoginLayout::Panel3;
    if (v.IsVersions(26))
        return LoginLayout::Wall26;
    return LoginLayout::General;
}

} // namespace

LoginEditionTraits LoginEditionFor(const CVersionsMgr& v)
{
    LoginEditionTraits t;
    // Edition 3 with sub-edition 0 also turns the histories off, while edition 18 changes only the
    // server control and keeps them on.
    if (v.IsVersions(3, 0)) {
        t.server = LoginServerSource::AliasCombo;
        t.histories = false;
    } else if (v.IsVersions(18)) {
        t.server = LoginServerSource::PlainEdit;
    }
    // Decided apart from the layout: edition 3 counts here with any sub-edition, so a window with
    // the General layout can have white texts too. Edition 25 counts only with sub-edition 0.
    t.whiteTexts = v.IsVersions(5) || v.IsVersions(18) || v.IsVersions(25, 0) || v.IsVersions(3) || v.IsVersions(26);
    t.layout = PickLayout(v);
    switch (t.layout) {
    // Width and height stay 0, which stands for the template's size.
    case LoginLayout::General: break;
    case LoginLayout::Wide5:
        t.width = 1095;
        t.height = 678;
        t.placement = LoginPlacement::ScreenOrigin;
        t.boldTahomaEverywhere = true;
        break;
    case LoginLayout::Compact12:
        t.width = 600;
        t.height = 300;
        t.placement = LoginPlacement::Centred;
        // hideExit keeps its default of false, so the exit button remains as a way out of the
        // window. Square25 does the same.
        t.hideSetting = t.hideClose = true;
        t.loginPictures = {"dl_buttom_on.jpg", "dl_buttom_click.jpg", nullptr, nullptr};
        t.whiteButtonText = true;
        break;
    case LoginLayout::Corner18:
        t.width = 450;
        t.height = 280;
        t.placement = LoginPlacement::ScreenOrigin;
        t.hideClose = true;
        // The settings button stays visible, and for this sub-edition the login settings window
        // shows the server combo, so the address can be set there.
        t.hideServerRow = true;
        t.loginPictures = kRoundLoginPictures;
        t.whiteButtonText = true;
        t.settingNormal = "config_btn.jpg";
        t.settingOver = "config_btn_over.jpg";
        t.extra = LoginExtraDrawing::SettingsHint;
        break;
    case LoginLayout::Showcase18:
        t.width = 1366;
        t.height = 768;
        t.placement = LoginPlacement::Centred;
        t.hideClose = true;
        t.loginPictures = kWideLoginPictures;
        t.whiteButtonText = true;
        t.extra = LoginExtraDrawing::FeatureWall;
        // Leaves 1366 - 885 = 481 pixels to the right of this x. Panel3 uses the same window size
        // and the same point.
        t.panelX = 885;
        t.panelY = 210;
        break;
    case LoginLayout::Centred23:
        t.width = 674;
        t.height = 387;
        t.placement = LoginPlacement::Centred;
        // No other layout sets this. The login pictures are not set either, so the theme's default
        // ones are used.
        t.cornerButtonsTopRight = true;
        break;
    case LoginLayout::Square25:
        t.width = 420;
        t.height = 420;
        t.placement = LoginPlacement::Centred;
        t.hideSetting = t.hideClose = true;
        t.largeInputFont = true;
        t.loginPictures = kRoundLoginPictures;
        t.whiteButtonText = true;
        t.captionFontSimSun = true;
        t.extra = LoginExtraDrawing::TitleText;
        break;
    case LoginLayout::Panel3:
        t.width = 1366;
        t.height = 768;
        t.placement = LoginPlacement::Centred;
        t.hideClose = true;
        t.loginPictures = kWideLoginPictures;
        t.whiteButtonText = true;
        t.extra = LoginExtraDrawing::PanelAt;
        t.panelX = 885;
        t.panelY = 210;
        break;
    case LoginLayout::Wall26:
        t.width = 1024;
        t.height = 768;
        t.placement = LoginPlacement::Centred;
        // The reverse of the other layouts that hide buttons: exit goes and close stays, so one of
        // the two is always left. Keep that when changing these flags.
        t.hideExit = t.hideSetting = true;
        t.largeInputFont = true;
        t.loginPictures = {kWideLoginPictures.normal, kWideLoginPictures.pressed, kWideLoginPictures.hover, nullptr};
        t.whiteButtonText = true;
        t.keepLoginCaption = true;
        t.extra = LoginExtraDrawing::PanelAt;
        t.panelX = 400;
        t.panelY = 250;
        break;
    }
    return t;
}
