#pragma once
// The cover prompt (CDlgVideoCoverTip) asked before an occupied page gives
// up its focus cell: its texts, and what "No longer prompt" stores.
#include <optional>

namespace video_cover_tip {

inline constexpr int kTitleText = 39701;
inline constexpr int kQuestionText = 39702;
inline constexpr int kNoLongerPromptText = 39703;
inline constexpr int kOkText = 10001;
inline constexpr int kCancelText = 10003;

struct CoverSettings {
    int coverTip; // setting 6 PREVIDEOCOVERTIP
    int cover;    // setting 7 PREVIDEOCOVER
    bool operator==(const CoverSettings&) const = default;
};

// With "No longer prompt" ticked: OK replaces from now on without asking,
// Cancel never replaces. Nothing is stored when it is not ticked.
std::optional<CoverSettings> SettingsAfterCoverTip(bool ok, bool noLongerPrompt);

} // namespace video_cover_tip
