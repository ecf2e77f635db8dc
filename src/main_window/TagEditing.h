#pragma once
// "Mettre à jour": the ID3v1 tag the editor describes, written to the current file.

#include "Id3v1.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace TagEditing {

// The editor's controls: the five text boxes and the genre list (index = genre number).
struct EditorControls {
    const QLineEdit *title = nullptr;
    const QLineEdit *artist = nullptr;
    const QLineEdit *album = nullptr;
    const QLineEdit *year = nullptr;
    const QLineEdit *comment = nullptr;
    const QComboBox *genre = nullptr;
};

// The tag from the texts as typed and the genre list's index (a list without a selection gives
// "Other", 12).
Id3v1Tag tagFromEditor(const QString &title, const QString &artist, const QString &album,
                       const QString &year, const QString &comment, int genreIndex);
Id3v1Tag tagFromEditor(const EditorControls &editor);

// Writes the tag to the file at path. An empty path (no current file) does nothing and shows
// nothing. A read-only file gets the read-only message (one box) and is left untouched; any other
// failure ends silently with the file as it was. The screen is not touched. The file's ID3v1.1
// track number is kept when the comment fits beside it.
TagWriteResult update(QWidget *parent, const QString &path, const Id3v1Tag &tag);

// The exact texts of the read-only message.
QString readOnlyMessage();
QString readOnlyTitle();

} // namespace TagEditing
