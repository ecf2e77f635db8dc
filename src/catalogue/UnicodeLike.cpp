#include "UnicodeLike.h"

#include <QList>

#include <SQLiteCpp/Database.h>

#include <sqlite3.h>

#include <string_view>
#include <vector>

namespace
{

char32_t fold(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // The dotless and the dotted i: their upper and lower cases cross between the two letters
    // (ı upper-cases to I, İ lower-cases to i), so folding each on its own would leave a
    // typed "I" unable to find a stored "ı". The four fold to the one plain i.
    if (c == 0x0131 || c == 0x0130)
        return U'i';
    return QChar::toCaseFolded(c);
}

// Folded code points of a text in composed form: "é" typed and "e" + U+0301 stored (as names made
// on some systems are) become the same letter.
void appendFolded(QStringView s, std::vector<char32_t> &out)
{
    const QString composed = s.toString().normalized(QString::NormalizationForm_C);
    for (const uint c : composed.toUcs4())
        out.push_back(fold(char32_t(c)));
}

// UTF-8 to folded code points; malformed bytes become U+FFFD. A text whose code points are all
// below U+0300 (ASCII, Latin-1, the Latin extensions: nearly every catalogue text) is already in
// composed form, since composing needs a combining mark, and those start at U+0300: only a text
// with a code point from there on goes through Qt's composition.
void decodeFolded(std::string_view s, std::vector<char32_t> &out)
{
    out.clear();
    out.reserve(s.size());
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    const auto *end = p + s.size();
    while (p < end) {
        const unsigned char b = *p;
        char32_t c;
        int extra;
        if (b < 0x80) {
            out.push_back(fold(b));
            ++p;
            continue;
        } else if ((b & 0xe0) == 0xc0) {
            c = b & 0x1f;
            extra = 1;
        } else if ((b & 0xf0) == 0xe0) {
            c = b & 0x0f;
            extra = 2;
        } else if ((b & 0xf8) == 0xf0) {
            c = b & 0x07;
            extra = 3;
        } else {
            out.push_back(0xfffd);
            ++p;
            continue;
        }
        if (end - p < extra + 1) {
            out.push_back(0xfffd);
            break;
        }
        bool ok = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (p[i] & 0x3f);
        }
        if (!ok) {
            out.push_back(0xfffd);
            ++p;
            continue;
        }
        if (c >= 0x300) {
            out.clear();
            appendFolded(QString::fromUtf8(s.data(), qsizetype(s.size())), out);
            return;
        }
        out.push_back(fold(c));
        p += extra + 1;
    }
}

enum class Kind { Literal, One, Run };
struct Token {
    Kind kind;
    char32_t c;
};

std::vector<Token> compile(const std::vector<char32_t> &pattern, char32_t escape)
{
    std::vector<Token> tokens;
    tokens.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char32_t c = pattern[i];
        if (escape && c == escape && i + 1 < pattern.size())
            tokens.push_back({Kind::Literal, pattern[++i]});
        else if (c == U'%') {
            if (tokens.empty() || tokens.back().kind != Kind::Run)
                tokens.push_back({Kind::Run, 0});
        } else if (c == U'_')
            tokens.push_back({Kind::One, 0});
        else
            tokens.push_back({Kind::Literal, c});
    }
    return tokens;
}

// Wildcard match with one backtrack point (the last run seen): linear in practice.
bool match(const std::vector<char32_t> &value, const std::vector<Token> &tokens)
{
    size_t v = 0, t = 0;
    size_t starToken = size_t(-1), starValue = 0;
    while (v < value.size()) {
        if (t < tokens.size() && tokens[t].kind == Kind::Run) {
            starToken = t++;
            starValue = v;
        } else if (t < tokens.size() && (tokens[t].kind == Kind::One || tokens[t].c == value[v])) {
            ++t;
            ++v;
        } else if (starToken != size_t(-1)) {
            t = starToken + 1;
            v = ++starValue;
        } else {
            return false;
        }
    }
    while (t < tokens.size() && tokens[t].kind == Kind::Run)
        ++t;
    return t == tokens.size();
}

std::vector<char32_t> foldedView(QStringView s)
{
    std::vector<char32_t> out;
    out.reserve(size_t(s.size()));
    appendFolded(s, out);
    return out;
}

struct CompiledPattern {
    std::vector<Token> tokens;
};

void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL ||
        (argc == 3 && sqlite3_value_type(argv[2]) == SQLITE_NULL)) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t escape = 0;
    if (argc == 3) {
        const auto *e = reinterpret_cast<const char *>(sqlite3_value_text(argv[2]));
        std::vector<char32_t> esc;
        decodeFolded(std::string_view(e, size_t(sqlite3_value_bytes(argv[2]))), esc);
        if (esc.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = esc[0];
    }
    thread_local std::vector<char32_t> buffer;
    auto *compiled = static_cast<CompiledPattern *>(sqlite3_get_auxdata(ctx, 0));
    if (!compiled) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        decodeFolded(std::string_view(p, size_t(sqlite3_value_bytes(argv[0]))), buffer);
        compiled = new CompiledPattern{compile(buffer, escape)};
        sqlite3_set_auxdata(ctx, 0, compiled, [](void *d) { delete static_cast<CompiledPattern *>(d); });
        // SQLite may drop the auxiliary data at once (a pattern that is not a constant).
        compiled = static_cast<CompiledPattern *>(sqlite3_get_auxdata(ctx, 0));
        if (!compiled) {
            const std::vector<Token> tokens = compile(buffer, escape);
            const auto *s = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
            decodeFolded(std::string_view(s, size_t(sqlite3_value_bytes(argv[1]))), buffer);
            sqlite3_result_int(ctx, match(buffer, tokens) ? 1 : 0);
            return;
        }
    }
    const auto *s = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    decodeFolded(std::string_view(s, size_t(sqlite3_value_bytes(argv[1]))), buffer);
    sqlite3_result_int(ctx, match(buffer, compiled->tokens) ? 1 : 0);
}

} // namespace

bool likeMatches(QStringView value, QStringView pattern, char32_t escape)
{
    return match(foldedView(value), compile(foldedView(pattern), escape ? fold(escape) : 0));
}

QString comparisonKey(QStringView text)
{
    const std::vector<char32_t> folded = foldedView(text);
    return QString::fromUcs4(folded.data(), qsizetype(folded.size()));
}

bool sameTextIgnoringCase(QStringView a, QStringView b)
{
    return foldedView(a) == foldedView(b);
}

bool registerUnicodeLike(SQLite::Database &db)
{
    try {
        db.createFunction("like", 2, true, nullptr, likeFunction);
        db.createFunction("like", 3, true, nullptr, likeFunction);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
