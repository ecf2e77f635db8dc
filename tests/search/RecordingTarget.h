#pragma once
// A SearchTarget for the tests: keeps the lists and captions in memory as the main window keeps
// them in its controls, counts the clears, and lets a test act when folders or files arrive.

#include "SearchTarget.h"

#include <QStringList>

#include <functional>

class RecordingTarget : public SearchTarget {
public:
    QStringList folders;     // List1
    QStringList files;       // File1
    QStringList fileFolders; // File2
    QString folderCaption = QStringLiteral("Liste des dossiers");
    QString fileCaption = QStringLiteral("Liste des fichiers");
    QString lblNom = QStringLiteral("/old/current.mp3");
    int clears = 0;
    std::function<void(const QString &)> onFolder;
    std::function<void(const QStringList &)> onFiles;

    void clearResults() override
    {
        folders.clear();
        files.clear();
        fileFolders.clear();
        lblNom.clear();
        ++clears;
    }
    void addFolder(const QString &path) override
    {
        folders.append(path);
        if (onFolder)
            onFolder(path);
    }
    int folderCount() const override { return int(folders.size()); }
    QString folderAt(int index) const override { return folders.at(index); }
    void addFiles(const QStringList &names, const QString &folderWithSlash) override
    {
        files.append(names);
        for (int i = 0; i < names.size(); ++i)
            fileFolders.append(folderWithSlash);
        if (onFiles)
            onFiles(names);
    }
    int fileCount() const override { return int(files.size()); }
    void setFolderCaption(const QString &c) override { folderCaption = c; }
    void setFileCaption(const QString &c) override { fileCaption = c; }

    QStringList fullPaths() const
    {
        QStringList out;
        for (int i = 0; i < files.size(); ++i)
            out.append(fileFolders[i] + files[i]);
        return out;
    }
};
