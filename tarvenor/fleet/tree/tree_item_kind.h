#pragma once
// The kinds of device-tree item. A tree item carries no kind field: its kind
// is told by its image and selected image (and, for the root, by its place
// as the last top-level item). The images are those of the device-state
// image list of the model (COMMONDEVIMG_InitDevStateImgList).
namespace devtree {

constexpr int kRootImage = 0;
constexpr int kGroupImage = 1;
// Channel images: idle, recorded locally (recorder running), open in a live
// preview, recorded locally (recorder stopped).
constexpr int kChannelImageFirst = 5;
constexpr int kChannelImageLast = 14;
constexpr int kChannelIdleImage = 5;
// Vehicle images: icon type x 10 + state + 5, shown for 13 icon types.
constexpr int kVehicleImageFirst = 15;
constexpr int kVehicleImageCount = 130;
// The vehicle state that means offline.
constexpr int kOfflineState = 1;

inline bool IsVehicleImage(int image)
{
    return static_cast<unsigned>(image - kVehicleImageFirst) < static_cast<unsigned>(kVehicleImageCount);
}

inline bool IsGroupImages(int image, int selectedImage)
{
    return image == kGroupImage && selectedImage == kGroupImage;
}

inline bool IsChannelImages(int image, int selectedImage)
{
    auto channel = [](int i) { return i >= kChannelImageFirst && i <= kChannelImageLast; };
    return channel(image) && channel(selectedImage);
}

// A vehicle image of the offline state.
inline bool IsOfflineImage(int image)
{
    return image >= kVehicleImageFirst + 1 && (image - kVehicleImageFirst) % 10 == kOfflineState;
}

// True when a vehicle's image moved between the offline class and the others,
// which is when its level must be sorted again.
inline bool CrossesOfflineClass(int oldImage, int newImage)
{
    return IsOfflineImage(oldImage) != IsOfflineImage(newImage);
}

} // namespace devtree
