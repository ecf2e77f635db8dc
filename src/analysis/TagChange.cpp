/*
 * Applies a change's given fields to a file's current ID3v1 tag, and holds the rules that turn
 * typed text into years, tracks and genres. Nothing here opens or writes a file: appliedTo()
 * returns the tag as a value. trackFromText() and genreFromText() give nothing for what they
 * refuse, while appliedTo() cuts texts and years to length silently. Genre names are looked up and
 * suggested through the same folded() form.
 */
#include "TagChange.h"

#include "Genres.h"
#include "Windows1252.h"

#include <algorithm>
#include <vector>

Id3v1Tag TagChange::appliedTo(const std::optional<Id3v1Tag> &current) const
{
    Id3v1Tag tag = current.value_or(Id3v1Tag());
    // A given but empty text clears its field; only an absent one keeps the current value.
    auto set = [](QString &field, const std::optional<QString> &given) {
        if (given)
            field = given->left(TagRules::TextLength);
    };
    set(tag.title, title);
    set(tag.artist, artist);
    set(tag.album, album);
    set(tag.comment, comment);
    if (year)
        tag.year = TagRules::yearDigits(*year);
    // The cast keeps the low byte only, so the number must already lie in the range the field's
    // declaration states.
    if (genre)
        tag.genre = quint8(*genre);
    if (track)
        tag.track = quint8(*track);
    return tag;
}

namespace TagRules
{

namespace
{

// Lower case, only letters and digits, accents dropped: the form names are compared in ("Hip -Hop"
// as the list writes it, "hip-hop" and "HIP HOP" are all "hiphop"; no two names of the list meet).
QString folded(const QString &text)
{
    // Form D splits "é" into "e" and a combining accent; the accent is neither letter nor number,
    // so the loop drops it.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.isLetterOrNumber())
            out += c.toCaseFolded();
    return out;
}

int editDistance(const QString &a, const QString &b)
{
    // Levenshtein distance kept in one row: after pass i, row[j] is the cost of turning the first
    // i characters of a into the first j of b. The row starts as 0, 1, 2... since an empty a needs
    // j insertions. "rok" against "rock" gives 1.
    std::vector<int> row(size_t(b.size()) + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[size_t(j)] = j;
    for (int i = 1; i <= a.size(); ++i) {
        // The previous pass's value at j - 1, saved here because row[j - 1] is overwritten before
        // row[j] needs it.
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] =
                std::min({above + 1, row[size_t(j) - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[size_t(b.size())];
}

} // namespace

QString yearDigits(const QString &typed)
{
    QString digits;
    // The range is compared directly because QChar::isDigit() also accepts the digits of other
    // scripts. Digits after the fourth are dropped: "19995" gives "1999".
    for (const QChar c : typed)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < YearLength)
            digits += c;
    return digits;
}

QStringList outsideWindows1252(const TagChange &change)
{
    QStringList texts;
    // A text is reported when it does not survive encoding and decoding. The whole text is
    // checked, before appliedTo() cuts it, so a character past the 30th counts too. The year is
    // left out, as yearDigits() leaves only ASCII digits.
    for (const std::optional<QString> *given :
         {&change.title, &change.artist, &change.album, &change.comment})
        if (*given && Windows1252::decode(Windows1252::encode(**given)) != **given)
            texts << **given;
    return texts;
}

bool isYear(const QString &text)
{
    return text.size() <= YearLength && std::all_of(text.begin(), text.end(), [](QChar c) {
               return c >= QLatin1Char('0') && c <= QLatin1Char('9');
           });
}

std::optional<int> trackFromText(const QString &text)
{
    bool isNumber = false;
    // toInt() gives 0 on failure as well, so the flag is what tells "abc" from a real "0".
    const int number = text.trimmed().toInt(&isNumber);
    return isNumber && number >= 0 && number <= 255 ? std::optional<int>(number) : std::nullopt;
}

std::optional<int> genreFromText(const QString &text)
{
    bool isNumber = false;
    const int number = text.trimmed().toInt(&isNumber);
    // A number out of range ends here and is not tried as a name.
    if (isNumber)
        return number >= 0 && number <= Genres::Last ? std::optional<int>(number) : std::nullopt;
    const QString wanted = folded(text);
    for (int n = 0; n <= Genres::Last; ++n)
        if (folded(Genres::name(n)) == wanted)
            return n;
    return std::nullopt;
}

QStringList closestGenres(const QString &text, int count)
{
    const QString wanted = folded(text);
    std::vector<std::pair<int, int>> scored; // (distance, number); names that start with the text first
    for (int n = 0; n <= Genres::Last; ++n) {
        const QString name = folded(Genres::name(n));
        // A name starting with the text scores 0, like an exact match. Every name starts with an
        // empty text, so that case goes by distance, which is then the name's length.
        const int distance = name.startsWith(wanted) && !wanted.isEmpty() ? 0 : editDistance(wanted, name);
        scored.emplace_back(distance, n);
    }
    // Pairs compare by distance, then by number, so equal distances come in the list's order.
    std::stable_sort(scored.begin(), scored.end());
    QStringList names;
    for (int i = 0; i < count && i < int(scored.size()); ++i)
        names << Genres::name(scored[size_t(i)].second);
    return names;
}

QString readOnlyMessage()
{
    return QStringLiteral("Impossible de modifier un fichier en lecture seule,\r\n"
                          "Décochez l'attribut correspondant puis recommencez.");
}

QString damagedMessage(const QString &path, bool hadBlock, qint64 lengthBefore)
{
    if (hadBlock)
        return QStringLiteral(
                   "Le tag de « %1 » n'a pas pu être écrit, et son ancien bloc ID3v1 n'a pas pu être "
                   "remis : les 128 derniers octets du fichier sont peut-être endommagés (l'audio n'a "
                   "pas été touché).\r\nRéécrivez le tag quand le disque le permet, ou restaurez le "
                   "fichier depuis une copie.")
            .arg(path);
    // arg(lengthBefore) fills all three %2 markers at once.
    return QStringLiteral(
               "Le tag de « %1 » n'a pas pu être écrit, et le fichier n'a pas pu être ramené à sa "
               "taille d'avant (%2 octets) : il se termine peut-être par un bloc incomplet (l'audio "
               "n'a pas été touché).\r\nRamenez-le à %2 octets (truncate -s %2) ou restaurez-le "
               "depuis une copie.")
        .arg(path)
        .arg(lengthBefore);
}

QString damagedTitle()
{
    return QStringLiteral("Fichier peut-être endommagé");
}

QString readOnlyTitle()
{
    return QStringLiteral("Fichier en lecture seule");
}

} // namespace TagRules
