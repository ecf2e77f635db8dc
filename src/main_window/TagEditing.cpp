#include "TagEditing.h"

#include "Genres.h"
#include "Id3v2Writing.h"
#include "Messages.h"
#include "PathCodec.h"
#include "PosixFile.h"
#include "TagChange.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

namespace TagEditing
{

Id3v1Tag tagFromEditor(const QString &title, const QString &artist, const QString &album, const QString &year,
                       const QString &comment, int genreIndex)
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
        Messages::show(
            parent, TagRules::damagedMessage(PathCodec::displayed(path), current.has_value(), lengthBefore),
            Messages::Icon::Critical, Messages::Buttons::Ok, TagRules::damagedTitle());
    return result;
}

QString windows1252Notice(const QStringList &texts, bool inId3v2)
{
    QStringList quoted;
    for (const QString &text : texts)
        quoted << QStringLiteral("« %1 »").arg(text);
    return QStringLiteral("Le tag ID3v1 ne peut pas contenir certains caractères de ") +
           quoted.join(QStringLiteral(", ")) + QStringLiteral(" : ils y sont écrits « ? »") +
           (inId3v2 ? QStringLiteral(" ; le tag ID3v2 les garde en entier.") : QStringLiteral("."));
}

TagWriteResult updateBothTags(QWidget *parent, const QString &path, const PanelTexts &typed,
                              const PanelTexts &shown)
{
    if (path.isEmpty())
        return TagWriteResult::Failed;
    const std::optional<struct stat> st = PosixFile::status(PathCodec::encode(path));
    if (!st || !S_ISREG(st->st_mode))
        return TagWriteResult::Failed;
    const int genre =
        typed.genreIndex >= 0 && typed.genreIndex <= Genres::Last ? typed.genreIndex : Genres::Other;
    // The ID3v1 block: every field of the editor (its ID3v1.1 track number kept, as update()).
    TagChange all;
    all.title = typed.titre;
    all.artist = typed.artiste;
    all.album = typed.album;
    all.year = typed.annee;
    all.comment = typed.commentaire;
    all.genre = genre;
    const Id3v1Tag id3v1 = all.appliedTo(readId3v1(path));
    // The ID3v2 tag: only what the user changed, so that a frame the editor cannot show as it is
    // (a genre outside the list, a year with a date) stays as it was.
    TagChange edited;
    auto changed = [](const QString &now, const QString &before) {
        return now != before ? std::optional<QString>(now) : std::nullopt;
    };
    edited.title = changed(typed.titre, shown.titre);
    edited.artist = changed(typed.artiste, shown.artiste);
    edited.album = changed(typed.album, shown.album);
    edited.comment = changed(typed.commentaire, shown.commentaire);
    if (typed.annee != shown.annee && TagRules::isYear(typed.annee))
        edited.year = typed.annee;
    if (genre != shown.genreIndex)
        edited.genre = genre;
    const bool anyEdited =
        edited.title || edited.artist || edited.album || edited.comment || edited.year || edited.genre;
    const bool both = anyEdited && startsWithId3v2(path);
    const FileIdentity identity = FileIdentity::of(*st);
    const BothTagsOutcome outcome = both ? writeBothTags(path, edited, id3v1, identity)
                                         : BothTagsOutcome{writeId3v1(path, id3v1, identity), {}, {}, 0};
    const TagWriteResult result = outcome.result;
    if (result == TagWriteResult::ReadOnly)
        Messages::show(parent, readOnlyMessage(), Messages::Icon::Information, Messages::Buttons::Ok,
                       readOnlyTitle());
    // A tag that cannot be rewritten safely is left as it is: the user learns why, and that only the
    // ID3v1 block was written.
    if (!outcome.id3v2Refusal.isEmpty())
        Messages::show(parent,
                       QStringLiteral("Tag ID3v2 laissé tel quel : %1 ; seul le tag ID3v1 a été écrit.")
                           .arg(outcome.id3v2Refusal),
                       Messages::Icon::Information, Messages::Buttons::Ok, QStringLiteral("Trakola"));
    if (result == TagWriteResult::Written) {
        const QStringList outside = TagRules::outsideWindows1252(all);
        if (!outside.isEmpty())
            Messages::show(parent, windows1252Notice(outside, both && outcome.id3v2Refusal.isEmpty()),
                           Messages::Icon::Information, Messages::Buttons::Ok, QStringLiteral("Trakola"));
    }
    return result;
}

} // namespace TagEditing
