// trakola-cli runs info, scan and attrib itself with Qt Core only, and hands the other commands over
// to its helpers: what each start loads, the hand-over of standard input, and a missing helper.
#include "CliRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace
{

// What the dynamic loader said of a run with LD_DEBUG=files, after the exec of a helper too: the
// shared objects it opened ("file=NAME [0];  needed by..." or "...dynamically loaded by...") and
// the process ids its lines begin with.
struct Loads {
    int exitCode = -1;
    QStringList objects;
    QSet<QByteArray> processes;
};

Loads loadsIn(const QByteArray &debugOutput)
{
    Loads loads;
    for (const QByteArray &line : debugOutput.split('\n')) {
        const qsizetype at = line.indexOf("file=");
        if (at < 0 || (!line.contains("needed by") && !line.contains("loaded by")))
            continue;
        loads.processes.insert(line.left(line.indexOf(':')).trimmed());
        const QByteArray rest = line.mid(at + 5);
        loads.objects.append(QFileInfo(QString::fromLocal8Bit(rest.left(rest.indexOf(' ')))).fileName());
    }
    loads.objects.removeDuplicates();
    return loads;
}

// The libraries trakola-cli must not load for the commands on files alone.
const QStringList catalogueLibraries = {QStringLiteral("libtag"),        QStringLiteral("libsqlite3"),
                                        QStringLiteral("libxlsxwriter"), QStringLiteral("libminizip"),
                                        QStringLiteral("libcrypto"),     QStringLiteral("libQt6Gui")};

QStringList among(const QStringList &objects, const QStringList &prefixes)
{
    QStringList found;
    for (const QString &o : objects)
        for (const QString &p : prefixes)
            if (o.startsWith(p + QLatin1Char('.')))
                found.append(o);
    return found;
}

class ProgramSplitCli : public CliCatalogueTest
{
protected:
    void SetUp() override
    {
        CliCatalogueTest::SetUp();
        music = dir.filePath(QStringLiteral("musique"));
        ASSERT_TRUE(QDir().mkpath(music));
        mp3 = music + QStringLiteral("/un.mp3");
        QFile f(mp3);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two MPEG-1 layer III frames (128 kbit/s, 44.1 kHz) of silence.
        const QByteArray frame = QByteArray("\xff\xfb\x90\x64", 4) + QByteArray(413, '\0');
        f.write(frame + frame);
    }

    // Runs program with args and LD_DEBUG=files.
    Loads loadsOf(const QString &program, const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = localeEnvironment();
        env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        env.insert(QStringLiteral("TRAKOLA_DIR"), dir.path());
        p.setProcessEnvironment(env);
        p.start(program, args);
        if (!p.waitForFinished(60000))
            return {};
        Loads loads = loadsIn(p.readAllStandardError());
        loads.exitCode = p.exitCode();
        return loads;
    }

    QString music, mp3;
};

TEST_F(ProgramSplitCli, TheCommandsOnFilesLoadQtCoreAndNoneOfTheCatalogueLibraries)
{
    const QString cli = QStringLiteral(TRAKOLA_CLI_PATH);
    const QList<QStringList> onFiles = {
        {QStringLiteral("info"), mp3},   {QStringLiteral("info"), QStringLiteral("--json"), mp3},
        {QStringLiteral("scan"), music}, {QStringLiteral("attrib"), mp3},
        {QStringLiteral("--version")},
    };
    for (const QStringList &args : onFiles) {
        const Loads l = loadsOf(cli, args);
        EXPECT_EQ(l.exitCode, 0) << qPrintable(args.join(' '));
        EXPECT_TRUE(l.objects.contains(QStringLiteral("libQt6Core.so.6"))) << qPrintable(l.objects.join(' '));
        EXPECT_EQ(among(l.objects, catalogueLibraries), QStringList()) << qPrintable(args.join(' '));
    }
    // The commands handed over load them, in their helper, which replaced trakola-cli in its own
    // process (no second one): the check above sees them when they are there.
    const QList<std::pair<QStringList, QStringList>> handedOver = {
        {{QStringLiteral("list"), QStringLiteral("--catalogue"), catalogue},
         {QStringLiteral("libsqlite3")}}, // libxlsxwriter waits for the first export
        {{QStringLiteral("info"), QStringLiteral("--exact"), mp3}, {QStringLiteral("libtag")}},
        {{QStringLiteral("tag"), QStringLiteral("--title"), QStringLiteral("Titre"), mp3},
         {QStringLiteral("libtag")}},
    };
    for (const auto &[args, libraries] : handedOver) {
        const Loads l = loadsOf(cli, args);
        EXPECT_EQ(l.exitCode, 0) << qPrintable(args.join(' '));
        EXPECT_EQ(among(l.objects, libraries).size(), libraries.size())
            << qPrintable(args.join(' ') + QStringLiteral(": ") + l.objects.join(' '));
        EXPECT_EQ(l.processes.size(), 1) << qPrintable(args.join(' '));
    }
}

TEST_F(ProgramSplitCli, InfoExactReadsItsListFromStandardInputInTheHelper)
{
    CliSetup setup;
    setup.input = mp3.toUtf8() + '\n';
    const CliRun r = runCli({QStringLiteral("info"), QStringLiteral("--exact"),
                             QStringLiteral("--files-from"), QStringLiteral("-")},
                            setup);
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains("Exact : trames : 2\n")) << r.out.constData();
    EXPECT_TRUE(r.out.contains(mp3.toUtf8())) << r.out.constData();
    EXPECT_EQ(r.err, QByteArray());
}

TEST_F(ProgramSplitCli, AMissingHelperIsSaidInFrenchAndTheCommandFails)
{
    // trakola-cli alone in a folder: the commands it runs itself still work.
    const QString alone = dir.filePath(QStringLiteral("seul"));
    ASSERT_TRUE(QDir().mkpath(alone));
    const QString cli = alone + QStringLiteral("/trakola-cli");
    ASSERT_TRUE(QFile::copy(QStringLiteral(TRAKOLA_CLI_PATH), cli));
    auto run = [&cli](const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(localeEnvironment());
        p.start(cli, args);
        p.waitForFinished(60000);
        return std::make_tuple(p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError());
    };
    for (const QStringList &args : QList<QStringList>{{QStringLiteral("info"), mp3},
                                                      {QStringLiteral("scan"), music},
                                                      {QStringLiteral("attrib"), mp3},
                                                      {QStringLiteral("--help")}}) {
        const auto [code, out, err] = run(args);
        EXPECT_EQ(code, 0) << qPrintable(args.join(' ')) << err.constData();
        EXPECT_FALSE(out.isEmpty()) << qPrintable(args.join(' '));
    }
    const QList<std::pair<QStringList, QString>> handedOver = {
        {{QStringLiteral("list"), QStringLiteral("--catalogue"), catalogue},
         QStringLiteral("trakola-cli-catalogue")},
        {{QStringLiteral("add"), QStringLiteral("--catalogue"), catalogue, music},
         QStringLiteral("trakola-cli-catalogue")},
        {{QStringLiteral("info"), QStringLiteral("--exact"), mp3}, QStringLiteral("trakola-cli-catalogue")},
        {{QStringLiteral("tag"), QStringLiteral("--title"), QStringLiteral("Titre"), mp3},
         QStringLiteral("trakola-cli-catalogue")},
        {{QStringLiteral("print"), QStringLiteral("--pdf"), dir.filePath(QStringLiteral("l.pdf"))},
         QStringLiteral("trakola-cli-print")},
    };
    for (const auto &[args, helper] : handedOver) {
        const auto [code, out, err] = run(args);
        EXPECT_EQ(code, 1) << qPrintable(args.join(' '));
        EXPECT_EQ(out, QByteArray()) << qPrintable(args.join(' '));
        EXPECT_EQ(
            QString::fromUtf8(err),
            QStringLiteral("Impossible de lancer « %1/%2 » : programme introuvable\n").arg(alone, helper));
    }
}

} // namespace
