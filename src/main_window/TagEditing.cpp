#include "TagEditing.h"

#include "Genres.h"
#include "Messages.h"
#include "PathCodec.h"
#include "TagChange.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

namespace TagEditing {

Id3v1Tag tagFromEditor(const QString &title, const QString &artist, const QString &album,
                       const QString &year, const QString &comment, int genreIndex)
{
    // Every field is given: the editor shows the whole tag.
    TagChange change;
    change.title = title;
    change.artist = artist;
    change.album = album;
    change.year = year;
    change.comment = comment;
    change.genre = genreIndex >= 0 && genreIndex <= Genres::Last ? genreIndex : Genres::Other;
    return change.appliedTo(std::nullopt);
}

Id3v1Tag tagFromEditor(const EditorControls &editor)
{
    auto text = [](const QLineEdit *box) { return box ? box->text() : QString(); };
    return tagFromEditor(text(editor.title), text(editor.artist), text(editor.album), text(editor.year),
                         text(editor.comment), editor.genre ? editor.genre->currentIndex() : -1);
}

QString readOnlyMessage()
{
    return TagRules::readOnlyMessage();
}

QString readOnlyTitle()
{
    return TagRules::readOnlyTitle();
}

TagWriteResult update(QWidget *parent, const QString &path, const Id3v1Tag &tag)
{
    if (path.isEmpty())
        return TagWriteResult::Failed;
    // The editor has no track number: the file's ID3v1.1 number is kept (as long as the comment
    // leaves room for it), never wiped by an update that did not touch it.
    Id3v1Tag written = tag;
    const std::optional<Id3v1Tag> current = readId3v1(path);
    if (current && written.track == 0)
        written.track = current->track;
    const qint64 lengthBefore = QFileInfo(path).size();
    const TagWriteResult result = writeId3v1(path, written);
    if (result == TagWriteResult::ReadOnly)
        Messages::show(parent, readOnlyMessage(), Messages::Icon::Information, Messages::Buttons::Ok,
                       readOnlyTitle());
    else if (result == TagWriteResult::Damaged)
        Messages::show(parent, TagRules::damagedMessage(PathCodec::displayed(path), current.has_value(), lengthBefore),
                       Messages::Icon::Critical, Messages::Buttons::Ok, TagRules::damagedTitle());
    return result;
}

} // namespace TagEditing
