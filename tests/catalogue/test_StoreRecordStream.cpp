// The store's rows read a chunk at a time in a chosen order must be exactly the rows, in exactly
// the order, of a record set opened on the same file and sorted by the same field: ties, NULLs,
// letter case, accents, ligatures, digits, texts the collator alone can order, bytes that are not
// UTF-8, and more rows than one chunk holds.
#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "CatalogueTransaction.h"
#include "RecordSet.h"
#include "StoreRecordStream.h"
#include "TempCatalogue.h"

#include "SqlProbe.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Texts that tie, nearly tie, or order differently by bytes and by the catalogue's order.
const QStringList trickyTexts = {
    QString(),
    QStringLiteral(""),
    QStringLiteral("abc"),
    QStringLiteral("ABC"),
    QStringLiteral("Abc"),
    QStringLiteral("école"),
    QStringLiteral("Ecole"),
    QStringLiteral("ecole"),
    QStringLiteral("éCOLE"),
    QStringLiteral("Œuvre"),
    QStringLiteral("oeuvre"),
    QStringLiteral("Straße"),
    QStringLiteral("strasse"),
    QStringLiteral("10,2 Mo"),
    QStringLiteral("9,8 Mo"),
    QStringLiteral(" espace"),
    QStringLiteral("l’été"),
    QStringLiteral("l'ete"),
    QStringLiteral("/musique/a/01 - x.mp3"),
    QStringLiteral("/musique/A/01 - X.mp3"),
    QStringLiteral("e\u0301cole"),
    QStringLiteral("zèbre"),
    QStringLiteral("Zebre"),
    QStringLiteral("…"),
};
// Texts outside the key tables: a column holding one of them is ordered by the collator throughout.
const QStringList collatorTexts = {QStringLiteral("Ωmega"), QStringLiteral("日本語"), QStringLiteral("ωmega"),
                                   QStringLiteral("Алла"), QStringLiteral("abc")};

// One row as text: its Compteur and every field, NULL told from "".
QString rowText(const PackedRecord &record)
{
    QString text = QString::number(record.compteur());
    for (int p = 1; p < CatalogueFields::Count; ++p)
        text += record.isNull(p) ? QStringLiteral("|<NULL>") : QLatin1Char('|') + record.field(p);
    return text;
}

QStringList streamed(RecordStream &rows)
{
    QStringList texts;
    while (const PackedRecord *record = rows.next())
        texts << rowText(*record);
    return texts;
}

class StoreRecordStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = copyEmptyCatalogue(dir);
        ASSERT_TRUE(store.open(path));
    }
    // rows rows, each field drawn from its texts (the Compteur-th text, shifted by the field).
    void fill(int rows)
    {
        CatalogueTransaction transaction(store);
        ASSERT_TRUE(transaction.isActive());
        for (int i = 0; i < rows; ++i) {
            CatalogueStore::Values values;
            for (int p = 1; p < CatalogueFields::Count; ++p) {
                const QStringList &from = p == CatalogueFields::Commentaire ? collatorTexts : trickyTexts;
                values[size_t(p)] = from.at((i * 7 + p * 3 + i / 5) % int(from.size()));
            }
            ASSERT_GT(store.insertRecord(values), 0);
        }
        ASSERT_TRUE(transaction.commit());
        // Bytes another program may have stored that are not UTF-8.
        SqlProbe probe(path);
        probe.exec(QStringLiteral(
            "UPDATE ListeMP3 SET Genre = CAST(x'66e9746520' AS TEXT) WHERE Compteur % 13 = 0"));
    }
    QStringList recordSetRows(const QString &sortField)
    {
        RecordSet records;
        EXPECT_TRUE(records.open(&store));
        if (!sortField.isEmpty()) {
            EXPECT_TRUE(records.Sort(sortField)) << qPrintable(records.lastError());
        }
        RecordSetStream rows(records);
        return streamed(rows);
    }

    QTemporaryDir dir;
    QString path;
    CatalogueStore store;
};

} // namespace

TEST_F(StoreRecordStreamTest, GivesTheRecordSetsRowsInTheRecordSetsOrderForEverySort)
{
    fill(int(StoreRecordStream::ChunkRows) * 2 + 37);
    QStringList sorts = CatalogueFields::names();
    sorts.prepend(QString()); // the store's own order
    for (const QString &field : sorts) {
        StoreRecordStream rows(store);
        ASSERT_TRUE(
            rows.open(RecordFilter::everyRow(), field.isEmpty() ? 0 : CatalogueFields::position(field)))
            << qPrintable(rows.errorText());
        const QStringList expected = recordSetRows(field);
        EXPECT_EQ(rows.size(), expected.size()) << qPrintable(field);
        const QStringList got = streamed(rows);
        EXPECT_FALSE(rows.failed());
        ASSERT_EQ(got.size(), expected.size()) << qPrintable(field);
        for (qsizetype i = 0; i < got.size(); ++i)
            ASSERT_EQ(got.at(i), expected.at(i)) << "sorted by " << qPrintable(field) << ", row " << i;
    }
}

TEST_F(StoreRecordStreamTest, AFilterKeepsOnlyTheMatchingRowsInTheSameOrder)
{
    fill(300);
    const int titre = CatalogueFields::Titre;
    StoreRecordStream rows(store);
    ASSERT_TRUE(rows.open(RecordFilter::fieldLike(titre, QStringLiteral("%CO%")), titre));
    const QStringList got = streamed(rows);
    QStringList expected;
    for (const QString &row : recordSetRows(CatalogueFields::name(titre)))
        if (row.section(QLatin1Char('|'), titre, titre).contains(QStringLiteral("co"), Qt::CaseInsensitive))
            expected << row;
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(got, expected);
}

TEST_F(StoreRecordStreamTest, ARowDeletedAfterTheOrderWasReadIsLeftOutAndTheRestFollow)
{
    fill(int(StoreRecordStream::ChunkRows) + 10);
    StoreRecordStream rows(store);
    ASSERT_TRUE(rows.open(RecordFilter::everyRow(), 0));
    const QStringList before = recordSetRows(QString());
    ASSERT_NE(rows.next(), nullptr); // the first chunk is read
    // One row of the first chunk (already read) and one of the second go.
    ASSERT_TRUE(store.deleteRecord(before.at(5).section(QLatin1Char('|'), 0, 0).toLongLong()));
    const qint64 later = before.last().section(QLatin1Char('|'), 0, 0).toLongLong();
    ASSERT_TRUE(store.deleteRecord(later));
    QStringList got = streamed(rows);
    EXPECT_FALSE(rows.failed());
    EXPECT_EQ(got.size(), before.size() - 2); // the first row was taken before, the last is gone
    EXPECT_EQ(got.first(), before.at(1));
    EXPECT_EQ(got.last(), before.at(before.size() - 2));
}

TEST_F(StoreRecordStreamTest, AReadOfAClosedStoreFailsWithTheStoresReason)
{
    StoreRecordStream rows(store);
    store.close();
    EXPECT_FALSE(rows.open(RecordFilter::everyRow(), 0));
    EXPECT_TRUE(rows.failed());
    EXPECT_TRUE(rows.errorText().startsWith(QStringLiteral("Lecture impossible")))
        << qPrintable(rows.errorText());
    EXPECT_EQ(rows.next(), nullptr);
}
