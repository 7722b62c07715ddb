#pragma once
// Picture files decoded once: a picture of the active theme's style folder is
// kept after its first decode, and a later load of the same file gets a shared
// (reference-counted) copy of it. Every load reads the file and compares its
// bytes with those the kept picture came from, so a rewritten file is decoded
// anew; a change of style folder empties the store, and the least recently
// used pictures leave it past a memory budget.
//
// Shared copies: change one only through wxImage's own setters (they unshare)
// or after Copy(); never write through GetData() or GetAlpha().
#include <cstddef>

#include <wx/image.h>
#include <wx/string.h>

// The picture in the file (any registered format), or an invalid image when
// the file is missing or cannot be decoded. Pictures outside the style folder,
// and loads off the main thread, are decoded each time and kept nowhere.
wxImage LoadPictureFile(const wxString& path);

// Pixel and file bytes the store may hold.
constexpr size_t kPictureCacheBudget = 48u << 20;
