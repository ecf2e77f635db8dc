// The file alone holds every stored change: a byte copy taken between two stores, while the
// catalogue stays open, is a valid catalogue holding every row stored before it.
#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "RecordSet.h"
#include "SqlProbe.h"
#include "TempCatalogue.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

// Checks that the catalogue file can be copied byte by byte while it is open. Three rounds add,
// change and delete rows through one record set that stays open, then copy the file with plain
// reads and writes. Each copy must pass SQLite's integrity check and open as a catalogue with the
// same row count and the latest change.
TEST(ByteCopy, ACopyTakenBetweenTwoStoresIsAValidCatalogue)
{
    QTemporaryDir dir;
    const QString path = copyEmptyCatalogue(dir);
    CatalogueStore store;
    ASSERT_TRUE(store.open(path));
    RecordSet rs;
    ASSERT_TRUE(rs.open(&store));

    for (int copy = 1; copy <= 3; ++copy) {
        for (int i = 0; i < 50; ++i) {
            rs.AddNew();
            rs.SetField(CatalogueFields::Titre, QStringLiteral("copie %1 ligne %2").arg(copy).arg(i));
            ASSERT_TRUE(rs.Update());
        }
        rs.MoveFirst();
        rs.SetField(CatalogueFields::Album, QStringLiteral("modifié %1").arg(copy));
        ASSERT_TRUE(rs.Update());
        // A round adds 50 rows and removes one, so the copies hold 49, 98 and 147 rows.
        rs.MoveLast();
        ASSERT_TRUE(rs.Delete());

        // Nothing beside the file holds stored data.
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));

        QFile source(path);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QString copyPath = dir.filePath(QStringLiteral("copie%1.mdb").arg(copy));
        QFile target(copyPath);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write(source.readAll());
        // Closing writes out the buffered bytes before the copy is opened below.
        target.close();

        EXPECT_EQ(SqlProbe(copyPath).scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                  QStringLiteral("ok"));
        CatalogueStore copied;
        ASSERT_TRUE(copied.open(copyPath)) << qPrintable(copied.errorText());
        RecordSet fromCopy;
        ASSERT_TRUE(fromCopy.open(&copied));
        EXPECT_EQ(fromCopy.RecordCount(), rs.RecordCount());
        // Read without a move: a newly opened set stands on the first row, the one changed in this
        // round.
        EXPECT_EQ(fromCopy.Field(QStringLiteral("Album")), QStringLiteral("modifié %1").arg(copy));
    }
}
