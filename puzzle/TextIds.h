#pragma once

// The game's texts that the code asks for by number (StringTable::GetString, the numbers of
// "properties\strings.txt"). Tables of rows (the main menu's buttons, the hints, the tutorial's
// steps, the top-ten list's page titles) keep their numbers in their rows.
namespace Kavo
{

// --- Shared by several dialogs ---
constexpr int kTextOk = 203;
constexpr int kTextYes = 205;
constexpr int kTextNo = 206;
constexpr int kTextDone = 209;
constexpr int kTextCancel = 151;
constexpr int kTextSkipNextTime = 253; // beside a check box
// The medals' names, bronze to ultra: kTextFirstMedal + 0 to 3.
constexpr int kTextFirstMedal = 170;

// --- The board ---
constexpr int kTextSavedGameFile = 105; // a player's saved game: %1 the player's key name
constexpr int kTextBonusBoost = 118;
constexpr int kTextBonusPercent = 119; // "+%1%"
constexpr int kTextGetReady = 120;
constexpr int kTextBonusLabel = 121;
constexpr int kTextBonusSize = 122; // "%1+": a group of at least %1 pieces
constexpr int kTextScramble = 123;
constexpr int kTextReset = 124;
constexpr int kTextWellDone = 126;
constexpr int kTextUntimedBeaten = 127; // the first win of Untimed opens Mastermind
constexpr int kTextTimedBeaten = 128;   // the first win of Timed opens Speedblitz
constexpr int kTextSavedGameOfOtherVersion = 129;
constexpr int kTextSavedGameHeader = 218;
constexpr int kTextPoints = 254; // "+%1"
constexpr int kTextGameOver = 291;
constexpr int kTextRetry = 292;
constexpr int kTextDoNotRetry = 293;
constexpr int kTextRetryQuestion = 294;
constexpr int kTextCheckpoint = 316;

// --- Loading the rules, and the settings file ---
constexpr int kTextRulesNotOpened = 103; // %1 the rules file
constexpr int kTextRulesNotRead = 104;
// The settings notices: a header, and its text (%1 the file) at the next number.
constexpr int kTextSettingsDamagedHeader = 324;
constexpr int kTextSettingsUnwritableHeader = 326;

// --- The title screen ---
constexpr int kTextReady = 219;
constexpr int kTextLoading = 220; // %1 the percentage

// --- The main menu ---
constexpr int kTextWelcome = 176; // %1 the player's name
constexpr int kTextSavedGameWaitsHeader = 188;
constexpr int kTextSavedGameWaitsQuestion = 189;
constexpr int kTextGameRunningHeader = 190;
constexpr int kTextGameRunningQuestion = 191;

// --- The players, name and options dialogs, the credits ---
constexpr int kTextNewPlayer = 106;
constexpr int kTextDelete = 107;
constexpr int kTextOptions = 108;
constexpr int kTextPlayers = 109;
constexpr int kTextDeletePlayerHeader = 110;   // %1 the player's name
constexpr int kTextDeletePlayerQuestion = 111; // %1 the player's name
constexpr int kTextMusicVolume = 149;
constexpr int kTextCredits = 152;
// The credits' sections: a heading at kTextFirstCreditsHeading + 2 n, its text one after.
constexpr int kTextFirstCreditsHeading = 153;
constexpr int kTextSoundVolume = 163;
constexpr int kTextNameDialogTitle = 201;
constexpr int kTextNamePrompt = 202;
constexpr int kTextHowToPlay = 207;
constexpr int kText3DAcceleration = 210;
constexpr int kTextFullScreen = 211;
constexpr int kText3DNotAvailableHeader = 212;
constexpr int kText3DNotAvailable = 213;
constexpr int kText3DNotRecommendedHeader = 214;
constexpr int kText3DNotRecommended = 215;
constexpr int kTextFullScreenOnlyHeader = 216;
constexpr int kTextFullScreenOnly = 217;
constexpr int kTextTwinklingStars = 315;

// --- The tutorial ---
constexpr int kTextLetsPlay = 251;
constexpr int kTextTutorialTitle = 252;

// --- The level chooser and the challenge grid ---
constexpr int kTextLevelChooserTitle = 200;
constexpr int kTextChallengeGridTitle = 147;
constexpr int kTextPlayAgain = 148;
constexpr int kTextPlay = 150;
constexpr int kTextBestAndNextMedal = 174;      // two lines: the best score, the next medal's
constexpr int kTextBestAndNextMedalShort = 267; // the same, shorter, for long scores
constexpr int kTextStars = 295;                 // %1 the star points
constexpr int kTextStarsToOpenNextGrid = 296;   // %1 the star points still needed
constexpr int kTextGridsOpenMoreStars = 297;
constexpr int kTextGridsOpenGoForGold = 298;
constexpr int kTextGridsOpenGoForUltra = 299;
constexpr int kTextGridsAllUltra = 300;
constexpr int kTextStarsToBeatLastGrid = 312; // %1 the star points still needed
constexpr int kTextMedals = 319;
// The legend's medal names, bronze to ultra: kTextFirstLegendMedal + 0 to 3.
constexpr int kTextFirstLegendMedal = 320;

// --- The top-ten list ---
constexpr int kTextTopTenTitle = 227;
constexpr int kTextScoreColumn = 229;
constexpr int kTextLevelColumn = 230;
constexpr int kTextNameColumn = 231;
constexpr int kTextChallengeRow = 248; // %1 the challenge's key
constexpr int kTextNoOnlineResults = 249;

} // namespace Kavo
