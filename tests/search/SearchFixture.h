#pragma once
// Small folder trees for the search tests, built in a temporary folder.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Creates every relative path of entries under root: a path ending in "/" is a folder, anything
// else an (empty) file; parent folders are made as needed.
inline void makeTree(const QString &root, const QStringList &entries)
{
    for (const QString &e : entries) {
        const QString path = root + QLatin1Char('/') + e;
        if (e.endsWith(QLatin1Char('/'))) {
            ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
        } else {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        }
    }
}

// The tree of the usual cases: a start folder with sub-folders A and B, A holding A1.
inline QStringList basicTree()
{
    return {QStringLiteral("racine/un.mp3"),   QStringLiteral("racine/notes.txt"),
            QStringLiteral("racine/B/b.MP3"),  QStringLiteral("racine/A/a2.mp3"),
            QStringLiteral("racine/A/a1.mp3"), QStringLiteral("racine/A/A1/fond.mp3"),
            QStringLiteral("racine/vide/")};
}
