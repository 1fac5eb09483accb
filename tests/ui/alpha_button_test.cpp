#include "ui/alpha_button.h"

#include "core/app_messages.h"
#include "manual_timers.h"
#include "platform_ui/commands/command_ids.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The window that hears a button: it records clicks and changes in arrival order ('c' and 'a').
class ButtonParent : public CWnd {
public:
    ButtonParent() { CreateWindowHandle(nullptr); }
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
            heard.push_back('c');
        else if (message == QNMsgAlphaButtonChangedAsync)
            heard.push_back('a');
        return 1;
    }
    std::vector<char> heard;
};

class AlphaButtonTest : public ::testing::Test {
protected:
    CAlphaButton* Make(int kind)
    {
        auto* button = new CAlphaButton(kind, {3463, -1}, CAlphaButton::kFlat);
        auto timers = std::make_unique<ManualWindowTimers>();
        timers_ = timers.get();
        button->SetTimers(std::move(timers));
        EXPECT_TRUE(button->Create(QString(), 0, QRect(0, 0, 40, 32), &parent_, &host_, 6220));
        return button;
    }

    static void Mouse(QWidget* widget, QEvent::Type type)
    {
        const QPointF at(10, 10);
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }

    int Count(char what) { return static_cast<int>(std::count(parent_.heard.begin(), parent_.heard.end(), what)); }

    ButtonParent parent_;
    QWidget host_;
    ManualWindowTimers* timers_ = nullptr;
};

TEST_F(AlphaButtonTest, AHeldAutoRepeatButtonClicksEveryTenthOfASecond)
{
    CAlphaButton* button = Make(CAlphaButton::kAutoRepeat);
    Mouse(button, QEvent::MouseButtonPress);
    EXPECT_TRUE(button->IsChecked());
    timers_->Advance(1000);
    Mouse(button, QEvent::MouseButtonRelease); // the release gives one more click
    QCoreApplication::processEvents();
    EXPECT_EQ(Count('c'), 11);
    EXPECT_EQ(Count('a'), 2);
    EXPECT_EQ(parent_.heard.front(), 'a');
    EXPECT_EQ(parent_.heard.back(), 'a');
    EXPECT_FALSE(button->IsChecked());
    EXPECT_FALSE(timers_->IsRunning(CAlphaButton::kRepeatTimer));

    // A disabled parent stops the repeating.
    parent_.heard.clear();
    Mouse(button, QEvent::MouseButtonPress);
    host_.setEnabled(false);
    timers_->Advance(300);
    EXPECT_FALSE(timers_->IsRunning(CAlphaButton::kRepeatTimer));
    QCoreApplication::processEvents();
    EXPECT_EQ(Count('c'), 0);
}

TEST_F(AlphaButtonTest, ADoubleClickIsTwoClicks)
{
    // What a window gets from two quick clicks at one spot: press, release, double click, release.
    for (const int kind : {int(CAlphaButton::kPush), int(CAlphaButton::kToggle)}) {
        parent_.heard.clear();
        CAlphaButton* button = Make(kind);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                 QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
            Mouse(button, type);
        QCoreApplication::processEvents();
        EXPECT_EQ(Count('c'), 2) << "kind " << kind;
        EXPECT_FALSE(button->IsChecked()) << "kind " << kind << " ends where it started";
        // The click after it counts again.
        Mouse(button, QEvent::MouseButtonPress);
        Mouse(button, QEvent::MouseButtonRelease);
        QCoreApplication::processEvents();
        EXPECT_EQ(Count('c'), 3) << "kind " << kind;
    }
}

TEST_F(AlphaButtonTest, KindsKeepOrRestoreTheirCheckedState)
{
    struct Case {
        int kind;
        bool checkedBefore;
        bool afterPress;
        bool afterRelease;
    };
    const Case cases[] = {
        {CAlphaButton::kPush, false, true, false},
        {CAlphaButton::kToggle, false, true, true},
        {CAlphaButton::kToggle, true, false, false},
        {CAlphaButton::kRadio, false, true, true},
        {CAlphaButton::kRadio, true, true, true},
        {CAlphaButton::kAutoRepeat, false, true, false},
    };
    for (const Case& c : cases) {
        CAlphaButton* button = Make(c.kind);
        button->SetChecked(c.checkedBefore);
        button->OnPress();
        EXPECT_EQ(button->IsChecked(), c.afterPress) << c.kind;
        button->OnRelease();
        EXPECT_EQ(button->IsChecked(), c.afterRelease) << c.kind;
    }
}

TEST_F(AlphaButtonTest, DraggingOffAPressedButtonCancelsIt)
{
    CAlphaButton* button = Make(CAlphaButton::kPush);
    button->OnPress();
    button->OnDrag(QPoint(40, 32)); // the edges count as inside
    EXPECT_TRUE(button->IsPressed());
    button->OnDrag(QPoint(41, 10));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->IsChecked());
    QCoreApplication::processEvents();
    EXPECT_EQ(Count('c'), 0);
    EXPECT_EQ(Count('a'), 1);
}

TEST_F(AlphaButtonTest, ScaledImagesKeepTheirAspectInsideTheMargins)
{
    CAlphaButton* button = Make(CAlphaButton::kPush);
    button->resize(46, 36);
    QRect content;
    QRect image;
    button->CalcLayout(QSize(), false, &content, &image, nullptr);
    EXPECT_EQ(image, QRect(3, 2, 40, 32));
    button->resize(26, 36); // narrower than the picture: fitted to the width, centred in height
    button->CalcLayout(QSize(), false, &content, &image, nullptr);
    EXPECT_EQ(image.width(), 20);
    EXPECT_EQ(image.height(), 16);
    EXPECT_EQ(image.top(), 2 + (32 - 16) / 2);
    EXPECT_EQ(button->CalcSize(QSize(30, 24)), QRect(0, 0, 36, 28));
}

} // namespace
