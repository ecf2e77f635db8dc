/*
 * Runs the tag editor's save and the attribute check boxes against real files in temporary
 * folders. The TagUpdate fixture writes a tagged MP3 and fills the editor's controls; its tests
 * turn the controls into an Id3v1Tag with tagFromEditor, hand that to TagEditing::update, then
 * read the file back from disk. A MessageRecorder counts the message boxes raised on the way, so a
 * silent failure can be told from an announced one. The remaining tests need no fixture: they
 * check the genre mapping and the AttributeRule sums, the latter also as stored on a file.
 */
#include "AttribTestSupport.h"
#include "AttributeRule.h"
#include "FileAttributes.h"
#include "Genres.h"
#include "MessageRecorder.h"
#include "Mp3Builder.h"
#include "TagEditing.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>

namespace
{

// The tag editor's controls, as the main window holds them.
struct Editor {
    QLineEdit title, artist, album, year, comment;
    QComboBox genre;
    Editor()
    {
        // The names go in first: an index set on an empty combo box does not hold, and the box
        // would stay at -1.
        genre.addItems(Genres::names());
        genre.setCurrentIndex(Genres::Other);
    }
    // Hands out the addresses of the members, so the Editor must outlive the returned struct.
    TagEditing::EditorControls controls() const { return {&title, &artist, &album, &year, &comment, &genre}; }
};

class TagUpdate : public ::testing::Test
{
protected:
    // Prepares a file whose old tag differs from the editor in title, artist, year and genre, so a
    // value read back later can only come from the update.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        tagged = dir.filePath(QStringLiteral("tagged.mp3"));
        Id3v1Fields old;
        old.title = "Old title";
        old.artist = "Old artist";
        old.year = "1999";
        old.genre = 17;
        ASSERT_TRUE(Mp3Builder(3000).filler('\x55').header(0, "\xFF\xFB\x90\x64").id3v1(old).writeTo(tagged));
        // The accented letters make the title check the text encoding both ways, to the file and
        // back.
        editor.title.setText(QStringLiteral("Été indien"));
        editor.artist.setText(QStringLiteral("Joe Dassin"));
        editor.album.setText(QStringLiteral("Album"));
        editor.year.setText(QStringLiteral("75"));
        editor.comment.setText(QStringLiteral("Un commentaire"));
        editor.genre.setCurrentIndex(102); // Chanson
    }

    QTemporaryDir dir;
    QString tagged;
    Editor editor;
    MessageRecorder recorder;
};

// Overwriting must replace the existing block in place, not add a second one behind it.
TEST_F(TagUpdate, WritesTheEditorTextsOverTheTag)
{
    const QByteArray before = readBytes(tagged);
    EXPECT_EQ(TagEditing::update(nullptr, tagged, TagEditing::tagFromEditor(editor.controls())),
              TagWriteResult::Written);
    const QByteArray after = readBytes(tagged);
    // An appended block would make the file 128 bytes longer. The assertion also stops the test
    // before the comparison below when the sizes differ.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.left(3000 - 128), before.left(3000 - 128)); // the audio data is untouched
    const std::optional<Id3v1Tag> tag = readId3v1(tagged);
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->title, QStringLiteral("Été indien"));
    EXPECT_EQ(tag->artist, QStringLiteral("Joe Dassin"));
    EXPECT_EQ(tag->album, QStringLiteral("Album"));
    // A year shorter than its four-character field must come back without any padding.
    EXPECT_EQ(tag->year, QStringLiteral("75"));
    EXPECT_EQ(tag->comment, QStringLiteral("Un commentaire"));
    EXPECT_EQ(tag->genre, 102);
    EXPECT_TRUE(recorder.boxes.isEmpty());
    // The editor keeps the texts as typed.
    EXPECT_EQ(editor.year.text(), QStringLiteral("75"));
}

TEST_F(TagUpdate, ReadOnlyFileGetsTheMessageOncePerClickAndStaysUnchanged)
{
    // The flags are read-only, hidden, system and archive in that order, so only read-only is set
    // here.
    ASSERT_TRUE(AttributeRule::chckset(tagged, true, false, false, false)); // "Lecture seule" ticked
    const QByteArray before = readBytes(tagged);
    const Id3v1Tag tag = TagEditing::tagFromEditor(editor.controls());

    // The box count must equal the click number: each refused update raises one box, and the
    // second refusal is announced like the first.
    for (int click = 1; click <= 2; ++click) {
        EXPECT_EQ(TagEditing::update(nullptr, tagged, tag), TagWriteResult::ReadOnly);
        ASSERT_EQ(recorder.boxes.size(), click);
        // The size assertion above has to come first, because last() needs a non-empty list.
        const Messages::Box &box = recorder.boxes.last();
        EXPECT_EQ(box.text, QStringLiteral("Impossible de modifier un fichier en lecture seule,\r\n"
                                           "Décochez l'attribut correspondant puis recommencez."));
        EXPECT_EQ(box.icon, Messages::Icon::Information);
        EXPECT_EQ(box.buttons, Messages::Buttons::Ok);
        EXPECT_EQ(box.title, QStringLiteral("Fichier en lecture seule"));
        EXPECT_EQ(readBytes(tagged), before);
    }

    // "Lecture seule" unticked: the same update goes through.
    ASSERT_TRUE(AttributeRule::chckset(tagged, false, false, false, false));
    // The same tag object is written once the attribute is gone, which shows that the refusals
    // left nothing behind that blocks a later update.
    EXPECT_EQ(TagEditing::update(nullptr, tagged, tag), TagWriteResult::Written);
    // Still the two boxes of the refused clicks: a successful write says nothing.
    EXPECT_EQ(recorder.boxes.size(), 2);
    EXPECT_EQ(readId3v1(tagged)->title, QStringLiteral("Été indien"));
}

TEST_F(TagUpdate, FileWithoutTagGainsABlock)
{
    const QString bare = dir.filePath(QStringLiteral("bare.mp3"));
    // Built without id3v1(), so the update finds no block to overwrite.
    ASSERT_TRUE(Mp3Builder(2000).filler('\x77').header(0, "\xFF\xFB\x90\x64").writeTo(bare));
    const QByteArray before = readBytes(bare);
    EXPECT_EQ(TagEditing::update(nullptr, bare, TagEditing::tagFromEditor(editor.controls())),
              TagWriteResult::Written);
    const QByteArray after = readBytes(bare);
    // 2000 bytes of file plus one 128-byte tag block: the tag is added behind the old content,
    // which must stay identical as the first part of the new file.
    ASSERT_EQ(after.size(), before.size() + 128);
    EXPECT_EQ(after.left(before.size()), before);
    EXPECT_EQ(readId3v1(bare)->artist, QStringLiteral("Joe Dassin"));
    EXPECT_TRUE(recorder.boxes.isEmpty());
}

// Unlike a read-only file, a missing one gives Failed without a message box.
TEST_F(TagUpdate, NoFileOrVanishedFileEndsSilently)
{
    const Id3v1Tag tag = TagEditing::tagFromEditor(editor.controls());
    EXPECT_EQ(TagEditing::update(nullptr, QString(), tag), TagWriteResult::Failed); // empty list
    const QString gone = dir.filePath(QStringLiteral("gone.mp3"));
    EXPECT_EQ(TagEditing::update(nullptr, gone, tag), TagWriteResult::Failed);
    // The update must not create the file while trying to open it for writing.
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_TRUE(recorder.boxes.isEmpty());
}

TEST(TagFromEditor, GenreIsTheListIndex)
{
    struct Case {
        int index;
        int genre;
    };
    // Indexes 0 to 147 pass through unchanged. Both neighbours of that range, -1 (a combo box with
    // no selection) and 148, fall back to Genres::Other.
    const Case cases[] = {{0, 0}, {32, 32}, {147, 147}, {-1, Genres::Other}, {148, Genres::Other}};
    for (const Case &c : cases) {
        const Id3v1Tag tag = TagEditing::tagFromEditor("t", "a", "b", "2001", "c", c.index);
        EXPECT_EQ(tag.genre, c.genre) << c.index;
        EXPECT_EQ(tag.year, QStringLiteral("2001"));
    }
    // A new Editor starts on Genres::Other through its constructor, so the controls overload must
    // return that genre with nothing chosen.
    Editor editor;
    editor.title.setText(QStringLiteral("Titre"));
    const Id3v1Tag tag = TagEditing::tagFromEditor(editor.controls());
    EXPECT_EQ(tag.title, QStringLiteral("Titre"));
    EXPECT_EQ(tag.genre, Genres::Other);
}

TEST(AttributeRule, SumOfTheTickedBoxes)
{
    struct Case {
        bool readOnly, hidden, system, archive;
        int sum;
    };
    // The boxes weigh 1, 2, 4 and 32 in argument order: read-only, hidden and archive give 1 + 2 +
    // 32 = 35, and all four give 39.
    const Case cases[] = {
        {false, false, false, false, 0}, {true, false, false, true, 33}, {true, true, false, true, 35},
        {true, true, false, false, 3},   {false, false, true, false, 4}, {true, true, true, true, 39},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AttributeRule::sum(c.readOnly, c.hidden, c.system, c.archive), c.sum) << c.sum;
}

TEST(AttributeRule, WritesTheSumToTheCurrentFile)
{
    QTemporaryDir dir;
    // The attribute value is kept in user extended attributes, so on a file system without them
    // the reads below could not return what was written.
    if (!keepsUserXattrs(dir.path()))
        GTEST_SKIP() << "the temporary folder's file system does not accept user extended attributes";
    const QString path = dir.filePath(QStringLiteral("song.mp3"));
    ASSERT_TRUE(writeBytes(path, "audio"));
    // Starts at 1 + 32 = 33. The two calls below must succeed although the file is already marked
    // read-only.
    ASSERT_TRUE(FileAttributes::write(path, FileAttributes::ReadOnly | FileAttributes::Archive));

    // "Caché" clicked on a read-only archive file, then "Archive" unclicked.
    EXPECT_TRUE(AttributeRule::chckset(path, true, true, false, true));
    // chckset stores the whole sum of the flags it is given, not a change to the old value: 1 + 2
    // + 32 = 35 here, then 1 + 2 = 3 once archive is dropped.
    EXPECT_EQ(FileAttributes::read(path), std::optional<int>(35));
    EXPECT_TRUE(AttributeRule::chckset(path, true, true, false, false));
    EXPECT_EQ(FileAttributes::read(path), std::optional<int>(3));
    EXPECT_EQ(readBytes(path), QByteArray("audio"));
}

// With an empty path or a missing file chckset returns false, and it must not create the file in
// order to mark it.
TEST(AttributeRule, NoCurrentFileOrVanishedFileChangesNothing)
{
    QTemporaryDir dir;
    EXPECT_FALSE(AttributeRule::chckset(QString(), true, true, false, true));
    const QString gone = dir.filePath(QStringLiteral("gone.mp3"));
    EXPECT_FALSE(AttributeRule::chckset(gone, true, false, false, false));
    EXPECT_FALSE(QFile::exists(gone));
}

} // namespace
