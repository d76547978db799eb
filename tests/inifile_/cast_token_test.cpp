// The screen cast's restore token in the settings file: kept, dropped, and never
// anything that could change what the file holds.
#include "inifile_/cast_token.h"
#include "inifile_/options.h"
#include "inifile_/settings.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace zentik {
namespace {

using test::Exists;
using test::kDefaultFile;
using test::ReadFile;
using test::WriteFile;

class CastToken : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string ini = dir.file("zentik.ini");
};

TEST_F(CastToken, AFileWithoutOneLoadsNoneAndSavesByteForByte)
{
    EXPECT_EQ(LoadCastToken(ini), "");
    SaveCastToken(ini, "");
    EXPECT_FALSE(Exists(ini));
    WriteFile(ini, kDefaultFile);
    SaveCastToken(ini, "");
    EXPECT_EQ(ReadFile(ini), kDefaultFile);
}

TEST_F(CastToken, KeptInItsOwnSectionReplacedAndDropped)
{
    WriteFile(ini, kDefaultFile);
    SaveCastToken(ini, "6c4dbd3a-0f55-4f4b-9a0e-6e0b8f6a4e21");
    EXPECT_EQ(ReadFile(ini), kDefaultFile + "[screencast]\nrestore_token=6c4dbd3a-0f55-4f4b-9a0e-6e0b8f6a4e21\n");
    EXPECT_EQ(LoadCastToken(ini), "6c4dbd3a-0f55-4f4b-9a0e-6e0b8f6a4e21");
    SaveCastToken(ini, "second_token.2");
    EXPECT_EQ(LoadCastToken(ini), "second_token.2");
    // The desktop gave none this time: the old one is dropped.
    SaveCastToken(ini, "");
    EXPECT_EQ(LoadCastToken(ini), "");
    EXPECT_EQ(ReadFile(ini), kDefaultFile + "[screencast]\nrestore_token=\n");
    // The other settings and options read as before.
    EXPECT_EQ(LoadOptions(ini), Options{});
}

TEST_F(CastToken, WhatIsNotATokenIsNeitherKeptNorTaken)
{
    const std::string notTokens[] = {
        "a\nstay=1",         // a line of its own: would set another key
        "x]\n[formmein",     // a section of its own
        "has space",         // not what a portal gives
        "semi;colon",
        std::string(129, 'a'), // longer than any portal's
        std::string("nul\0byte", 8),
        "\xe3\x83\x88\xe3\x83\xbc\xe3\x82\xaf\xe3\x83\xb3", // not ASCII
    };
    for (const std::string& bad : notTokens) {
        WriteFile(ini, kDefaultFile);
        SaveCastToken(ini, bad);
        EXPECT_EQ(ReadFile(ini), kDefaultFile) << bad;
        if (bad.find_first_of(std::string("\n\0", 2)) != std::string::npos)
            continue; // no line of a file holds it
        WriteFile(ini, kDefaultFile + "[screencast]\nrestore_token=" + bad + "\n");
        EXPECT_EQ(LoadCastToken(ini), "") << bad;
    }
    EXPECT_TRUE(IsCastToken(std::string(128, 'a')));
}

TEST_F(CastToken, ARefusedWriteIsReported)
{
    // No write bit for anyone counts as read-only even for root.
    WriteFile(ini, kDefaultFile);
    ::chmod(ini.c_str(), 0444);
    EXPECT_THROW(SaveCastToken(ini, "token"), SettingsWriteError);
    EXPECT_EQ(ReadFile(ini), kDefaultFile);
}

} // namespace
} // namespace zentik
