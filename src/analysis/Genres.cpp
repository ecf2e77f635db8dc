/*
 * Turns a genre number into its name by position in one fixed array of literals, so the order of
 * the entries is the numbering, and inserting or moving one renames those after it. The names are
 * served in two forms: as QStrings from a list built out of the array on first use, and as plain C
 * strings straight from the array. Both lookups check the number first and answer an unnamed one
 * with empty text.
 */
#include "Genres.h"

#include <iterator>

namespace
{

// The table reads as the genre numbers run, ten a line or so: kept as it is written.
// clang-format off
constexpr const char *kNames[] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip -Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&b", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip -Hop",
    "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game",
    "Sound Clip", "Gospel", "Noise", "Alternative Rock", "Bass", "Soul", "Punk", "Space", "Meditative",
    "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial",
    "Electronic", "Pop -Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta",
    "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave",
    "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo -Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka",
    "Retro", "Musical", "Rock & Roll", "Hard Rock", "Folk", "Folk/Rock", "National Folk", "Swing",
    "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock",
    "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock", "Big Band", "Chorus",
    "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera", "Chamber Music", "Sonata",
    "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba",
    "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock",
    "Drum Solo", "A Cappella", "Euro - House", "Dance Hall", "Goa", "Drum & Bass", "Club - House",
    "Hardcore", "Terror", "Indie", "BritPop", "Negerpunk", "Polsk Punk", "Beat", "Christian Gangsta Rap",
    "Heavy Metal", "Black Metal", "Crossover", "Contemporary Christian", "Christian Rock", "Merengue",
    "Salsa", "Thrash Metal", "Anime", "JPop", "Synthpop",
};
// clang-format on

static_assert(std::size(kNames) == Genres::Count, "148 genre names");

// Hands out a reference to the one shared list, which lives until the program's static objects are
// destroyed.
const QStringList &table()
{
    // A local static is initialised once, even if several threads make the first call together;
    // later calls skip the conversion.
    static const QStringList list = [] {
        QStringList l;
        l.reserve(Genres::Count);
        for (const char *n : kNames)
            l.append(QString::fromLatin1(n));
        return l;
    }();
    return list;
}

} // namespace

namespace Genres
{

QString name(int number)
{
    // at() needs a valid index, so the range is tested first: 147 gives "Synthpop", 148 or -1 a
    // null QString.
    if (number < 0 || number >= Count)
        return QString();
    return table().at(number);
}

// Doesn't build the QString list. The pointer is never null and points to a literal, so the caller
// must not free it.
const char *latin1Name(int number)
{
    return number < 0 || number >= Count ? "" : kNames[number];
}

// The copy shares its data with the table until one is modified, so a caller's changes don't reach
// the table.
QStringList names()
{
    return table();
}

} // namespace Genres
