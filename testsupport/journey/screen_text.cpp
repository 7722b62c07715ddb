#include "testsupport/journey/screen_text.h"

#include "testsupport/eventually.h"

#include "testsupport/journey/child_process.h"
#include "testsupport/journey/x_display.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace journey {

namespace {

constexpr int kScale = 3;
constexpr auto kOcrTimeout = std::chrono::seconds(30);

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The program's path found on PATH; the name itself when not found.
std::string OnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return name;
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

std::vector<std::string> SplitWords(const std::string& phrase)
{
    std::istringstream in(phrase);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(Lower(w));
    return words;
}

} // namespace

ScreenText::ScreenText(std::string workFolder) : m_folder(std::move(workFolder)) {}

std::vector<ScreenWord> ScreenText::Read(const ScreenImage& image) const
{
    std::vector<ScreenWord> words;
    if (image.Empty())
        return words;
    const std::string picture = m_folder + "/ocr-input.pgm";
    const std::string output = m_folder + "/ocr-output";
    if (!image.SaveGreyScaled(picture, kScale))
        return words;
    std::remove((output + ".tsv").c_str());
    // One thread: several journeys may read at once.
    const std::vector<std::string> env = EnvironmentWith({"OMP_THREAD_LIMIT=1"});
    if (RunToEnd({OnPath("tesseract"), picture, output, "--psm", "6", "tsv"}, env, kOcrTimeout) != 0)
        return words;
    std::ifstream in(output + ".tsv");
    std::string line;
    std::getline(in, line); // the column names
    const ScreenRect origin = image.Origin();
    while (std::getline(in, line)) {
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
        word.rect = {origin.x + std::atoi(fields[6].c_str()) / kScale, origin.y + std::atoi(fields[7].c_str()) / kScale,
                     std::max(1, std::atoi(fields[8].c_str()) / kScale),
                     std::max(1, std::atoi(fields[9].c_str()) / kScale)};
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<ScreenRect> ScreenText::Find(const ScreenImage& image, const std::string& phrase) const
{
    const std::vector<std::string> wanted = SplitWords(phrase);
    if (wanted.empty())
        return std::nullopt;
    const std::vector<ScreenWord> words = Read(image);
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
