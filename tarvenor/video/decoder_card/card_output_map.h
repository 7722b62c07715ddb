#pragma once
// Where a cell's pictures go on a decoder card.
#include <optional>

struct CardOutput {
    int output = 0;     // the card's output, counted over all its devices
    int subPicture = 0; // the quarter of a four-picture output
};

// On a card that splits each output into four pictures: the page's cells in
// order, four to an output, pages one after the other (the page id counts
// from 1); a 16-cell page (split mode 4) is cut into its four 2 x 2
// quarters instead. None for a cell beyond the page's layout.
std::optional<CardOutput> FourPictureOutput(int splitMode, int pageId, int cell);

struct CardChannel {
    int device = 0;
    int channel = 0;
};

// The device whose channels, added to those of the devices before it, first
// exceed the output, and the channel on it; none when no device reaches so far.
std::optional<CardChannel> LocateOutput(int output, const int* channelCounts, int deviceCount);
