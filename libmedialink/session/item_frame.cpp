// Reading the payload of a type-16 item frame.
#include "libmedialink/session/item_frame.h"

#include <cstring>

// frame.data points into payload and is valid only as long as payload is. A payload holding just
// the sub-head passes with dataLength 0.
bool ItemFrameRead(const uint8_t* payload, uint32_t length, ItemFramePayload& frame)
{
    if (payload == nullptr || length < sizeof(_tagItemSubHead))
        return false;
    std::memcpy(&frame.subHead, payload, sizeof(frame.subHead));
    frame.data = payload + sizeof(_tagItemSubHead);
    frame.dataLength = length - static_cast<uint32_t>(sizeof(_tagItemSubHead));
    return true;
}
