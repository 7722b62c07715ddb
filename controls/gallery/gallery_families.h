#pragma once
// The control families of the gallery. Each family opens its controls filled
// with realistic data, saves a PNG of each into folder (made when missing),
// appends the paths written and returns false when one could not be written.
// Main thread, with the toolkit running and the theme installed. The folder
// given to a family ends in "/".
#include <string>
#include <vector>

using GalleryFamilyShooter = bool (*)(const std::string& folder, std::vector<std::string>& written);

bool SaveListGalleryScreenshots(const std::string& folder, std::vector<std::string>& written);     // lists/
bool SaveTreeComboGalleryScreenshots(const std::string& folder, std::vector<std::string>& written); // trees/, combos/
bool SaveSliderGalleryScreenshots(const std::string& folder, std::vector<std::string>& written);   // sliders/
bool SavePictureInputGalleryScreenshots(const std::string& folder, std::vector<std::string>& written); // pictures/, inputs/
bool SaveThemePickerGalleryScreenshots(const std::string& folder, std::vector<std::string>& written);  // dialogs/, theme/, pickers/
bool SaveLayoutPrintGalleryScreenshots(const std::string& folder, std::vector<std::string>& written);  // layout/, printing/

// Every family in turn; false when one of them failed.
bool SaveControlGalleryScreenshots(const std::string& folder, std::vector<std::string>& written);
