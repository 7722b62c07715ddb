#pragma once
// Visibility of the component's own classes that in-tree window tests of the
// program read (what a map holds and paints); the program itself uses only
// the MAP_* entry points.
#if defined(MAPVIEW_BUILD)
#define MAPVIEW_CLASS_API __attribute__((visibility("default")))
#else
#define MAPVIEW_CLASS_API
#endif
