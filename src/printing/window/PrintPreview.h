#pragma once
// The report's preview window "Trakola - Impression...", from which the user prints to a printer or
// to a PDF file. Modal: exec() returns when the window closes. The pages are painted only when they
// come into sight, so the window needs the same memory for ten pages or a thousand.

#include <QDialog>

#include <memory>

class DataR1;
class PageView;
class QAction;
class QPrinter;
class QSpinBox;

class PreviewWindow : public QDialog
{
    Q_OBJECT
public:
    // Over report, which must outlive the window.
    PreviewWindow(const DataR1 &report, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    int pageCount() const;
    int currentPage() const; // 0-based
    PageView *pageView() const { return m_view; }
    // The window's printer: its paper and orientation make the pages shown.
    QPrinter &printer() const { return *m_printer; }

    void print();     // the print dialog, then every page to the chosen printer or file
    void pageSetup(); // the page set-up dialog, then the pages again

private:
    void showPages(); // the pages again, for the printer's present paper
    void showCurrentPage(int index);
    void goToPage(int index);

    const DataR1 &m_report;
    std::unique_ptr<QPrinter> m_printer;
    PageView *m_view;
    QSpinBox *m_pageBox;
};

namespace PrintPreview
{

// Shows report in the preview window over parent, until the user closes it.
void exec(const DataR1 &report, QWidget *parent);

// Paints every page of report on printer (a real printer or a PDF file), with the report's margins
// on the printer's paper; false when the printer cannot be painted on.
bool print(const DataR1 &report, QPrinter &printer);

} // namespace PrintPreview
