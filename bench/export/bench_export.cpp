// trakola-bench-export [--rows N] [--runs R] [--folder DIR]
//
// Makes a catalogue of N generated rows (accented titles, artists, albums, paths) from the empty
// Trakola.mdb beside the executable, then prints, best of R runs, in milliseconds:
//   plain_ms          : libxlsxwriter alone writing the same cells in a plain loop (texts already in
//                       memory as C strings, workbook options by default: shared strings);
//   plain_constant_ms : the same loop with the "constant memory" option the export uses (inline
//                       strings, rows flushed as they are written);
//   close_ms          : of which, in the last constant-memory run, workbook_close (the zip);
//   export_ms         : SpreadsheetExport::write over the record set (the core, as trakola-cli runs it);
//   window_ms         : the export window (offscreen): "Exporter" clicked with "Exporter vers Excel"
//                       chosen, to the end message; the window lets events run every 16 ms;
//   window_yields     : how many times a 0 ms timer ran during one window export;
//   copy_ms           : the catalogue copy (CatalogueCopy::copy);
//   byte_copy_ms      : a plain byte copy of the same file (QFile::copy), the floor;
//   bytes_xlsx, bytes_catalogue : sizes of the spreadsheet and of the catalogue file.

#include "BenchDriver.h"
#include "CatalogueCopy.h"
#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "Desktop.h"
#include "Messages.h"
#include "RecordSet.h"
#include "SpreadsheetExport.h"
#include "frmExporter.h"
#include "frmExporterForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

const char *const words[] = {"été",  "Chanson", "nuit", "Öl",    "cœur",  "rivière", "Blue", "ça",
                             "Noël", "live",    "demo", "forêt", "piste", "Zoé",     "âme",  "remix"};

std::string pick(unsigned &seed, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        if (i)
            text += ' ';
        text += words[(seed >> 16) % (sizeof words / sizeof *words)];
    }
    return text;
}

// Fills the catalogue file with n rows of texts of a real catalogue's shape.
void fill(const QString &file, int n)
{
    SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE);
    db.exec("BEGIN");
    QStringList marks;
    for (int p = 1; p < CatalogueFields::Count; ++p)
        marks << QStringLiteral("?");
    SQLite::Statement insert(db, QStringLiteral("INSERT INTO ListeMP3 (%1) VALUES (%2)")
                                     .arg(CatalogueFields::quotedList(1), marks.join(QLatin1Char(',')))
                                     .toStdString());
    unsigned seed = 7;
    for (int row = 0; row < n; ++row) {
        const std::string title = pick(seed, 3), artist = pick(seed, 2), album = pick(seed, 2);
        const std::string values[CatalogueFields::Count] = {
            "",
            title,
            artist,
            album,
            std::to_string(1960 + row % 60),
            "Chanson française",
            pick(seed, 4),
            "/musique/" + artist + "/" + album + "/" + std::to_string(row % 20 + 1) + " - " + title + ".mp3",
            "CD " + std::to_string(row / 200),
            std::to_string(row % 9) + ",5 Mo",
            "3:0" + std::to_string(row % 10),
            "MPEG 1.0 layer 3",
            "128kbit, 9543 frames",
            "9543",
            "44100",
            "Joint Stereo",
            "Faux",
            "Faux",
            "Vrai",
            "None"};
        for (int p = 1; p < CatalogueFields::Count; ++p)
            insert.bind(p, values[p]);
        insert.exec();
        insert.reset();
    }
    db.exec("COMMIT");
}

using Bench::bestOf;

// The time the last plain loop spent in workbook_close (the zip container is made there).
double lastCloseMs = 0;

// libxlsxwriter alone: every cell from memory, in a plain loop.
void plainLoop(const std::vector<std::string> &cells, int rows, const QByteArray &file, bool constantMemory)
{
    lxw_workbook_options options = {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Feuil1");
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < CatalogueFields::UserCount; ++column) {
            const std::string &text = cells[size_t(row) * CatalogueFields::UserCount + size_t(column)];
            if (!text.empty())
                worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.c_str(), nullptr);
        }
    QElapsedTimer closing;
    closing.start();
    if (workbook_close(book) != LXW_NO_ERROR)
        std::fprintf(stderr, "plain loop: workbook not written\n");
    lastCloseMs = closing.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Bench::Arguments args{{{"rows", {100000, 1}}, {"runs", {5, 1}}}, {}, {{"folder", {}}}};
    args.readOrExit(app.arguments(), "trakola-bench-export [--rows N] [--runs N] [--folder DIR]", 0, 0);
    const int rows = args.number("rows"), runs = args.number("runs");
    const QString folder = args.text("folder");
    QTemporaryDir temporary(folder.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench-export-XXXXXX")
                                             : folder + QStringLiteral("/bench-export-XXXXXX"));
    const QDir work(temporary.path());
    const QString catalogue = work.filePath(QStringLiteral("Trakola.mdb"));
    if (!QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/Trakola.mdb"), catalogue)) {
        std::fprintf(stderr, "no Trakola.mdb beside the executable\n");
        return 1;
    }
    QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::WriteOwner);
    fill(catalogue, rows);

    CatalogueStore store;
    RecordSet records;
    if (!store.open(catalogue) || !records.open(&store)) {
        std::fprintf(stderr, "catalogue: %s\n", qPrintable(store.errorText()));
        return 1;
    }
    std::vector<std::string> cells;
    cells.reserve(size_t(rows) * CatalogueFields::UserCount);
    for (int row = 0; row < records.storedCount(); ++row)
        for (CatalogueFields::Position p : CatalogueFields::userFields)
            cells.emplace_back(records.recordAt(row).utf8(p));

    const QByteArray plainFile = QFile::encodeName(work.filePath(QStringLiteral("plain.xlsx")));
    const double plain = bestOf(runs, [&] { plainLoop(cells, rows, plainFile, false); });
    const double plainConstant = bestOf(runs, [&] { plainLoop(cells, rows, plainFile, true); });
    const double closeMs = lastCloseMs;
    const QString exportFile = work.filePath(QStringLiteral("export.xlsx"));
    const double exported = bestOf(runs, [&] {
        if (!SpreadsheetExport::write(records, exportFile))
            std::fprintf(stderr, "export failed\n");
    });

    Messages::setHandler([](const Messages::Box &) { return Messages::Answer::Ok; });
    QStringList opened;
    Desktop::setHandler([&opened](const QUrl &url) {
        opened << url.toLocalFile();
        return true;
    });
    int yields = 0;
    const double window = bestOf(runs, [&] {
        frmExporter exporter(records, catalogue);
        exporter.show();
        if (!QTest::qWaitForWindowExposed(&exporter))
            std::fprintf(stderr, "export window not shown\n");
        exporter.form()->optExcel->click();
        QTimer tick;
        tick.setInterval(0);
        int count = 0;
        QObject::connect(&tick, &QTimer::timeout, [&count] { ++count; });
        tick.start();
        exporter.form()->btnExporter->click();
        yields = count;
    });
    for (const QString &file : opened)
        QFile::remove(file);

    const QString copyFile = work.filePath(QStringLiteral("copie.mdb"));
    const double copy = bestOf(runs, [&] {
        if (!CatalogueCopy::copy(catalogue, copyFile).ok())
            std::fprintf(stderr, "copy failed\n");
    });

    const QString byteCopyFile = work.filePath(QStringLiteral("octets.mdb"));
    const double byteCopy = bestOf(runs, [&] {
        QFile::remove(byteCopyFile);
        QFile::copy(catalogue, byteCopyFile);
    });

    std::printf("rows %d\nplain_ms %.1f\nplain_constant_ms %.1f\nclose_ms %.1f\nexport_ms %.1f\nwindow_ms "
                "%.1f\nwindow_yields %d\n"
                "copy_ms %.1f\nbyte_copy_ms %.1f\nbytes_xlsx %lld\nbytes_catalogue %lld\n",
                rows, plain, plainConstant, closeMs, exported, window, yields, copy, byteCopy,
                static_cast<long long>(QFileInfo(exportFile).size()),
                static_cast<long long>(QFileInfo(catalogue).size()));
    return 0;
}
