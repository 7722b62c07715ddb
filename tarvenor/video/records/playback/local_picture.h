#pragma once
// Shows a picture file (JPEG, BMP, PNG) on a player's drawing target, as a
// decoded frame would be shown.
#include <string>

class PLAYCORE_RenderTarget;

namespace rec_playback {

// False when the file cannot be read as a picture.
bool PresentPictureFile(const std::wstring& path, PLAYCORE_RenderTarget& target);

} // namespace rec_playback
