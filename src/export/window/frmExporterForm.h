#pragma once
// The export window's controls (the generated form), for code outside the window that reaches them:
// the tests.
#include "ui_frmExporter.h"
