#pragma once
// The main window's progress bar as long work drives it: ProgressStart sets the range,
// ProgressStep shows the next position, ProgressReset empties the bar. Positions are 32-bit, so
// any number of rows can be counted.

#include <QtGlobal>

// The position the next ProgressStep shows; lives as long as the program.
extern qint32 ProgressPos;

void ProgressStart(qint32 min, qint32 max);
void ProgressStep();
void ProgressReset();
