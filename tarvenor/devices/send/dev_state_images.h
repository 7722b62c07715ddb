#pragma once
// The device-state pictures of the model (18 x 16, with their masks) as the
// small image list of a target list, indexed as the model's icon numbers.
class CImageList;

namespace send_images {

constexpr int kDevStateImageWidth = 18;
constexpr int kDevStateImageHeight = 16;

// Appends the pictures of the common theme folder; a missing file adds nothing.
void FillDevStateImages(CImageList& images);

} // namespace send_images
