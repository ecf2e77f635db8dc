/*
 * Reads and rewrites ID3v2 tags held in memory: TagLib's MPEG file class works on a
 * ByteVectorStream, so no file on disk is touched. Reading hands out copies of the texts; saving
 * applies the change to the parsed tag, lets TagLib write it into the stream and copies the stream
 * out. What is handed out is malloc'd and outlives the TagLib objects, so the caller must give it
 * back through the matching free function.
 */
#include "TagLibTags.h"

#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>

#include <cstdlib>
#include <cstring>

// C linkage keeps the names unmangled, so they can be found by name in the library; default
// visibility exports them even when the build hides symbols.
#define TRAKOLA_TAGLIB_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

// Copied because toCString()'s buffer belongs to the String. An empty text gives "", not null.
char *copyOf(const TagLib::String &text)
{
    return ::strdup(text.toCString(true));
}

// The year of the recording time (TDRC), else of the year frame (TYER, which TagLib turns into
// TDRC in a 2.3 tag but keeps in a 2.4 one), else of the release time (TDRL); 0 when none holds one.
int yearOf(const TagLib::ID3v2::Tag &tag)
{
    const TagLib::ID3v2::FrameListMap &frames = tag.frameListMap();
    for (const char *id : {"TDRC", "TYER", "TDRL"}) {
        const auto it = frames.find(id);
        if (it == frames.end() || it->second.isEmpty())
            continue;
        // Only the first frame of each kind counts, and its text must start with four digits:
        // "2004-05-01" gives 2004, while "99" or "0000" passes on to the next kind.
        const std::string text = it->second.front()->toString().to8Bit(true);
        int year = 0;
        int digits = 0;
        while (digits < int(text.size()) && digits < 4 && text[size_t(digits)] >= '0' &&
               text[size_t(digits)] <= '9')
            year = year * 10 + (text[size_t(digits++)] - '0');
        if (digits == 4 && year > 0)
            return year;
    }
    return 0;
}

void apply(TagLib::ID3v2::Tag &tag, const TrakolaId3v2Change &change)
{
    auto text = [&tag](const char *given, void (TagLib::ID3v2::Tag::*set)(const TagLib::String &)) {
        if (given)
            (tag.*set)(TagLib::String(given, TagLib::String::UTF8));
    };
    text(change.title, &TagLib::ID3v2::Tag::setTitle);
    text(change.artist, &TagLib::ID3v2::Tag::setArtist);
    text(change.album, &TagLib::ID3v2::Tag::setAlbum);
    text(change.comment, &TagLib::ID3v2::Tag::setComment);
    // 0 is a given value: TagLib clears the year for it, and likewise the track below.
    if (change.year >= 0)
        tag.setYear(unsigned(change.year));
    text(change.genre, &TagLib::ID3v2::Tag::setGenre);
    if (change.track >= 0)
        tag.setTrack(unsigned(change.track));
}

} // namespace

TRAKOLA_TAGLIB_EXPORT int trakola_taglib_read_texts(const char *block, size_t size, TrakolaId3v2Texts *texts)
{
    *texts = TrakolaId3v2Texts{};
    TagLib::ByteVectorStream stream(TagLib::ByteVector(block, unsigned(size)));
    // false skips the audio properties, which a lone tag block does not have.
    TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    if (!file.isValid() || !file.hasID3v2Tag())
        return 0;
    TagLib::ID3v2::Tag &tag = *file.ID3v2Tag();
    texts->major = int(tag.header()->majorVersion());
    texts->title = copyOf(tag.title());
    texts->artist = copyOf(tag.artist());
    texts->album = copyOf(tag.album());
    texts->comment = copyOf(tag.comment());
    texts->genre = copyOf(tag.genre());
    texts->year = yearOf(tag);
    texts->track = tag.track();
    return 1;
}

TRAKOLA_TAGLIB_EXPORT void trakola_taglib_free_texts(TrakolaId3v2Texts *texts)
{
    // Texts left null by a failed read are fine here, as free() ignores null. The reset afterwards
    // makes a second call harmless.
    for (char *text : {texts->title, texts->artist, texts->album, texts->comment, texts->genre})
        std::free(text);
    *texts = TrakolaId3v2Texts{};
}

TRAKOLA_TAGLIB_EXPORT int trakola_taglib_save(const char *given, size_t size, size_t tagSize,
                                              const TrakolaId3v2Change *change, int major, char **saved,
                                              size_t *savedSize)
{
    *saved = nullptr;
    *savedSize = 0;
    TagLib::ByteVectorStream stream(TagLib::ByteVector(given, unsigned(size)));
    {
        // The file only borrows the stream, so it is declared after it and ends with this block,
        // before the stream's bytes are taken.
        TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        if (!file.isValid() || !file.hasID3v2Tag())
            return TrakolaTagLibUnreadable;
        // TagLib would replace that many bytes of the stream with the new tag.
        if (size_t(file.ID3v2Tag(false)->header()->completeTagSize()) != tagSize)
            return TrakolaTagLibOtherSize;
        apply(*file.ID3v2Tag(false), *change);
        const TagLib::ID3v2::Version version = major == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3;
        // Only the ID3v2 tag is written: StripNone leaves other tags in place, and DoNotDuplicate
        // stops TagLib from filling empty fields from an ID3v1 tag.
        if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, version,
                       TagLib::File::DoNotDuplicate))
            return TrakolaTagLibUnreadable;
    }
    const TagLib::ByteVector *data = stream.data();
    *saved = static_cast<char *>(std::malloc(data->size() ? data->size() : 1));
    // At least one byte is requested, so null here means that memory ran out, not that the stream
    // is empty.
    if (!*saved)
        return TrakolaTagLibUnreadable;
    std::memcpy(*saved, data->data(), data->size());
    *savedSize = data->size();
    return TrakolaTagLibSaved;
}

TRAKOLA_TAGLIB_EXPORT void trakola_taglib_free(void *bytes)
{
    std::free(bytes);
}
