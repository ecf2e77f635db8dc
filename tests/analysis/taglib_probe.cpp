// A program that reads and writes tags as trakola does (TagLib through libtrakola-taglib.so, from
// ../libexec/trakola beside its own folder): the exact analysis of the file given, then a new title
// written to both its tags. Prints what it found and what the write answered, one line each.
#include "ExactAnalysis.h"
#include "Id3v2Writing.h"
#include "PathCodec.h"

#include <QCoreApplication>

#include <cstdio>
#include <sys/stat.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const ExactAnalysis a = analyseExactly(path);
    std::printf("id3v2 %s\n", a.id3v2 ? qPrintable(a.id3v2->title) : "-");
    struct stat st;
    if (::stat(PathCodec::encode(path).constData(), &st) != 0)
        return 2;
    TagChange change;
    change.title = QStringLiteral("Nouveau titre");
    const BothTagsOutcome outcome =
        writeBothTags(path, change, change.appliedTo(std::nullopt), FileIdentity::of(st));
    std::printf("result %d\nrefusal %s\n", int(outcome.result), qPrintable(outcome.id3v2Refusal));
    return 0;
}
