#include "TagEditing.h"

#include "Genres.h"
#include "Messages.h"

#include <QComboBox>
#include <QLineEdit>

namespace TagEditing {

Id3v1Tag tagFromEditor(const QString &title, const QString &artist, const QString &album,
                       const QString &year, const QString &comment, int genreIndex)
{
    Id3v1Tag tag;
    tag.title = title;
    tag.artist = artist;
    tag.album = album;
    tag.year = year;
    tag.comment = comment;
    tag.genre = quint8(genreIndex >= 0 && genreIndex <= Genres::Last ? genreIndex : Genres::Other);
    return tag;
}

Id3v1Tag tagFromEditor(const EditorControls &editor)
{
    auto text = [](const QLineEdit *box) { return box ? box->text() : QString(); };
    return tagFromEditor(text(editor.title), text(editor.artist), text(editor.album), text(editor.year),
                         text(editor.comment), editor.genre ? editor.genre->currentIndex() : -1);
}

QString readOnlyMessage()
{
    return QStringLiteral("Impossible de modifier un fichier en lecture seule,\r\n"
                          "Décochez l'attribut correspondant puis recommencez.");
}

QString readOnlyTitle()
{
    return QStringLiteral("Fichier en lecture seule");
}

TagWriteResult update(QWidget *parent, const QString &path, const Id3v1Tag &tag)
{
    if (path.isEmpty())
        return TagWriteResult::Failed;
    const TagWriteResult result = writeId3v1(path, tag);
    if (result == TagWriteResult::ReadOnly)
        Messages::show(parent, readOnlyMessage(), Messages::Icon::Information, Messages::Buttons::Ok,
                       readOnlyTitle());
    return result;
}

} // namespace TagEditing
