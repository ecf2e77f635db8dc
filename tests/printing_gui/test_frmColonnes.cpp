// The column widths dialog: loading, the two columns of boxes, Appliquer / OK / Fermer / Valeurs par
// défaut, the digits rule, and the print preview it opens.
#include "AppContext.h"
#include "ColumnTable.h"
#include "DataR1.h"
#include "FileBytes.h"
#include "MessageRecorder.h"
#include "OptionsFile.h"
#include "PrintFixture.h"
#include "PrintPreview.h"
#include "frmAssist.h"
#include "frmColonnes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace
{

// Every test works in a temporary folder of its own, on a copy of the database, so no options or
// rows pass from one test to the next. The usual order is writeOptions, open, edits and clicks,
// then a look at options() and applied. optionsFile steers both the helpers and the next open(),
// so a test that wants another path sets it before using either.
class ColumnDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The database must stand beside the test program. If the copy fails, the fatal failure in
        // SetUp keeps the test body from running without a context.
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/Trakola.mdb"),
                                dir.filePath(QStringLiteral("Trakola.mdb"))));
        // QFile::copy gives the copy the permissions of its source, so a read-only database would
        // stay read-only here and PreviewWindow could not add its rows.
        QFile::setPermissions(dir.filePath(QStringLiteral("Trakola.mdb")),
                              QFile::ReadOwner | QFile::WriteOwner);
        context = std::make_unique<AppContext>(dir.path());
        // Only the path is set. No options file exists until a test writes one or the dialog
        // applies its widths, and some tests count on that.
        optionsFile = dir.filePath(QStringLiteral("Trakola.opt"));
    }
    void TearDown() override
    {
        // The dialog goes before the context, because it was built on the context's record set and
        // its callback calls the context.
        dialog.reset();
        context.reset();
    }

    QString optionsPath() const { return optionsFile; }
    void writeOptions(const QByteArray &content) { ASSERT_TRUE(writeBytes(optionsPath(), content)); }
    QByteArray options() const
    {
        QFile f(optionsPath());
        // The marker tells a file that is absent or cannot be opened from one that is merely
        // empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Opens the dialog (shown, not modal) and records the widths it applies.
    void open()
    {
        // A second open() in the same test replaces the dialog but leaves applied as it was, so a
        // test that counts the widths turn by turn must clear it. The callback closes the
        // assistant, which PreviewWindow expects to have happened by the time the preview is in
        // sight.
        dialog = std::make_unique<frmColonnes>(context->dataE1().rsListeMP3(), optionsFile,
                                               [this] { context->closeAssistant(); });
        QObject::connect(dialog.get(), &frmColonnes::widthsApplied,
                         [this](const std::array<double, 17> &twips) { applied.push_back(twips); });
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    QLineEdit *box(const char *name) const
    {
        // The name must be that of an existing box, because callers use the pointer at once.
        return dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    void click(const char *button) const
    {
        auto *b = dialog->findChild<QAbstractButton *>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    QTemporaryDir dir;
    MessageRecorder recorder;
    std::unique_ptr<AppContext> context;
    QString optionsFile; // the file the dialog is given
    std::unique_ptr<frmColonnes> dialog;
    // One element for each widthsApplied signal, oldest first. Index 0 stands for entry 1, so
    // applied[0][7] is entry 8, TextArchive.
    std::vector<std::array<double, 17>> applied;
};

// Entry i holds 100 + i: every box shows a different value.
QStringList distinctTexts()
{
    QStringList texts;
    for (int entry = 1; entry <= 17; ++entry)
        texts << QString::number(100 + entry);
    return texts;
}

} // namespace

TEST_F(ColumnDialog, OpensWithTheStoredWidthsInTheirBoxes)
{
    writeOptions(OptionsFile::format(distinctTexts()));
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Largeur des colonnes à l'écran et à l'impression"));
    EXPECT_EQ(dialog->widthTexts(), distinctTexts());
    // TextArchive sits between Text7 and Text8: Text8 holds entry 9.
    EXPECT_EQ(box("Text7")->text(), QStringLiteral("107"));
    EXPECT_EQ(box("TextArchive")->text(), QStringLiteral("108"));
    EXPECT_EQ(box("Text8")->text(), QStringLiteral("109"));
    // After TextArchive the number of a box is one behind its entry: Text16 holds entry 17, hence
    // 117.
    EXPECT_EQ(box("Text16")->text(), QStringLiteral("117"));
    EXPECT_EQ(box("txtTitrePage")->text(), QStringLiteral("Liste des MP3"));
}

// The dialog reads and writes the options file it is given, wherever it is; the program folder's
// file stays as it was.
TEST_F(ColumnDialog, ReadsAndWritesTheOptionsFileItIsGiven)
{
    // The two files hold different widths, the defaults here and 101 to 117 in the other folder,
    // so reading or writing the wrong one would show.
    writeOptions(OptionsFile::format(ColumnTable::defaultTexts()));
    const QByteArray programFolderFile = options();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ailleurs")));
    optionsFile = dir.filePath(QStringLiteral("ailleurs/colonnes.opt"));
    writeOptions(OptionsFile::format(distinctTexts()));
    open();
    EXPECT_EQ(dialog->widthTexts(), distinctTexts());
    box("Text1")->setText(QStringLiteral("2500"));
    click("btnAppliq");
    QStringList expected = distinctTexts();
    expected[0] = QStringLiteral("2500");
    EXPECT_EQ(options(), OptionsFile::format(expected));
    // options() reads wherever optionsFile points, so the path is turned back to compare the
    // program folder's file with the bytes kept above.
    optionsFile = dir.filePath(QStringLiteral("Trakola.opt"));
    EXPECT_EQ(options(), programFolderFile);
}

TEST_F(ColumnDialog, MissingOrShortFileGivesTheDefaults)
{
    // The missing file has to come first, since the short one stays in the folder once written. It
    // holds 2 values where 17 are needed, and even those two are dropped: entries 1 and 2 show
    // their defaults as well.
    for (const std::optional<QByteArray> &content :
         {std::optional<QByteArray>(), std::optional<QByteArray>("\"5\",\"6\"\r\n")}) {
        if (content)
            writeOptions(*content);
        open();
        EXPECT_EQ(dialog->widthTexts(), ColumnTable::defaultTexts());
    }
}

TEST_F(ColumnDialog, TwoColumnsOfLabelledBoxes)
{
    open();
    const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
    for (int entry = 1; entry <= 17; ++entry) {
        SCOPED_TRACE(ColumnTable::widthBox(entry).toStdString());
        QLineEdit *edit = dialog->widthBox(entry);
        ASSERT_EQ(edit->objectName(), ColumnTable::widthBox(entry));
        // Entries 1 to 9 fill the left column and 10 to 17 the right one, where the rows start
        // again at 0. Entry 9 is on row 8, at y = 64 + 24 * 8 = 256, and entry 10 is back at y =
        // 64.
        const bool left = entry <= 9;
        const int row = left ? entry - 1 : entry - 10;
        EXPECT_EQ(edit->x(), left ? 104 : 328);
        EXPECT_EQ(edit->y(), 64 + 24 * row);
        // Its label stands on its row, just left of it.
        const auto label = std::find_if(labels.begin(), labels.end(), [&](QLabel *l) {
            return l->y() == edit->y() && l->geometry().right() < edit->x() &&
                   edit->x() - l->geometry().right() < 20;
        });
        ASSERT_NE(label, labels.end());
        EXPECT_EQ((*label)->text(), ColumnTable::label(entry));
    }
    // Each label in the frame must be wide enough for its text in the font in use, or the end of
    // the text would be cut off.
    for (QLabel *label : dialog->findChild<QWidget *>(QStringLiteral("Frame1"))->findChildren<QLabel *>())
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << label->text().toStdString();
    auto *notice = dialog->findChild<QLabel *>(QStringLiteral("Label18"));
    ASSERT_NE(notice, nullptr);
    // Both remarks stand in a single label, 49 spaces apart, and the comparison counts those
    // spaces too.
    EXPECT_EQ(notice->text(),
              QStringLiteral("Remarques : Une valeur trop faible est considérée comme nulle à "
                             "l'impression.") +
                  QString(49, QLatin1Char(' ')) +
                  QStringLiteral("Les colonnes CRC, Copyright, Original et Emphasis ne sont pas "
                                 "imprimés."));
}

TEST_F(ColumnDialog, ApplyWritesTheFileEveryTimeAndHandsOnTheWidths)
{
    writeOptions(OptionsFile::format(distinctTexts()));
    open();
    click("btnAppliq");
    EXPECT_EQ(options(), OptionsFile::format(distinctTexts())) << "unchanged values: the same content";
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0][7], 108.0);

    box("TextArchive")->setText(QStringLiteral("0"));
    box("Text3")->clear(); // entry 3
    click("btnAppliq");
    QStringList expected = distinctTexts();
    expected[7] = QStringLiteral("0");
    expected[2] = QString();
    // The file and the signal differ for an empty box: the file keeps the empty text, while the
    // signal carries the default width, 1000 for entry 3.
    EXPECT_EQ(options(), OptionsFile::format(expected));
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[1][7], 0.0) << "a width of 0 is applied as 0";
    EXPECT_EQ(applied[1][2], 1000.0) << "an empty box gives its column the default width";
    EXPECT_EQ(applied[1][16], 117.0);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ColumnDialog, OkAppliesAndCloses)
{
    for (const bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter in a width box" : "click");
        // open() does not empty the record, so without this the second turn would count the widths
        // of the first as well.
        applied.clear();
        open();
        box("Text1")->setText(enter ? QStringLiteral("2600") : QStringLiteral("2500"));
        if (enter)
            QTest::keyClick(box("Text1"), Qt::Key_Return);
        else
            click("btnOK");
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        ASSERT_EQ(applied.size(), 1u);
        EXPECT_EQ(applied[0][0], enter ? 2600.0 : 2500.0);
        // The first turn has no options file, so entry 2 is stored with its default, 1500. The
        // second turn loads what the first one stored and changes entry 1 alone.
        EXPECT_TRUE(options().startsWith(enter ? "\"2600\",\"1500\"" : "\"2500\",\"1500\""));
    }
}

TEST_F(ColumnDialog, DefaultsThenCloseChangeNothing)
{
    writeOptions(OptionsFile::format(distinctTexts()));
    open();
    box("txtTitrePage")->setText(QStringLiteral("Autre titre"));
    // This button only fills the boxes. The file keeps 101 to 117 and no widths are handed on, as
    // the checks after each way of closing show.
    click("btnDefaut");
    EXPECT_EQ(dialog->widthTexts(), ColumnTable::defaultTexts());
    EXPECT_EQ(box("txtTitrePage")->text(), QStringLiteral("Liste des MP3"));
    for (const bool escape : {false, true}) {
        if (escape)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            click("btnAnnule");
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(options(), OptionsFile::format(distinctTexts()));
        EXPECT_TRUE(applied.empty());
        // The first turn hid the dialog, and Escape needs it in sight again.
        dialog->show();
    }
}

TEST_F(ColumnDialog, FileThatCannotBeWrittenIsSaidAndOkStaysOpen)
{
    // A folder of that name makes the write fail whatever rights the tests run with, which a
    // read-only file would not do for an administrator.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Trakola.opt"))); // a folder in the file's place
    open();
    click("btnOK");
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Critical);
    EXPECT_TRUE(recorder.boxes[0].text.contains(QStringLiteral("Trakola.opt")));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(applied.size(), 1u) << "the grid gets the widths all the same";
}

TEST_F(ColumnDialog, WidthBoxesTakeFourDigitsOnly)
{
    open();
    QLineEdit *edit = box("Text9");
    edit->clear();
    edit->setFocus();
    // Only the 1 and the 2 get through; the letters, the minus sign and the space are dropped one
    // by one without blocking the keys that follow.
    QTest::keyClicks(edit, QStringLiteral("a- 1x2"));
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    QTest::keyClicks(edit, QStringLiteral("345"));
    EXPECT_EQ(edit->text(), QStringLiteral("1234")) << "a fifth digit is refused";
    // A full box must still let the editing keys through, or a wrong digit could not be taken
    // back.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("123"));
    // The title box has no filter.
    QLineEdit *title = box("txtTitrePage");
    title->clear();
    QTest::keyClicks(title, QStringLiteral("CD 12, face A - 1999"));
    EXPECT_EQ(title->text(), QStringLiteral("CD 12, face A - 1999"));
}

TEST_F(ColumnDialog, ReportTakesTheBoxesAndTitleAsTheyStand)
{
    open();
    box("txtTitrePage")->setText(QStringLiteral("Mes CD"));
    box("Text3")->clear();
    // Text13 is entry 14. The expected layout below keeps the default text for that entry, so the
    // two layouts are equal only if 9999 has no effect on the report.
    box("Text13")->setText(QStringLiteral("9999")); // CRC is not printed
    const std::unique_ptr<DataR1> report = dialog->report();
    EXPECT_EQ(report->title(), QStringLiteral("Mes CD")) << "without Appliquer";
    QStringList texts = ColumnTable::defaultTexts();
    texts[2] = QString();
    EXPECT_TRUE(report->layout() == PrintLayout::compute(PrintLayout::widthsOf(texts)));
    // On paper an empty box hides its column, whereas Appliquer gives the same column its default
    // width in the grid.
    EXPECT_FALSE(report->layout().columns[2].shown);
    EXPECT_EQ(options(), QByteArray("<missing>")) << "nothing is stored";
}

// The preview over a catalogue of 150 rows: its window, its pages, the assistant closed first, and
// the dialog back in control once it closes.
TEST_F(ColumnDialog, PreviewWindow)
{
    // The rows go into the file before the record set is opened on it, so that the preview has 150
    // rows to lay out.
    ASSERT_EQ(sql(dir.filePath(QStringLiteral("Trakola.mdb")), generatedRows(150)), QByteArray());
    ASSERT_TRUE(context->dataE1().openRecordSet());
    context->showAssistant();
    ASSERT_NE(context->existingAssistant(), nullptr);
    open();

    bool seen = false;
    QString title;
    int pages = -1;
    bool assistantGone = false, modal = false, iconSet = false;
    // The click on btnApercu returns only once the preview is closed, so the preview has to be
    // looked at from inside its own event loop. A timer of interval 0 fires on each pass of that
    // loop until the window is found.
    auto *poll = new QTimer(dialog.get());
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto *preview = qobject_cast<PreviewWindow *>(QApplication::activeModalWidget());
        if (!preview || !preview->isVisible())
            return;
        poll->stop();
        seen = true;
        title = preview->windowTitle();
        pages = preview->pageCount();
        modal = preview->isModal();
        iconSet = !preview->windowIcon().isNull();
        // The assistant may be destroyed or just hidden; both count as closed.
        assistantGone = context->existingAssistant() == nullptr || !context->existingAssistant()->isVisible();
        // Closing the preview ends its loop and lets the click below return. Everything to be
        // checked must be copied into the locals before this.
        preview->reject();
    });
    poll->start();
    click("btnApercu");
    ASSERT_TRUE(seen);
    EXPECT_EQ(title, QStringLiteral("Trakola - Impression..."));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(iconSet);
    EXPECT_TRUE(assistantGone);
    // The preview's printer: its paper decides the page count (A4: 62 + 65 + 23 rows, Letter: 3 too).
    EXPECT_EQ(pages, 3);
    EXPECT_TRUE(dialog->isVisible()) << "the dialog is back once the preview closes";
    EXPECT_TRUE(applied.empty());
}
