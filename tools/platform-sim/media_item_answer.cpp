/*
 * Builds the full list of frames for one item answer in advance and leaves the sending to the
 * caller. The item is cut into pieces that each carry their own offset, so a receiver can place
 * them in any order. The script may put a faulty frame in front, reverse the pieces or end the
 * answer early. An early end is expressed as a frame count in closeAfterFrames, and the closing
 * frames are then left out.
 */
#include "tools/platform-sim/media_item_answer.h"

#include "base/media_records.h"
#include "tools/platform-sim/data_listener.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace sim {

namespace {

// With the 512 filler bytes the end is 0x100000100, which wraps to 256 in 32 bits.
constexpr uint32_t kItemWrappingOffset = 0xFFFFFF00u;
// Sent with only 16 bytes of data, so the offset alone points 64 MiB into the item.
constexpr uint32_t kItemHugeOffset = 64u * 1024u * 1024u;
constexpr uint32_t kItemOtherKind = 4;

std::vector<uint8_t> ItemFrame(uint32_t offset, uint32_t itemKind, const uint8_t* data, size_t length)
{
    const _tagItemSubHead sub{offset, itemKind};
    std::vector<uint8_t> payload(reinterpret_cast<const uint8_t*>(&sub),
                                 reinterpret_cast<const uint8_t*>(&sub) + sizeof(sub));
    payload.insert(payload.end(), data, data + length);
    return MakeFrame(kStreamFrameData, payload);
}

std::vector<uint8_t> FaultFrame(SnapPieceFault fault, uint32_t itemKind)
{
    const std::vector<uint8_t> filler(512, 0xEE);
    switch (fault) {
    case SnapPieceFault::ShortFrame:
        return MakeFrame(kStreamFrameData, std::vector<uint8_t>(5, 0x01));
    case SnapPieceFault::WrappingOffset:
        return ItemFrame(kItemWrappingOffset, itemKind, filler.data(), filler.size());
    case SnapPieceFault::HugeOffset:
        return ItemFrame(kItemHugeOffset, itemKind, filler.data(), 16);
    case SnapPieceFault::OtherItemKind:
        return ItemFrame(0, kItemOtherKind, filler.data(), 32);
    case SnapPieceFault::None:
        break;
    }
    // Reached for None, which MakeItemAnswer filters out before calling.
    return {};
}

} // namespace

ItemAnswer MakeItemAnswer(const MediaConnScript& script, uint32_t itemKind, const std::vector<uint8_t>& item)
{
    ItemAnswer answer;
    // The faulty frame goes first and is not counted in pieces, but it does count towards
    // closeAfterFrames.
    if (script.pieceFault != SnapPieceFault::None)
        answer.frames.push_back(FaultFrame(script.pieceFault, itemKind));
    std::vector<std::vector<uint8_t>> pieces;
    // Size 0 means the whole item in one piece. The minimum of 1 keeps the step nonzero; an empty
    // item still yields no pieces.
    const size_t size = script.pieceSize == 0 ? std::max<size_t>(item.size(), 1) : script.pieceSize;
    // 2500 bytes at size 1000 give offsets 0, 1000 and 2000, the last with 500 bytes.
    for (size_t at = 0; at < item.size(); at += size)
        pieces.push_back(ItemFrame(static_cast<uint32_t>(at), itemKind, item.data() + at,
                                   std::min(size, item.size() - at)));
    // Offsets travel with their pieces, so only the sending order changes.
    if (script.piecesReversed)
        std::reverse(pieces.begin(), pieces.end());
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (script.closeAfterPieces >= 0 && i == static_cast<size_t>(script.closeAfterPieces)) {
            // With a faulty frame in front and closeAfterPieces 2, this is 3.
            answer.closeAfterFrames = answer.frames.size();
            return answer;
        }
        answer.frames.push_back(std::move(pieces[i]));
        ++answer.pieces;
    }
    // The loop checks the limit only while a piece remains, so closing after the last piece, or on
    // an empty item, is handled here.
    if (script.closeAfterPieces >= 0 && static_cast<size_t>(script.closeAfterPieces) >= pieces.size()) {
        answer.closeAfterFrames = answer.frames.size();
        return answer;
    }
    for (uint8_t type : script.endFrames)
        answer.frames.push_back(MakeFrame(type));
    return answer;
}

std::vector<uint8_t> DefaultQueryAnswer(uint32_t type, const std::string& parameter)
{
    const std::string text = "type=" + std::to_string(type) + ";param=" + parameter;
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace sim
