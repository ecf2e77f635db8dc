#pragma once
// What the program asks of TagLib, behind a C interface on byte blocks: the texts of an ID3v2 tag,
// and a tag changed and written again. The program reaches it through TagLibCalls: linked in, or
// (trakola) in the library libtrakola-taglib.so opened at its first use, so that a start that reads
// no tag neither maps TagLib nor binds its symbols. Texts are UTF-8.

#include <stddef.h>

extern "C" {

// The texts of the ID3v2 tag that starts block (the tag alone); the strings are the library's,
// freed by trakola_taglib_free_texts.
struct TrakolaId3v2Texts {
    int major; // 3 for 2.3...
    char *title, *artist, *album, *comment, *genre;
    int year;       // 0: none (the recording time's, else the year frame's, else the release time's)
    unsigned track; // 0: none
};

// 1 with texts filled when block holds an ID3v2 tag TagLib reads, else 0 (texts left empty).
int trakola_taglib_read_texts(const char *block, size_t size, TrakolaId3v2Texts *texts);
void trakola_taglib_free_texts(TrakolaId3v2Texts *texts);

// A change to an ID3v2 tag: a null text, a year or track of -1, is left as it is.
struct TrakolaId3v2Change {
    const char *title, *artist, *album, *comment, *genre;
    int year;
    int track;
};

enum TrakolaTagLibSave {
    TrakolaTagLibSaved = 0,
    TrakolaTagLibUnreadable = 1, // TagLib cannot read or write the tag
    TrakolaTagLibOtherSize = 2,  // TagLib reads the tag at another size than tagSize
};

// stream: the tag (tagSize bytes) and what stands for the audio after it. The change applied, the
// tag is saved in version 2.major (2.3 unless major is 4) and *saved is the whole stream after it
// (malloc'd, freed by trakola_taglib_free).
int trakola_taglib_save(const char *stream, size_t size, size_t tagSize, const TrakolaId3v2Change *change,
                        int major, char **saved, size_t *savedSize);
void trakola_taglib_free(void *bytes);
}
