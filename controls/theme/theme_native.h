#pragma once
// The theme library's entry points on the toolkit's native renderer and the
// desktop's colours, found by name as the library exports them. Only the
// button class is themed: push button, radio button, check box (the native
// renderer's pictures) and the group box (a frame with rounded corners in
// the theme's border colour).
#include "controls/theme/theme_library.h"

// The entry point of that name, or nullptr.
void* FindNativeThemeEntry(const char* name);
