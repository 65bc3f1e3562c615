#pragma once
// The path bar of a drive view: one button per folder from the top-level item down to the open
// folder (levels 0..24; deeper levels are left out), each behind a ">" separator.

#include "drive/DiskViewState.h"

// Shows the buttons for the node's folder and its ancestors and lays them out in the bar.
void ShowPathBar(const DiskViewControls& controls, DuiLib::CTreeNodeUI* node);
