// A new game, and how Execute looks up the rules.

#include <gtest/gtest.h>

#include "log.h"
#include "memory_window.h"

namespace vintobolt {
namespace {

using testing::MemorySelector;
using testing::Session;

// Copies the views into owning strings, so a list can be compared directly with a vector of
// strings written out in a test.
std::vector<std::string> strings(const Lines& lines) { return {lines.begin(), lines.end()}; }

TEST(NewGame, StartsInTheWorkshopWithTheOpeningText) {
    Session s;
    // Constructing a Session is enough to have a game under way: no call to newGame() is needed
    // before these checks.
    EXPECT_EQ(s.game.flags, GameFlags{});
    EXPECT_EQ(s.window.caption, "мастерская");
    EXPECT_EQ(s.window.log, openingText());
    EXPECT_EQ(s.window.picture, Picture::Workshop);
    EXPECT_EQ(s.window.sub, (MemorySelector{"объект",
        {"комната", "магнит", "пульт", "робот (выше)", "робот (ниже)"}}));
    EXPECT_EQ(s.window.action, (MemorySelector{"действие",
        {"включить", "нажать", "осмотреть", "поговорить", "приказать"}}));
    EXPECT_EQ(s.window.placeSel, (MemorySelector{"место",
        {"баня", "библиотека", "винный погреб", "гостиная", "камера пыток", "кухня", "мастерская"}}));
    EXPECT_TRUE(s.window.goEnabled);
    EXPECT_TRUE(s.window.executeEnabled);
}

TEST(NewGame, OpeningTextIsSixLinesEndingWithTheCallToFindHer) {
    const std::string& text = openingText();
    // Counting starts at one because breaks separate lines: six lines hold five "\r\n" pairs. The
    // search resumes at + 2, just past the pair it has found.
    size_t lines = 1;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 6u);
    const std::string ending = " Её надо найти в срок, а то Кузя скоро лопнет!!!";
    // Must hold before the subtractions below, which are unsigned and would wrap on a shorter
    // text. The strict comparison also guarantees a byte in front of the ending for the check
    // after next.
    ASSERT_GT(text.size(), ending.size());
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
    EXPECT_NE(text[text.size() - ending.size() - 1], ' ') << "a single space before the sentence";
    // The text opens the log directly, with no blank line above it.
    EXPECT_NE(text.substr(0, 2), "\r\n");
}

TEST(NewGame, ResetsTheFlagsOfAPreviousGame) {
    Session s;
    // Sets a few flags by hand instead of playing up to them; the comparison below is with a
    // freshly made GameFlags, not with these three alone.
    s.game.flags.washed = s.game.flags.bunEaten = s.game.flags.tapOpen = true;
    s.game.newGame();
    EXPECT_EQ(s.game.flags, GameFlags{});
    // An exact match shows that the old log was replaced: had the opening been appended, it would
    // stand there twice.
    EXPECT_EQ(s.window.log, openingText());
}

// Texts that name no rule where they are typed: silence, and nothing changes.
TEST(Execute, UnknownTextsChangeNothing) {
    // An empty go keeps the case in the Workshop, where a new game starts; otherwise it is the key
    // to visit before typing the pair.
    struct Case { const char* go; const char* object; const char* action; };
    const Case cases[] = {
        {"", "объект", "действие"},           // the placeholders at the start
        {"", "", ""},                         // empty texts
        {"", "магнит", ""},
        {"", "бассейн", "помыться"},          // a word of another place
        {"", "Магнит", "включить"},           // case matters
        {"", "магнит ", "включить"},          // so do spaces
        {"", "магнит", "включить "},
        {"баня", "рычаг", "приказать"},       // a pair no rule knows
        {"баня", "Рычаг", "нажать"},
        {"кухня", "пульт", "нажать"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.go) + " / " + c.object + " / " + c.action);
        // A new game for each case, so that no case depends on those above it.
        Session s;
        if (*c.go) s.go(c.go);
        // Taken after the move, so the arrival text and the refilled lists belong to the state
        // that must stay as it is.
        const auto before = s.window.state();
        EXPECT_EQ(s.execute(c.object, c.action), "");
        EXPECT_EQ(s.window.state().log, before.log);
        // The typed pair stays in the fields after a press, which is expected; it is undone before
        // the whole state is compared.
        s.window.sub.text = before.sub.text;
        s.window.action.text = before.action.text;
        EXPECT_EQ(s.window.state(), before);
        // Can be compared with the defaults even in the cases that travel first, because Go
        // changes no flag.
        EXPECT_EQ(s.game.flags, GameFlags{});
    }
}

TEST(Execute, GivesTheLogTheFocusEvenWhenNothingMatches) {
    Session s;
    // The count is compared with its value before the press, since starting the game may already
    // have given the log the focus.
    const int before = s.window.logFocused;
    s.execute("объект", "действие");
    EXPECT_EQ(s.window.logFocused, before + 1);
}

TEST(Execute, ARuleRunsOnlyWhereTheCaptionNamesItsPlace) {
    Session s;
    // The caption is written straight into the window, bypassing Go. Keys are compared exactly, so
    // the capital letter matches no place and the press is silent; with the lower-case key
    // restored, the same pair gets its reply.
    s.window.caption = "Мастерская";
    EXPECT_EQ(s.execute("пульт", "включить"), "");
    s.window.caption = "мастерская";
    EXPECT_EQ(s.execute("пульт", "включить"), logEntry({"Пульт и так включен."}));
}

// The fall into the Cellar moves the hero and refills the selectors in the
// middle of a press; the later tests read the new texts and match nothing.
TEST(Execute, ThePressThatMovesTheHeroRunsNoRuleOfTheNewPlace) {
    Session s;
    GameFlags& f = s.game.flags;
    // With these five flags set, pressing the remote in the Workshop ends in the Cellar.
    f.washed = f.clothesWashed = f.clothesDried = f.magnetUsed = f.wineDrunk = true;
    const std::string appended = s.execute("пульт", "нажать");
    EXPECT_EQ(s.window.caption, "подвал");
    // Entries are counted by their separators; the search moves on by one byte after each find, so
    // the same separator is not counted twice.
    size_t entries = 0;
    for (size_t at = appended.find(kSeparator); at != std::string::npos;
         at = appended.find(kSeparator, at + 1))
        ++entries;
    // A reply from the Cellar within the same press would make this three.
    EXPECT_EQ(entries, 2u);
    EXPECT_EQ(s.window.sub.text, "объекты");
    EXPECT_EQ(s.window.action.text, "действие");
    // With the placeholders still shown, the Cellar answers nothing.
    EXPECT_EQ(s.execute("объекты", "действие"), "");
}

TEST(PlaceTable, ListsAreInTheOrderOfAdding) {
    // The Cellar and the Tunnel must not appear here: the place selector is filled from these
    // seven keys, and the hidden places are reached by rules instead.
    EXPECT_EQ(strings(placeList()),
              (std::vector<std::string>{"баня", "библиотека", "винный погреб", "гостиная",
                                        "камера пыток", "кухня", "мастерская"}));
    // A Room value doubles as an index into the table: Room::Kitchen is 5, so places()[5] must be
    // the Kitchen. Reordering the enum or the table alone breaks this.
    for (int i = 0; i < kRoomCount; ++i)
        EXPECT_EQ(static_cast<int>(places()[i].get().room), i) << places()[i].get().key;
}

// The nine places written out as the game has them: key, picture, lists.
// Every list is in Russian alphabetical order, and the selectors keep the
// order of adding, so a row out of order is a list the player sees unsorted.
TEST(PlaceTable, TheNinePlacesAsWritten) {
    using Words = std::vector<std::string>;
    // The expected words are plain literals, not the constants of the core, so an accidental
    // change to a constant such as kHiddenObjectPlaceholder fails here.
    struct Row {
        Room room;
        const char* key;
        Picture picture;
        const char* placeholder;
        Words objects;
        Words actions;
    };
    // Rows follow the order of Room, because they are paired with the table by index and not
    // looked up by key.
    const Row rows[] = {
        {Room::Bathhouse, "баня", Picture::Bathhouse, "объект",
         {"бассейн", "вентилятор", "комната", "одежда", "рычаг"},
         {"включить", "нажать", "осмотреть", "открыть", "помыться", "постирать"}},
        {Room::Library, "библиотека", Picture::Library, "объект",
         {"карта дома", "комната", "сундук", "хранилище"},
         {"осмотреть", "открыть"}},
        {Room::WineCellar, "винный погреб", Picture::WineCellar, "объект",
         {"бочка", "комната"},
         {"осмотреть", "открыть"}},
        {Room::LivingRoom, "гостиная", Picture::LivingRoom, "объект",
         {"бочка", "вентилятор", "заяц с барабаном", "клетка", "комната", "череп"},
         {"включить", "осмотреть", "открыть"}},
        {Room::TortureChamber, "камера пыток", Picture::TortureChamber, "объект",
         {"комната", "красный рычаг", "пресс", "робот", "циркулярка", "череп"},
         {"включить", "испытать", "нажать", "осмотреть", "поговорить"}},
        {Room::Kitchen, "кухня", Picture::Kitchen, "объект",
         {"булка", "вино", "комната", "рычаг"},
         {"нажать", "осмотреть", "открыть", "попить", "съесть"}},
        {Room::Workshop, "мастерская", Picture::Workshop, "объект",
         {"комната", "магнит", "пульт", "робот (выше)", "робот (ниже)"},
         {"включить", "нажать", "осмотреть", "поговорить", "приказать"}},
        {Room::Cellar, "подвал", Picture::Cellar, "объекты",
         {"комната", "рычаг", "человек"},
         {"нажать", "осмотреть", "поговорить"}},
        {Room::Tunnel, "туннель", Picture::Tunnel, "объекты",
         {"комната", "туннель"},
         {"идти", "осмотреть"}},
    };
    // With unequal sizes the loop would read past the end of the shorter table, so a mismatch
    // stops the test.
    ASSERT_EQ(std::size(rows), places().size());
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        // The table holds reference wrappers, which convert to a reference here; no Place is
        // copied.
        const Place& p = places()[i];
        SCOPED_TRACE(row.key);
        EXPECT_EQ(p.room, row.room);
        EXPECT_EQ(p.key, row.key);
        EXPECT_EQ(p.picture, row.picture);
        EXPECT_EQ(p.objectPlaceholder, row.placeholder);
        EXPECT_EQ(strings(p.objects), row.objects);
        EXPECT_EQ(strings(p.actions), row.actions);
    }
}

// No window or Session is needed: objectList works from the place and the flags alone. The bun
// goes from the returned list, while the place's own objects still name it.
TEST(PlaceTable, TheKitchenOffersTheBunOnlyUntilItIsEaten) {
    GameFlags flags;
    const Place& kitchen = place(Room::Kitchen);
    EXPECT_EQ(strings(objectList(kitchen, flags)),
              (std::vector<std::string>{"булка", "вино", "комната", "рычаг"}));
    flags.bunEaten = true;
    // Dropping an object must leave the others in their alphabetical order.
    EXPECT_EQ(strings(objectList(kitchen, flags)),
              (std::vector<std::string>{"вино", "комната", "рычаг"}));
}

}  // namespace
}  // namespace vintobolt
