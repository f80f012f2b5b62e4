// The name dialog, typed into through the platform's input.
// threaded: the loading thread and the background loader's worker run beside the main thread.
#include "game/NameDialog.h"
#include "puzzle/FancyButton.h"
#include "tests/game/GameTestSupport.h"
#include "widgets/EditWidget.h"

#include <gtest/gtest.h>

namespace
{

using gametest::TestGameApp;
using Kavo::NameDialog;

// A byte of 0x80 or above counts as an allowed character here, just as letters, digits, the dot,
// the apostrophe and the space do.
TEST(NameDialogRules, LettersDigitsAndAFewMarksMakeAName)
{
    for (char c : std::string("azAZ09.' \x80\xE9\xFF"))
        EXPECT_TRUE(NameDialog::IsAllowedChar(c)) << int(uint8_t(c));
    for (char c : std::string("<>@!\"#$%&()*+,-/:;=?[\\]^_`{|}~\t\n"))
        EXPECT_FALSE(NameDialog::IsAllowedChar(c)) << int(uint8_t(c));
    // A name is valid once it holds one non-blank character, whatever blanks surround it; blanks
    // alone or nothing at all are rejected.
    EXPECT_TRUE(NameDialog::IsValidName(" x "));
    EXPECT_FALSE(NameDialog::IsValidName(" \t\r\n"));
    EXPECT_FALSE(NameDialog::IsValidName(""));
}

class NameDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gametest::PrepareGameFolder();
        app.StartToMainMenu();
        app.RunUpdates(30); // the intro ends and asks the nameless player's name
        // The dynamic_cast gives null when no dialog has that id or it is another kind, and
        // ASSERT_NE in SetUp then stops the test.
        dialog = dynamic_cast<NameDialog*>(app.GetDialog(NameDialog::kDialogId));
        ASSERT_NE(dialog, nullptr);
    }

    // Members are built in declaration order, so the clock exists before app and is destroyed
    // after it.
    platform::FakeClock clock;
    TestGameApp app;
    NameDialog* dialog = nullptr;
};

TEST_F(NameDialogTest, TakesOnlyWhatANameMayHoldAndAtMostTwelveCharacters)
{
    EXPECT_TRUE(dialog->mOkButton->mDisabled);
    // '<', '@' and '>' are refused as typed, leaving "O'Neil Jr.", which is ten characters.
    app.Type("<O'Neil @Jr.>");
    EXPECT_EQ(dialog->GetName(), "O'Neil Jr.");
    EXPECT_FALSE(dialog->mOkButton->mDisabled);
    // With ten characters held, only two more fit under the twelve-character cap, so just "ab" is
    // taken.
    app.Type("abcdefgh");
    EXPECT_EQ(dialog->GetName(), "O'Neil Jr.ab");
    ASSERT_EQ(dialog->mNameField->mText.size(), 12u);
    app.ClickWidget(dialog->mOkButton);
    EXPECT_FALSE(app.HasDialog(NameDialog::kDialogId));
    EXPECT_EQ(app.mPlayer.GetName(), "O'Neil Jr.ab");
}

TEST_F(NameDialogTest, OnlyBlanksKeepOkDisabledAndEnterDoesNothing)
{
    app.Type("   ");
    EXPECT_TRUE(dialog->mOkButton->mDisabled);
    // With OK disabled, Return neither closes the dialog nor sets a name.
    app.PressKey("Return");
    ASSERT_TRUE(app.HasDialog(NameDialog::kDialogId));
    EXPECT_EQ(app.mPlayer.GetName(), "");
    // Surrounding blanks are typed as they are; the player's record trims them.
    app.Type("Ann ");
    app.PressKey("Return");
    EXPECT_FALSE(app.HasDialog(NameDialog::kDialogId));
    EXPECT_EQ(app.mPlayer.mDisplayName, "Ann");
}

TEST(NameDialogStart, AValidInitialNameOpensWithOkEnabled)
{
    gametest::PrepareGameFolder();
    platform::FakeClock clock;
    TestGameApp app;
    app.Initialize();
    NameDialog named("Bea");
    EXPECT_FALSE(named.mOkButton->mDisabled);
    EXPECT_EQ(named.GetRect(), Kavo::Rect(250, 125, 300, 200));
    // A single blank is not a valid name, so the dialog opens with OK disabled.
    NameDialog empty(" ");
    EXPECT_TRUE(empty.mOkButton->mDisabled);
}

} // namespace
