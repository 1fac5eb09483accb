#include "ui/xp_menus.h"

#include "platform/messages/window.h"
#include "platform/system/os_version.h"
#include "support/system_colour_samples.h"
#include "ui/xp_menu_style.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class XPMenus : public ::testing::Test {
protected:
    void TearDown() override { SetOsVersionProfileForTesting(OsVersionInfo{}); }
    static void Profile(uint32_t major, uint32_t minor, uint8_t productType)
    {
        OsVersionInfo v;
        v.majorVersion = major;
        v.minorVersion = minor;
        v.productType = productType;
        SetOsVersionProfileForTesting(v);
    }
};

TEST_F(XPMenus, OnlyTheOldWorkstationSystemTurnsThemOn)
{
    struct Case {
        uint32_t major, minor;
        uint8_t product;
        bool xp;
    };
    for (const Case& c :
        {Case{6, 1, 1, false}, Case{5, 1, 1, true}, Case{5, 2, 1, true}, Case{5, 2, 3, false}, Case{5, 0, 1, false}}) {
        Profile(c.major, c.minor, c.product);
        EXPECT_EQ(IsWindowsXP(), c.xp) << c.major << "." << c.minor << " " << int(c.product);
    }
}

TEST_F(XPMenus, TheReportedSystemLeavesTheMenusToTheToolkit)
{
    CWnd frame;
    frame.CreateWindowHandle(nullptr);
    Profile(5, 1, 1);
    EnableXPMenus(&frame);
    EXPECT_TRUE(HasXPMenus(&frame));
    InstallMenuHook();
    InstallMenuHook();
    RemoveMenuHook();
    EXPECT_EQ(MenuHookInstallCount(), 1); // installed twice, removed once: still installed
    RemoveMenuHook();

    SetOsVersionProfileForTesting(OsVersionInfo{});
    EnableXPMenus(&frame);
    EXPECT_FALSE(HasXPMenus(&frame));
    QMenu menu;
    menu.addAction(QStringLiteral("&Open\tCtrl+O"));
    EXPECT_FALSE(SetXPMenuStyle(&frame, &menu, true, false));
    EXPECT_NE(menu.style(), FlatMenuStyle()) << "the menu keeps the system's style";
    EXPECT_EQ(MenuCharXP(&menu, QLatin1Char('o'), 0), 0);
    InstallMenuHook();
    EXPECT_EQ(MenuHookInstallCount(), 0);
}

QColor Sys(int index)
{
    return testsupport::SysColour(index);
}

// The button face made lighter (percent > 0) or darker (percent < 0).
QColor Face(int percent)
{
    return testsupport::AdjustedSysColour(kColorBtnFace, percent);
}

// How many pixels of `area` in `image` are exactly `colour`.
int CountColour(const QImage& image, const QRect& area, const QColor& colour)
{
    int n = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += QColor(image.pixel(x, y)).rgb() == colour.rgb() ? 1 : 0;
    return n;
}

// A popup shown on the screen and drawn, as the user sees it.
QImage Shown(QMenu& menu)
{
    menu.popup(QPoint(40, 40));
    QApplication::processEvents();
    return menu.grab().toImage();
}

TEST_F(XPMenus, ThePopupIsMeasuredAndDrawnFlatOnTheOldSystem)
{
    Profile(5, 1, 1);
    CWnd frame;
    frame.CreateWindowHandle(nullptr);
    QMenu menu;
    QAction* open = menu.addAction(QStringLiteral("&Open\tCtrl+O"));
    QAction* greyed = menu.addAction(QStringLiteral("Dis&abled item"));
    greyed->setEnabled(false);
    QAction* separator = menu.addSeparator();
    QAction* ticked = menu.addAction(QStringLiteral("Ticked"));
    ticked->setCheckable(true);
    ticked->setChecked(true);
    ASSERT_TRUE(SetXPMenuStyle(&frame, &menu, true, false));
    ASSERT_EQ(menu.style(), FlatMenuStyle());

    const QImage shown = Shown(menu);
    menu.hide();
    const QFontMetrics fm(menu.font());
    const int itemHeight = std::max(fm.height() + 2, 16) + 4;
    EXPECT_EQ(menu.actionGeometry(open).height(), itemHeight);
    EXPECT_EQ(menu.actionGeometry(separator).height(), fm.height() / 2 + 2);
    // Every item is as wide as the widest text, the widest shortcut and 42 pixels of columns and margins.
    const int widest = fm.horizontalAdvance(QStringLiteral("Disabled item"));
    EXPECT_EQ(menu.actionGeometry(open).width(), widest + fm.horizontalAdvance(QStringLiteral("Ctrl+O")) + 42);

    // The border: dark outside, two light rectangles inside it.
    EXPECT_EQ(QColor(shown.pixel(0, 0)).rgb(), Sys(kColor3DDkShadow).rgb());
    EXPECT_EQ(QColor(shown.pixel(shown.width() - 1, shown.height() / 2)).rgb(), Sys(kColor3DDkShadow).rgb());
    EXPECT_EQ(QColor(shown.pixel(1, shown.height() / 2)).rgb(), Face(75).rgb());
    EXPECT_EQ(QColor(shown.pixel(2, 2)).rgb(), Face(75).rgb());

    // The icon column and the text column of a plain item.
    const QRect openRect = menu.actionGeometry(open);
    EXPECT_EQ(QColor(shown.pixel(openRect.left() + 10, openRect.top() + 1)).rgb(), Face(20).rgb());
    EXPECT_EQ(QColor(shown.pixel(openRect.right() - 1, openRect.top() + 1)).rgb(), Face(75).rgb());
    // The separator line at mid height, from 30 pixels in.
    const QRect separatorRect = menu.actionGeometry(separator);
    const int line = separatorRect.top() + separatorRect.height() / 2;
    EXPECT_EQ(QColor(shown.pixel(separatorRect.left() + 31, line)).rgb(), Face(-18).rgb());
    EXPECT_NE(QColor(shown.pixel(separatorRect.left() + 10, line)).rgb(), Face(-18).rgb());

    // Texts: the plain item's in the menu text colour, the disabled one's in the darkened face and never in it.
    const QRect greyedRect = menu.actionGeometry(greyed);
    EXPECT_GT(CountColour(shown, openRect.adjusted(30, 0, 0, 0), Sys(kColorMenuText)), 0);
    EXPECT_GT(CountColour(shown, greyedRect.adjusted(30, 0, 0, 0), Face(-18)), 0);
    EXPECT_EQ(CountColour(shown, greyedRect, Sys(kColorMenuText)), 0);

    // The checked item's box in the icon column.
    const QRect tickedRect = menu.actionGeometry(ticked);
    EXPECT_EQ(QColor(shown.pixel(tickedRect.left() + 1, tickedRect.top() + 1)).rgb(), Sys(kColorHighlight).rgb());
    EXPECT_GT(CountColour(shown, QRect(tickedRect.left() + 2, tickedRect.top() + 2, 17, tickedRect.height() - 4),
                  Sys(kColorMenuText)),
        0)
        << "the check mark";
}

TEST_F(XPMenus, TheSelectedItemIsBoxedInTheHighlight)
{
    Profile(5, 1, 1);
    QMenu menu;
    menu.addAction(QStringLiteral("First"));
    QAction* second = menu.addAction(QStringLiteral("Second"));
    ASSERT_TRUE(SetXPMenuStyle(nullptr, &menu, true, false));
    menu.popup(QPoint(40, 40));
    menu.setActiveAction(second);
    QApplication::processEvents();
    const QImage shown = menu.grab().toImage();
    menu.hide();
    const QRect r = menu.actionGeometry(second);
    EXPECT_EQ(QColor(shown.pixel(r.left(), r.top())).rgb(), Sys(kColorHighlight).rgb());
    EXPECT_EQ(QColor(shown.pixel(r.left() + 10, r.top() + 2)).rgb(),
        testsupport::AdjustedSysColour(kColorHighlight, 70, -57).rgb());
}

// A flat popup appears one pixel higher than asked for, on that system only.
TEST_F(XPMenus, ThePopupShowsOnePixelHigher)
{
    for (const bool old : {true, false}) {
        if (old)
            Profile(5, 1, 1);
        else
            SetOsVersionProfileForTesting(OsVersionInfo{});
        QMenu menu;
        menu.addAction(QStringLiteral("Item"));
        SetXPMenuStyle(nullptr, &menu, true, false);
        for (int shown = 0; shown < 2; ++shown) {
            menu.popup(QPoint(100, 100));
            QApplication::processEvents();
            EXPECT_EQ(menu.mapToGlobal(QPoint(0, 0)), QPoint(100, old ? 99 : 100)) << old << " shown " << shown;
            menu.hide();
        }
    }
}

// The seam joins a popup to the menu-bar item it hangs from: on the top row of the popup, in the light colour of
// the open item, where the dark border would be. The popup's top row lies on the item's bottom row.
TEST_F(XPMenus, APopupOverTheOpenBarItemsBottomRowHasTheSeamAndNoOtherDoes)
{
    Profile(5, 1, 1);
    QMenu menu;
    menu.addAction(QStringLiteral("A rather long item text"));
    ASSERT_TRUE(SetXPMenuStyle(nullptr, &menu, true, false));
    menu.popup(QPoint(100, 100));
    QApplication::processEvents();
    const QPoint at = menu.mapToGlobal(QPoint(0, 0));
    struct Case {
        QRect open;
        bool seam;
    } cases[] = {
        {QRect(at.x(), at.y() - 19, 50, 20), true},
        {QRect(at.x(), at.y() - 20, 50, 20), false}, // directly under the item
        {QRect(at.x(), at.y() - 18, 50, 20), false}, // overlapping the popup more
        {QRect(), false},
    };
    for (const Case& c : cases) {
        SetOpenMenuBarItemXP(c.open);
        const QImage shown = menu.grab().toImage();
        const QColor expected = c.seam ? Face(20) : Sys(kColor3DDkShadow);
        EXPECT_EQ(QColor(shown.pixel(20, 0)).rgb(), expected.rgb()) << c.open.y();
        // The seam stops short of the open item's right edge; the border goes on beyond it.
        EXPECT_EQ(QColor(shown.pixel(60, 0)).rgb(), Sys(kColor3DDkShadow).rgb()) << c.open.y();
    }
    SetOpenMenuBarItemXP(QRect());
    menu.hide();
}

// A menu bar's open item, and the popup hanging from it: a dialog's item counts one pixel further right, and its
// seam reaches one pixel further.
TEST_F(XPMenus, TheOpenItemOfADialogsMenuBarCountsOnePixelFurtherRight)
{
    Profile(5, 1, 1);
    for (const bool dialog : {false, true}) {
        std::unique_ptr<QWidget> owner(dialog ? new QDialog : new QWidget);
        owner->resize(300, 200);
        auto* bar = new QMenuBar(owner.get());
        bar->setNativeMenuBar(false);
        QMenu* file = bar->addMenu(QStringLiteral("&File"));
        file->addAction(QStringLiteral("A rather long item text"));
        ASSERT_TRUE(SetXPMenuStyle(nullptr, bar, true, true));
        bar->setGeometry(0, 0, 300, bar->sizeHint().height());
        owner->show();
        QApplication::processEvents();
        bar->setActiveAction(file->menuAction());
        QApplication::processEvents();
        ASSERT_TRUE(file->isVisible()) << dialog;
        bar->grab(); // draws the item open

        const QRect item = bar->actionGeometry(file->menuAction());
        const QRect open(
            bar->mapToGlobal(item.topLeft()) + QPoint(dialog ? 1 : 0, 0), QSize(item.width() - 4, item.height()));
        EXPECT_EQ(OpenMenuBarItemXP(), open) << dialog;
        const QPoint popupAt = file->mapToGlobal(QPoint(0, 0));
        ASSERT_EQ(popupAt.y(), open.top() + open.height() - 1) << "the popup's top row on the item's bottom row";
        // The seam ends 5 pixels short of the open item's right edge.
        const int end = open.left() + open.width() - popupAt.x() - 5;
        const QImage shown = file->grab().toImage();
        EXPECT_EQ(QColor(shown.pixel(end - 1, 0)).rgb(), Face(20).rgb()) << dialog;
        EXPECT_EQ(QColor(shown.pixel(end, 0)).rgb(), Sys(kColor3DDkShadow).rgb()) << dialog;
        bar->setActiveAction(nullptr);
        file->hide();
        SetOpenMenuBarItemXP(QRect());
    }
}

TEST_F(XPMenus, MeasuresArePackedAsTheItemDataHoldsThem)
{
    // Popup items: height, shortcut column (kept to 8 bits) and text column; bar items: text width alone.
    struct Case {
        int height, shortcut, text;
        QSize size;
    } cases[] = {
        {22, 40, 100, QSize(182, 22)},
        {22, 300, 100, QSize(100 + 44 + 42, 22)}, // 300 is 44 in 8 bits
        {0, 0, 57, QSize(61, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeasureMenuItemXP(PackMenuItemXP(c.height, c.shortcut, c.text)), c.size) << c.shortcut;
}

TEST_F(XPMenus, MnemonicsAreFoundFromTheEndOfTheTextBeforeTheTab)
{
    Profile(5, 1, 1);
    QMenu menu;
    menu.addAction(QStringLiteral("Fish && Chips"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Sa&ve\tCtrl+&S"));
    menu.addAction(QStringLiteral("&Save As"));
    EXPECT_EQ(MenuCharXP(&menu, QLatin1Char('c'), 0), 0); // "&&" is a plain ampersand
    EXPECT_EQ(MenuCharXP(&menu, QLatin1Char('v'), 0), 0x20000 + 2); // case does not matter
    EXPECT_EQ(MenuCharXP(&menu, QLatin1Char('s'), 0), 0x20000 + 3); // the shortcut text does not count
    EXPECT_EQ(MenuCharXP(&menu, QLatin1Char('s'), MF_POPUP), 0x20000 + 3);
    EXPECT_EQ(MenuCharXP(&menu, QLatin1Char('s'), MF_POPUP | MF_SYSMENU), 0);
}

} // namespace

namespace {

// Under the old system a styled popup answers a typed character itself: the first item with that mnemonic runs,
// even when a later item has the same one, and an item with two mnemonics answers to either.
TEST_F(XPMenus, ATypedCharacterRunsTheFirstItemWithThatMnemonic)
{
    Profile(5, 1, 1);
    QMenu menu;
    QAction* open = menu.addAction(QStringLiteral("&Open"));
    menu.addAction(QStringLiteral("&Other"));
    menu.addSeparator();
    QAction* twice = menu.addAction(QStringLiteral("A&b&c"));
    menu.addAction(QStringLiteral("&Greyed"))->setEnabled(false);
    QMenu tables(QStringLiteral("&Tables"));
    tables.addAction(QStringLiteral("&First"));
    menu.addMenu(&tables);
    ASSERT_TRUE(SetXPMenuStyle(nullptr, &menu, true, false));

    struct Case {
        char typed;
        QAction* runs; // null: nothing runs and the menu stays open
        bool opensTables;
    };
    const Case cases[] = {
        {'o', open, false},
        {'c', twice, false}, // the last of its two mnemonics, which the toolkit alone would not take
        {'b', twice, false},
        {'g', nullptr, false}, // greyed
        {'x', nullptr, false}, // no item has it
        {'t', nullptr, true},
    };
    for (const Case& c : cases) {
        std::vector<QAction*> ran;
        const auto connection = QObject::connect(&menu, &QMenu::triggered, [&ran](QAction* a) { ran.push_back(a); });
        menu.popup(QPoint(0, 0));
        ASSERT_TRUE(menu.isVisible()) << c.typed;
        QTest::keyClick(&menu, c.typed);
        QApplication::processEvents();
        EXPECT_EQ(ran, c.runs ? std::vector<QAction*>{c.runs} : std::vector<QAction*>{}) << c.typed;
        EXPECT_EQ(menu.isVisible(), c.runs == nullptr) << c.typed;
        EXPECT_EQ(tables.isVisible(), c.opensTables) << c.typed;
        QObject::disconnect(connection);
        tables.hide();
        menu.hide();
    }
}

} // namespace
