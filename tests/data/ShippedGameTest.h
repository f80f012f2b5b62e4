#pragma once

#include "ShippedData.h"

#include "base/StringTable.h"
#include "platform/files/Files.h"
#include "tests/ScratchNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

// A test of the game as it ships: run in the game's folder with the shipped strings, and a
// player's data of the test's own (no saved game or player of an earlier run), in a fresh folder
// whose name starts with the given prefix. The folder and XDG_DATA_HOME are put back after.
class ShippedGameTest : public ::testing::Test
{
protected:
    explicit ShippedGameTest(std::string prefix) : mPrefix(std::move(prefix)) {}

    void SetUp() override
    {
        ASSERT_TRUE(platform::PathExists(ShippedData::GameFolder() + "main.pak"));
        mFolder = platform::CurrentFolder();
        const char* data = std::getenv("XDG_DATA_HOME");
        mDataHome = data != nullptr ? data : "";
        setenv("XDG_DATA_HOME", (mFolder + scratch::FreshFolder(mPrefix) + "userdata").c_str(), 1);
        ASSERT_TRUE(platform::SetCurrentFolder(ShippedData::GameFolder()));
        ASSERT_TRUE(Kavo::StringTable::LoadFile(ShippedData::SourceData() + "properties/strings.txt"));
    }
    void TearDown() override
    {
        platform::SetCurrentFolder(mFolder);
        setenv("XDG_DATA_HOME", mDataHome.c_str(), 1);
    }

    std::string mPrefix;
    std::string mFolder;
    std::string mDataHome;
};
