// What the decoder-card settings page decides.
#include "tarvenor/video/decoder_card/dlg_kt5500rw_set_rules.h"

namespace kt5500rw_set_rules {

// Stored 4 gives entry 1; stored 2 gives none.
std::optional<int> ChoiceOfSplit(int storedSplit)
{
    for (int entry = 0; entry < kSplitChoiceCount; ++entry)
        if (kSplitChoices[entry].value == storedSplit)
            return entry;
    return std::nullopt;
}

std::optional<int> SplitToApply(std::optional<int> chosenEntry, int storedSplit)
{
    // The empty case is tested first, as the comparisons after it dereference the optional.
    if (!chosenEntry || *chosenEntry < 0 || *chosenEntry >= kSplitChoiceCount)
        return std::nullopt;
    const int value = kSplitChoices[*chosenEntry].value;
    // Entry 1 with 1 stored returns 4; with 4 stored it returns nothing.
    if (value == storedSplit)
        return std::nullopt;
    return value;
}

LibraryAction ActionFor(bool loaded)
{
    // LibraryCaption branches on the same flag, so the button names what its next click does;
    // change both together.
    return loaded ? LibraryAction::kCloseAll : LibraryAction::kInitialize;
}

int LibraryCaption(bool loaded)
{
    return loaded ? kTextUnload : kTextLoad;
}

std::wstring DeviceCountText(bool loaded, const std::wstring& label, int devices)
{
    // The device number is ignored here, so callers may pass 0 while unloaded.
    if (!loaded)
        return std::wstring();
    return label + L":" + std::to_wstring(devices);
}

} // namespace kt5500rw_set_rules
