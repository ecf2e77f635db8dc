#pragma once
// The seam for the printer dialogs: the preview asks through these functions, tests install a
// handler that answers in the dialog's place (choosing the printer, its output file, its paper).

#include <functional>

class QPrinter;
class QWidget;

namespace PrintDialogs
{

enum class Kind { Print, PageSetup };

// Sets up printer as the user would in the dialog; false when the user cancels.
using Handler = std::function<bool(Kind, QPrinter &)>;

// The print dialog (printer, print to a PDF file, copies...) on printer; false when cancelled.
bool print(QWidget *parent, QPrinter &printer);
// The page set-up dialog (paper, orientation) on printer; false when cancelled.
bool pageSetup(QWidget *parent, QPrinter &printer);

// Replaces the real dialogs (tests). An empty handler restores them.
void setHandler(Handler handler);

} // namespace PrintDialogs
