#pragma once

#include "ShippedData.h"

#include "base/StringTable.h"
#include "platform/files/Files.h"
#include "tests/ScratchNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

// A test of the game as it ships: run among the game's files with the shipped strings, and a
// player's data of the test's own (no saved game or player of an earlier run), in a fresh folder
// whose name starts with the given prefix. The game's files are linked into that folder, which is
// the working folder: what the game writes there (the error log "ScrError.txt") stays in it, not
// beside the program. The folder and XDG_DATA_HOME are put back after.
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
        const std::string own = mFolder + scratch::FreshFolder(mPrefix);
        setenv("XDG_DATA_HOME", (own + "userdata").c_str(), 1);
        const std::string game = own + "game/";
        std::filesystem::create_directories(game);
        for (const auto& entry : std::filesystem::directory_iterator(ShippedData::GameFolder()))
            std::filesystem::create_symlink(entry.path(), game + entry.path().filename().string());
        ASSERT_TRUE(platform::SetCurrentFolder(game));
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
