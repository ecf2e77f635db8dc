// A library opened at its first use: its functions are found by name and called as a direct call
// would be; a missing library or function is refused with a French reason, never a crash.
#include "LateLibrary.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <thread>
#include <vector>

TEST(LateLibrary, FindsAndCallsAFunctionOfTheLibraryAndOfTheLibrariesItNeeds)
{
    // libpng is linked to zlib: zlib's functions are found through it too.
    LateLibrary png("libpng16.so.16");
    decltype(&::zlibVersion) version = nullptr;
    decltype(&::crc32) crc = nullptr;
    QString reason;
    ASSERT_TRUE(png.find("zlibVersion", version, &reason)) << reason.toStdString();
    ASSERT_TRUE(png.find("crc32", crc, &reason)) << reason.toStdString();
    EXPECT_STREQ(version(), ::zlibVersion());
    const unsigned char bytes[] = "Trakola";
    EXPECT_EQ(crc(0, bytes, 7), ::crc32(0, bytes, 7));
    EXPECT_TRUE(reason.isEmpty());
}

TEST(LateLibrary, RefusesAMissingLibraryOrFunctionWithAFrenchReason)
{
    struct Case {
        const char *soname;
        const char *function;
        const char *reason;
    };
    const Case cases[] = {
        {"libtrakola-absente.so.1", "zlibVersion",
         "Impossible de charger la bibliothèque libtrakola-absente.so.1 : "},
        {"libz.so.1", "trakola_absente", "La fonction trakola_absente manque à la bibliothèque libz.so.1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.soname);
        LateLibrary library(c.soname);
        void (*f)() = reinterpret_cast<void (*)()>(1);
        QString reason;
        EXPECT_FALSE(library.find(c.function, f, &reason));
        EXPECT_EQ(f, nullptr);
        EXPECT_TRUE(reason.startsWith(QString::fromUtf8(c.reason))) << reason.toStdString();
        // Asked again, the same answer (the library is opened once).
        QString again;
        EXPECT_FALSE(library.find(c.function, f, &again));
        EXPECT_EQ(again, reason);
    }
}

TEST(LateLibrary, OpensOnceForThreadsAskingTogether)
{
    LateLibrary z("libz.so.1");
    std::vector<std::thread> threads;
    std::vector<const char *(*)()> found(8, nullptr);
    for (auto &f : found)
        threads.emplace_back([&z, &f] { z.find("zlibVersion", f); });
    for (std::thread &t : threads)
        t.join();
    for (auto f : found) {
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f, found.front());
    }
}
