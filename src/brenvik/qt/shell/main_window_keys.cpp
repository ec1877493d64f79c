#include "main_window.h"

// The canvas's keys: each slot gets its own copy of the event. The key
// handling (Escape, temporary tools, the hand tracker's Shift) joins here.
void MainWindow::GetEventsPressFromGlWidget(QKeyEvent) {}

void MainWindow::GetEventsReleaseFromGlWidget(QKeyEvent) {}
