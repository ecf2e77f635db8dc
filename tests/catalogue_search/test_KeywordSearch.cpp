// The search engine's pattern rules and its query over a connection of its own.
#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "KeywordPattern.h"
#include "KeywordSearch.h"
#include "RecordSet.h"
#include "TempCatalogue.h"
#include "UnicodeLike.h"

#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

// The typed text loses its outer spaces, is upper-cased and has "*" turned into "%". A closing "%"
// is added when the text holds no wildcard of its own: "abba" gives "ABBA%", while "*abba" gives
// "%ABBA" and "50%" stays as typed. "_" does not count as a wildcard here, so "a_b" still gets its
// "%". A leading tab is kept, and "ß" stays one letter where full Unicode upper-casing would give
// "SS".
TEST(KeywordPattern, FollowsTheTypingRules)
{
    const std::pair<const char *, const char *> cases[] = {
        {"abba", "ABBA%"}, {"*abba", "%ABBA"},    {"*abba*", "%ABBA%"},  {"a*z", "A%Z"},
        {"   ", "%"},      {"  abba  ", "ABBA%"}, {"été", "ÉTÉ%"},       {"l'a", "L'A%"},
        {"a_b", "A_B%"},   {"50%", "50%"},        {"straße", "STRAßE%"}, {"\tx", "\tX%"},
    };
    for (const auto &[typed, pattern] : cases)
        EXPECT_EQ(keywordPattern(QString::fromUtf8(typed)), QString::fromUtf8(pattern)) << typed;
}

// The pattern has to cover the whole value, from its first letter to its last, unless "%" opens or
// closes it: "ŞIK" does not find "Işık". "%" may also stand for nothing, as "az" against "A%Z"
// shows.
TEST(UnicodeLike, MatchesWithoutRegardToCaseInAnyAlphabet)
{
    struct Case {
        const char *value, *pattern;
        bool matches;
    };
    // Some rows need the matcher to try again further on. For "aaab" and "%A%AB", the first A
    // takes letter 1, AB fails at letter 2, and the second "%" must grow by one letter before AB
    // fits at letters 3 and 4.
    const Case cases[] = {
        {"abba", "ABBA%", true},
        {"Abbaye", "ABBA%", true},
        {"xabba", "ABBA%", false},
        {"xabba", "%ABBA", true},
        {"abbax", "%ABBA", false},
        {"la Abba fin", "%ABBA%", true},
        {"azz", "A%Z", true},
        {"az", "A%Z", true},
        {"aza", "A%Z", false},
        {"été", "ÉTÉ%", true},
        {"Été 85", "ÉTÉ%", true},
        {"ÉTÉ", "été", true},
        {"Ωmega", "ωMEGA", true},
        {"привет", "ПРИВ%", true},
        {"abc", "A_C", true},
        {"abbc", "A_C", false},
        {"aéc", "A_C", true},
        {"", "%", true},
        {"x", "", false},
        {"a%b", "A%%B", true},
        {"aaab", "%A%AB", true},
        {"mississippi", "%SIS%IP%", true},
        {"mississippi", "%SIS%IPX%", false},
        // The dotless ı and the dotted İ: ı, I, i and İ find each other, in the value and the pattern.
        {"Şımarık", "ŞIMARIK%", true},
        {"ŞIMARIK", "ŞIMARIK%", true},
        {"şimarik", "ŞIMARIK", true},
        {"Işık", "IŞIK", true},
        {"işık", "İŞİK", true},
        {"İstanbul", "ist%", true},
        {"istanbul", "İSTANBUL", true},
        {"ılık", "_L_K", true},
        {"Işık", "ŞIK", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(likeMatches(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern)), c.matches)
            << c.value << " LIKE " << c.pattern;
    // Precomposed and decomposed accents match each other, either way round and in either case.
    const QString composed = QStringLiteral("\u00e9t\u00e9"), decomposed = QStringLiteral("e\u0301te\u0301");
    // The upper-case form is written out decomposed too, so that case and accent form differ from
    // the composed text at once.
    const QString upperDecomposed = QStringLiteral("E\u0301TE\u0301");
    EXPECT_TRUE(likeMatches(decomposed, composed));
    EXPECT_TRUE(likeMatches(composed, decomposed));
    EXPECT_TRUE(likeMatches(decomposed + QStringLiteral(" 85"), upperDecomposed + QStringLiteral("%")));
    EXPECT_TRUE(likeMatches(QStringLiteral("l'") + decomposed, QStringLiteral("%\u00c9T\u00c9")));
    // The value holds five UTF-16 units, yet each "_" has to take an "e" together with its
    // combining accent.
    EXPECT_TRUE(likeMatches(decomposed, QStringLiteral("_t_"))); // one letter, however written
    // With the backslash given as escape character, the pattern is 50 followed by a plain percent
    // sign. The next line proves it: as a wildcard, "%" would have let "500" match.
    EXPECT_TRUE(likeMatches(u"50%", u"50\\%", U'\\'));
    EXPECT_FALSE(likeMatches(u"500", u"50\\%", U'\\'));
}

// The rows are written through a RecordSet on the store, while the search reads the same file
// through its own connection, opened by path.
class KeywordSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = copyEmptyCatalogue(dir);
        ASSERT_TRUE(store.open(path));
        ASSERT_TRUE(rs.open(&store));
        // The fourteen titles are stored out of alphabetical order, so a result in the expected
        // order cannot come from the order of insertion. One title is empty on purpose, to be told
        // apart from the NULL title added below.
        const QStringList titres = {
            "abba gold", "ABBA Live", "Zabba", "Mamma abba",  "Été indien", "été 85", "L'été",
            "L'amour",   "a_b",       "axb",   "10% de plus", "",           "Straße", "Ω",
        };
        for (const QString &t : titres) {
            rs.AddNew();
            rs.SetField(CatalogueFields::Titre, t);
            rs.SetField(CatalogueFields::Artiste, QStringLiteral("art ") + t);
            ASSERT_TRUE(rs.Update());
        }
        rs.AddNew(); // a row whose title is NULL
        rs.SetField(CatalogueFields::Artiste, QStringLiteral("sans titre"));
        ASSERT_TRUE(rs.Update());
        ASSERT_TRUE(search.open(path)) << qPrintable(search.errorText());
    }

    // Runs one search in both ways, whole into a vector and as a stream, and returns the titles of
    // the first. Every test that calls it therefore also checks that the two agree on count, rows
    // and order.
    QStringList titles(const QString &field, const QString &typed)
    {
        std::vector<PackedRecord> rows;
        EXPECT_TRUE(search.run(field, typed, rows)) << qPrintable(search.errorText());
        QStringList out;
        for (const PackedRecord &r : rows)
            out << r.field(CatalogueFields::Titre);
        // The same rows read from the file a chunk at a time, in the same order.
        const std::unique_ptr<StoreRecordStream> streamed = search.stream(field, typed);
        EXPECT_TRUE(streamed) << qPrintable(search.errorText());
        // A fatal googletest assertion cannot be used in a function that returns a value, so a
        // missing stream is recorded above and skipped here.
        if (streamed) {
            EXPECT_EQ(streamed->size(), qint64(rows.size()));
            std::vector<qint64> got, expected;
            for (const PackedRecord *r = streamed->next(); r; r = streamed->next())
                got.push_back(r->compteur());
            for (const PackedRecord &r : rows)
                expected.push_back(r.compteur());
            // A null record ends the loop above whether the rows ran out or a read failed, and
            // failed() tells the two apart.
            EXPECT_FALSE(streamed->failed());
            EXPECT_EQ(got, expected) << qPrintable(field) << " " << qPrintable(typed);
        }
        return out;
    }

    // Members are destroyed in reverse order: the search and the record set go before the store,
    // and the folder is removed last, once its users are gone.
    QTemporaryDir dir;
    QString path;
    CatalogueStore store;
    RecordSet rs;
    KeywordSearch search;
};

TEST_F(KeywordSearchTest, TitlesFoundForTypedTexts)
{
    struct Case {
        const char *typed;
        QStringList titles; // in result order
    };
    // The typed text passes through the typing rules first. "a*b" becomes "A%B" and needs a final
    // b, so it finds "a_b" and "axb"; "a_b" becomes "A_B%" and also finds "abba gold", whose
    // second letter fits "_".
    const Case cases[] = {
        // The typing rules: a leading text, "*" anywhere, nothing found.
        {"abba", {"abba gold", "ABBA Live"}},
        {"*abba", {"Mamma abba", "Zabba"}},
        {"*abba*", {"abba gold", "ABBA Live", "Mamma abba", "Zabba"}},
        {"a*b", {"a_b", "axb"}},
        {"zzz", {}},
        // Accented and non-Latin letters in either case.
        {"été", {"été 85", "Été indien"}},
        {"ÉTÉ", {"été 85", "Été indien"}},
        {"*ÉTÉ", {"L'été"}},
        {"ω", {"Ω"}},
        {"straße", {"Straße"}},
        // Quotes are plain characters; "_" stands for one character, "%" for any run.
        {"l'", {"L'amour", "L'été"}},
        {"l'été", {"L'été"}},
        {"'; DROP TABLE ListeMP3; --", {}},
        {"a_b", {"a_b", "abba gold", "ABBA Live", "axb"}},
        {"10%", {"10% de plus"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titles(QStringLiteral("Titre"), QString::fromUtf8(c.typed)), c.titles) << c.typed;

    // Spaces only: every row with a value in the field (the empty text included, NULL not); an
    // empty text gives nothing.
    EXPECT_EQ(titles(QStringLiteral("Titre"), QStringLiteral("   ")).size(), 14);
    // An empty text is a successful search with no rows, unlike the three spaces above, which
    // become "%".
    EXPECT_TRUE(titles(QStringLiteral("Titre"), QString()).isEmpty());
    // A newly opened record set counts the stored rows again: fourteen titles and the NULL one, so
    // the SQL typed above was matched as text and not executed.
    RecordSet again;
    ASSERT_TRUE(again.open(&store));
    EXPECT_EQ(again.RecordCount(), 15);
}

// "art" becomes "ART%" and finds fourteen of the fifteen rows, since "sans titre" starts
// otherwise. The artist of the empty title, "art ", sorts first, and digits come before letters.
TEST_F(KeywordSearchTest, ResultsAscendByTheChosenFieldWithAllFields)
{
    std::vector<PackedRecord> rows;
    ASSERT_TRUE(search.run(QStringLiteral("Artiste"), QStringLiteral("art"), rows));
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows.front().field(CatalogueFields::Artiste), QStringLiteral("art "));
    EXPECT_EQ(rows.at(1).field(CatalogueFields::Artiste), QStringLiteral("art 10% de plus"));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_GT(rows[i].compteur(), 0);
        // SetUp built each artist from its title, so this fails if a record mixes fields of
        // different rows.
        EXPECT_EQ(rows[i].field(CatalogueFields::Artiste),
                  QStringLiteral("art ") + rows[i].field(CatalogueFields::Titre));
        EXPECT_TRUE(rows[i].isNull(CatalogueFields::Frames));
    }
    // QString compares null and empty texts as equal, so this shows that the row is found, not
    // that its title is NULL.
    EXPECT_EQ(titles(QStringLiteral("Artiste"), QStringLiteral("sans")), QStringList{QString()});
}

TEST_F(KeywordSearchTest, FieldsOutsideTheListAreRefused)
{
    const QStringList offered = {
        "Titre", "Artiste", "Album", "Année", "Genre", "Commentaire", "Nom_Fichier", "Nom_Archive", "Taille",
        "Durée", "Type",    "Debit", "Mode",  "CRC",   "Copyright",   "Original",    "Emphasis"};
    // The order of the names is compared as well as the names themselves.
    EXPECT_EQ(CatalogueFields::userNames(), offered);
    // A name has to match exactly: a small first letter ("titre") or a lost accent ("Annee") is
    // enough for refusal, as is a real column that is not offered, such as "Frames".
    const char *refused[] = {
        "Compteur",          "Frames", "Taux", "titre", "Annee", "Titre; DROP TABLE ListeMP3",
        "Titre\" OR 1=1 --", ""};
    for (const char *field : refused) {
        std::vector<PackedRecord> rows;
        EXPECT_FALSE(search.run(QString::fromUtf8(field), QStringLiteral("a"), rows)) << field;
        EXPECT_TRUE(rows.empty());
        EXPECT_TRUE(search.errorText().contains(QStringLiteral("n'est pas un champ de recherche"))) << field;
    }
    // The counterpart of the refusals: every offered name, accented ones included, must give a
    // query that runs, whether or not it finds a row.
    for (const QString &field : CatalogueFields::userNames()) {
        std::vector<PackedRecord> rows;
        EXPECT_TRUE(search.run(field, QStringLiteral("x"), rows))
            << qPrintable(field) << qPrintable(search.errorText());
    }
    RecordSet again;
    ASSERT_TRUE(again.open(&store));
    EXPECT_EQ(again.RecordCount(), 15);
}

TEST_F(KeywordSearchTest, TheSearchConnectionSeesRowsStoredWhileItIsOpen)
{
    // This first search uses the connection before the row exists, so the second one fails if
    // earlier results or an old view of the file were kept.
    EXPECT_TRUE(titles(QStringLiteral("Titre"), QStringLiteral("nouveau")).isEmpty());
    rs.AddNew();
    rs.SetField(CatalogueFields::Titre, QStringLiteral("Nouveau"));
    ASSERT_TRUE(rs.Update());
    EXPECT_EQ(titles(QStringLiteral("Titre"), QStringLiteral("nouveau")), QStringList{"Nouveau"});
}

TEST(KeywordSearchOpen, AMissingCatalogueIsReported)
{
    QTemporaryDir dir;
    KeywordSearch search;
    EXPECT_FALSE(search.open(dir.filePath(QStringLiteral("Trakola.mdb"))));
    EXPECT_TRUE(search.errorText().contains(QStringLiteral("introuvable")));
    std::vector<PackedRecord> rows;
    // After a failed open, run must return false.
    EXPECT_FALSE(search.run(QStringLiteral("Titre"), QStringLiteral("a"), rows));
}

TEST_F(KeywordSearchTest, AccentsMatchWhetherStoredOrTypedDecomposed)
{
    rs.AddNew();
    rs.SetField(CatalogueFields::Titre, QStringLiteral("Cafe\u0301 noir")); // "e" + combining acute
    ASSERT_TRUE(rs.Update());
    // The title comes back as stored, still decomposed: QString compares code units, so a composed
    // "é" in the result would fail here.
    EXPECT_EQ(titles(QStringLiteral("Titre"), QStringLiteral("caf\u00e9")),
              QStringList{QStringLiteral("Cafe\u0301 noir")});
    EXPECT_EQ(titles(QStringLiteral("Titre"), QStringLiteral("*E\u0301 NOIR")),
              QStringList{QStringLiteral("Cafe\u0301 noir")});
    // One word mixes both accent forms, and the titles it finds were stored composed.
    EXPECT_EQ(titles(QStringLiteral("Titre"), QStringLiteral("e\u0301t\u00e9")),
              (QStringList{"été 85", "Été indien"}));
}

// Turkish letters: the search's upper-cased pattern turns a typed ı into I, which must still find
// the stored ı (the command line searches the same way).
TEST_F(KeywordSearchTest, DotlessAndDottedIFindEachOther)
{
    const QStringList stored = {"Şımarık", "ŞIMARIK", "Işık", "ışık", "İstanbul"};
    for (const QString &t : stored) {
        rs.AddNew();
        rs.SetField(CatalogueFields::Titre, t);
        ASSERT_TRUE(rs.Update());
    }
    // Only the forms of i are treated as one letter: "isik" finds nothing because s does not match
    // the stored ş.
    const std::pair<const char *, QStringList> cases[] = {
        {"Şımarık", {"ŞIMARIK", "Şımarık"}}, {"şımar", {"ŞIMARIK", "Şımarık"}},
        {"ŞIMARIK", {"ŞIMARIK", "Şımarık"}}, {"Işık", {"Işık", "ışık"}},
        {"ışık", {"Işık", "ışık"}},          {"isik", {}},
        {"istanbul", {"İstanbul"}},          {"ıstanbul", {"İstanbul"}},
    };
    for (const auto &[typed, found] : cases) {
        QStringList titlesFound = titles(QStringLiteral("Titre"), QString::fromUtf8(typed));
        // Both lists are sorted, so the test does not depend on the order of titles such as
        // "ŞIMARIK" and "Şımarık", which differ in case alone.
        titlesFound.sort();
        QStringList expected = found;
        expected.sort();
        EXPECT_EQ(titlesFound, expected) << typed;
    }
}
