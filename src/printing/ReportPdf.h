#pragma once
// The report printed into a PDF file, for trakola-cli print and for "Imprimer" into a file from the
// preview. The file is written as GuardedFile writes every file of the program: never over the
// catalogue, a folder or a device, through a hidden file that takes the name only when whole.

#include <QPageLayout>
#include <QString>

class DataR1;

namespace ReportPdf
{

// Paints every page of report on paper of the given layout (the report keeps its own margins) into
// the PDF file at path; false with a French reason when nothing was written.
bool write(const DataR1 &report, const QString &path, const QPageLayout &paper, const QString &title,
           QString *reason);

} // namespace ReportPdf
