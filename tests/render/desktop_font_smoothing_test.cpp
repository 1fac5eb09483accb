#include <gtest/gtest.h>

#include "render/desktop_font_smoothing.h"

namespace {

QByteArray Configuration(const char* edits)
{
    return QByteArray("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>") + edits
        + "</fontconfig>";
}

QByteArray Setting(const char* name, const char* value)
{
    return QByteArray("<match target=\"pattern\"><edit name=\"") + name + "\" mode=\"assign\">" + value
        + "</edit></match>";
}

} // namespace

// The smoothing the desktop's fontconfig settings ask for, which picks the default text rendering.
TEST(DesktopFontSmoothing, FollowsTheAntialiasAndSubpixelSettings)
{
    const QByteArray on = Setting("antialias", "<bool>true</bool>");
    const struct {
        QByteArray edits;
        FontSmoothing expected;
    } cases[] = {
        {on, FontSmoothing::Standard},
        {on + Setting("rgba", "<const>none</const>"), FontSmoothing::Standard},
        {on + Setting("rgba", "<const>rgb</const>"), FontSmoothing::ClearType},
        {on + Setting("rgba", "<const>vbgr</const>"), FontSmoothing::ClearType},
        {Setting("antialias", "<bool>false</bool>") + Setting("rgba", "<const>rgb</const>"), FontSmoothing::Off},
        // Antialiasing not set is the desktop's default, which smooths, with a sub-pixel order where one is set.
        {QByteArray(), FontSmoothing::Standard},
        {Setting("rgba", "<const>rgb</const>"), FontSmoothing::ClearType},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontSmoothingOfConfiguration(Configuration(c.edits.constData())), c.expected) << c.edits.constData();
    // Settings that cannot be read leave text smoothed as the desktop does by default.
    EXPECT_EQ(FontSmoothingOfConfiguration("not a configuration"), FontSmoothing::Standard);
}
