#pragma once
// The mouse pointer as the program sets it: one program-wide state, the hourglass while work runs
// and the default pointer when it ends, whoever set the hourglass (nested work does not stack).

void PointerHourglass();
void PointerDefault();
