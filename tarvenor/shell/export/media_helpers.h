#pragma once
// Turning a video key frame that a terminal sent instead of a picture into a
// JPEG picture file.
#include <cstdio>
#include <string>

// When the open file begins with an H.264 start code (00 00 00 01), decodes
// the key frame it holds with the decoder front into a temporary bitmap and
// saves that as a JPEG file with a new temporary name (prefix
// "tarvenorJPGE"). 1 with jpegPath set to it; 0 otherwise (a picture file,
// no decoder, a frame that does not decode). The bitmap is always deleted;
// the input file stays open and is its caller's.
int IFrameToImageFile(std::FILE* file, std::wstring& jpegPath);
