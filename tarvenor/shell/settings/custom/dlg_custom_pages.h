#pragma once
// The customisation tool's six pages, in the order the container lists them.
#include <vector>

class wxWindow;

struct CustomToolPage {
    wxWindow* window = nullptr; // a child of the container; the tool owns it
    int templateId = 0;
};

// Template ids of the pages.
constexpr int kTemplateCustomStyleColor = 466;
constexpr int kTemplateCustomConfig = 468;
constexpr int kTemplateCustomVersion = 470;
constexpr int kTemplateCustomLayout = 471;
constexpr int kTemplateCustomPrivileage = 472;
constexpr int kTemplateCustomLanguage = 474;
// The caption every page is registered with.
constexpr int kTextCustomPageCaption = 39002;

// Creates the six pages as children of parent, in registration order.
std::vector<CustomToolPage> CreateCustomToolPages(wxWindow* parent);
