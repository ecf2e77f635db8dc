// Opening and checking the catalogue file: the installed empty catalogue opens, anything else is
// refused with a French message and left exactly as it was.
#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "TempCatalogue.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Makes a SQLite file with the given statements through a connection of its own.
void makeDatabase(const QString &path, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString &s : statements)
            ASSERT_TRUE(q.exec(s)) << qPrintable(s);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
}

QString createTable(const QStringList &fields)
{
    QStringList columns;
    for (int i = 0; i < fields.size(); ++i)
        columns << (i == 0 ? QStringLiteral("\"%1\" INTEGER PRIMARY KEY AUTOINCREMENT")
                           : QStringLiteral("\"%1\" TEXT"))
                       .arg(fields.at(i));
    return QStringLiteral("CREATE TABLE ListeMP3 (%1)").arg(columns.join(QLatin1Char(',')));
}

} // namespace

TEST(CatalogueStore, InstalledEmptyCatalogueOpensWithJournalModeDelete)
{
    QTemporaryDir dir;
    const QString path = copyEmptyCatalogue(dir);
    CatalogueStore store;
    ASSERT_TRUE(store.open(path)) << qPrintable(store.errorText());
    EXPECT_EQ(store.status(), CatalogueStore::Status::Open);
    EXPECT_TRUE(store.errorText().isEmpty());
    QSqlQuery q(store.database());
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("delete"));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM ListeMP3")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
}

TEST(CatalogueStore, AWriteAheadLogFileIsTurnedBackToASingleFile)
{
    QTemporaryDir dir;
    const QString path = copyEmptyCatalogue(dir);
    makeDatabase(path, {QStringLiteral("PRAGMA journal_mode=WAL")});
    CatalogueStore store;
    ASSERT_TRUE(store.open(path)) << qPrintable(store.errorText());
    QSqlQuery q(store.database());
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("delete"));
}

TEST(CatalogueStore, PathsWithCharactersSpecialToUrisOpen)
{
    QTemporaryDir dir;
    for (const QString &name : {QStringLiteral("a b#c?d%20é.mdb"), QStringLiteral("100%.mdb")}) {
        const QString path = copyEmptyCatalogue(dir, name);
        CatalogueStore store;
        EXPECT_TRUE(store.open(path)) << qPrintable(name) << " " << qPrintable(store.errorText());
        EXPECT_EQ(store.insertRecord({}) > 0, true) << qPrintable(store.errorText());
    }
}

TEST(CatalogueStore, AMissingFileIsReportedAndNeverCreated)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trakola.mdb"));
    CatalogueStore store;
    EXPECT_FALSE(store.open(path));
    EXPECT_EQ(store.status(), CatalogueStore::Status::Missing);
    EXPECT_TRUE(store.errorText().contains(QStringLiteral("introuvable"))) << qPrintable(store.errorText());
    EXPECT_TRUE(store.errorText().contains(path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(store.isOpen());
}

TEST(CatalogueStore, FilesThatAreNotCataloguesAreRefusedAndLeftAsTheyWere)
{
    struct Case {
        const char *what;
        std::function<void(const QString &)> make;
        CatalogueStore::Status status;
        const char *inMessage;
    };
    QStringList rightFields = CatalogueFields::names();
    QStringList plainAnnee = rightFields;
    plainAnnee[4] = QStringLiteral("Annee");
    QStringList nineteen = rightFields;
    nineteen.removeLast();
    QStringList swapped = rightFields;
    swapped.swapItemsAt(1, 2);

    const std::vector<Case> cases = {
        {"text file", [](const QString &p) { QFile f(p); f.open(QIODevice::WriteOnly); f.write("Bonjour, je ne suis pas une base de données\n"); f.write(QByteArray(4096, 'x')); },
         CatalogueStore::Status::NotACatalogue, "n'est pas un catalogue"},
        {"empty file", [](const QString &p) { QFile f(p); f.open(QIODevice::WriteOnly); },
         CatalogueStore::Status::NotACatalogue, "ListeMP3"},
        {"other table", [](const QString &p) { makeDatabase(p, {QStringLiteral("CREATE TABLE Autre (x TEXT)")}); },
         CatalogueStore::Status::NotACatalogue, "ListeMP3"},
        {"field without accent", [=](const QString &p) { makeDatabase(p, {createTable(plainAnnee)}); },
         CatalogueStore::Status::WrongFields, "Annee"},
        {"19 fields", [=](const QString &p) { makeDatabase(p, {createTable(nineteen)}); },
         CatalogueStore::Status::WrongFields, "19 champs"},
        {"fields out of order", [=](const QString &p) { makeDatabase(p, {createTable(swapped)}); },
         CatalogueStore::Status::WrongFields, "champ 2"},
        {"text key", [=](const QString &p) {
             QString sql = createTable(rightFields);
             sql.replace(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"), QStringLiteral("TEXT"));
             makeDatabase(p, {sql});
         },
         CatalogueStore::Status::WrongFields, "Compteur"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Trakola.mdb"));
        c.make(path);
        const QByteArray before = bytesOf(path);
        CatalogueStore store;
        EXPECT_FALSE(store.open(path)) << c.what;
        EXPECT_EQ(store.status(), c.status) << c.what;
        EXPECT_TRUE(store.errorText().contains(QString::fromUtf8(c.inMessage))) << c.what << ": " << qPrintable(store.errorText());
        EXPECT_EQ(bytesOf(path), before) << c.what;
        EXPECT_FALSE(store.isOpen());
    }
}

TEST(CatalogueStore, AFolderNamedLikeTheCatalogueIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Trakola.mdb")));
    CatalogueStore store;
    EXPECT_FALSE(store.open(dir.filePath(QStringLiteral("Trakola.mdb"))));
    EXPECT_EQ(store.status(), CatalogueStore::Status::NotACatalogue);
}

TEST(CatalogueStore, TwoConnectionsToTheSameFileWorkTogether)
{
    QTemporaryDir dir;
    const QString path = copyEmptyCatalogue(dir);
    CatalogueStore first, second(QStringLiteral("search"));
    ASSERT_TRUE(first.open(path));
    ASSERT_TRUE(second.open(path));
    EXPECT_NE(first.database().connectionName(), second.database().connectionName());
    CatalogueStore::Values values;
    values[CatalogueFields::Titre] = QStringLiteral("Un");
    const qint64 id = first.insertRecord(values);
    ASSERT_GT(id, 0);
    QSqlQuery q(second.database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Titre FROM ListeMP3")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Un"));
}

TEST(CatalogueStore, StoresReportARowThatIsGone)
{
    QTemporaryDir dir;
    const QString path = copyEmptyCatalogue(dir);
    CatalogueStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_FALSE(store.updateRecord(42, {{CatalogueFields::Titre, QStringLiteral("x")}}));
    EXPECT_TRUE(store.errorText().contains(QStringLiteral("42")));
    EXPECT_TRUE(store.deleteRecord(42)); // already gone counts as removed
    store.close();
    EXPECT_EQ(store.insertRecord({}), 0);
    EXPECT_FALSE(store.errorText().isEmpty());
}
