// The commands that go through a whole catalogue or a whole folder tree keep their memory far below
// what the catalogue or the list of files would take if held whole: each run's peak resident
// memory (the kernel's count for the child process) is compared with the same command's peak on an
// empty catalogue or an empty folder.
#include "PathCodec.h"
#include "Sqlite3Command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace
{

// Peak resident memory of one run of trakola-cli with args, in KiB (its output goes nowhere);
// exitCode gets its status (-1: ended by a signal).
long peakKib(const QStringList &args, int &exitCode)
{
    std::vector<QByteArray> bytes{QByteArray(TRAKOLA_CLI_PATH)};
    for (const QString &arg : args)
        bytes.push_back(PathCodec::encode(arg));
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int nowhere = ::open("/dev/null", O_WRONLY);
        ::dup2(nowhere, STDOUT_FILENO);
        ::dup2(nowhere, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return -1;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return usage.ru_maxrss;
}

// AddressSanitizer keeps freed memory in quarantine (256 MB by default) and adds its own: a peak
// measured in such a build is the sanitizer's, not the program's.
bool memoryIsTheSanitizers()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// A copy of the empty catalogue, with rows rows whose texts have the lengths of a real collection,
// at *path. Called through ASSERT_NO_FATAL_FAILURE: a copy that cannot be made ends the test.
void catalogue(const QTemporaryDir &dir, const QString &name, int rows, QString *made)
{
    const QString path = dir.filePath(name);
    ASSERT_TRUE(QFile::copy(
        QFileInfo(QStringLiteral(TRAKOLA_CLI_PATH)).dir().filePath(QStringLiteral("Trakola.mdb")), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (rows > 0) {
        ASSERT_EQ(
            sql(path,
                QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                    "INSERT INTO ListeMP3 (Titre, Artiste, Album, Genre, Nom_Fichier, Nom_Archive, Taille, "
                    "Type, Mode) SELECT printf('Titre de la chanson numéro %d', i), "
                    "printf('Artiste %d', i % 713), printf('Album %d', i % 1201), 'Rock', "
                    "printf('/musique/artiste %d/album %d/%02d - titre de la chanson %d.mp3', "
                    "i % 713, i % 1201, i % 20, i), printf('CD %d', i % 300), "
                    "printf('%d,%d Mo', 3 + i % 7, i % 10), 'MPEG 1 Layer 3', 'Joint stereo' FROM n;")
                    .arg(rows)),
            QByteArray());
    }
    *made = path;
}

} // namespace

TEST(CliMemory, ListSearchAndExportReadTheCatalogueAFewRowsAtATime)
{
    if (memoryIsTheSanitizers())
        GTEST_SKIP() << "the peak of a sanitizer build is the sanitizer's";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString empty, large;
    ASSERT_NO_FATAL_FAILURE(catalogue(dir, QStringLiteral("vide.mdb"), 0, &empty));
    ASSERT_NO_FATAL_FAILURE(catalogue(dir, QStringLiteral("grand.mdb"), 100000, &large));
    const qint64 fileKib = QFileInfo(large).size() / 1024;
    ASSERT_GT(fileKib, 15000);
    const QString sheet = dir.filePath(QStringLiteral("feuille.xlsx"));
    const QList<QStringList> commands = {
        {QStringLiteral("list")},
        {QStringLiteral("list"), QStringLiteral("--sort"), QStringLiteral("Nom_Fichier")},
        {QStringLiteral("search"), QStringLiteral("Titre"), QStringLiteral("*chanson*")},
        {QStringLiteral("export"), QStringLiteral("--xlsx"), sheet},
    };
    for (const QStringList &command : commands) {
        SCOPED_TRACE(command.join(QLatin1Char(' ')).toStdString());
        int code = -1;
        const long floor = peakKib(QStringList(command) << QStringLiteral("--catalogue") << empty, code);
        ASSERT_EQ(code, 0);
        const long peak = peakKib(QStringList(command) << QStringLiteral("--catalogue") << large, code);
        ASSERT_EQ(code, 0);
        // Holding the table would take more than the file itself.
        EXPECT_LT(peak - floor, fileKib / 2)
            << "peak " << peak << " KiB, empty catalogue " << floor << " KiB, file " << fileKib << " KiB";
    }
}

TEST(CliMemory, AddHoldsLittleMoreThanTheNamesOfTheFiles)
{
    if (memoryIsTheSanitizers())
        GTEST_SKIP() << "the peak of a sanitizer build is the sanitizer's";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tree = dir.filePath(QStringLiteral("arbre"));
    const QString emptyTree = dir.filePath(QStringLiteral("vide"));
    ASSERT_TRUE(QDir().mkpath(emptyTree));
    // 60,000 names in 300 folders, hard links to one small MP3 file (a frame header and a tag).
    const QString model = dir.filePath(QStringLiteral("modèle.bin"));
    {
        QFile file(model);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes("\xff\xfb\x90\x64", 4);
        bytes.append(413 * 4, '\0');
        bytes.append("TAG");
        bytes.append(125, '\0');
        file.write(bytes);
    }
    constexpr int files = 60000, perFolder = 200;
    QByteArray folder;
    for (int i = 0; i < files; ++i) {
        if (i % perFolder == 0) {
            const QString name =
                QStringLiteral("%1/Artiste %2/Album %3").arg(tree).arg(i / perFolder / 10).arg(i / perFolder);
            ASSERT_TRUE(QDir().mkpath(name));
            folder = PathCodec::encode(name);
        }
        const QByteArray link = folder + QStringLiteral("/%1 - Titre de la chanson numéro %2.mp3")
                                             .arg(i % perFolder, 3, 10, QLatin1Char('0'))
                                             .arg(i)
                                             .toUtf8();
        ASSERT_EQ(::link(PathCodec::encode(model).constData(), link.constData()), 0) << strerror(errno);
    }
    QString first, second;
    ASSERT_NO_FATAL_FAILURE(catalogue(dir, QStringLiteral("a.mdb"), 0, &first));
    ASSERT_NO_FATAL_FAILURE(catalogue(dir, QStringLiteral("b.mdb"), 0, &second));
    int code = -1;
    const long floor =
        peakKib({QStringLiteral("add"), QStringLiteral("--catalogue"), first, emptyTree}, code);
    ASSERT_EQ(code, 0);
    const long peak = peakKib({QStringLiteral("add"), QStringLiteral("--catalogue"), second, tree}, code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(
        sql(dir.filePath(QStringLiteral("b.mdb")), QStringLiteral("SELECT COUNT(*) FROM ListeMP3")).trimmed(),
        QByteArray::number(files));
    // A file's full path alone is about 160 bytes in memory here.
    EXPECT_LT(double(peak - floor) * 1024 / files, 300.0)
        << "peak " << peak << " KiB, empty folder " << floor << " KiB";
}
