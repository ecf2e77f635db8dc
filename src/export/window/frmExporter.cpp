/*
 * Runs the export dialog: the chosen option decides whether the button copies the catalogue file
 * to the path in the box, or writes a spreadsheet in the temporary folder and opens it. The
 * spreadsheet is written from this window's own thread, which handles pending events between rows,
 * so m_exporting has to refuse a second export and any closing until the writing ends. Both ways
 * finish with accept(), after a failure too; only a declined replacement keeps the window open.
 */
#include "frmExporter.h"
#include "ui_frmExporter.h"

#include "CatalogueCopy.h"
#include "CopieFichier.h"
#include "Desktop.h"
#include "FileDialogs.h"
#include "Messages.h"
#include "RecordSet.h"
#include "SpreadsheetExport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

namespace
{

QIcon picAccess()
{
    return QIcon(QStringLiteral(":/export/access.svg"));
}

QIcon picExcel()
{
    return QIcon(QStringLiteral(":/export/excel.svg"));
}

// A new file name of its own in the temporary folder for the spreadsheet; empty when none can be
// made there.
QString newSpreadsheetPath()
{
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("Liste des MP3-XXXXXX.xlsx")));
    // The empty file must outlive this object: it holds the unique name until the export replaces
    // it, and exportSpreadsheet removes it after a failure.
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

// How often the export lets the window system run while it writes rows.
constexpr int YieldIntervalMs = 16;

} // namespace

frmExporter::frmExporter(RecordSet &records, const QString &catalogueFile, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmExporter>()), m_records(records),
      m_catalogueFile(catalogueFile)
{
    // Resources linked from a static library are not registered by themselves, so this comes
    // before the first icon is loaded.
    Q_INIT_RESOURCE(export_pictures);
    ui->setupUi(this);
    // Fixed border, no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    ui->lblExcel->hide();
    ui->txtChemin->setText(defaultDestination());
    ui->btnExporter->setIcon(picAccess());
    ui->btnAnnuler->setIcon(QIcon(QStringLiteral(":/export/annuler.svg")));

    // clicked follows the user's action, not setChecked, so the lines above set up the Access
    // state themselves.
    connect(ui->optAccess, &QAbstractButton::clicked, this, &frmExporter::chooseAccess);
    connect(ui->optExcel, &QAbstractButton::clicked, this, &frmExporter::chooseExcel);
    connect(ui->btnParcourir, &QAbstractButton::clicked, this, &frmExporter::browse);
    connect(ui->btnExporter, &QAbstractButton::clicked, this, &frmExporter::exportList);
    connect(ui->btnAnnuler, &QAbstractButton::clicked, this, &frmExporter::reject);

    // Load: nothing to export from an empty catalogue.
    if (m_records.RecordCount() == 0)
        ui->btnExporter->setEnabled(false);
    centreOnScreen();
}

frmExporter::~frmExporter() = default;

QString frmExporter::defaultDestination()
{
    // The desktop's documents folder where there is one; the home folder otherwise (a documents
    // folder that does not exist would fail the first copy and open the browser elsewhere).
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder =
        !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("Liste des MP3.mdb"));
}

void frmExporter::centreOnScreen()
{
    if (const QScreen *screen =
            parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
        // The available area leaves out panels and docks. For an area of 1920 by 1040 at (0, 0)
        // and a frame of 400 by 300, the window moves to (760, 370).
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void frmExporter::chooseAccess()
{
    ui->txtChemin->show();
    ui->btnParcourir->show();
    ui->lblExcel->hide();
    ui->btnExporter->setIcon(picAccess());
}

void frmExporter::chooseExcel()
{
    // The box is hidden, not cleared, so a path already typed is back when the user returns to
    // Access.
    ui->txtChemin->hide();
    ui->btnParcourir->hide();
    ui->lblExcel->show();
    ui->btnExporter->setIcon(picExcel());
}

void frmExporter::browse()
{
    const QString chosen = FileDialogs::getSaveFileName(
        this, QStringLiteral("Exporter la base Access vers..."), ui->txtChemin->text().trimmed(),
        FileDialogs::toQtFilter(QStringLiteral("Base de données (*.mdb)|*.mdb")));
    if (chosen.isEmpty())
        return; // cancelled: the path box keeps its text
    ui->txtChemin->setText(chosen);
    // The save dialog asks before it gives the name of a file that is there.
    m_replaceAgreed = chosen;
}

void frmExporter::exportList()
{
    // The button is also disabled for an empty catalogue, so a call that does not come from a
    // click is refused then too.
    if (m_exporting || !ui->btnExporter->isEnabled())
        return;
    if (ui->optAccess->isChecked())
        exportCopy();
    else
        exportSpreadsheet();
}

void frmExporter::exportCopy()
{
    const QString Source = m_catalogueFile;
    const QString Destination = ui->txtChemin->text().trimmed();
    const QString target = CatalogueCopy::targetPath(Source, Destination);
    // The agreement given in the save dialog counts for that exact path only. If the user picks a
    // file and then edits the box, the target differs from m_replaceAgreed and the question is
    // asked here.
    if (CatalogueCopy::replacesFile(Source, Destination) && target != m_replaceAgreed) {
        const Messages::Answer answer = Messages::show(
            this, QStringLiteral("Le fichier « %1 » existe déjà.\nVoulez-vous le remplacer ?").arg(target),
            Messages::Icon::Question, Messages::Buttons::YesNo);
        if (answer != Messages::Answer::Yes)
            return; // nothing copied; the window stays for another name
    }
    setExporting(true);
    // The result can be dropped, since the user has already been told of it; the window closes
    // either way.
    CopieFichier::CopierFichier(this, Source, Destination);
    setExporting(false);
    accept();
}

void frmExporter::exportSpreadsheet()
{
    // Messages shown after accept() belong to the parent, as this window is hidden by then.
    QWidget *owner = parentWidget();
    const QString path = newSpreadsheetPath();
    // This text serves when no temporary file could be made; otherwise a failed write puts its own
    // reason in its place.
    QString reason = QStringLiteral("aucun fichier ne peut être créé dans le dossier temporaire « %1 »")
                         .arg(QDir::tempPath());
    bool written = false;
    std::vector<SpreadsheetExport::CutRow> cut;
    if (!path.isEmpty()) {
        // Must come before the first row: the events handled during the writing can include clicks
        // and close requests for this window.
        setExporting(true);
        QElapsedTimer sinceYield;
        sinceYield.start();
        written = SpreadsheetExport::write(
            m_records, path, &reason,
            [&sinceYield](int) {
                // Called after each row, so most calls should cost no more than a clock reading.
                if (sinceYield.elapsed() < YieldIntervalMs)
                    return;
                QCoreApplication::processEvents();
                // Restarted after the events, so the time they took is not counted in the next
                // interval.
                sinceYield.restart();
            },
            [] { QCoreApplication::processEvents(); }, &cut);
        setExporting(false);
        if (!written)
            QFile::remove(path);
    }
    if (!written) {
        // The window closes before the message, on failure as on success.
        accept();
        Messages::show(owner, QStringLiteral("L'exportation vers Excel a échoué : %1.").arg(reason),
                       Messages::Icon::Critical);
        return;
    }
    const bool opened = Desktop::openUrl(QUrl::fromLocalFile(path));
    accept();
    if (!opened)
        Messages::show(
            owner,
            QStringLiteral("Aucun programme n'a pu ouvrir la feuille de calcul. Elle est enregistrée "
                           "ici :\n%1")
                .arg(path),
            Messages::Icon::Information);
    const QString cutNote = SpreadsheetExport::cutRowsText(cut);
    Messages::show(owner,
                   cutNote.isEmpty() ? SpreadsheetExport::doneText()
                                     : SpreadsheetExport::doneText() + QStringLiteral("\n\n") + cutNote,
                   Messages::Icon::Information);
}

void frmExporter::setExporting(bool exporting)
{
    // Calls must come in pairs, true then false: override cursors are stacked, and each restore
    // takes off just one.
    m_exporting = exporting;
    ui->Frame1->setEnabled(!exporting);
    ui->btnExporter->setEnabled(!exporting);
    ui->btnAnnuler->setEnabled(!exporting);
    if (exporting)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmExporter::reject()
{
    // Escape and the cancel button both arrive here; during an export they do nothing.
    if (!m_exporting)
        QDialog::reject();
}

void frmExporter::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open while exportSpreadsheet is still running beneath
    // the event handling.
    if (m_exporting)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
