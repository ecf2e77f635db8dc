#pragma once
// The files of the benchmark corpus, as absolute paths in the order of its corpus-files.txt (at most
// maxFiles of them). Empty, with a message on stderr, when the list cannot be read.

#include <QDir>
#include <QFile>
#include <QStringList>

#include <climits>
#include <cstdio>

inline QStringList corpusPaths(const QDir &corpus, int maxFiles = INT_MAX)
{
    QFile listFile(corpus.filePath(QStringLiteral("corpus-files.txt")));
    if (!listFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "corpus-files.txt introuvable dans %s\n", qPrintable(corpus.path()));
        return {};
    }
    QStringList paths;
    while (!listFile.atEnd() && paths.size() < maxFiles) {
        const QString rel = QString::fromUtf8(listFile.readLine()).trimmed();
        if (!rel.isEmpty())
            paths << QDir::cleanPath(corpus.absoluteFilePath(rel));
    }
    return paths;
}
