#include "ReportPdf.h"

#include "DataR1.h"
#include "GuardedFile.h"

#include <QPdfWriter>

namespace ReportPdf
{

bool write(const DataR1 &report, const QString &path, const QPageLayout &paper, const QString &title,
           QString *reason)
{
    GuardedFile file(path, report.catalogueFile());
    if (!file.isReady()) {
        *reason = file.failure();
        return false;
    }
    bool painted = false;
    {
        QPdfWriter pdf(&file);
        pdf.setPageLayout(paper);
        DataR1::setMargins(pdf);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Trakola"));
        painted = report.print(pdf);
    } // the writer writes the end of the file as it goes
    if (!painted) {
        // A write the file refused stops the painting too: its reason comes first.
        *reason = !file.failure().isEmpty()         ? file.failure()
                  : !report.readFailure().isEmpty() ? report.readFailure()
                                                    : QStringLiteral("le rapport n'a pas pu être dessiné");
        return false;
    }
    if (!file.commit()) {
        *reason = file.failure();
        return false;
    }
    return true;
}

} // namespace ReportPdf
