#pragma once
// The dialog bases shown one by one and photographed: the controls gallery
// program and its test use it. Main thread, with the toolkit running.
#include <string>
#include <vector>

class wxWindow;

// Opens each dialog base with the installed theme (SetActiveTheme) and
// saves a screenshot of each into folder (made when missing): popup.png,
// popup_resizable.png, msg_tip_one_line.png, msg_tip_many_lines.png,
// buttons.png, loading.png. Returns the files written.
std::vector<std::string> SaveGalleryScreenshots(const std::string& folder);

// Interactive gallery: a small frame with one button per dialog base.
wxWindow* OpenGalleryFrame();
