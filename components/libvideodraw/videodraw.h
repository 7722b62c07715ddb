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

// The drawing context a render target of this library hands to a player's
// display callback (PLAYCORE_RenderTarget::DrawContext). It is valid only
// during that callback, on the player's thread. Coordinates are pixels of the
// decoded picture (the width and height the callback is given); the surface
// maps them onto the window with the picture. Colours are 0x00BBGGRR.
struct VIDEODRAW_CANVAS;

// A rectangle outline of one pixel (right and bottom exclusive); focusStyle 1
// draws it dotted, as a focus rectangle.
VIDEODRAW_API int VIDEODRAW_CanvasRect(VIDEODRAW_CANVAS* canvas, int left, int top, int right, int bottom,
                                       unsigned int colour, int focusStyle);
// One line of UTF-8 text with its top-left corner at (x, y), in window pixels
// from the top-left corner of the drawn picture (text keeps its size whatever
// the picture's scale).
VIDEODRAW_API int VIDEODRAW_CanvasText(VIDEODRAW_CANVAS* canvas, int x, int y, const char* utf8, unsigned int colour);
// The size in window pixels of one line of UTF-8 text as CanvasText draws it.
VIDEODRAW_API int VIDEODRAW_CanvasTextSize(VIDEODRAW_CANVAS* canvas, const char* utf8, int* width, int* height);
// The size in window pixels of the drawn picture (texts are placed in it).
VIDEODRAW_API int VIDEODRAW_CanvasSize(VIDEODRAW_CANVAS* canvas, int* width, int* height);

// Start and end of the surface, once each per run of the program
// (0 success).
VIDEODRAW_API int VIDEODRAW_Initialize();
VIDEODRAW_API int VIDEODRAW_UnInitialize();
// The forced plain drawing mode (setting IsForceDdraw): kept and answered;
// every picture here is drawn the same way.
VIDEODRAW_API int VIDEODRAW_SetDdrawMode(int forced);
VIDEODRAW_API int VIDEODRAW_GetDdrawMode();

// The desktop draw surface of one old system: not available here. OpenDraw
// gives no handle and the others answer 1 (failure).
using VIDEODRAW_HANDLE = void*;
VIDEODRAW_API VIDEODRAW_HANDLE VIDEODRAW_DWOpenDraw();
VIDEODRAW_API int VIDEODRAW_DWSetHwnd(VIDEODRAW_HANDLE draw, void* window);
VIDEODRAW_API int VIDEODRAW_DWInitDraw(VIDEODRAW_HANDLE draw, int width, int height, int rgb16);
VIDEODRAW_API int VIDEODRAW_DWFreeDraw(VIDEODRAW_HANDLE draw);
VIDEODRAW_API int VIDEODRAW_DWCloseDraw(VIDEODRAW_HANDLE draw);
