#include "AttribTestSupport.h"
#include "FileAttributes.h"
#include "FileListAccess.h"
#include "MessageRecorder.h"
#include "PanelTexts.h"
#include "frmAttrib.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace
{

using namespace FileAttributes;

// The main window's file list as the dialog sees it, over real files of one folder: selecting an
// entry makes its full path the current one, as a click does.
class TestFileList : public FileListAccess
{
public:
    QString folder;
    QStringList names;
    // Every index the dialog selects, in order and with repeats, so that the order of work can be
    // checked as well as the result.
    QList<int> selections;
    // -1 means that nothing is selected yet, and currentPath() is then empty.
    int current = -1;

    int fileCount() const override { return int(names.size()); }
    QString fileNameAt(int index) const override
    {
        // An index outside the list gives an empty name here, whereas path() needs a valid one.
        return index >= 0 && index < names.size() ? names.at(index) : QString();
    }
    void selectFile(int index) override
    {
        selections.append(index);
        current = index;
    }
    QString fullPathAt(int index) const override { return path(index); }
    QString currentPath() const override { return current < 0 ? QString() : path(current); }
    // Worked out from the current path on each call, so it follows the selection without being
    // stored.
    PanelTexts currentPanelTexts() const override { return panelTextsFor(currentPath()); }
    QString path(int index) const { return folder + '/' + names.at(index); }
};

class WholeListDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The folder must be known before makeFiles() runs, because path() builds full paths from
        // it.
        list.folder = dir.path();
    }
    // Files with the given starting attributes; skips when they cannot be kept here.
    void makeFiles(const QList<int> &attributes)
    {
        for (int i = 0; i < attributes.size(); ++i) {
            // Two digits padded with zeros: i = 0 gives "01 titre.mp3".
            const QString name = QStringLiteral("%1 titre.mp3").arg(i + 1, 2, 10, QLatin1Char('0'));
            // Has to come first, since path(i) looks the name up in this list.
            list.names.append(name);
            // The number makes each file's content different, so a test can tell that the right
            // bytes are still in place.
            ASSERT_TRUE(writeBytes(list.path(i), "audio " + QByteArray::number(i)));
            // Set after the content is written, because a read-only attribute could block the
            // writing.
            ASSERT_TRUE(write(list.path(i), attributes.at(i)));
        }
    }
    // Static, so that the lambdas without captures in the closing test can call it.
    template <typename T> static T *child(frmAttrib &dialog, const char *name)
    {
        T *w = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A click toggles the box, so one call ticks it and a second would clear it again.
    static void tick(frmAttrib &dialog, const char *box)
    {
        QTest::mouseClick(child<QCheckBox>(dialog, box), Qt::LeftButton);
    }
    static void clickOk(frmAttrib &dialog)
    {
        QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    }
    bool xattrs() const { return keepsUserXattrs(dir.path()); }

    QTemporaryDir dir;
    TestFileList list;
    // Its list of boxes must stay empty wherever the dialog is expected to work without a message.
    MessageRecorder recorder;
};

TEST_F(WholeListDialog, ControlsAndTexts)
{
    // One file is enough to enable OK; with an empty list the button is disabled.
    makeFiles({0});
    frmAttrib dialog(list);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Attributs de toute la liste"));
    EXPECT_EQ(dialog.size(), QSize(312, 273));
    EXPECT_EQ(
        child<QLabel>(dialog, "lblDescript")->text(),
        QStringLiteral("Choisisser les attributs a appliquer à tous les fichiers de la liste puis cliquez "
                       "sur OK.") +
            QString(43, QLatin1Char(' ')) +
            QStringLiteral("Remarque : Les fichiers ne doivent pas être en lecture seule pour pouvoir "
                           "modifier les TAG."));
    struct Box {
        const char *name;
        const char *caption;
        QRect geometry;
    };
    const Box boxes[] = {
        {"chckReadonly", "Lecture seule", QRect(96, 96, 97, 17)},
        {"chckHide", "Caché", QRect(96, 120, 65, 17)},
        {"chckArch", "Archive", QRect(96, 144, 65, 17)},
        {"chckSys", "Système", QRect(96, 168, 73, 17)},
    };
    for (const Box &b : boxes) {
        QCheckBox *box = child<QCheckBox>(dialog, b.name);
        EXPECT_EQ(box->text(), QString::fromUtf8(b.caption)) << b.name;
        EXPECT_EQ(box->geometry(), b.geometry) << b.name;
        EXPECT_FALSE(box->isChecked()) << b.name;
    }
    // The system box can be neither seen nor used. isHidden() is asked because this dialog is not
    // shown, and isVisible() would be false for every box.
    EXPECT_FALSE(child<QCheckBox>(dialog, "chckSys")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(dialog, "chckSys")->isHidden());
    EXPECT_EQ(child<QGroupBox>(dialog, "Frame1")->geometry(), QRect(8, 8, 297, 193));
    QPushButton *ok = child<QPushButton>(dialog, "btnOK");
    QPushButton *cancel = child<QPushButton>(dialog, "btnAnnuler");
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    // The two buttons span the frame above them: 8 + 145 = 153, a gap of 7, then 160 + 145 = 305,
    // which equals 8 + 297. Below them 273 - 265 leaves a margin of 8.
    EXPECT_EQ(ok->geometry(), QRect(8, 208, 145, 57));
    EXPECT_EQ(ok->toolTip(), QStringLiteral("Applique les modifications à toute la liste de fichier"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(cancel->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(cancel->geometry(), QRect(160, 208, 145, 57));
    EXPECT_EQ(cancel->toolTip(), QStringLiteral("Ferme cette fenêtre"));
}

// makeFiles() is not called, so the list has no entries. Both ways out must reject the dialog
// without selecting anything.
TEST_F(WholeListDialog, EmptyListDisablesOkAndClosesWithoutChanges)
{
    struct Way {
        const char *name;
        void (*close)(frmAttrib &);
    };
    const Way ways[] = {
        {"Annuler",
         [](frmAttrib &d) { QTest::mouseClick(child<QPushButton>(d, "btnAnnuler"), Qt::LeftButton); }},
        {"Esc", [](frmAttrib &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const Way &w : ways) {
        frmAttrib dialog(list);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_FALSE(child<QPushButton>(dialog, "btnOK")->isEnabled()) << w.name;
        w.close(dialog);
        EXPECT_FALSE(dialog.isVisible()) << w.name;
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << w.name;
    }
    EXPECT_TRUE(list.selections.isEmpty());
}

TEST_F(WholeListDialog, GivesEveryFileTheTickedAttributesFirstFileLast)
{
    if (!xattrs())
        GTEST_SKIP() << "the temporary folder's file system does not accept user extended attributes";
    // The starting attributes differ on purpose: the ticked set must replace them, not be added.
    // The third file goes from ReadOnly | System to Hidden | Archive and so loses both of its own.
    makeFiles({0, Hidden, ReadOnly | System, Archive});
    frmAttrib dialog(list);
    dialog.show();
    tick(dialog, "chckHide");
    tick(dialog, "chckArch");
    // The value follows the boxes before OK is clicked.
    EXPECT_EQ(dialog.attributeValue(), Hidden | Archive);
    clickOk(dialog);

    // The work starts at the second entry and comes back to index 0, which leaves the first file
    // selected when the dialog closes.
    EXPECT_EQ(list.selections, (QList<int>{1, 2, 3, 0}));
    EXPECT_EQ(list.current, 0); // the first file is the current one at the end
    for (int i = 0; i < list.names.size(); ++i)
        EXPECT_EQ(read(list.path(i)), std::optional<int>(Hidden | Archive)) << i;
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(recorder.boxes.isEmpty());
}

// OK without a tick is not a cancel: the value 0 is applied and removes read-only, hidden, archive
// and system alike.
TEST_F(WholeListDialog, NoBoxTickedClearsEveryAttribute)
{
    if (!xattrs())
        GTEST_SKIP() << "the temporary folder's file system does not accept user extended attributes";
    makeFiles({ReadOnly | Hidden | Archive, System, ReadOnly});
    frmAttrib dialog(list);
    clickOk(dialog);
    for (int i = 0; i < list.names.size(); ++i)
        EXPECT_EQ(read(list.path(i)), std::optional<int>(0)) << i;
}

// Hidden and archive must go while read-only is set, and the audio bytes must come through
// unchanged.
TEST_F(WholeListDialog, OnlyReadOnlyTicked)
{
    if (!xattrs())
        GTEST_SKIP() << "the temporary folder's file system does not accept user extended attributes";
    makeFiles({Hidden | Archive, 0});
    frmAttrib dialog(list);
    tick(dialog, "chckReadonly");
    clickOk(dialog);
    for (int i = 0; i < list.names.size(); ++i) {
        EXPECT_EQ(read(list.path(i)), std::optional<int>(ReadOnly)) << i;
        EXPECT_EQ(readBytes(list.path(i)), "audio " + QByteArray::number(i)) << i;
    }
}

TEST_F(WholeListDialog, OneFileList)
{
    makeFiles({0});
    frmAttrib dialog(list);
    tick(dialog, "chckReadonly");
    clickOk(dialog);
    // With a single entry, the order that leaves the first file for last comes down to one
    // selection, not two.
    EXPECT_EQ(list.selections, QList<int>{0});
    EXPECT_EQ(read(list.path(0)), std::optional<int>(ReadOnly));
}

TEST_F(WholeListDialog, DeletedFileIsSkippedSilently)
{
    makeFiles({0, 0, 0});
    // The file disappears from disk but its name stays in the list, as when another program
    // deletes it.
    ASSERT_TRUE(QFile::remove(list.path(1)));
    frmAttrib dialog(list);
    tick(dialog, "chckReadonly");
    clickOk(dialog);
    // The missing file is still selected in its turn, and the files after it are still handled.
    EXPECT_EQ(list.selections, (QList<int>{1, 2, 0}));
    EXPECT_EQ(read(list.path(0)), std::optional<int>(ReadOnly));
    // No value means that the file does not exist, so the dialog has not created it again.
    EXPECT_EQ(read(list.path(1)), std::nullopt);
    EXPECT_EQ(read(list.path(2)), std::optional<int>(ReadOnly));
    EXPECT_TRUE(recorder.boxes.isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(WholeListDialog, AnnulerChangesNothing)
{
    makeFiles({0, 0});
    frmAttrib dialog(list);
    // Ticked before cancelling, to show that a tick alone touches no file and that only OK applies
    // it.
    tick(dialog, "chckReadonly");
    QTest::mouseClick(child<QPushButton>(dialog, "btnAnnuler"), Qt::LeftButton);
    EXPECT_TRUE(list.selections.isEmpty());
    EXPECT_EQ(read(list.path(0)), std::optional<int>(0));
    EXPECT_EQ(read(list.path(1)), std::optional<int>(0));
}

} // namespace
