#pragma once
// The report's preview window "Trakola - Impression...", from which the user prints to a printer or
// to a PDF file. Modal: it returns when the window closes.

class DataR1;
class QPrintPreviewDialog;
class QWidget;

namespace PrintPreview {

// Shows report in the preview window over parent, until the user closes it. The window paints the
// report again whenever the page set-up changes (paper size, orientation).
void exec(const DataR1 &report, QWidget *parent);

// The window itself, not shown (exec() shows one of these).
QPrintPreviewDialog *create(const DataR1 &report, QWidget *parent);

} // namespace PrintPreview
