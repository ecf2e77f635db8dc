#pragma once
// Making a window stay above every other window, or not.

class QWidget;

// Makes window topmost (on = true) or an ordinary window again; its place and size are kept. Returns
// non-zero when the window was made topmost, 0 otherwise (always 0 for on = false).
int MettrePremierPlan(QWidget *window, bool on);
