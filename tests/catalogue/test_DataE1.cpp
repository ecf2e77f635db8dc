// The data environment: the record set opens on first use and stays open.
#include "CatalogueFields.h"
#include "DataE1.h"
#include "TempCatalogue.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(DataE1, OpensOnFirstUseAndKeepsItsCurrentRow)
{
    QTemporaryDir dir;
    DataE1 env;

    env.setConnectionString(dir.filePath(QStringLiteral("Trakola.mdb")));
    EXPECT_FALSE(env.openRecordSet()); // missing: reported, never created
    EXPECT_TRUE(env.errorText().contains(QStringLiteral("introuvable")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Trakola.mdb"))));

    env.setConnectionString(copyEmptyCatalogue(dir));
    ASSERT_TRUE(env.openRecordSet()) << qPrintable(env.errorText());
    RecordSet &rs = env.rsListeMP3();
    for (const QString &t : {QStringLiteral("un"), QStringLiteral("deux")}) {
        rs.AddNew();
        rs.SetField(CatalogueFields::Titre, t);
    }
    rs.Update();
    rs.MoveFirst();
    ASSERT_TRUE(env.openRecordSet()); // already open: nothing is reread
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Field(QStringLiteral("Titre")), QStringLiteral("un"));
    EXPECT_EQ(env.Connection1().rowCount(), 2);
    env.close();
    EXPECT_FALSE(env.isOpen());
}
