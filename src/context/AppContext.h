#pragma once
// What the windows of one run of the program share: the program folder, the recent search folders,
// the add options, the catalogue's data environment (the connection and the record set rsListeMP3)
// and the assistant. main() makes one and hands it to the main window, which hands on what the
// other windows need; tests make one per test.

#include "AddOptions.h"
#include "DataE1.h"
#include "ProgramFolder.h"
#include "RecentFolders.h"

#include <QPointer>
#include <QString>

class frmAssist;

class AppContext
{
public:
    // Files live in programFolder (Trakola.mdb, RecPath.opt); nothing is read or opened here.
    explicit AppContext(const QString &programFolder = ProgramFolder::path());
    // Destroys the assistant and closes the catalogue (waiting rows committed first).
    ~AppContext();
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    QString programFolder() const { return m_folder; }
    // A file of the program folder.
    QString programFile(const QString &name) const;

    // The one in-memory recent list of the run (RecPath.opt in the program folder).
    RecentFolders &recentFolders() { return m_recent; }
    // The options of the next catalogue add ("Options d'ajout").
    AddOptions &addOptions() { return m_addOptions; }
    // The catalogue's data environment: Connection1 and rsListeMP3.
    DataE1 &dataE1() { return m_data; }

    // The assistant, created hidden at step 1 when none exists; setting its step never shows it.
    frmAssist &assistant();
    // The assistant if it exists (created and not closed), otherwise nullptr.
    frmAssist *existingAssistant() const;
    void setAssistantStep(int step);
    // Shows the assistant (not modal), then makes it topmost.
    frmAssist &showAssistant();
    // Destroys the assistant if it exists; the next one starts again at step 1.
    void closeAssistant();

private:
    QString m_folder;
    RecentFolders m_recent;
    AddOptions m_addOptions;
    DataE1 m_data;
    QPointer<frmAssist> m_assistant;
};
