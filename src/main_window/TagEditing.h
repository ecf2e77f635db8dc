#pragma once
// "Mettre à jour": the ID3v1 tag the editor describes, written to the current file.

#include "Id3v1.h"
#include "PanelTexts.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace TagEditing
{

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
Id3v1Tag tagFromEditor(const QString &title, const QString &artist, const QString &album, const QString &year,
                       const QString &comment, int genreIndex);
Id3v1Tag tagFromEditor(const EditorControls &editor);

// Writes the tag to the file at path. An empty path (no current file) does nothing and shows
// nothing. A read-only file gets the read-only message (one box) and is left untouched; any other
// failure ends silently with the file as it was. The screen is not touched. The file's ID3v1.1
// track number is kept when the comment fits beside it.
TagWriteResult update(QWidget *parent, const QString &path, const Id3v1Tag &tag);

// "Mettre à jour" in the complete reading: what trakola-cli tag writes. The ID3v1 block from the
// editor, as update() writes it; a file that starts with an ID3v2 tag also gets, in that tag, the
// fields the user changed from those shown (whole texts, the tag's own version), its other frames
// kept. Texts that Windows-1252 cannot hold are written "?" in the ID3v1 block, and a notice says
// so. The read-only file and the other failures as update().
TagWriteResult updateBothTags(QWidget *parent, const QString &path, const PanelTexts &typed,
                              const PanelTexts &shown);

// The notice for texts written "?" in the ID3v1 block (and whole in the ID3v2 tag when inId3v2).
QString windows1252Notice(const QStringList &texts, bool inId3v2);

// The exact texts of the read-only message.
QString readOnlyMessage();
QString readOnlyTitle();

} // namespace TagEditing
