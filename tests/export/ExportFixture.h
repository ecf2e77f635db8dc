#pragma once
// A record set over a copy of the empty catalogue in a temporary folder, with helpers to fill it
// and to compare a written spreadsheet with its rows.

#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "PackedRecord.h"
#include "RecordSet.h"
#include "SqlProbe.h"
#include "TempCatalogue.h"
#include "XlsxReader.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using Values = PackedRecord::Values;

// Values with the 17 user fields given in their list order (a null QString stays NULL).
inline Values userValues(const QStringList &texts)
{
    Values v;
    for (int i = 0; i < CatalogueFields::UserCount && i < texts.size(); ++i)
        v[size_t(CatalogueFields::userFields[size_t(i)])] = texts.at(i);
    v[CatalogueFields::Frames] = QStringLiteral("frames-not-exported");
    v[CatalogueFields::Taux] = QStringLiteral("taux-not-exported");
    return v;
}

// A plain row whose every user field names its row and field ("r7 Titre").
inline Values numberedRow(int row)
{
    QStringList texts;
    for (int i = 0; i < CatalogueFields::UserCount; ++i)
        texts << QStringLiteral("r%1 %2").arg(row).arg(CatalogueFields::userNames().at(i));
    return userValues(texts);
}

// A numbered row with a long comment (about 3 KB of sheet a row, which packs to a few per cent).
inline Values longCommentRow(int row)
{
    Values v = numberedRow(row);
    v[CatalogueFields::Commentaire] = QString(2000, QLatin1Char('a')) + QString::number(row);
    return v;
}

// What a folder holds (hidden entries too), by name as the bytes sort.
inline QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class ExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = copyEmptyCatalogue(dir);
        ASSERT_FALSE(path.isEmpty());
        ASSERT_TRUE(store.open(path)) << qPrintable(store.errorText());
        ASSERT_TRUE(rs.open(&store));
    }

    // Appends rows through the record set, each stored at once.
    void addRows(const QList<Values> &rows)
    {
        for (const Values &v : rows) {
            ASSERT_TRUE(rs.AddNew());
            for (int p = 1; p < CatalogueFields::Count; ++p) {
                if (!v[size_t(p)].isNull()) {
                    ASSERT_TRUE(rs.SetField(p, v[size_t(p)]));
                }
            }
            ASSERT_TRUE(rs.Update()) << qPrintable(rs.lastError());
        }
    }

    // Puts n numbered rows straight into the file (one transaction), then reads the table again.
    void insertNumberedRows(int n) { insertRows(n, numberedRow); }

    // Puts the n rows rowFor(0) ... rowFor(n - 1) straight into the file (one transaction), then
    // reads the table again.
    void insertRows(int n, const std::function<Values(int)> &rowFor)
    {
        {
            SqlProbe probe(path);
            ASSERT_TRUE(probe.isOpen());
            probe.exec(QStringLiteral("BEGIN"));
            QStringList marks;
            for (int p = 1; p < CatalogueFields::Count; ++p)
                marks << QStringLiteral("?");
            SQLite::Statement insert(probe.database(),
                                     QStringLiteral("INSERT INTO ListeMP3 (%1) VALUES (%2)")
                                         .arg(CatalogueFields::quotedList(1), marks.join(QLatin1Char(',')))
                                         .toStdString());
            for (int row = 0; row < n; ++row) {
                const Values v = rowFor(row);
                for (int p = 1; p < CatalogueFields::Count; ++p)
                    insert.bind(p, v[size_t(p)].toStdString());
                insert.exec();
                insert.reset();
            }
            probe.exec(QStringLiteral("COMMIT"));
        }
        ASSERT_TRUE(rs.open(&store));
    }

    // The 17 texts a row of the record set should show in the sheet (NULL as an empty cell).
    QStringList expectedRow(int row) const
    {
        QStringList texts;
        for (CatalogueFields::Position p : CatalogueFields::userFields)
            texts << (rs.isNullAt(row, p) ? QString() : rs.value(row, p));
        return texts;
    }

    // Every cell of the sheet against every row of the record set, in its present order.
    void expectSheetMatchesRecords(const XlsxReader &sheet) const
    {
        ASSERT_TRUE(sheet.isValid()) << qPrintable(sheet.error());
        EXPECT_EQ(sheet.sheetNames(), QStringList{QStringLiteral("Feuil1")});
        EXPECT_EQ(sheet.lastRow(), rs.RecordCount() - 1);
        for (int row = 0; row < rs.RecordCount(); ++row) {
            const QStringList expected = expectedRow(row);
            for (int column = 0; column < CatalogueFields::UserCount; ++column)
                ASSERT_EQ(sheet.cell(row, column), expected.at(column))
                    << "row " << row << " column " << column;
            ASSERT_LE(sheet.cells().value(row).isEmpty() ? -1 : sheet.cells().value(row).lastKey(),
                      CatalogueFields::UserCount - 1)
                << "row " << row;
        }
    }

    QTemporaryDir dir;
    QString path;
    CatalogueStore store;
    RecordSet rs;
};
