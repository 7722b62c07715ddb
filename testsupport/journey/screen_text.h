#pragma once
// Text on the screen as an operator reads it: OCR of a screenshot region
// with the tesseract program (the crop scaled up 3x and grey, one block of
// text, word boxes from its TSV output), compared case-insensitively.
#include "testsupport/journey/screen_image.h"
#include "testsupport/journey/screen_rect.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace journey {

class XDisplay;

struct ScreenWord {
    std::string text;
    ScreenRect rect; // on the screen
    int line = 0;    // words of one line share it
};

class ScreenText {
public:
    // workFolder takes the OCR's picture and output files.
    explicit ScreenText(std::string workFolder);

    // The words of the picture, in reading order.
    std::vector<ScreenWord> Read(const ScreenImage& image) const;
    // Where the words of phrase (one or more, split at spaces) stand one
    // after the other on a line of the picture; the first such place.
    std::optional<ScreenRect> Find(const ScreenImage& image, const std::string& phrase) const;
    // Grabs region (the whole screen when empty) until the phrase shows,
    // bounded by timeout.
    std::optional<ScreenRect> WaitFor(const XDisplay& display, const ScreenRect& region, const std::string& phrase,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    // The text of the picture, words joined by spaces and lines by "\n".
    std::string Text(const ScreenImage& image) const;

private:
    std::string m_folder;
};

} // namespace journey
