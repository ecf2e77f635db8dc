#pragma once
// The player window's generated form (Ui::frmLecteur, every control under its own name), for code
// outside this library that reads the window's controls through frmLecteur::form(). Including this
// header instead of ui_frmLecteur.h keeps other targets' uic step from looking for frmLecteur.ui.
#include "ui_frmLecteur.h"
