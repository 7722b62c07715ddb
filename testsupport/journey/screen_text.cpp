#include "testsupport/journey/screen_text.h"

#include "testsupport/eventually.h"

#include "testsupport/journey/x_display.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <tesseract/baseapi.h>

namespace journey {

namespace {

constexpr int kScale = 3;
// Pictures whose words are remembered: the strips of a region read in
// turn, the regions a journey waits on. Bounded in count and pixels.
constexpr size_t kSeenPictures = 256;
constexpr size_t kSeenPixels = size_t{16} << 20;

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// OCR joins a word to the punctuation beside it ("vehicles(20/20)"): the
// word read matches when it is the wanted one, or begins with it and goes
// on with something else than a letter or digit.
bool SameWord(const std::string& read, const std::string& wanted)
{
    const std::string lower = Lower(read);
    if (lower.compare(0, wanted.size(), wanted) != 0)
        return false;
    return lower.size() == wanted.size() || !std::isalnum(static_cast<unsigned char>(lower[wanted.size()]));
}

size_t PixelsOf(const ScreenImage& image)
{
    return static_cast<size_t>(image.Width()) * static_cast<size_t>(image.Height());
}

std::vector<std::string> SplitWords(const std::string& phrase)
{
    std::istringstream in(phrase);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(Lower(w));
    return words;
}

// Where the wanted words stand one after the other on a line of words.
std::optional<ScreenRect> PhraseIn(const std::vector<ScreenWord>& words, const std::vector<std::string>& wanted)
{
    if (wanted.empty())
        return std::nullopt;
    for (size_t i = 0; i + wanted.size() <= words.size(); ++i) {
        bool match = true;
        for (size_t k = 0; k < wanted.size() && match; ++k)
            match = words[i + k].line == words[i].line && SameWord(words[i + k].text, wanted[k]);
        if (!match)
            continue;
        const ScreenRect& first = words[i].rect;
        const ScreenRect& last = words[i + wanted.size() - 1].rect;
        const int top = std::min(first.y, last.y);
        const int bottom = std::max(first.Bottom(), last.Bottom());
        return ScreenRect{first.x, top, last.Right() - first.x, bottom - top};
    }
    return std::nullopt;
}

} // namespace

ScreenText::ScreenText() = default;
ScreenText::~ScreenText() = default;

std::vector<ScreenWord> ScreenText::Read(const ScreenImage& image) const
{
    // The words of a picture seen before, or those the OCR reads, placed as
    // if the picture stood at the screen's corner.
    std::vector<ScreenWord> words;
    if (image.Empty())
        return words;
    const uint64_t hash = image.PixelHash();
    const auto seen = std::find_if(m_seen.begin(), m_seen.end(), [&](const Seen& s) {
        return s.hash == hash && s.image.SamePixels(image);
    });
    if (seen != m_seen.end()) {
        words = seen->words;
    } else {
        if (!Ocr(image, words))
            return {}; // the OCR failed: no words
        const size_t pixels = PixelsOf(image);
        if (pixels <= kSeenPixels) {
            while (!m_seen.empty() && (m_seen.size() >= kSeenPictures || m_seenPixels + pixels > kSeenPixels)) {
                m_seenPixels -= PixelsOf(m_seen.front().image);
                m_seen.pop_front();
            }
            m_seen.push_back({hash, image, words});
            m_seenPixels += pixels;
        }
    }
    const ScreenRect origin = image.Origin();
    for (ScreenWord& word : words) {
        word.rect.x += origin.x;
        word.rect.y += origin.y;
    }
    return words;
}

std::vector<std::vector<ScreenWord>> ScreenText::ReadAll(const std::vector<ScreenImage>& images) const
{
    std::vector<std::vector<ScreenWord>> out;
    out.reserve(images.size());
    for (const ScreenImage& image : images)
        out.push_back(Read(image));
    return out;
}

bool ScreenText::Ocr(const ScreenImage& image, std::vector<ScreenWord>& words) const
{
    // The engine stays loaded for the journey: loading its model costs about
    // as much as reading a pane.
    if (!m_ocr) {
        auto ocr = std::make_unique<tesseract::TessBaseAPI>();
        if (ocr->Init(nullptr, "eng") != 0)
            return false;
        ocr->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        m_ocr = std::move(ocr);
    }
    words.clear();
    const std::vector<uint8_t> grey = image.GreyScaled(kScale);
    const int width = image.Width() * kScale;
    m_ocr->SetImage(grey.data(), width, image.Height() * kScale, 1, width);
    const std::unique_ptr<char[]> tsv(m_ocr->GetTSVText(0));
    m_ocr->Clear();
    if (!tsv)
        return false;
    std::istringstream in(tsv.get());
    for (std::string line; std::getline(in, line);) {
        // level page block paragraph line word left top width height confidence text
        std::vector<std::string> fields;
        std::istringstream columns(line);
        for (std::string field; std::getline(columns, field, '\t');)
            fields.push_back(field);
        if (fields.size() < 12 || fields[0] != "5" || fields[11].empty())
            continue;
        ScreenWord word;
        word.text = fields[11];
        word.line = std::atoi(fields[2].c_str()) * 100000 + std::atoi(fields[3].c_str()) * 1000 +
                    std::atoi(fields[4].c_str());
        word.rect = {std::atoi(fields[6].c_str()) / kScale, std::atoi(fields[7].c_str()) / kScale,
                     std::max(1, std::atoi(fields[8].c_str()) / kScale),
                     std::max(1, std::atoi(fields[9].c_str()) / kScale)};
        words.push_back(std::move(word));
    }
    return true;
}

std::optional<ScreenRect> ScreenText::Find(const ScreenImage& image, const std::string& phrase) const
{
    const std::vector<std::string> wanted = SplitWords(phrase);
    if (wanted.empty())
        return std::nullopt;
    return PhraseIn(Read(image), wanted);
}

std::optional<ScreenRect> ScreenText::FindInAny(const std::vector<ScreenImage>& images,
                                                const std::string& phrase) const
{
    // In turn: the pictures after the first that shows it are not read.
    for (const ScreenImage& image : images)
        if (const auto place = Find(image, phrase))
            return place;
    return std::nullopt;
}

std::optional<ScreenRect> ScreenText::WaitFor(const XDisplay& display, const ScreenRect& region,
                                              const std::string& phrase, std::chrono::milliseconds timeout) const
{
    std::optional<ScreenRect> found;
    Eventually([&] { return (found = Find(ScreenImage::Grab(display, region), phrase)).has_value(); }, timeout);
    return found;
}

std::string ScreenText::Text(const ScreenImage& image) const
{
    std::string text;
    int line = -1;
    for (const ScreenWord& word : Read(image)) {
        if (!text.empty())
            text += word.line == line ? " " : "\n";
        text += word.text;
        line = word.line;
    }
    return text;
}

} // namespace journey
