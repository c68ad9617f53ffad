// The source window opens beside the main window where the screen has room, and never over
// the main window's menu and buttons.
#include "source_window_place.h"

#include <gtest/gtest.h>

TEST(SourceWindowPlace, BesideTheMainWindowElseBelowItsMenu)
{
    // The main window as it starts: at (360, 167), 621 wide with its frame, its menu and
    // buttons ending at row 240; frames 2 wide and 30 tall; the source window's minimum
    // 420 × 200.
    const QRect main(360, 167, 621, 400);
    const QSize frame(2, 30), minimum(420, 200);
    const int menuBottom = 240;
    struct Case
    {
        const char *name;
        QRect screen;
        QSize wanted;
        TWindowPlace place;
    };
    const Case cases[] = {
        {"room on the right", {0, 0, 1920, 1080}, {800, 600}, {{981, 167}, {800, 600}}},
        {"narrowed to stand on the right", {0, 0, 1440, 900}, {800, 600}, {{981, 167}, {457, 600}}},
        // A screen reaching left of the main window's: room on the left only.
        {"narrowed to stand on the left", {-400, 0, 1600, 1024}, {800, 600},
            {{-400, 167}, {758, 600}}},
        {"a screen that starts lower", {0, 200, 1920, 880}, {800, 600}, {{981, 200}, {800, 600}}},
        // No side leaves the minimum width: below the menu, lowered to the screen's bottom.
        {"below the menu", {0, 0, 1024, 768}, {800, 690}, {{222, 240}, {800, 498}}},
        {"below the menu, short screen", {0, 0, 1000, 500}, {800, 600}, {{198, 240}, {800, 230}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TWindowPlace place
            = SourceWindowPlace(c.screen, main, frame, c.wanted, minimum, menuBottom);
        EXPECT_EQ(place.at, c.place.at);
        EXPECT_EQ(place.size, c.place.size);
        const QRect outer(place.at, place.size + frame);
        EXPECT_TRUE(c.screen.contains(outer));
        // Beside the main window, or wholly below its menu.
        EXPECT_TRUE(!outer.intersects(main) || outer.top() >= menuBottom);
    }
}
