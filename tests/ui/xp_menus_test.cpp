#include "ui/xp_menus.h"

#include "platform/messages/window.h"
#include "platform/system/os_version.h"

#include <QMenu>

#include <gtest/gtest.h>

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
    EXPECT_FALSE(DrawMenuItemXP(&frame));
    EXPECT_EQ(MenuCharXP(&menu, QLatin1Char('o'), 0), 0);
    InstallMenuHook();
    EXPECT_EQ(MenuHookInstallCount(), 0);
}

// Not even the old system gets flat menus from this program, so nothing may claim to have styled or drawn one.
TEST_F(XPMenus, TheFlatStyleIsNotClaimedOnTheOldSystem)
{
    Profile(5, 1, 1);
    ASSERT_TRUE(IsWindowsXP());
    CWnd frame;
    frame.CreateWindowHandle(nullptr);
    QMenu menu;
    menu.addAction(QStringLiteral("&Open\tCtrl+O"));
    for (const bool menuBar : {false, true})
        EXPECT_FALSE(SetXPMenuStyle(&frame, &menu, true, menuBar)) << menuBar;
    EXPECT_FALSE(DrawMenuItemXP(&frame));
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
