#include "core_ui/status_window.h"

#include "core/status_fakes.h"
#include "core_ui/text_rows.h"
#include "platform_ui/gdiplus/font.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

TEST(StatusWindow, BarPositionsInThousandths)
{
    std::unique_ptr<CQNStatusWnd> window(CQNStatusWnd::CreateStatusWindow(nullptr));
    EXPECT_TRUE(window->Marquee()); // a new window shows the moving bar
    window->SetMarquee(false);
    const struct {
        float fraction;
        int position;
    } cases[] = {{0.0004f, 0}, {0.0005f, 1}, {0.4996f, 500}, {1.0f, 1000}, {2.0f, 1000}, {-1.0f, 0}};
    for (const auto& c : cases) {
        window->SetPosition(c.fraction);
        EXPECT_EQ(window->Position(), c.position) << c.fraction;
    }
    window->SetPosition(0.25f);
    window->SetMarquee(true);
    window->SetPosition(0.75f); // ignored while the marquee runs
    window->SetMarquee(false);
    EXPECT_NE(window->Position(), 750);
    window->SetPosition(0.75f);
    EXPECT_EQ(window->Position(), 750);
}

TEST(StatusWindow, LayoutOfTextAndBar)
{
    QRect text;
    QRect bar;
    StatusWindowLayout(QSize(333, 100), 8, 17, &text, &bar);
    EXPECT_EQ(text, QRect(8, 8, 317, 34));
    EXPECT_EQ(bar, QRect(8, 62, 317, 17)); // centred in the 58 pixels below the text

    // A window too small for its inset never turns its rectangles inside out.
    StatusWindowLayout(QSize(10, 6), 8, 17, &text, &bar);
    EXPECT_GE(text.width(), 0);
    EXPECT_GE(text.height(), 0);
    EXPECT_EQ(bar.width(), text.width());
}

TEST(StatusWindow, SizedInPointsAndCentredRoundingDown)
{
    std::unique_ptr<CQNStatusWnd> window(CQNStatusWnd::CreateStatusWindow(nullptr));
    const double dpi = QApplication::primaryScreen()->logicalDotsPerInchX();
    EXPECT_EQ(window->width(), std::lround(250 * dpi / 72));
    EXPECT_EQ(window->height(), std::lround(75 * dpi / 72));
    EXPECT_FALSE(window->isVisible());
    const QRect client = window->rect();
    EXPECT_TRUE(client.contains(window->TextGeometry()));
    EXPECT_TRUE(client.contains(window->BarGeometry()));
    EXPECT_LE(window->TextGeometry().bottom(), window->BarGeometry().top());

    EXPECT_EQ(CenteredPosition(QRectF(10.5, 20, 101, 50), QSize(50, 20)), QPoint(36, 35));
    EXPECT_EQ(CenteredPosition(QRectF(0, 0, 0, 0), QSize(51, 21)), QPoint(-26, -11));
}

// A text too long for one line runs on to a second, from the top of the text's box; what does not fit is cut off
// before the bar.
TEST(StatusWindow, TheTextWrapsFromTheTopOfItsBox)
{
    std::unique_ptr<CQNStatusWnd> window(CQNStatusWnd::CreateStatusWindow(nullptr));
    const QRect box = window->TextGeometry();
    QFont font(Gdiplus::InstalledFamilyFor(QStringLiteral("Arial")));
    font.setPointSizeF(9);
    const QFontMetrics metrics(font, window.get());
    window->SetText(OneAndAHalfLines(font, box.width()));
    const QImage shown = window->grab().toImage();
    const QRgb face = shown.pixel(box.left() - 1, box.top() - 1);
    const auto runs = InkRuns(shown, box, face);
    ASSERT_EQ(runs.size(), 2u) << "two lines";
    EXPECT_LE(runs[0].first - box.top(), metrics.ascent() - metrics.capHeight() + 1) << "from the top";
    EXPECT_NEAR(runs[1].first - runs[0].first, metrics.height(), 1);

    window->SetText(OneAndAHalfLines(font, box.width() * 4));
    const QImage crowded = window->grab().toImage();
    const QRect belowText(box.left(), box.bottom() + 1, box.width(), window->BarGeometry().top() - box.bottom() - 1);
    EXPECT_TRUE(InkRuns(crowded, belowText, face).empty()) << "nothing below the text's box";
}

TEST(StatusWindow, ABusyUiThreadRepaintsFromItsProgressReports)
{
    FakeStatusClock clock;
    CStatusWindowDisplay display(clock);
    // The manager thread asks for the window; the UI thread is busy and runs no event loop.
    std::thread([&] { display.Show(QStringLiteral("Reading..."), 0); }).join();
    EXPECT_TRUE(display.IsVisible());
    EXPECT_EQ(display.Window(), nullptr);

    clock.now += 100;
    display.ServiceFromReportingThread();
    ASSERT_NE(display.Window(), nullptr);
    EXPECT_TRUE(display.Window()->isVisible());
    EXPECT_EQ(display.Window()->Text(), QStringLiteral("Reading..."));
    EXPECT_TRUE(display.Window()->Marquee());

    std::thread([&] { display.Show(QStringLiteral("Bonds..."), 0.5f); }).join();
    clock.now += 99; // too soon for another repaint
    display.ServiceFromReportingThread();
    EXPECT_EQ(display.Window()->Text(), QStringLiteral("Reading..."));
    clock.now += 1;
    display.ServiceFromReportingThread();
    EXPECT_EQ(display.Window()->Text(), QStringLiteral("Bonds..."));
    EXPECT_FALSE(display.Window()->Marquee());
    EXPECT_EQ(display.Window()->Position(), 500);

    // Once the UI thread is back in its event loop, the queued requests are applied there.
    std::thread([&] { display.Hide(); }).join();
    QApplication::processEvents();
    EXPECT_EQ(display.Window(), nullptr);
    EXPECT_FALSE(display.IsVisible());
}
