#pragma once
// The search result lists of the tests: the lists as the main window keeps them, plus the frame
// captions and the current file, a count of the clears, and hooks that let a test act when folders
// or files arrive.

#include "SearchResultLists.h"

#include <QStringList>

#include <functional>

class RecordingTarget : public SearchResultLists
{
public:
    QString folderCaption = QStringLiteral("Liste des dossiers");
    QString fileCaption = QStringLiteral("Liste des fichiers");
    QString lblNom = QStringLiteral("/old/current.mp3");
    int clears = 0;
    std::function<void(const QString &)> onFolder;
    std::function<void(const QStringList &)> onFiles;

    void clearResults() override
    {
        SearchResultLists::clearResults();
        lblNom.clear();
        ++clears;
    }
    void addFolder(const QString &path) override
    {
        SearchResultLists::addFolder(path);
        if (onFolder)
            onFolder(path);
    }
    void addFiles(const QStringList &names, const QString &folderWithSlash) override
    {
        SearchResultLists::addFiles(names, folderWithSlash);
        if (onFiles)
            onFiles(names);
    }
    void setFolderCaption(const QString &c) override { folderCaption = c; }
    void setFileCaption(const QString &c) override { fileCaption = c; }
};
