// What the cell windows decide, apart from pixels.
#include "tarvenor/video/cells/pv_cell_window_rules.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace cellwnd {

FrameLayout LayoutFrame(int width, int height, bool titleShown, bool hosted)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    FrameLayout layout;
    layout.title = {0, 0, width, std::min(height, titleShown ? kTitleHeight : kHiddenTitleHeight)};
    const int top = std::min(height, titleShown ? kViewTopWithTitle : kViewTopWithoutTitle);
    if (hosted)
        layout.view = {0, 0, width * 3 / 4, (height - top) * 3 / 4};
    else
        layout.view = {0, top, width, height};
    return layout;
}

int EffectiveAspect(int cellAspect, int settingAspect)
{
    const int aspect = cellAspect >= 0 ? cellAspect : settingAspect;
    return aspect == kAspect4x3 || aspect == kAspect16x9 ? aspect : kAspectFill;
}

ViewLayout LayoutView(int width, int height, int aspect)
{
    ViewLayout layout;
    layout.usable = {kViewMargin, 0, std::max(kViewMargin, width - kViewMargin), std::max(0, height - kViewMargin)};
    const int W = layout.usable.Width();
    const int H = layout.usable.Height();
    int w = W;
    int h = H;
    if (aspect == kAspect4x3 || aspect == kAspect16x9) {
        // The ratio as a fraction, so that every truncation is exact.
        const long long num = aspect == kAspect4x3 ? 4 : 16;
        const long long den = aspect == kAspect4x3 ? 3 : 9;
        h = static_cast<int>(W * den / num);
        w = W;
        if (h > H) {
            h = H;
            w = static_cast<int>(num * H / den);
            while (w > W && h > 0) {
                h = std::max(0, h - 10);
                w = static_cast<int>(num * h / den);
            }
        }
    }
    const int left = layout.usable.left + (W - w) / 2;
    const int top = layout.usable.top + (H - h) / 2;
    layout.picture = {left, top, left + w, top + h};
    const Box& u = layout.usable;
    const Box& p = layout.picture;
    layout.bars[0] = {u.left, u.top, u.right, std::min(u.bottom, p.top + 1)};
    layout.bars[1] = {u.left, std::max(u.top, p.bottom - 1), u.right, u.bottom};
    layout.bars[2] = {u.left, p.top, std::min(u.right, p.left + 1), p.bottom};
    layout.bars[3] = {std::max(u.left, p.right - 1), p.top, u.right, p.bottom};
    return layout;
}

uint32_t TitleTextColour(bool recording, bool alarmCell, bool emptyCell, bool darkSkin)
{
    if (recording) {
        if (alarmCell)
            return kColourWhite;
        return emptyCell ? kColourBlack : kColourRecording;
    }
    return darkSkin ? kColourWhite : kColourTitle;
}

std::wstring CompleteInfoText(const std::wstring& info, const InfoFacts& facts,
                              const std::function<std::wstring(unsigned int)>& formatSeconds)
{
    std::wstring text = info;
    if (facts.alarmCell && facts.closeSeconds != 0) {
        const long long left = static_cast<long long>(facts.closeSeconds) - facts.secondsOpen;
        text += L"(" + formatSeconds(static_cast<unsigned int>(std::max(0LL, left))) + L")";
    } else if (facts.recordingSeconds) {
        text += L"(" + formatSeconds(*facts.recordingSeconds) + L")";
    }
    if (facts.flowShown) {
        text += L" - " + std::to_wstring(facts.flowRate) + L" KB/S";
        if (facts.watermarkError)
            text += L"(Water error)";
    }
    if (!facts.networkText.empty())
        text += L"  " + facts.networkText;
    return text;
}

int SignalTextId(int state)
{
    switch (state) {
    case 2:
        return 63017;
    case 3:
        return 63018;
    case 4:
        return 63019;
    case 5:
        return 63020;
    case 6:
        return 63015;
    case 7:
        return 63026;
    default:
        return 63032;
    }
}

InfoRoute RouteInfoText(int mode, const std::wstring& text, const std::wstring& pollingPrefix)
{
    switch (mode) {
    case kModeEmpty:
        return {std::wstring(), text};
    case kModePictures:
        return {text, std::wstring()};
    case kModePolling:
        return {text.empty() ? text : pollingPrefix + text, std::nullopt};
    default:
        return {text, std::nullopt};
    }
}

std::wstring CutAfterAlarmTime(const std::wstring& info)
{
    const size_t first = info.find(L" - ");
    if (first == std::wstring::npos)
        return info;
    const size_t second = info.find(L" - ", first + 3);
    return second == std::wstring::npos ? info : info.substr(0, second);
}

int ViewTextTop(int lines, int lineHeight, int clientHeight, bool lowerTip)
{
    const int block = lines * lineHeight;
    int top = (block + clientHeight + 48) / 2;
    if (lowerTip) {
        top += (clientHeight - (top + block)) / 2;
        if (top + block > clientHeight - 10)
            top = clientHeight - 10 - block;
    }
    return top;
}

std::vector<std::wstring> CutViewTextLines(const std::wstring& text, int width,
                                           const std::function<int(const std::wstring&)>& textWidth)
{
    std::vector<std::wstring> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t count = 0;
        while (from + count < text.size() && textWidth(text.substr(from, count + 1)) < width)
            ++count;
        if (count == 0)
            break; // not even one character fits
        lines.push_back(text.substr(from, count));
        from += count;
    }
    return lines;
}

bool AcceptsDrop(DropKind kind, int paneMode, int ownIndex, int sourceIndex, int sourceMode)
{
    switch (kind) {
    case DropKind::Channel:
    case DropKind::Group:
        return paneMode == 0;
    case DropKind::Cell:
        return sourceIndex != ownIndex && sourceMode == paneMode;
    default:
        return false;
    }
}

namespace {

int32_t ReadInt32At(const uint8_t* data, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

} // namespace

std::vector<uint8_t> EncodeCellDrag(int index, int paneMode)
{
    std::vector<uint8_t> bytes(kCellDragSize, 0);
    const int32_t i = index;
    const int32_t m = paneMode;
    std::memcpy(bytes.data() + 8, &i, sizeof i);
    std::memcpy(bytes.data() + 16, &m, sizeof m);
    return bytes;
}

std::optional<CellDrag> DecodeCellDrag(const uint8_t* data, size_t size)
{
    if (!data || size < kCellDragSize)
        return std::nullopt;
    return CellDrag{ReadInt32At(data, 8), ReadInt32At(data, 16)};
}

std::optional<std::pair<int, int>> DecodeChannelDrag(const uint8_t* data, size_t size)
{
    if (!data || size < 2 * sizeof(int32_t))
        return std::nullopt;
    return std::make_pair(static_cast<int>(ReadInt32At(data, 0)), static_cast<int>(ReadInt32At(data, 4)));
}

std::optional<std::string> DecodeGroupDrag(const uint8_t* data, size_t size)
{
    if (!data || size == 0)
        return std::nullopt;
    const size_t limit = std::min(size, kGroupDragSize);
    const auto* end = static_cast<const uint8_t*>(std::memchr(data, 0, limit));
    const std::string name(reinterpret_cast<const char*>(data), end ? static_cast<size_t>(end - data) : limit);
    if (name.empty())
        return std::nullopt;
    return name;
}

int StreamErrorTextId(int code)
{
    switch (code) {
    case -17:
        return 16149;
    case -9:
        return 16033;
    case -2:
        return 16004;
    default:
        return 0;
    }
}

CloseAction DecideAutoClose(const CloseFacts& facts)
{
    if (facts.mode == kModeEmpty || facts.mode == kModePolling || !facts.hasRealPlay)
        return CloseAction::None;
    int limitSeconds = 0;
    if (facts.alarmCell && !facts.closeAfter) {
        if (facts.closeSeconds > 0 && facts.elapsedMs >= static_cast<uint32_t>(facts.closeSeconds) * 1000u)
            return CloseAction::EndAlarmTime;
        return CloseAction::None;
    }
    if (facts.alarmCell)
        limitSeconds = facts.closeSeconds;
    else
        limitSeconds = facts.noIdleClose ? 0 : facts.idleLimitSeconds;
    if (limitSeconds <= 0)
        return CloseAction::None;
    return facts.elapsedMs >= static_cast<uint32_t>(limitSeconds) * 1000u ? CloseAction::Close : CloseAction::None;
}

std::optional<Box> DragSelection(int startX, int startY, int x, int y, int clientWidth, int clientHeight)
{
    if (std::abs(x - startX) < 5 || std::abs(y - startY) < 5)
        return std::nullopt;
    x = std::clamp(x, 0, std::max(0, clientWidth));
    y = std::clamp(y, 0, std::max(0, clientHeight));
    return Box{std::min(startX, x), std::min(startY, y), std::max(startX, x), std::max(startY, y)};
}

namespace {

std::vector<int> ZoomValuesOf(const std::wstring& text)
{
    std::vector<int> values;
    size_t from = 0;
    while (from <= text.size()) {
        size_t comma = text.find(L',', from);
        if (comma == std::wstring::npos)
            comma = text.size();
        const std::wstring part = text.substr(from, comma - from);
        wchar_t* end = nullptr;
        const long value = std::wcstol(part.c_str(), &end, 10);
        if (end != part.c_str() && value >= 100 && value <= 799)
            values.push_back(static_cast<int>(value));
        from = comma + 1;
    }
    return values;
}

} // namespace

std::vector<int> ParseZoomList(const std::wstring& setting)
{
    std::vector<int> values = ZoomValuesOf(setting);
    if (values.empty())
        values = ZoomValuesOf(kDefaultZoomList);
    values.push_back(100);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

int Permille(int value, int extent)
{
    if (extent <= 0)
        return 0;
    return static_cast<int>(static_cast<long long>(value) * 1000 / extent);
}

} // namespace cellwnd
