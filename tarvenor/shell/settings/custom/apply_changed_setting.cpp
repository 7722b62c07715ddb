/*
 * Turns the id of a changed setting into the parts of the user interface that must be refreshed,
 * and has a target refresh them. ApplyChangedSetting looks up the effects of the id and offers
 * them to the target one by one, in table order. Those the target does not take are logged by name
 * and returned to the caller. No state is kept between calls.
 */
#include "tarvenor/shell/settings/custom/apply_changed_setting.h"

#include "base/log_writer.h"

#include <string>

namespace changed_setting {

// The order in a list is the order of applying. An id without a case gives an empty list, so
// nothing is applied or logged for it.
std::vector<Effect> EffectsOf(int id)
{
    switch (id) {
    case 36: return {Effect::VideoTitleBars};
    case 53: return {Effect::RecordLocationChoices};
    case 69: return {Effect::WorkAreaLayout, Effect::RecordSearchLayout, Effect::TrackPageLayout};
    case 74:
    case 82:
    case 83: return {Effect::EventVehicleListRefresh};
    case 86: return {Effect::TopBarPlatform, Effect::EventPaneExtraTab};
    case 93: return {Effect::SnapshotNotes};
    case 97: return {Effect::SnapshotCtrlButtons};
    case 113: return {Effect::PreviewPageCount};
    case 114: return {Effect::WorkAreaLayout};
    case 115: return {Effect::NavCameraPaneTwice, Effect::BottomBarButtons};
    case 139: return {Effect::WorkAreaEventHeight};
    case 144: return {Effect::DevStatusRows};
    case 154: return {Effect::TtsSendTime};
    case 156: return {Effect::PreviewCellsLayout};
    case 163: return {Effect::BottomBarLayoutButtons, Effect::TrackPageLayout};
    case 164: return {Effect::FenceTimeSearchLayout};
    default: return {};
    }
}

// The switch has no default, so a compiler that checks enum switches can point out an effect added
// without a name. A value outside the cases gives "?".
std::string_view EffectName(Effect effect)
{
    switch (effect) {
    case Effect::VideoTitleBars: return "video title bars";
    case Effect::RecordLocationChoices: return "record location choices";
    case Effect::WorkAreaLayout: return "work area layout";
    case Effect::RecordSearchLayout: return "record search layout";
    case Effect::TrackPageLayout: return "track page layout";
    case Effect::EventVehicleListRefresh: return "event pane vehicle list refresh";
    case Effect::TopBarPlatform: return "top bar platform element";
    case Effect::EventPaneExtraTab: return "event pane extra tab";
    case Effect::SnapshotCtrlButtons: return "snapshot control buttons";
    case Effect::SnapshotNotes: return "snapshot printed notes";
    case Effect::PreviewPageCount: return "preview page count";
    case Effect::NavCameraPaneTwice: return "navigation camera pane";
    case Effect::BottomBarButtons: return "bottom bar buttons";
    case Effect::WorkAreaEventHeight: return "work area event pane height";
    case Effect::TtsSendTime: return "command pane TTS send time";
    case Effect::PreviewCellsLayout: return "preview cells layout";
    case Effect::BottomBarLayoutButtons: return "bottom bar layout buttons";
    case Effect::FenceTimeSearchLayout: return "fence time search layout";
    case Effect::DevStatusRows: return "device status page rows";
    case Effect::VideoDisplaySettings: return "video display settings";
    case Effect::TrackSpeedUnit: return "track playback speed unit";
    }
    return "?";
}

std::vector<Effect> ApplyChangedSetting(int id, ITarget* target)
{
    std::vector<Effect> missed;
    for (Effect effect : EffectsOf(id)) {
        // Without a target every effect counts as missed. A miss does not end the loop: for id 69,
        // a target that takes only the work area layout still gets the other two offered, and both
        // are returned.
        if (target && target->Apply(effect))
            continue;
        missed.push_back(effect);
        // A string_view need not end in a zero, which %s requires, so the name is copied into a
        // string that lives until the call returns.
        CLogWriter::Write(CLogWriter::GetInstance(), 2, "setting %d changed: no window for the %s", id,
                          std::string(EffectName(effect)).c_str());
    }
    return missed;
}

} // namespace changed_setting
