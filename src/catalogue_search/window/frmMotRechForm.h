#pragma once
// The search engine window's controls (Ui::frmMotRech), for targets other than the window's own
// (tests, benchmarks), whose own uic step would look for the form.
#include "ui_frmMotRech.h"
