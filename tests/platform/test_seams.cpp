/*
 * Checks three places where the program meets its surroundings: dialog filter strings, message
 * boxes and the program folder. The first is a plain string conversion; the others put a
 * substitute in place, a recorder that answers the boxes or an environment variable, and read back
 * what the program reports.
 */
#include "FileDialogs.h"
#include "MessageRecorder.h"
#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

TEST(FileDialogs, ClassicFiltersBecomeQtFilters)
{
    struct Case {
        const char *classic;
        const char *qt;
    };
    const Case cases[] = {
        {"Texte (*.txt)|*.txt|", "Texte (*.txt)"},
        {"Texte|*.txt|", "Texte (*.txt)"},
        {"Access|*.mdb|Excel|*.xlsx|", "Access (*.mdb);;Excel (*.xlsx)"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FileDialogs::toQtFilter(QString::fromUtf8(c.classic)), QString::fromUtf8(c.qt))
            << c.classic;
}

TEST(Messages, RecorderAnswersAndRecords)
{
    MessageRecorder rec;
    rec.answerNext(Messages::Answer::No);
    EXPECT_EQ(Messages::show(nullptr, "Effacer ?", Messages::Icon::Question, Messages::Buttons::YesNo),
              Messages::Answer::No);
    // The queued No served the first box alone; with nothing queued, this one answers Ok.
    EXPECT_EQ(Messages::show(nullptr, "Fini", Messages::Icon::Information), Messages::Answer::Ok);
    ASSERT_EQ(rec.boxes.size(), 2);
    EXPECT_EQ(rec.boxes[0].title, QStringLiteral("Trakola"));
    EXPECT_EQ(rec.boxes[1].icon, Messages::Icon::Information);
}

TEST(ProgramFolder, EnvironmentOverridesTheExecutableFolder)
{
    QTemporaryDir dir;
    qputenv("TRAKOLA_DIR", dir.path().toUtf8() + "/");
    EXPECT_EQ(ProgramFolder::file("RecPath.opt"), dir.path() + "/RecPath.opt");
    // Unset before the fallback is read, and so that later tests in this process do not see the
    // temporary folder.
    qunsetenv("TRAKOLA_DIR");
    EXPECT_EQ(ProgramFolder::path(), QCoreApplication::applicationDirPath());
}
