#pragma once
// The scripted recordings demo on the record search page (the program's
// --demo-recordings option): a timer that walks the demo's steps
// (rec_demo_rules.h) through the page as the operator would.
#include "tarvenor/video/records/search_page/rec_demo_rules.h"

#include <functional>
#include <string>

#include <wx/timer.h>

class CDlgRecSearch;

class CRecDemoRun {
public:
    // topBarCommand opens the record page as its top-bar button does.
    CRecDemoRun(CDlgRecSearch& page, std::string deviceIdno, std::function<void(int command)> topBarCommand);
    ~CRecDemoRun();
    CRecDemoRun(const CRecDemoRun&) = delete;
    CRecDemoRun& operator=(const CRecDemoRun&) = delete;

    rec_demo::Step GetStep() const { return m_rules.GetStep(); }
    // The row played and downloaded; -1 before or when none was.
    int GetChosenRow() const { return m_chosenRow; }

private:
    void OnTick();

    CDlgRecSearch& m_page;
    std::string m_deviceIdno;
    std::function<void(int command)> m_topBarCommand;
    rec_demo::CRecDemoRules m_rules;
    int m_chosenRow = -1;
    wxTimer m_timer;
};
