#pragma once
// The program's state the bars and panes read: layout switches, settings,
// edition bits, privileges and the server's level, gathered into the plain
// inputs of their rules.
#include "tarvenor/shell/work_area/bottom_bar_rules.h"

class CConfigPelquinINI;
class CLayoutMgr;

namespace work_area_state {

CLayoutMgr& Layout();
CConfigPelquinINI& Settings();
bool Edition(int bit);
bool Privilege(int id);
bool PrivilegeShield(int id);
int UserType();
// The signed level byte of the server's application information.
int ServerLevel();
// A camera tool the operator may use (the camera pane button's condition).
bool AnyCameraTool();

bottom_bar_rules::Inputs BottomInputs();

} // namespace work_area_state
