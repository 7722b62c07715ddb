#pragma once
// Text on the screen as an operator reads it: OCR of a screenshot region
// with the tesseract library (the crop scaled up 3x and grey, one block of
// text, word boxes from its TSV output), compared case-insensitively.
// The words of a picture read before are remembered: a wait on a screen
// that has not changed runs no OCR again.
#include "testsupport/journey/screen_image.h"
#include "testsupport/journey/screen_rect.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace journey {

class XDisplay;

struct ScreenWord {
    std::string text;
    ScreenRect rect; // on the screen
    int line = 0;    // words of one line share it
};

class ScreenText {
public:
    ScreenText();
    ~ScreenText();

    // The words of the picture, in reading order.
    std::vector<ScreenWord> Read(const ScreenImage& image) const;
    // The words of each picture; those not seen before go to the OCR.
    std::vector<std::vector<ScreenWord>> ReadAll(const std::vector<ScreenImage>& images) const;
    // Where the words of phrase (one or more, split at spaces) stand one
    // after the other on a line of the picture; the first such place.
    std::optional<ScreenRect> Find(const ScreenImage& image, const std::string& phrase) const;
    // The same in the first of the pictures that shows it; those after it
    // are not read.
    std::optional<ScreenRect> FindInAny(const std::vector<ScreenImage>& images, const std::string& phrase) const;
    // Grabs region (the whole screen when empty) until the phrase shows,
    // bounded by timeout.
    std::optional<ScreenRect> WaitFor(const XDisplay& display, const ScreenRect& region, const std::string& phrase,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    // The text of the picture, words joined by spaces and lines by "\n".
    std::string Text(const ScreenImage& image) const;

private:
    // The words of the picture, placed as if it stood at the screen's
    // corner, read by the OCR; false when it failed.
    bool Ocr(const ScreenImage& image, std::vector<ScreenWord>& words) const;

    struct Seen {
        uint64_t hash = 0;
        ScreenImage image;
        std::vector<ScreenWord> words;
    };
    mutable std::unique_ptr<tesseract::TessBaseAPI> m_ocr;
    mutable std::deque<Seen> m_seen;
    mutable size_t m_seenPixels = 0;
};

} // namespace journey
