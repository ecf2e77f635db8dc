#pragma once
// The catalogue window's generated form (Ui::frmBase, every control under its own name), for code
// outside this library that reads the window's controls through frmBase::form(). Including this
// header instead of ui_frmBase.h keeps other targets' uic step from looking for frmBase.ui.
#include "ui_frmBase.h"
