// The cover prompt's stored answer.
#include "tarvenor/video/preview/video_cover_tip_rules.h"

namespace video_cover_tip {

std::optional<CoverSettings> SettingsAfterCoverTip(bool ok, bool noLongerPrompt)
{
    if (!noLongerPrompt)
        return std::nullopt;
    return CoverSettings{0, ok ? 1 : 0};
}

} // namespace video_cover_tip
