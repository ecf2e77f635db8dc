// The copy of the catalogue file: a whole catalogue with the source's content, the codes of the
// failures, nothing left behind by a failed copy, and a consistent copy while another program
// writes to the source.
#include "CatalogueCopy.h"
#include "ExportFixture.h"
#include "FileBytes.h"
#include "OrdinaryUser.h"
#include "Sqlite3Command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

namespace
{

// Compares catalogue files by their stored rows, read through a fresh SqlProbe instead of the
// fixture's record set, so that a copy is judged by what its file holds.
class CatalogueCopyTest : public ExportTest
{
protected:
    // Every row of a catalogue file, each field in its stored form, in Compteur order.
    static QStringList rowsOf(const QString &file, const QString &where = QString())
    {
        // quote() writes NULL as the word NULL and an empty text as '', so the two stay distinct.
        // It also keeps one NULL field from making the whole concatenated row NULL.
        QStringList parts;
        for (int p = 0; p < CatalogueFields::Count; ++p)
            parts << QStringLiteral("quote(%1)").arg(CatalogueFields::quoted(p));
        return SqlProbe(file).column(QStringLiteral("SELECT %1 FROM ListeMP3 %2 ORDER BY Compteur")
                                         .arg(parts.join(QStringLiteral(" || '|' || ")), where));
    }

    // The copy opens as a catalogue and holds the source's rows.
    void expectCopyOfSource(const QString &copy)
    {
        CatalogueStore opened;
        ASSERT_TRUE(opened.open(copy)) << qPrintable(opened.errorText());
        // The store is closed before the probes below read the same file.
        opened.close();
        EXPECT_EQ(rowsOf(copy), rowsOf(path));
        EXPECT_EQ(sql(copy, QStringLiteral("PRAGMA integrity_check")), "ok");
    }
};

} // namespace

TEST_F(CatalogueCopyTest, TheCopyIsACatalogueWithTheSourceRows)
{
    // The third row puts a NULL next to an empty text, a difference the copy has to keep.
    addRows({numberedRow(0), numberedRow(1), userValues({QStringLiteral("Été"), QString(), QString("")})});
    const QString copy = dir.filePath(QStringLiteral("Liste des MP3.mdb"));
    const CatalogueCopy::Result result = CatalogueCopy::copy(path, copy);
    EXPECT_TRUE(result.ok()) << qPrintable(result.reason);
    EXPECT_EQ(CatalogueCopy::resultText(result), QStringLiteral("Fichier exporté avec succès"));
    expectCopyOfSource(copy);
    EXPECT_EQ(rowsOf(copy).size(), 3);
    // A new file of the user: the permissions the file-creation mask gives, not the temporary 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {
    };
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
    // With a mask of 022, for example, the copy must have 0666 & ~022 = 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    // The listing includes hidden entries, so a leftover temporary file would show up here as
    // well.
    EXPECT_EQ(folderEntries(dir.path()),
              (QStringList{QStringLiteral("Liste des MP3.mdb"), QStringLiteral("Trakola.mdb")}));
}

// The copy holds the very bytes of the catalogue file (cmp finds no difference), its change counter
// and version numbers included, after changes made by this program and by another one.
TEST_F(CatalogueCopyTest, TheCopyIsByteForByte)
{
    addRows({numberedRow(0), numberedRow(1)});
    // The empty result expected here means that the statements ran without printing anything,
    // neither rows nor an error.
    ASSERT_EQ(sql(path, QStringLiteral("UPDATE ListeMP3 SET Titre = 'changé' WHERE Titre = 'r0 Titre'; "
                                       "DELETE FROM ListeMP3 WHERE Titre = 'r1 Titre';")),
              QByteArray());
    addRows({numberedRow(2)});
    const QByteArray header = readBytes(path).left(100);
    // Bytes 24 to 27 of the 100-byte SQLite header hold the change counter. If it were zero, equal
    // files would not show that a counter was carried over.
    ASSERT_NE(header.mid(24, 4), QByteArray(4, '\0')) << "the file has a change counter to keep";
    const QString copy = dir.filePath(QStringLiteral("copie.mdb"));
    const CatalogueCopy::Result result = CatalogueCopy::copy(path, copy);
    ASSERT_TRUE(result.ok()) << qPrintable(result.reason);
    // cmp exits with 0 only when the files are identical; a difference or a command that cannot
    // start gives another value.
    EXPECT_EQ(QProcess::execute(QStringLiteral("cmp"), {path, copy}), 0);
    EXPECT_EQ(readBytes(copy), readBytes(path));
}

TEST_F(CatalogueCopyTest, AnExistingFileIsReplacedAndAFolderReceivesTheSourceName)
{
    addRows({numberedRow(0)});
    const QString existing = dir.filePath(QStringLiteral("ancienne.mdb"));
    // The old content is not a database, so the copy has to replace the file without being able to
    // open it as one.
    ASSERT_TRUE(writeBytes(existing, "pas une base"));
    EXPECT_TRUE(CatalogueCopy::replacesFile(path, existing));
    EXPECT_TRUE(CatalogueCopy::copy(path, existing).ok());
    expectCopyOfSource(existing);

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sauvegardes")));
    const QString folder = dir.filePath(QStringLiteral("sauvegardes"));
    EXPECT_EQ(CatalogueCopy::targetPath(path, folder), folder + QStringLiteral("/Trakola.mdb"));
    // The folder exists but holds no Trakola.mdb yet, so nothing would be replaced. After the copy
    // below, the same question gets the opposite answer.
    EXPECT_FALSE(CatalogueCopy::replacesFile(path, folder));
    EXPECT_TRUE(CatalogueCopy::copy(path, folder).ok());
    expectCopyOfSource(folder + QStringLiteral("/Trakola.mdb"));
    EXPECT_TRUE(CatalogueCopy::replacesFile(path, folder));
    // The source itself is never "replaced".
    EXPECT_FALSE(CatalogueCopy::replacesFile(path, path));
}

TEST_F(CatalogueCopyTest, FailuresGiveTheirCodeLeaveNothingAndKeepAnExistingFile)
{
    addRows({numberedRow(0)});
    // Here Trakola.mdb is itself a folder. Copying into "dossier" therefore aims at a name that a
    // file cannot take, which is the last case of the table.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("dossier/Trakola.mdb")));
    const QString kept = dir.filePath(QStringLiteral("gardée.mdb"));
    ASSERT_TRUE(QFile::copy(path, kept));
    const QStringList before = rowsOf(kept);
    // The source grows to two rows after the kept file was copied with one, so an unwanted
    // replacement of that file would change its rows.
    addRows({numberedRow(1)});
    // The snapshot is taken after the preparation, so a difference in the loop can only come from
    // a copy that failed.
    const QStringList entriesBefore = folderEntries(dir.path());

    // The missing source is paired with the existing file as its destination: that case shows that
    // a failure leaves the old file alone.
    const struct {
        const char *what;
        QString source;
        QString destination;
        int code;
    } cases[] = {
        {"missing folder", path, dir.filePath(QStringLiteral("absent/copie.mdb")), 3},
        {"the source itself", path, path, 113},
        {"the source by another name", path, dir.path() + QStringLiteral("/./Trakola.mdb"), 113},
        {"no destination", path, QString(), 124},
        {"missing source", dir.filePath(QStringLiteral("absent.mdb")), kept, 2},
        {"a folder in the destination's place", path, dir.filePath(QStringLiteral("dossier")), 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CatalogueCopy::Result result = CatalogueCopy::copy(c.source, c.destination);
        EXPECT_EQ(result.code, c.code) << qPrintable(result.reason);
        EXPECT_FALSE(result.reason.isEmpty());
        EXPECT_EQ(CatalogueCopy::resultText(result), QStringLiteral("ERREUR N° %1").arg(c.code));
        EXPECT_EQ(folderEntries(dir.path()), entriesBefore);
        EXPECT_EQ(rowsOf(kept), before);
        EXPECT_EQ(rowsOf(path).size(), 2);
    }
}

TEST_F(CatalogueCopyTest, AReadOnlyFolderRefusesTheCopyAndKeepsNoFile)
{
    addRows({numberedRow(0)});
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("lecture")));
    const QString folder = dir.filePath(QStringLiteral("lecture"));
    // The group and others may read the source, so that under another account the refusal comes
    // from the read-only folder and not from reading the catalogue.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // path is a member, which a lambda can reach only through this; the local copies let it
    // capture plain values.
    const QString source = path;
    const QString target = folder + QStringLiteral("/copie.mdb");
    const int code =
        runWithReadOnlyFolder(folder, [source, target] { return CatalogueCopy::copy(source, target).code; });
    if (code == -1)
        GTEST_SKIP() << "no ordinary user to run the check as";
    EXPECT_EQ(code, 5);
    EXPECT_TRUE(folderEntries(folder).isEmpty());
}

TEST_F(CatalogueCopyTest, CopiesTakenWhileAnotherProgramAddsRowsAreWholeCatalogues)
{
    // Another program adds rows in batches of 50, one statement (so one transaction) per batch,
    // until told to stop.
    const QString stop = dir.filePath(QStringLiteral("stop"));
    // $1 is the catalogue and $2 the stop file. The limit of 5000 batches ends the loop even if
    // the stop file never appears. The timeout makes sqlite3 wait for a lock held by a copy
    // instead of failing at once, and exit 1 passes a real failure on to the exit code checked
    // below. Each comment is 300 accented characters, 600 bytes in UTF-8, so the file grows
    // quickly.
    const QString script = QStringLiteral(
        "n=0; while [ ! -e \"$2\" ] && [ $n -lt 5000 ]; do n=$((n+1)); "
        "sqlite3 -batch -cmd '.timeout 20000' \"$1\" \"INSERT INTO ListeMP3 (Titre, Artiste, Commentaire) "
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 50) "
        "SELECT 'lot $n', 'ligne ' || i, replace(printf('%.300c', 'x'), 'x', 'é') FROM k;\" || exit 1; done");
    QProcess writer;
    // The "sh" after the script fills $0, so that path and stop arrive as $1 and $2.
    writer.start(QStringLiteral("sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), path, stop});
    ASSERT_TRUE(writer.waitForStarted());
    // At least two batches must be in the file before the first copy, so no copy is expected to be
    // empty.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return sql(path, QStringLiteral("SELECT COUNT(*) FROM ListeMP3")).toInt() >= 100; }, 60000));

    QStringList copies;
    for (int i = 0; i < 8; ++i) {
        const QString copy = dir.filePath(QStringLiteral("copie%1.mdb").arg(i));
        const CatalogueCopy::Result result = CatalogueCopy::copy(path, copy);
        ASSERT_TRUE(result.ok()) << qPrintable(result.reason);
        copies << copy;
    }
    // Opening for writing creates the file, and the temporary object closes it at once; its
    // existence alone ends the writer's loop.
    QFile(stop).open(QIODevice::WriteOnly);
    ASSERT_TRUE(writer.waitForFinished(120000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().constData();

    // Counted once the writer has finished, so this is the final size that the copies are measured
    // against.
    const int finalCount = rowsOf(path).size();
    int takenDuringTheAdd = 0;
    for (const QString &copy : copies) {
        SCOPED_TRACE(qPrintable(copy));
        EXPECT_EQ(sql(copy, QStringLiteral("PRAGMA integrity_check")), "ok");
        CatalogueStore opened;
        EXPECT_TRUE(opened.open(copy)) << qPrintable(opened.errorText());
        opened.close();
        // Whole batches only, and exactly the source's first rows.
        const QStringList rows = rowsOf(copy);
        // A copy that caught half a transaction would leave a remainder, for example 130 rows
        // instead of 100 or 150.
        EXPECT_EQ(rows.size() % 50, 0);
        const QByteArray last = sql(copy, QStringLiteral("SELECT MAX(Compteur) FROM ListeMP3"));
        // The writer only adds rows, so the source's rows up to the copy's highest Compteur must
        // be exactly those in the copy.
        EXPECT_EQ(rows, rowsOf(path, QStringLiteral("WHERE Compteur <= %1").arg(QString::fromUtf8(last))));
        if (rows.size() < finalCount)
            ++takenDuringTheAdd;
    }
    // At least one copy must hold fewer rows than the final source; otherwise none was shown to be
    // taken while rows were still being added, and the checks above would prove little.
    EXPECT_GT(takenDuringTheAdd, 0);
}

namespace
{

// Another program holding the catalogue open in write-ahead-log mode, with committed rows in the
// log that no checkpoint has put into the file yet.
class LoggingWriter
{
public:
    explicit LoggingWriter(const QString &catalogue) : m_probe(catalogue)
    {
        m_probe.exec(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0"));
        m_probe.exec(
            QStringLiteral("INSERT INTO ListeMP3 (Titre, Nom_Fichier) VALUES ('dans le journal', 'j.mp3')"));
    }
    bool isOpen() { return m_probe.isOpen(); }

private:
    SqlProbe m_probe;
};

} // namespace

// In either journal mode the copy holds every committed row; with a rollback journal it is the
// file's very bytes, in write-ahead-log mode a catalogue with a rollback journal of its own.
TEST_F(CatalogueCopyTest, TheCopyHoldsEveryCommittedRowInBothJournalModes)
{
    addRows({numberedRow(0), numberedRow(1)});
    store.close();
    const QString copy = dir.filePath(QStringLiteral("copie.mdb"));
    {
        const CatalogueCopy::Result rollback = CatalogueCopy::copy(path, copy);
        ASSERT_TRUE(rollback.ok()) << qPrintable(rollback.reason);
        EXPECT_EQ(readBytes(copy), readBytes(path));
    }
    LoggingWriter writer(path);
    ASSERT_TRUE(writer.isOpen());
    ASSERT_GT(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
    const QStringList rows = rowsOf(path);
    ASSERT_EQ(rows.size(), 3);
    const CatalogueCopy::Result logged = CatalogueCopy::copy(path, copy);
    ASSERT_TRUE(logged.ok()) << qPrintable(logged.reason);
    EXPECT_EQ(rowsOf(copy), rows);
    EXPECT_EQ(readBytes(copy).mid(18, 2), QByteArray("\x01\x01", 2)) << "a rollback journal";
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("-wal")));
    CatalogueStore opened;
    ASSERT_TRUE(opened.open(copy)) << qPrintable(opened.errorText());
    EXPECT_EQ(opened.rowCount(), 3);
    opened.close();
    EXPECT_EQ(folderEntries(dir.path()),
              (QStringList{QStringLiteral("Trakola.mdb"), QStringLiteral("Trakola.mdb-shm"),
                           QStringLiteral("Trakola.mdb-wal"), QStringLiteral("copie.mdb")}));
}
