#pragma once
// The context broadcasts of the program, each to the windows the working state addresses:
// a window that lacks the member is skipped, a failing window is skipped, the others are called
// in load order. Each answers how many windows were called.

#include <QtGlobal>

namespace vui {

// After the open database changed: every window whose name begins "kar", "slo", "dok" or "daj",
// and the register parameters dialog "dlgParRejSp" after its NumRejestr was set to
// currentRegister.
int sendBaseChange(qint32 currentRegister);
// After the current register changed: "karFADOK", "karFAPOZ", "dokFADOK", "dokFAPOZ", and
// "dlgParRejSp" after its NumRejestr was set.
int sendRejestrChange(qint32 currentRegister);
// After the period changed: every window tagged "kartoteka".
int sendMonthChange();
// After the program parameters were saved: every window whose name begins "kar" or "daj".
int sendGridRefresh();

} // namespace vui
