#pragma once
// What the page switch band decides: where its two buttons go, which one is
// marked selected for its host page, their hover colour and the top-bar
// command each click runs.
#include "controls/skin/colorref.h"

namespace quibband {

constexpr int kButtonTrack = 1004;  // track playback
constexpr int kButtonRecord = 1005; // record playback
constexpr int kKindTrackPage = 4;
constexpr int kKindRecordPage = 5;
constexpr int kCommandTrackPage = 32937;
constexpr int kCommandRecordPage = 1361;

struct ButtonRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ButtonRect&) const = default;
};

struct ButtonLayout {
    ButtonRect track;  // 1004
    ButtonRect record; // 1005
};

// Each button (width - 10) / 2 wide, from 15 pixels below the top to the
// bottom of the band's client area; 1004 at left, 1005 one gap further.
ButtonLayout LayoutButtons(int left, int width, int clientHeight);

// The button marked selected on the host page of this kind, whichever was pressed.
int SelectedButton(int kind);

// Hover and pressed text colour: sub-edition 0 on, else the other.
COLORREF HoverTextColor(bool subEdition0);

// The top-bar command of a button's click; 0 for other ids.
int TopBarCommandOf(int buttonId);

} // namespace quibband
