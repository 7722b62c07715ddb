#pragma once
// The table of pages CDlgMain creates: each page registers its row from its
// own .cpp (see cfg_base.h). CDlgMain walks the rows in table order and
// creates those whose condition holds for the device VORU_IsEnableDll accepted.
#include <vector>

class wxWindow;
class CDlgCfgBase;

enum class TermPageCondition {
    kAlways,  // the five JT/T 808 pages
    kModel24, // device type 6 and model 24
    kModel23, // device type 6 and model 23
};

struct TermPageInfo {
    int pageId;      // 3000..3100, the header button's id
    int tableRow;    // creation order
    int captionId;   // header caption language id
    TermPageCondition condition;
    CDlgCfgBase* (*create)(wxWindow* parent);
};

bool TermPageApplies(TermPageCondition condition, int deviceType, int deviceModel);

// Every registered row in table order.
std::vector<TermPageInfo> RegisteredTermPages();
// The rows that apply to the device, in table order.
std::vector<TermPageInfo> TermPagesFor(int deviceType, int deviceModel);

struct TermPageRegistrar {
    explicit TermPageRegistrar(const TermPageInfo& info);
};
