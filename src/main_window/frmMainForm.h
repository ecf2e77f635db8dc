#pragma once
// The main window's generated form (Ui::frmMain, every control under its own name), for code
// outside this library that reads the window's controls through frmMain::form(). Including this
// header instead of ui_frmMain.h keeps other targets' uic step from looking for frmMain.ui.
#include "ui_frmMain.h"
