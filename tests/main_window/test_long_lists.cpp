// The result lists during a long search: rows stay on screen while tens of thousands of folders are
// appended between turns of the event loop, and the list does not measure its rows again and again
// (which grew with the square of the list and starved the window of paints: a blank list until the
// search ended).
#include "MainWindowFixture.h"

#include "PathLabel.h"

#include <QListView>
#include <QStyledItemDelegate>
#include <QTest>

namespace
{
// Counts how often the list asks a row for its size.
class CountingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int measured = 0;
};
} // namespace

class LongLists : public MainWindowFixture
{
};

TEST_F(LongLists, TheResultListsShowTheirRowsWhileTheyGrowWithoutMeasuringThemAgain)
{
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    for (QListView *list : {ui->List1, ui->File1}) {
        auto *delegate = new CountingDelegate(list);
        list->setItemDelegate(delegate);
        const int rows = 20000;
        int blankTurns = 0;
        for (int i = 0; i < rows; ++i) {
            if (list == ui->List1)
                w->addFolder(QStringLiteral("/musique/dossier %1").arg(i));
            else
                w->addFiles({QStringLiteral("titre %1.mp3").arg(i)}, QStringLiteral("/musique/"));
            if (i % 200 == 199) {
                QCoreApplication::processEvents(); // a turn of the search
                if (!list->indexAt(QPoint(4, 4)).isValid())
                    ++blankTurns;
            }
        }
        EXPECT_EQ(blankTurns, 0) << qPrintable(list->objectName());
        EXPECT_EQ(list->model()->rowCount(), rows) << qPrintable(list->objectName());
        EXPECT_LT(delegate->measured, rows) << qPrintable(list->objectName());
    }
}

TEST_F(LongLists, ALongPathShowsOnOneLineEndingWithItsFileName)
{
    const QString folder =
        QStringLiteral("/home/utilisateur/Musique/") + QStringLiteral("un dossier au nom long/").repeated(6);
    const QString name = QStringLiteral("14 - La chanson dont on veut lire le titre.mp3");
    w->addFiles({name}, folder);
    w->selectFile(0);
    auto *label = static_cast<PathLabel *>(ui->lblNom);
    EXPECT_EQ(label->text(), folder + name); // the program reads the current file from it
    EXPECT_EQ(label->toolTip(), folder + name);
    const QString shown = label->shownText();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << qPrintable(shown); // shortened in the middle
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home/"))) << qPrintable(shown);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("lire le titre.mp3"))) << qPrintable(shown);
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
}
