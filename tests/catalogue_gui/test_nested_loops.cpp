// The catalogue window's loops that let the event loop run (the add, "Supprimer tout"): clicks
// that arrive together while a loop runs never run a command nested inside it that changes what
// the loop walks; such a command runs once the loop has returned.

#include "CatalogueWindowFixture.h"
#include "CatalogueWindowRules.h"
#include "SqlProbe.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace
{

using CatalogueWindowRules::counterText;
using CatalogueWindowRules::progressText;

class NestedLoops : public CatalogueWindowFixture
{
protected:
    QStringList gridTitles() const { return gridColumn(CatalogueFields::Titre); }
    QStringList storedTitles()
    {
        SqlProbe probe(context->dataE1().connectionString());
        return probe.column(QStringLiteral("SELECT Titre FROM ListeMP3 ORDER BY Compteur"));
    }
    // Clicks that wait in the queue together, as a user's quick clicks do.
    static void queueClick(QAbstractButton *button)
    {
        QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
    }
};

TEST_F(NestedLoops, StopThenDeleteDuringTheAddDeletesTheLastRowOnceTheAddHasReturned)
{
    listFiles(10);
    ASSERT_NE(openBase(), nullptr);
    QObject::connect(base, &frmBase::counterTextChanged, base, [&](const QString &t) {
        if (t == progressText(2, 10)) {
            queueClick(bui->btnFermer); // "Arrêter"
            queueClick(bui->btnSuppr);  // then "Supprimer" at once, answered Yes
        }
    });
    addAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.boxes.isEmpty(); }));
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].title, QStringLiteral("Effacement d'une ligne"));
    // The add stopped with three rows; the deletion then took the current one, the last.
    EXPECT_EQ(storedTitles(), (QStringList{"Titre 0", "Titre 1"}));
    EXPECT_EQ(gridTitles(), storedTitles());
    EXPECT_EQ(bui->lblCompteur->text(), counterText(2));
    EXPECT_EQ(bui->btnFermer->text(), QStringLiteral("Fermer"));
}

TEST_F(NestedLoops, CommandsChosenDuringDeleteAllNeverRunInsideIt)
{
    std::vector<std::vector<std::pair<int, QString>>> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back({{CatalogueFields::Titre, QStringLiteral("Ligne %1").arg(i)}});
    appendRows(rows);
    listFiles(3);
    ASSERT_NE(openBase(), nullptr);
    // While the rows go: "Ajouter tout", "Supprimer", "Modifier", "Supprimer tout" again and
    // "Exporter", all at once. The buttons are disabled; the export waits for the deletion's end
    // and shows over no row at all.
    QList<int> rowsWhenExportOpened;
    auto *watch = new QTimer(base);
    watch->setInterval(0);
    QObject::connect(watch, &QTimer::timeout, watch, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            if (dialog->objectName() == QStringLiteral("frmExporter")) {
                rowsWhenExportOpened << rs().RecordCount();
                dialog->reject();
            }
        }
    });
    watch->start();
    bool sent = false;
    QObject::connect(base, &frmBase::counterTextChanged, base, [&](const QString &) {
        if (sent || bui->ProgressBar1->value() == 0)
            return;
        sent = true;
        for (QAbstractButton *b :
             {static_cast<QAbstractButton *>(bui->btnAjoutTout),
              static_cast<QAbstractButton *>(bui->btnSuppr), static_cast<QAbstractButton *>(bui->btnModif)})
            queueClick(b);
        QMetaObject::invokeMethod(bui->mnuSuppTout, "trigger", Qt::QueuedConnection);
        QMetaObject::invokeMethod(bui->mnuExporter, "trigger", Qt::QueuedConnection);
    });
    bui->mnuSuppTout->trigger(); // answered Yes
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rowsWhenExportOpened.isEmpty(); }, 10000));
    watch->stop();
    EXPECT_TRUE(sent);
    EXPECT_EQ(rowsWhenExportOpened, QList<int>{0});
    EXPECT_EQ(recorder.boxes.size(), 1) << "only the deletion's own question";
    EXPECT_TRUE(storedTitles().isEmpty());
    EXPECT_TRUE(gridTitles().isEmpty());
    EXPECT_EQ(bui->lblCompteur->text(), counterText(0));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
