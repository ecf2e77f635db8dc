#pragma once
// What other windows use of the main window's file list: they walk the list by making an entry
// current (which shows that file exactly as a click does) and then read the current path (lblNom)
// and the texts its panels show.

#include <QString>
#include <QStringList>

struct PanelTexts;

class FileListAccess
{
public:
    virtual ~FileListAccess() = default;

    virtual int fileCount() const = 0;               // items of File1
    virtual QString fileNameAt(int index) const = 0; // bare name, File1 item
    virtual QString fullPathAt(int index) const = 0; // folder and name, empty out of range
    // Makes entry index current exactly as a click would (the detail display runs).
    virtual void selectFile(int index) = 0;
    virtual QString currentPath() const = 0; // caption of lblNom, empty when none
    // What the detail panel and the tag editor show now (texts of their controls, genre box text).
    virtual PanelTexts currentPanelTexts() const = 0;
    // A walk over the list (FileListWalk::setQuiet) between these two calls: each entry made current
    // is read as a click reads it, but the window shows only the entry current when it repaints,
    // and the last one at the end; currentPath() and currentPanelTexts() answer for the entry made
    // current last. Nothing to put off for a list that shows nothing.
    virtual void beginQuietWalk() {}
    virtual void endQuietWalk() {}

    // The full path of every entry, in list order (what a walk over the list will read).
    QStringList fullPaths() const
    {
        QStringList paths;
        const int count = fileCount();
        paths.reserve(count);
        for (int i = 0; i < count; ++i)
            paths.append(fullPathAt(i));
        return paths;
    }
};
