#pragma once
// What a setting changed in the customisation tool makes visible at once:
// each id's effects on other windows. Ids without effects take effect where
// they are next read. A target carries the effects out on the windows that
// exist; an effect whose window is missing is logged.
#include <string_view>
#include <vector>

namespace changed_setting {

enum class Effect {
    VideoTitleBars,          // 36: video cells of the preview, playback and third video pages
    RecordLocationChoices,   // 53: the record search's condition panel
    WorkAreaLayout,          // 69, 114
    RecordSearchLayout,      // 69
    TrackPageLayout,         // 69, 163
    EventVehicleListRefresh, // 74, 82, 83
    TopBarPlatform,          // 86: shown when the server is V7 and 86 is on
    EventPaneExtraTab,       // 86
    SnapshotCtrlButtons,     // 97
    SnapshotNotes,           // 93
    PreviewPageCount,        // 113, at most 12
    NavCameraPaneTwice,      // 115: toggled twice, which lays it out again
    BottomBarButtons,        // 115
    WorkAreaEventHeight,     // 139: re-read the event pane height, lay out again
    TtsSendTime,             // 154: the command pane's TTS send-time option
    PreviewCellsLayout,      // 156
    BottomBarLayoutButtons,  // 163
    FenceTimeSearchLayout,   // 164: the track page's fence time search panel
    DevStatusRows,           // 144: the camera pane's status page rows
    // Not of one id: the settings pages' save re-applies the play priority,
    // the picture aspect and the title bars to every open video page.
    VideoDisplaySettings,
    // Not of one id: the map page's save gives the track playback pane the
    // speed unit of setting 31 for its distance label.
    TrackSpeedUnit,
};

// The effects of a changed id, in the order they run (none for most ids).
std::vector<Effect> EffectsOf(int id);
std::string_view EffectName(Effect effect);

// Carries effects out on the program's windows.
class ITarget {
public:
    virtual ~ITarget() = default;
    // True when a window took the effect.
    virtual bool Apply(Effect effect) = 0;
};

// Runs the effects of id on target (may be null); returns those that found
// no window, each logged.
std::vector<Effect> ApplyChangedSetting(int id, ITarget* target);

} // namespace changed_setting
