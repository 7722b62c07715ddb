#pragma once
// The video drawing surface: plain C entry points.
#if defined(VIDEODRAW_BUILD)
#define VIDEODRAW_API extern "C" __attribute__((visibility("default")))
#else
#define VIDEODRAW_API extern "C"
#endif

// Non-zero when the surface can turn a picture by a quarter turn (90 and
// 270 degrees); half turns and flips every surface can draw.
VIDEODRAW_API int VIDEODRAW_IsSupport();
