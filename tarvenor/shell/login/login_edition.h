#pragma once
// Which login layout an edition gets, and what that layout settles: the
// window size and place, the server control, the hidden buttons, the button
// pictures, fonts and the extra drawing. Plain data, decided from the
// edition bits without a display.
#include <array>

class CVersionsMgr;

enum class LoginLayout {
    General,      // the template as it stands
    Wide5,        // edition 5
    Compact12,    // edition 12
    Corner18,     // edition 18, sub-edition 0
    Showcase18,   // edition 18, other sub-editions
    Centred23,    // edition 23
    Square25,     // edition 25, sub-edition 0
    Panel3,       // edition 3, sub-edition 1
    Wall26,       // edition 26
};

// Where the operator gives the server.
enum class LoginServerSource {
    HistoryList,  // the remembered-servers list 1096
    AliasCombo,   // the alias choice 1097 (edition 3, sub-edition 0)
    PlainEdit,    // the edit 1017 (edition 18)
};

enum class LoginPlacement { Template, Centred, ScreenOrigin };

// The drawing a layout adds over the background.
enum class LoginExtraDrawing { None, SettingsHint, FeatureWall, TitleText, PanelAt };

struct LoginButtonPictures {
    const char* normal = nullptr; // null: the theme's default pictures
    const char* pressed = nullptr;
    const char* hover = nullptr;
    const char* disabled = nullptr;
};

struct LoginEditionTraits {
    LoginLayout layout = LoginLayout::General;
    LoginServerSource server = LoginServerSource::HistoryList;
    bool histories = true;        // user, server and credentials lists in use
    bool whiteTexts = false;      // labels and check boxes in white
    bool keepLoginCaption = false;// the login button keeps its caption while logging in
    int width = 0;                // 0: the template's size
    int height = 0;
    LoginPlacement placement = LoginPlacement::Template;
    bool hideSetting = false;
    bool hideClose = false;       // close and minimise
    bool hideExit = false;
    bool hideServerRow = false;   // label 1020 and list 1096
    bool cornerButtonsTopRight = false;
    LoginButtonPictures loginPictures; // login and exit buttons
    bool whiteButtonText = false;
    const char* settingNormal = nullptr;
    const char* settingOver = nullptr;
    bool boldTahomaEverywhere = false;  // edition 5
    bool largeInputFont = false;        // Tahoma 24/9 on user, password and server
    bool captionFontSimSun = false;     // SimSun 22/500 on the login and exit captions
    LoginExtraDrawing extra = LoginExtraDrawing::None;
    int panelX = 0;                     // LoginExtraDrawing::PanelAt
    int panelY = 0;
};

LoginEditionTraits LoginEditionFor(const CVersionsMgr& versions);

// The extra drawing's fixed parts.
constexpr unsigned kLoginSettingsHintColour = 0x2B7FFC; // COLORREF of RGB 252, 127, 43
constexpr int kLoginSettingsHintTextId = 37023;
constexpr int kLoginTitleTextId = 81018;
constexpr int kLoginPanelTextId = 35201;
constexpr int kLoginFeatureCount = 8;
constexpr int kLoginFirstFeatureTextId = 81003;
extern const std::array<const char*, kLoginFeatureCount> kLoginFeaturePictures;
