#pragma once
// A test over the encoder-made files of EncodedFiles.h: the corpus is made once for the test
// program (each test fails with the reason when it could not be), and each test copies what it
// needs into a folder of its own.
#include "EncodedFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

class EncodedFilesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QString error;
        made = !EncodedFiles::folder(&error).isEmpty();
        reason = error;
    }
    void SetUp() override { ASSERT_TRUE(made) << qPrintable(reason); }

    QString copy(EncodedFiles::Kind kind) { return EncodedFiles::copy(kind, dir.path()); }

    static inline bool made = false;
    static inline QString reason;
    QTemporaryDir dir;
};
