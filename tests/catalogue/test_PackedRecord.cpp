// A packed catalogue row gives back every field as it was stored, whatever the length of a field:
// each field's length prefix takes one byte up to 126 bytes of text and grows a byte at 127, 16383
// and 2097151 bytes; NULL and the empty text stay apart.
#include "PackedRecord.h"

#include <QString>

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace
{

constexpr qint64 kCompteur = 9007199254740993LL; // beyond what a double holds exactly

QString ascii(int n)
{
    QString s;
    s.reserve(n);
    for (int i = 0; i < n; ++i)
        s += QChar(u'a' + i % 26);
    return s;
}

QString repeated(const QString &piece, int times, const QString &tail = QString())
{
    return piece.repeated(times) + tail;
}

struct FieldCase {
    const char *name;
    QString text;
};

// Every other field of the row holds something that a shifted length prefix would disturb: a text
// of its own, a NULL or an empty text.
PackedRecord::Values rowWith(int position, const QString &text)
{
    PackedRecord::Values values;
    for (int i = 1; i < 20; ++i) {
        if (i == position)
            values[size_t(i)] = text;
        else if (i % 5 == 0)
            values[size_t(i)] = QString();
        else if (i % 7 == 0)
            values[size_t(i)] = QStringLiteral("");
        else
            values[size_t(i)] = QStringLiteral("champ %1 é").arg(i);
    }
    return values;
}

// The same row through the constructor that takes UTF-8 texts (a null data pointer for NULL).
PackedRecord packUtf8(const PackedRecord::Values &values)
{
    std::array<QByteArray, 20> bytes;
    std::array<std::string_view, 20> views{};
    for (int i = 1; i < 20; ++i) {
        bytes[size_t(i)] = values[size_t(i)].toUtf8();
        if (!values[size_t(i)].isNull())
            views[size_t(i)] =
                std::string_view(bytes[size_t(i)].constData(), size_t(bytes[size_t(i)].size()));
    }
    return PackedRecord(kCompteur, views);
}

void expectSameRow(const PackedRecord &packed, const PackedRecord::Values &values, const char *how)
{
    SCOPED_TRACE(how);
    EXPECT_EQ(packed.compteur(), kCompteur);
    EXPECT_EQ(packed.field(0), QString::number(kCompteur));
    for (int i = 1; i < 20; ++i) {
        const QString &want = values[size_t(i)];
        const QByteArray wantBytes = want.toUtf8();
        SCOPED_TRACE(i);
        const QString got = packed.field(i);
        EXPECT_EQ(got.isNull(), want.isNull());
        EXPECT_EQ(got.size(), want.size());
        EXPECT_TRUE(got == want); // not EXPECT_EQ: a failure would print megabytes
        EXPECT_EQ(packed.isNull(i), want.isNull());
        bool null = !want.isNull();
        const std::string_view bytes = packed.utf8(i, &null);
        EXPECT_EQ(null, want.isNull());
        EXPECT_TRUE(bytes == std::string_view(wantBytes.constData(), size_t(wantBytes.size())));
    }
    const PackedRecord::Values unpacked = packed.unpack();
    for (int i = 1; i < 20; ++i) {
        EXPECT_TRUE(unpacked[size_t(i)] == values[size_t(i)]) << i;
        EXPECT_EQ(unpacked[size_t(i)].isNull(), values[size_t(i)].isNull()) << i;
    }
}

} // namespace

TEST(PackedRecord, FieldsOfEveryLengthComeBackWhole)
{
    const FieldCase cases[] = {
        {"NULL", QString()},
        {"empty", QStringLiteral("")},
        {"1 byte", QStringLiteral("x")},
        {"126 bytes", ascii(126)},
        {"127 bytes", ascii(127)},
        {"128 bytes", ascii(128)},
        {"255 bytes", ascii(255)},
        {"256 bytes", ascii(256)},
        {"16382 bytes", ascii(16382)},
        {"16383 bytes", ascii(16383)},
        {"65535 bytes", ascii(65535)},
        {"65536 bytes", ascii(65536)},
        {"2097151 bytes", ascii(2097151)},
        // Characters of several bytes: the prefix counts bytes, not characters.
        {"63 accented letters and one more: 127 bytes",
         repeated(QStringLiteral("é"), 63, QStringLiteral("a"))},
        {"64 accented letters: 128 bytes", repeated(QStringLiteral("é"), 64)},
        {"126 bytes then a 3-byte euro sign", ascii(126) + QStringLiteral("€")},
        {"32 four-byte characters: 128 bytes", repeated(QString::fromUtf8("\U0001F3B5"), 32)},
        {"blanks only", QStringLiteral("   ")},
        {"NUL character inside", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
    };
    for (const FieldCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (const int position : {1, 7, 19}) {
            SCOPED_TRACE(position);
            const PackedRecord::Values values = rowWith(position, c.text);
            expectSameRow(PackedRecord(kCompteur, values), values, "from texts");
            expectSameRow(packUtf8(values), values, "from UTF-8");
        }
    }
}

TEST(PackedRecord, NullAndEmptyRowsStayApart)
{
    PackedRecord::Values nulls, empties, mixed;
    for (int i = 1; i < 20; ++i) {
        empties[size_t(i)] = QStringLiteral("");
        mixed[size_t(i)] = i % 2 ? QString() : QStringLiteral("");
    }
    for (const PackedRecord::Values *values : {&nulls, &empties, &mixed}) {
        expectSameRow(PackedRecord(kCompteur, *values), *values, "from texts");
        expectSameRow(packUtf8(*values), *values, "from UTF-8");
    }
}

TEST(PackedRecord, PositionsOutsideTheTextFieldsAreNull)
{
    const PackedRecord packed(kCompteur, rowWith(3, QStringLiteral("Titre")));
    for (const int position : {-1, 20, 1000}) {
        bool null = false;
        EXPECT_TRUE(packed.utf8(position, &null).empty()) << position;
        EXPECT_TRUE(null) << position;
        EXPECT_TRUE(packed.field(position).isNull()) << position;
    }
    bool null = false;
    packed.utf8(0, &null);
    EXPECT_TRUE(null); // Compteur is a number, not one of the packed texts
    EXPECT_FALSE(packed.isNull(0));

    const PackedRecord empty; // a row never filled
    EXPECT_TRUE(empty.field(1).isNull());
    EXPECT_TRUE(empty.isNull(19));
}
