/*
 * The challenge grid screen: pages of challenge buttons read from numbered XML files, a medal
 * legend, a star total and a star field, with fades in and out. Each time it enters the widget
 * manager, it rereads the page files and stacks its buttons directly in front of itself. If
 * SetLastResult named a challenge, it then opens that challenge's page and info dialog. SetPage
 * fills the buttons, totals the star points and unlocks a further page once its threshold is met.
 * Choosing a challenge opens an info dialog, whose OK starts the game with a copy of that record.
 */
#include "game/ChallengeGridScreen.h"

#include "base/Logger.h"
#include "base/StringTable.h"
#include "base/TextHelpers.h"
#include "base/XMLParser.h"
#include "game/ChallengeInfoDialog.h"
#include "game/GameApp.h"
#include "game/ScreenButtons.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "puzzle/BoardHintBox.h"
#include "puzzle/DrawingFunctions.h"
#include "puzzle/FancyChallengeButton.h"
#include "puzzle/ResourceIds.h"
#include "puzzle/TextIds.h"
#include "rules/RulesFlags.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Kavo
{

namespace
{

// The number of steps in every fade, in and out.
constexpr int kFadeSteps = 20;
// The buttons sit four to a row: button i is at column i % 4 and row i / 4. For example, button 5
// is at x 146+130=276, y 115+96=211.
constexpr int kButtonLeft = 146;
constexpr int kButtonTop = 115;
constexpr int kButtonPitchX = 130;
constexpr int kButtonPitchY = 96;
constexpr int kButtonWidth = 123;
constexpr int kButtonHeight = 95;
// Used both as the welcome hint's bit in the player's disabled hints and as the id shown by
// BoardHintBox.
constexpr int kWelcomeHint = 0x1000;
// The legend of the medals on the left: its title, then a star and a name for each medal, below
// the previous-page arrow (which ends at y 319) and above the frame's corner (from y 478).
constexpr int kLegendX = 20;
// Row k of the legend has its star at y 345+32k and its name's baseline at 369+32k. For example,
// row 3 has its star at 441 and its name at 465, both above 478.
constexpr int kLegendTitleBaseline = 338;
constexpr int kLegendStarX = 26;
constexpr int kLegendStarTop = 345;
constexpr int kLegendNameX = 64;
constexpr int kLegendNameBaseline = 369;
constexpr int kLegendRowPitch = 32;
constexpr const char* kEventChallenge = "challengegrid_challengebtn";

// The field elements of a page file that hold text, in the record's order.
enum class Field
{
    None,
    ID,
    Name,
    Desc,
    Requirements,
    ConfigFile,
    Bronze,
    Silver,
    Gold,
    Ultra,
    QuickDesc,
    // This one belongs to the page, not to a record.
    StarPoints,
};

// Maps an element name to its field. QuickDesc1 to QuickDesc10 give QuickDesc and set quickDesc to
// 0 to 9, so QuickDesc3 gives 2. Any other name, including QuickDesc11, gives None and leaves
// quickDesc unchanged.
Field FieldOf(const std::string& name, int& quickDesc)
{
    static const struct
    {
        const char* name;
        Field field;
    } kFields[] = {{"ID", Field::ID},
                   {"Name", Field::Name},
                   {"Desc", Field::Desc},
                   {"Requirements", Field::Requirements},
                   {"ConfigFile", Field::ConfigFile},
                   {"BronzeScoreRequirement", Field::Bronze},
                   {"SilverScoreRequirement", Field::Silver},
                   {"GoldScoreRequirement", Field::Gold},
                   {"UltraScoreRequirement", Field::Ultra},
                   {"StarPointsNeededToBeatGrid", Field::StarPoints}};
    for (const auto& f : kFields)
        if (name == f.name) return f.field;
    for (int i = 1; i <= 10; ++i)
        if (name == "QuickDesc" + std::to_string(i))
        {
            quickDesc = i - 1;
            return Field::QuickDesc;
        }
    return Field::None;
}

// The title yellow, from kTitleYellow, as an opaque colour.
Color Yellow()
{
    return Color(kTitleYellow[0], kTitleYellow[1], kTitleYellow[2]);
}

} // namespace

// Every page list reads medals through the same player profile. The challenge buttons are created
// here and placed only when the screen enters the manager.
ChallengeGridScreen::ChallengeGridScreen(GameApp* app)
    : Fader(this), mApp(app), mPreviousButton(new ButtonWidget(kPreviousPage, this)),
      mNextButton(new ButtonWidget(kNextPage, this)),
      mMainMenuButton(new ButtonWidget(kMainMenu, this)), mPageLists{ChallengeList(&app->mPlayer),
                                                                     ChallengeList(&app->mPlayer),
                                                                     ChallengeList(&app->mPlayer)}
{
    for (int i = 0; i < ChallengeList::kShown; ++i)
        mChallengeButtons[i] = new FancyChallengeButton(kFirstChallenge + i, this);
}

ChallengeGridScreen::~ChallengeGridScreen()
{
    for (FancyChallengeButton* button : mChallengeButtons)
        delete button;
    delete mPreviousButton;
    delete mNextButton;
    delete mMainMenuButton;
}

// Read by the next AddedToManager, which clears it after use.
void ChallengeGridScreen::SetLastResult(const std::string& id, int previousBest)
{
    mLastResultId = id;
    mLastResultScore = previousBest;
}

// ---------------------------------------------------------------- page files

bool ChallengeGridScreen::LoadGridFiles()
{
    bool all = true;
    for (int page = 0; page < kPages; ++page)
        all = LoadGridFile(page, "properties/ChallengeGrid" + std::to_string(page + 1) + ".xml") && all;
    return all;
}

bool ChallengeGridScreen::LoadGridFile(int page, const std::string& fileName)
{
    // A page whose file has gone must not show the challenges of an earlier reading.
    mPageLists[page].mRecords.clear();
    XMLParser parser;
    // A file that cannot be opened leaves its page empty and reports failure.
    if (!parser.OpenFile(fileName)) return false;
    return ReadGridXml(mPageLists[page], parser);
}

bool ChallengeGridScreen::ReadGridXml(ChallengeList& page, XMLParser& parser)
{
    // Cleared here too, so a reading never appends to an earlier one.
    page.mRecords.clear();
    ChallengeRecord record;
    XMLElement element;
    // Start elements set fields of the current record. The end of a challenge element stores a
    // copy of the record, and the end of the challenges element stops the walk.
    while (parser.NextElement(element))
    {
        if (element.type == XMLElement::TYPE_END)
        {
            if (element.section == "challenges") break;
            if (element.section != "challenges/challenge") continue;
            page.mRecords.push_back(record);
            // Desc, Requirements and the score requirements carry over to the next record.
            record.ID.clear();
            record.Name.clear();
            record.ConfigFile.clear();
            for (std::string& line : record.QuickDesc)
                line.clear();
            continue;
        }
        if (element.type != XMLElement::TYPE_START) continue;
        // quickDesc is meaningful only when FieldOf returns QuickDesc.
        int quickDesc = 0;
        const Field field = FieldOf(element.value, quickDesc);
        if (field == Field::None) continue;
        auto found = element.attributes.find("value");
        // A missing value attribute gives an empty value.
        const std::string value = found != element.attributes.end() ? found->second : std::string();
        switch (field)
        {
        case Field::ID:
            record.ID = value;
            break;
        case Field::Name:
            record.Name = value;
            break;
        case Field::Desc:
            // The two-character sequence backslash-n in the file becomes a line break.
            record.Desc = StringReplaceAll(value, "\\n", "\n");
            break;
        case Field::Requirements:
            record.Requirements = value;
            break;
        case Field::ConfigFile:
            record.ConfigFile = value;
            break;
        case Field::Bronze:
            record.BronzeScoreRequirement = StringToIntBase10(value);
            break;
        case Field::Silver:
            record.SilverScoreRequirement = StringToIntBase10(value);
            break;
        case Field::Gold:
            record.GoldScoreRequirement = StringToIntBase10(value);
            break;
        case Field::Ultra:
            record.UltraScoreRequirement = StringToIntBase10(value);
            break;
        case Field::QuickDesc:
            record.QuickDesc[quickDesc] = value;
            break;
        case Field::StarPoints:
            // If several of these appear, the last one read sets the page's threshold.
            page.StarPointsNeededToBeatGrid = StringToIntBase10(value);
            break;
        case Field::None:
            break;
        }
    }
    // True even when the file holds no challenges element or no records at all.
    return true;
}

// ---------------------------------------------------------------- pages, medals and stars

void ChallengeGridScreen::SetPage(int page)
{
    // Out-of-range pages are clamped, so -1 gives 0.
    mPage = std::clamp(page, 0, kPages - 1);
    UserProfile& player = mApp->mPlayer;
    const ChallengeList& list = mPageLists[mPage];
    // Pages past the player's unlocked count show no challenges. With mUnlockedGridPages at 0,
    // only page 0 is open.
    const bool locked = mPage > player.mUnlockedGridPages;
    for (int i = 0; i < ChallengeList::kShown; ++i)
    {
        const ChallengeRecord* record = list.At(i);
        // Empty slots and every slot of a locked page get SetMedal(-1).
        if (record == nullptr || locked)
            mChallengeButtons[i]->SetMedal(-1);
        else
            mChallengeButtons[i]->SetChallenge(record->ID, record->Title(), list.GetMedalLevel(i, -1));
    }
    UpdatePageButtons();
    UpdateStarPoints();

    // At most one page is unlocked per call, after the buttons are filled. The page at the
    // unlocked index holds the stars needed, and a threshold below 1 never unlocks. For example,
    // with unlocked at 0, page 0 needing 30 and 31 points, unlocked becomes 1 and
    // mPageJustUnlocked is set for ShowHints.
    const int unlocked = player.mUnlockedGridPages;
    if (unlocked >= 0 && unlocked < kPages)
    {
        const int threshold = mPageLists[unlocked].StarPointsNeededToBeatGrid;
        if (threshold >= 1 && mStarPoints >= threshold)
        {
            player.mUnlockedGridPages = unlocked + 1;
            mPageJustUnlocked = true;
        }
    }
    MarkDirty();
}

void ChallengeGridScreen::UpdatePageButtons()
{
    // The arrows hide at the ends, though ButtonDepress wraps around.
    mPreviousButton->SetVisible(mPage > 0);
    mNextButton->SetVisible(mPage < kPages - 1);
}

void ChallengeGridScreen::UpdateStarPoints()
{
    // Medals 1 to 4 count as that many points, over the first kShown records of every page, locked
    // or not. For example, medals 2 and 4 give 6, and -1 or 0 adds nothing.
    int points = 0;
    for (const ChallengeList& list : mPageLists)
        for (int i = 0; i < std::min(ChallengeList::kShown, list.Count()); ++i)
        {
            const int medal = list.GetMedalLevel(i, -1);
            if (medal >= 1 && medal <= 4) points += medal;
        }
    mStarPoints = points;
}

int ChallengeGridScreen::GetNextStarThreshold() const
{
    // Returns the first threshold, in page order, that exceeds the points, or -1 when none does.
    for (const ChallengeList& list : mPageLists)
        if (list.StarPointsNeededToBeatGrid > mStarPoints) return list.StarPointsNeededToBeatGrid;
    return -1;
}

std::string ChallengeGridScreen::StatusText() const
{
    const int next = GetNextStarThreshold();
    // With no threshold left, the text is chosen by the total: kMostStarPoints or more, then 160
    // or more, then 100 or more, else the rest.
    if (next < 0)
    {
        if (mStarPoints >= kMostStarPoints) return StringTable::GetString(kTextGridsAllUltra);
        if (mStarPoints >= 160) return StringTable::GetString(kTextGridsOpenGoForUltra);
        if (mStarPoints >= 100) return StringTable::GetString(kTextGridsOpenGoForGold);
        return StringTable::GetString(kTextGridsOpenMoreStars);
    }
    // Once the points reach the second page's threshold, the next threshold is worded as stars to
    // beat the last grid; before that, as stars to open the next grid.
    const bool lastGridOpen = mStarPoints >= mPageLists[1].StarPointsNeededToBeatGrid;
    return StringTable::GetString(lastGridOpen ? kTextStarsToBeatLastGrid : kTextStarsToOpenNextGrid,
                                  std::to_string(next));
}

// ---------------------------------------------------------------- life in the widget manager

void ChallengeGridScreen::AddedToManager(WidgetManager* manager)
{
    Widget::AddedToManager(manager);
    // The pages are reread on every entry, and the result is not checked: a failed file shows as
    // an empty page.
    LoadGridFiles();
    // Its widgets lie directly in front of it, so a dialog over it stays over them.
    Widget* below = this;
    // Each widget goes in front of the one added before it, keeping them in order above the
    // screen.
    auto add = [&](Widget* widget)
    {
        manager->AddWidgetInfront(widget, below);
        below = widget;
    };
    for (int i = 0; i < ChallengeList::kShown; ++i)
    {
        FancyChallengeButton* button = mChallengeButtons[i];
        button->Resize(kButtonLeft + kButtonPitchX * (i % 4), kButtonTop + kButtonPitchY * (i / 4),
                       kButtonWidth, kButtonHeight);
        button->mHandCursor = true;
        add(button);
    }
    PlaceMainMenuButton(mMainMenuButton);
    PlaceImageButton(mNextButton, IMAGE_TOPTEN_RIGHT_ARROW, 668, 287, 32, 32);
    // The arrows are placed at x 668 and 100, both at y 287 and 32 by 32.
    PlaceImageButton(mPreviousButton, IMAGE_TOPTEN_LEFT_ARROW, 100, 287, 32, 32);
    add(mMainMenuButton);
    add(mNextButton);
    add(mPreviousButton);

    bool found = false;
    if (!mLastResultId.empty())
        for (int page = 0; page < kPages && !found; ++page)
        {
            // The first page holding the id is used. Its page is set before the info dialog opens,
            // because ShowChallengeInfo reads mPage.
            const int index = mPageLists[page].IndexOfId(mLastResultId);
            if (index < 0) continue;
            found = true;
            SetPage(page);
            ShowChallengeInfo(index, true);
        }
    // A result that no page holds any more (the files changed) opens nothing, but the buttons
    // still show the pages as read now.
    if (!found) SetPage(mPage);

    // A fade-in cut short by a move to another screen shows no hints over that screen.
    if (FadeIn(kFadeSteps, Color::Black)) ShowHints();
    // Cleared only after ShowHints, which reads mLastResultId and mPageJustUnlocked.
    mLastResultId.clear();
    mLastResultScore = -1;
    mPageJustUnlocked = false;
    mUpdateCounter = 0;
}

void ChallengeGridScreen::ShowHints()
{
    const int disabled = mApp->mPlayer.mDisabledHints;
    auto show = [this](int bit)
    {
        auto* hint = new BoardHintBox(this, nullptr, kHintPopupId, bit);
        // A hint whose Show returns false is deleted here.
        if (!hint->Show()) delete hint;
    };
    // At most one of the welcome and going-strong hints is shown, and the welcome only when no
    // result came back.
    if (!(disabled & kWelcomeHint) && mLastResultId.empty())
        show(kWelcomeHint);
    else if (!(disabled & hintChallengeGridGoingStrong) && mStarPoints > GetNextStarThreshold() / 2)
        show(hintChallengeGridGoingStrong);
    // A page just unlocked adds a hint picked by the new count: 1, 2 and 3 give the grid 2, grid 3
    // and all-grids hints.
    if (mPageJustUnlocked)
    {
        switch (mApp->mPlayer.mUnlockedGridPages)
        {
        case 1:
            show(hintUnlockedChallengeGrid2);
            break;
        case 2:
            show(hintUnlockedChallengeGrid3);
            break;
        case 3:
            show(hintBeatAllChallengeGrids);
            break;
        default:
            show(kWelcomeHint);
            break;
        }
    }
}

void ChallengeGridScreen::RemovedFromManager(WidgetManager* manager)
{
    Widget::RemovedFromManager(manager);
    // Removes every widget that AddedToManager added.
    for (FancyChallengeButton* button : mChallengeButtons)
        manager->RemoveWidget(button);
    manager->RemoveWidget(mNextButton);
    manager->RemoveWidget(mPreviousButton);
    manager->RemoveWidget(mMainMenuButton);
}

void ChallengeGridScreen::Update()
{
    // A star is spawned on the odd counts only, so on every second update; AddedToManager restarts
    // the count at 0.
    if (mUpdateCounter % 2 == 1) SpawnStar(mStars, this);
    ++mUpdateCounter;
}

void ChallengeGridScreen::UpdateF(float fraction)
{
    UpdateStarField(mStars, fraction, this);
}

// ---------------------------------------------------------------- buttons and the dialog

void ChallengeGridScreen::ButtonDepress(int id)
{
    if (fading) return; // a click inside the frames of the grid's own fade
    Logger* log = Logger::Instance();
    switch (id)
    {
    case kNextPage:
        // Wraps around the ends, so Next on the last page goes to page 0. SetPage also rechecks
        // unlocking.
        SetPage(mPage == kPages - 1 ? 0 : mPage + 1);
        return;
    case kPreviousPage:
        SetPage(mPage == 0 ? kPages - 1 : mPage - 1);
        return;
    case kMainMenu:
        if (log != nullptr) log->LogControl("challengegrid_mainmenu", std::string());
        // The game is started only when FadeOut returns true.
        if (FadeOut(kFadeSteps, Color::White)) mApp->StartGame(0);
        return;
    default:
        break;
    }
    // Challenge button ids run from kFirstChallenge for kShown ids, and the difference gives the
    // slot.
    if (id >= kFirstChallenge && id < kFirstChallenge + ChallengeList::kShown)
    {
        if (log != nullptr) log->LogControl(kEventChallenge, std::to_string(id - kFirstChallenge));
        ShowChallengeInfo(id - kFirstChallenge, false);
    }
}

void ChallengeGridScreen::ShowChallengeInfo(int index, bool showResult)
{
    const ChallengeList& list = mPageLists[mPage];
    const ChallengeRecord* record = list.At(index);
    // An empty slot opens nothing.
    if (record == nullptr) return;
    // Remembered so that the dialog's OK finds the record on the same page.
    mSelected = index;
    const int best = mApp->mPlayer.GetChallengeScore(record->ID);
    // When a result is shown, the earlier score is the one saved before the run
    // (mLastResultScore); otherwise both scores are the stored best.
    const int earlier = showResult ? mLastResultScore : best;
    auto* dialog = new ChallengeInfoDialog(&list, index, earlier, best, showResult, this);
    mApp->AddDialogWithId(kInfoDialogId, dialog);
}

void ChallengeGridScreen::DialogButtonDepress(int dialogId, int buttonId)
{
    // Only the info dialog's OK acts.
    if (dialogId != kInfoDialogId || buttonId != ChallengeInfoDialog::ID_OK) return;
    const ChallengeRecord* record = mPageLists[mPage].At(mSelected);
    if (record == nullptr) return;
    // The pages are read again when the grid is next shown: the game takes its own copy.
    const ChallengeRecord challenge = *record;
    // The rules file is named relative to the properties folder.
    const std::string rules = "properties\\" + challenge.ConfigFile;
    // The first background is preloaded before the fade begins.
    mApp->PreloadFirstBackground(rules);
    if (FadeOut(kFadeSteps, Color::Black)) mApp->LoadRulesAndStart(rules, &challenge);
}

void ChallengeGridScreen::OnPopupClosed(int popupId, int result)
{
    (void)popupId;
    (void)result;
}

// ---------------------------------------------------------------- drawing

bool ChallengeGridScreen::IsOpaque()
{
    // Opaque only when the background image covers the whole screen.
    return CoversOpaquely(IMAGE_CHALLENGEGRID_BACKGROUND, mWidth, mHeight);
}

void ChallengeGridScreen::Draw(Graphics* g)
{
    g->DrawImage(IMAGE_CHALLENGEGRID_BACKGROUND, 0, 0);
    DrawScreenFrame(g, mWidth, mHeight, StringTable::GetString(kTextChallengeGridTitle),
                    kFrameTitle | kFrameSides | kFrameMainMenuLeft);
    DrawStarField(mStars, g);
    // A translucent black panel behind the buttons, spanning x 137 to 662 and y 113 to 496.
    g->SetColor(Color(0, 0, 0, 100));
    g->FillRect(137, 113, 525, 383);

    g->SetColor(Yellow());
    // A missing font skips its text, and the rest is still drawn.
    if (FONT_LABEL != nullptr)
    {
        g->SetFont(FONT_LABEL);
        DrawStringCentred(g, StringTable::GetString(kTextStars, std::to_string(mStarPoints)), 400, 534);
    }
    if (FONT_EXCITED != nullptr)
    {
        g->SetFont(FONT_EXCITED);
        DrawStringCentred(g, StatusText(), 400, 568);
    }
    if (FONT_LABEL != nullptr)
    {
        g->SetFont(FONT_LABEL);
        g->DrawString(StringTable::GetString(kTextMedals), kLegendX, kLegendTitleBaseline);
        for (int k = 0; k < 4; ++k)
        {
            const Rect star = LegendStarRect(k);
            // Cel k of the star image is medal k's star. Without the image, only the names are
            // drawn.
            if (Image* stars = IMAGE_CHALLENGEGRID_STARS) g->DrawImageCel(stars, star.mX, star.mY, k);
            g->DrawString(StringTable::GetString(kTextFirstLegendMedal + k), kLegendNameX,
                          LegendNameBaseline(k));
        }
    }
    // The fade itself is drawn in DrawOverlay, not here.
    Fader::DeferOverlay();
}

// The cel size comes from the star image, and without the image the rect is empty at its row's
// position. For example, medal 2 is at y 345+64=409.
Rect ChallengeGridScreen::LegendStarRect(int medal)
{
    Image* stars = IMAGE_CHALLENGEGRID_STARS;
    const int w = stars != nullptr ? stars->GetCelWidth() : 0,
              h = stars != nullptr ? stars->GetCelHeight() : 0;
    return Rect(kLegendStarX, kLegendStarTop + kLegendRowPitch * medal, w, h);
}

int ChallengeGridScreen::LegendNameBaseline(int medal)
{
    return kLegendNameBaseline + kLegendRowPitch * medal;
}

void ChallengeGridScreen::DrawOverlay(Graphics* g)
{
    // The fade covers the whole screen.
    Fader::Draw(g, 0, 0, mWidth, mHeight);
}

} // namespace Kavo
