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
    return ReadAll({image}).front();
}

std::vector<std::vector<ScreenWord>> ScreenText::ReadAll(const std::vector<ScreenImage>& images) const
{
    // The words of each picture as if it stood at the screen's corner: those
    // of pictures seen before, the others read by the OCR.
    std::vector<std::vector<ScreenWord>> out(images.size());
    std::vector<bool> known(images.size(), false);
    std::vector<uint64_t> hashes(images.size(), 0);
    std::vector<size_t> unread;
    for (size_t i = 0; i < images.size(); ++i) {
        if (images[i].Empty())
            continue;
        hashes[i] = images[i].PixelHash();
        for (const Seen& seen : m_seen)
            if (seen.hash == hashes[i] && seen.image.SamePixels(images[i])) {
                out[i] = seen.words;
                known[i] = true;
                break;
            }
        if (!known[i])
            unread.push_back(i);
    }
    std::vector<const ScreenImage*> toRead;
    for (size_t i : unread)
        toRead.push_back(&images[i]);
    std::vector<std::vector<ScreenWord>> read;
    if (!toRead.empty() && Ocr(toRead, read)) {
        for (size_t k = 0; k < unread.size(); ++k) {
            const size_t i = unread[k];
            out[i] = read[k];
            known[i] = true;
            const size_t pixels = PixelsOf(images[i]);
            if (pixels > kSeenPixels)
                continue;
            while (!m_seen.empty() && (m_seen.size() >= kSeenPictures || m_seenPixels + pixels > kSeenPixels)) {
                m_seenPixels -= PixelsOf(m_seen.front().image);
                m_seen.pop_front();
            }
            m_seen.push_back({hashes[i], images[i], std::move(read[k])});
            m_seenPixels += pixels;
        }
    }
    for (size_t i = 0; i < images.size(); ++i) {
        if (!known[i])
            continue; // the OCR failed: no words
        const ScreenRect origin = images[i].Origin();
        for (ScreenWord& word : out[i]) {
            word.rect.x += origin.x;
            word.rect.y += origin.y;
        }
    }
    return out;
}

bool ScreenText::Ocr(const std::vector<const ScreenImage*>& images, std::vector<std::vector<ScreenWord>>& words) const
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
    words.assign(images.size(), {});
    for (size_t i = 0; i < images.size(); ++i) {
        const std::vector<uint8_t> grey = images[i]->GreyScaled(kScale);
        const int width = images[i]->Width() * kScale;
        m_ocr->SetImage(grey.data(), width, images[i]->Height() * kScale, 1, width);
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
            words[i].push_back(std::move(word));
        }
    }
    return true;
}

std::optional<ScreenRect> ScreenText::Find(const ScreenImage& image, const std::string& phrase) const
{
    return FindInAny({image}, phrase);
}

std::optional<ScreenRect> ScreenText::FindInAny(const std::vector<ScreenImage>& images,
                                                const std::string& phrase) const
{
    const std::vector<std::string> wanted = SplitWords(phrase);
    if (wanted.empty())
        return std::nullopt;
    for (const std::vector<ScreenWord>& words : ReadAll(images))
        if (const auto place = PhraseIn(words, wanted))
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
