#include "ui/alpha_button.h"

#include "core/app_messages.h"
#include "core/core_exceptions.h"
#include "core_ui/window_utils.h"
#include "manual_timers.h"
#include "platform/system/os_version.h"
#include "platform_ui/commands/command_action.h"
#include "platform_ui/commands/command_ids.h"
#include "platform_ui/gdiplus/image.h"
#include "platform_ui/system/high_contrast.h"
#include "render/image_services.h"
#include "ui/menu_resources.h"
#include "ui/xp_menu_style.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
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
    // The host shown and active, with a text field to take the focus; null when the host did not become active.
    QLineEdit* ActiveHostWithField()
    {
        auto* field = new QLineEdit(&host_);
        host_.show();
        host_.activateWindow();
        return QTest::qWaitForWindowActive(&host_) ? field : nullptr;
    }

    CAlphaButton* Make(int kind)
    {
        auto* button = new CAlphaButton(kind, {3463, -1}, CAlphaButton::kFlat);
        auto timers = std::make_unique<ManualWindowTimers>();
        timers_ = timers.get();
        button->SetTimers(std::move(timers));
        EXPECT_TRUE(button->Create(QString(), 0, QRect(0, 0, 40, 32), &parent_, &host_, 6220));
        return button;
    }

    // A flat push button showing an orange picture, (220, 100, 0) throughout, which darkens while held down.
    CAlphaButton* MakeFlatOrangePush()
    {
        QImage orange(20, 16, QImage::Format_ARGB32);
        orange.fill(QColor(220, 100, 0));
        picture_ = std::make_unique<Gdiplus::Bitmap>(orange);
        CAlphaButton* button = Make(CAlphaButton::kPush);
        button->SetImages(picture_.get(), nullptr);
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
    std::unique_ptr<Gdiplus::Bitmap> picture_; // outlives the buttons that show it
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

// Pressed, dragged off and brought back, a button looks pushed again and clicks when let go over it, as any push
// button does; let go away from it, it gives no click. The pointer goes through the window as a user's would, so
// the moves after the drag out reach the button without the capture it gave back.
TEST_F(AlphaButtonTest, AButtonDraggedOffAndBackClicksWhenLetGoOverIt)
{
    CAlphaButton* button = MakeFlatOrangePush();
    host_.resize(200, 100);
    host_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_));
    QWindow* window = host_.windowHandle();
    const auto looksDown = [&] {
        const QImage shown = button->grab().toImage();
        return shown.pixelColor(shown.rect().center()).red() < 180; // the flat style darkens a held picture
    };
    const QPoint inside(10, 10);
    const QPoint outside(120, 10);

    for (const bool backInside : {true, false}) {
        parent_.heard.clear();
        QTest::mousePress(window, Qt::LeftButton, {}, inside);
        EXPECT_TRUE(looksDown());
        QTest::mouseMove(window, outside);
        ASSERT_FALSE(button->IsPressed());
        EXPECT_FALSE(looksDown());
        QTest::mouseMove(window, QPoint(20, 20));
        EXPECT_TRUE(looksDown()) << "over the button again";
        if (!backInside) {
            QTest::mouseMove(window, outside);
            EXPECT_FALSE(looksDown());
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, backInside ? QPoint(20, 20) : outside);
        QCoreApplication::processEvents();
        EXPECT_EQ(Count('c'), backInside ? 1 : 0) << "back inside " << backInside;
        EXPECT_FALSE(button->IsPressed());
        EXPECT_FALSE(button->IsChecked());
        EXPECT_FALSE(looksDown());
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    }
}

// A pressed button takes the mouse capture when no window holds it and gives it back as soon as the press ends, by a
// release or by a drag out of the button; a capture another window holds, or one not taken for the button, is left.
TEST_F(AlphaButtonTest, APressedButtonHoldsTheMouseCaptureUntilThePressEnds)
{
    CAlphaButton* button = Make(CAlphaButton::kPush);
    host_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_));
    const auto moveTo = [&](QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, button->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &event);
    };

    Mouse(button, QEvent::MouseButtonPress);
    ASSERT_TRUE(button->IsPressed());
    EXPECT_EQ(QWidget::mouseGrabber(), button);
    Mouse(button, QEvent::MouseButtonRelease);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    Mouse(button, QEvent::MouseButtonPress);
    moveTo(QPointF(20, 20));
    EXPECT_EQ(QWidget::mouseGrabber(), button) << "still pressed inside";
    moveTo(QPointF(120, 10));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "the drag out ended the press";
    Mouse(button, QEvent::MouseButtonRelease);

    QWidget other;
    other.show();
    ASSERT_TRUE(CUtils::CaptureMouseIfFree(&other));
    Mouse(button, QEvent::MouseButtonPress);
    EXPECT_EQ(QWidget::mouseGrabber(), &other);
    Mouse(button, QEvent::MouseButtonRelease);
    EXPECT_EQ(QWidget::mouseGrabber(), &other);
    CUtils::ReleaseCapturedMouse();

    button->grabMouse(); // not taken through the program's capture record
    moveTo(QPointF(20, 20));
    EXPECT_EQ(QWidget::mouseGrabber(), button);
    button->releaseMouse();

    // A menu opened by holding the button gets the pointer: the button gives up its capture before it opens.
    QMenu menu;
    menu.addMenu(QStringLiteral("More"))->addAction(QStringLiteral("One"));
    button->AttachDropMenu(&menu, nullptr, false, 0);
    button->SetDropMode(CAlphaButton::kMenuOnHold);
    Mouse(button, QEvent::MouseButtonPress);
    ASSERT_EQ(QWidget::mouseGrabber(), button);
    const QWidget* grabberWhileOpen = button;
    QTimer::singleShot(0, &menu, [&] {
        grabberWhileOpen = QWidget::mouseGrabber();
        for (QWidget* popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget())
            popup->close();
    });
    timers_->Advance(CAlphaButton::kHoldMs);
    EXPECT_NE(grabberWhileOpen, button);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

// A held button whose window goes inactive (another window activated, a dialog popping up) is let go: it gives up
// the capture, springs back or keeps its toggled state as a release would, says so, and clicks no more.
TEST_F(AlphaButtonTest, AHeldButtonLetsGoWhenItsWindowGoesInactive)
{
    const struct {
        int kind;
        bool checkedAfter;
    } cases[] = {{CAlphaButton::kPush, false}, {CAlphaButton::kAutoRepeat, false}, {CAlphaButton::kToggle, true}};
    for (const auto& c : cases) {
        CAlphaButton* button = Make(c.kind);
        button->show();
        host_.show();
        host_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host_));
        Mouse(button, QEvent::MouseButtonPress);
        ASSERT_TRUE(button->IsPressed());
        ASSERT_EQ(QWidget::mouseGrabber(), button);
        QCoreApplication::sendPostedEvents();
        parent_.heard.clear();

        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        EXPECT_FALSE(button->IsPressed()) << c.kind;
        EXPECT_EQ(button->IsChecked(), c.checkedAfter) << c.kind;
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << c.kind;
        timers_->Advance(1000);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(Count('c'), 0) << c.kind;
        EXPECT_EQ(Count('a'), 1) << c.kind;
        delete button;
    }
}

// In a dialog the buttons are reached as its other controls are: Tab gives one the focus and Space clicks it, as
// it clicks a plain button: a toggle is not flipped by it and no change is told, which only the pointer's press does.
TEST_F(AlphaButtonTest, TabReachesADialogsButtonAndSpaceClicksIt)
{
    QLineEdit* field = new QLineEdit(&host_);
    CAlphaButton* button = Make(CAlphaButton::kToggle);
    button->show();
    host_.show();
    host_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host_));
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(button->hasFocus());
    const QImage plain = button->grab().toImage();
    QTest::keyPress(button, Qt::Key_Space);
    EXPECT_NE(button->grab().toImage(), plain) << "drawn pushed while the key is down";
    QTest::keyRelease(button, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(parent_.heard, (std::vector<char>{'c'})) << "one click";
    EXPECT_FALSE(button->IsChecked());
    EXPECT_EQ(button->grab().toImage(), plain);
}

// The focused button is drawn hot; a button on its own face (flat) shows nothing of it.
TEST_F(AlphaButtonTest, AFocusedFramedButtonIsDrawnHot)
{
    QLineEdit* field = new QLineEdit(&host_);
    auto* button = new CAlphaButton(CAlphaButton::kPush, {3463, -1}, CAlphaButton::kAlwaysFrame);
    ASSERT_TRUE(button->Create(QString(), 0, QRect(0, 0, 40, 32), &parent_, &host_, 6221));
    button->show();
    host_.show();
    host_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host_));
    field->setFocus();
    const QImage plain = button->grab().toImage();
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    EXPECT_NE(button->grab().toImage(), plain);
    field->setFocus();
    EXPECT_EQ(button->grab().toImage(), plain) << "and plain again once the focus has gone";
}

// The focus leaving a held button lets it go without a click, unless a held auto-repeat button goes on clicking; a
// button that opens its menu when held stops waiting for it.
TEST_F(AlphaButtonTest, LosingTheFocusWhileHeldReleasesTheButton)
{
    const struct {
        const char* name;
        int kind;
        int dropMode;
        bool released;
    } cases[] = {
        {"push", CAlphaButton::kPush, CAlphaButton::kMenuOnRightClick, true},
        {"menu when held", CAlphaButton::kPush, CAlphaButton::kMenuOnHold, true},
        {"auto-repeat", CAlphaButton::kAutoRepeat, CAlphaButton::kMenuOnRightClick, false},
    };
    QLineEdit* field = ActiveHostWithField();
    ASSERT_NE(field, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAlphaButton* button = Make(c.kind);
        button->SetDropMode(c.dropMode);
        if (c.dropMode == CAlphaButton::kMenuOnHold)
            button->SetDropMenu(MenuResources::kViewDirection, nullptr, false);
        button->show();
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_TRUE(button->hasFocus()) << "a click gives the focus";
        ASSERT_TRUE(button->IsPressed());
        QCoreApplication::sendPostedEvents();
        parent_.heard.clear();

        field->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(!button->IsPressed(), c.released);
        EXPECT_FALSE(timers_->IsRunning(CAlphaButton::kHoldTimer));
        EXPECT_EQ(timers_->IsRunning(CAlphaButton::kRepeatTimer), !c.released);
        EXPECT_EQ(parent_.heard, c.released ? std::vector<char>{'a'} : std::vector<char>{});
        if (c.released) {
            EXPECT_FALSE(button->IsChecked());
            QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
            QCoreApplication::processEvents();
            EXPECT_EQ(Count('c'), 0) << "the mouse's release after it clicks not";
        }
        delete button;
    }
}

// The focus leaving a button that is not held tells the parent nothing, and the button keeps the state it shows (a
// toggle stays checked).
TEST_F(AlphaButtonTest, LosingTheFocusOfAButtonThatIsNotHeldTellsTheParentNothing)
{
    const struct {
        const char* name;
        int kind;
        bool checked;
    } cases[] = {
        {"push", CAlphaButton::kPush, false},
        {"checked toggle", CAlphaButton::kToggle, true},
        {"radio", CAlphaButton::kRadio, false},
    };
    QLineEdit* field = ActiveHostWithField();
    ASSERT_NE(field, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAlphaButton* button = Make(c.kind);
        button->show();
        button->SetChecked(c.checked);
        button->setFocus();
        ASSERT_TRUE(button->hasFocus());
        ASSERT_FALSE(button->IsPressed());
        QCoreApplication::sendPostedEvents();
        parent_.heard.clear();

        field->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(parent_.heard, std::vector<char>{}) << "no release of a button that was never held";
        EXPECT_EQ(button->IsChecked(), c.checked);
        delete button;
    }
}

// A drop menu comes from the program's menus by id and belongs to the button; an id with no menu is an error that
// leaves the menu the button had.
TEST_F(AlphaButtonTest, ADropMenuIsLoadedByItsIdAndAnUnknownIdRaises)
{
    CAlphaButton* button = Make(CAlphaButton::kPush);
    button->SetDropMenu(MenuResources::kViewDirection, nullptr, false);
    QMenu* menu = button->GetDropMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 11);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Set View Direction...\tCtrl+D"));
    EXPECT_EQ(CommandIdOf(menu->actions()[0]), CommandIds::kSetViewDirection);
    EXPECT_TRUE(menu->actions()[1]->isSeparator());
    EXPECT_EQ(CommandIdOf(menu->actions()[10]), CommandIds::kViewNormalTo111);

    try {
        button->SetDropMenu(152, nullptr, false);
        ADD_FAILURE() << "menu 152 is not among the program's menus";
    } catch (const CQNXCantLoadResource& error) {
        EXPECT_EQ(error.Type(), kExceptionMessage);
    }
    EXPECT_EQ(button->GetDropMenu(), menu);

    QPointer<QMenu> owned(menu);
    delete button;
    EXPECT_TRUE(owned.isNull()) << "the button owned the menu it loaded";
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
}

// A button measured for an icon size lays its content out at the measured size: the scaled image is fitted to the
// content area when measuring as when drawing.
TEST_F(AlphaButtonTest, AMeasuredSizeEqualsTheLaidOutContent)
{
    CAlphaButton* button = Make(CAlphaButton::kPush);
    button->resize(26, 36);
    QRect content;
    button->CalcLayout(QSize(30, 24), false, &content, nullptr, nullptr);
    EXPECT_EQ(content.size(), QSize(20, 16));
    EXPECT_EQ(button->CalcSize(QSize(30, 24)), QRect(0, 0, 20 + 6, 16 + 4));
}

// What the button draws where it differs from `before`: the bounds of the changed pixels.
QRect ChangedPixels(const QImage& before, const QImage& after)
{
    QRect changed;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    return changed;
}

TEST_F(AlphaButtonTest, TheDropArrowIsCentredOnATextButtonWithoutText)
{
    auto* button
        = new CAlphaButton(CAlphaButton::kPush, CAlphaButton::kNoImage, CAlphaButton::kFlat, CAlphaButton::kTextRight);
    ASSERT_TRUE(button->Create(QString(), 0, QRect(0, 0, 60, 40), &parent_, &host_, 6221));
    const QImage plain = button->grab().toImage();
    button->SetDropMode(CAlphaButton::kMenuOnPress);
    const QRect arrow = ChangedPixels(plain, button->grab().toImage());
    ASSERT_FALSE(arrow.isEmpty());
    EXPECT_LE(std::abs(arrow.center().x() - button->rect().center().x()), 2) << arrow.x() << "," << arrow.y();
    EXPECT_LE(std::abs(arrow.center().y() - button->rect().center().y()), 2) << arrow.x() << "," << arrow.y();
    // With a text the arrow goes back to the corner.
    button->SetText(QStringLiteral("Go"));
    const QRect cornered = ChangedPixels(plain, button->grab().toImage());
    EXPECT_GT(cornered.right(), arrow.right());
}

// A flat button held down darkens its picture to 0.6 of each channel; its drop arrow goes through the same matrix
// (the arrow's art is black, which the darkening leaves as it is) and still shows.
TEST_F(AlphaButtonTest, AFlatButtonHeldDownDarkensItsPicture)
{
    CAlphaButton* button = MakeFlatOrangePush();
    const QImage face = button->grab().toImage();
    button->SetDropMode(CAlphaButton::kMenuOnHold); // shows the arrow; a press alone opens no menu
    const QImage up = button->grab().toImage();
    const QRect arrow = ChangedPixels(face, up);
    ASSERT_FALSE(arrow.isEmpty());
    Mouse(button, QEvent::MouseButtonPress);
    ASSERT_TRUE(button->IsPressed());
    const QImage down = button->grab().toImage();
    Mouse(button, QEvent::MouseButtonRelease);

    const QColor middle = down.pixelColor(down.rect().center());
    EXPECT_NEAR(middle.red(), 132, 2);
    EXPECT_NEAR(middle.green(), 60, 2);
    int arrowInk = 0;
    for (int y = arrow.top(); y <= arrow.bottom(); ++y)
        for (int x = arrow.left(); x <= arrow.right(); ++x)
            if (up.pixel(x, y) == qRgb(0, 0, 0)) {
                ++arrowInk;
                EXPECT_EQ(down.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
            }
    EXPECT_GT(arrowInk, 0);
}

TEST_F(AlphaButtonTest, ImagesTheCallerKeepsAreShownAndLeftToTheCaller)
{
    QImage red(20, 16, QImage::Format_ARGB32);
    red.fill(QColor(220, 0, 0));
    auto image = std::make_unique<Gdiplus::Bitmap>(red);
    CAlphaButton* button = Make(CAlphaButton::kPush);
    button->SetImages(image.get(), nullptr);
    ASSERT_TRUE(button->HasImage());
    const QImage shown = button->grab().toImage();
    const QRgb middle = shown.pixel(shown.rect().center());
    EXPECT_GT(qRed(middle), 150);
    EXPECT_LT(qGreen(middle), 60);
    // Disabled, the button draws its own grey copy.
    button->setEnabled(false);
    const QRgb grey = button->grab().toImage().pixel(shown.rect().center());
    EXPECT_LE(std::abs(qRed(grey) - qGreen(grey)), 8);
    // The button goes; the caller's image stays whole.
    delete button;
    EXPECT_EQ(image->Pixels().pixel(5, 5), QColor(220, 0, 0).rgba());
}

} // namespace

namespace {

// In high contrast with a dark button face the picture is drawn with its colours inverted; a light face, or no
// high contrast, keeps them.
TEST_F(AlphaButtonTest, HighContrastOnADarkFaceInvertsThePicture)
{
    QImage red(20, 16, QImage::Format_ARGB32);
    red.fill(QColor(220, 0, 0));
    auto image = std::make_unique<Gdiplus::Bitmap>(red);
    struct Case {
        bool highContrast;
        QColor face;
        bool disabled;
        QColor expected;
    } cases[] = {
        {true, QColor(0, 0, 0), false, QColor(35, 255, 255)},
        {true, QColor(25, 25, 25), false, QColor(35, 255, 255)}, // luminance 25/255, under a tenth
        {true, QColor(26, 26, 26), false, QColor(220, 0, 0)}, // 26/255, over it
        {true, QColor(240, 240, 240), false, QColor(220, 0, 0)},
        {false, QColor(0, 0, 0), false, QColor(220, 0, 0)},
        // The grey copy inverted, at full strength: the inversion replaces the dimming.
        {true, QColor(0, 0, 0), true, QColor()},
    };
    for (const Case& c : cases) {
        SetHighContrastForTesting(c.highContrast);
        CAlphaButton* button = Make(CAlphaButton::kPush);
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button, c.face);
        button->setPalette(palette);
        button->SetImages(image.get(), nullptr);
        button->setEnabled(!c.disabled);
        const QImage shown = button->grab().toImage();
        const QColor middle = shown.pixelColor(shown.rect().center());
        if (c.disabled) {
            const QImage grey = MakeGrayscaleBitmap(image.get())->Pixels();
            const QColor inverted
                = QColor(255 - qRed(grey.pixel(5, 5)), 255 - qGreen(grey.pixel(5, 5)), 255 - qBlue(grey.pixel(5, 5)));
            EXPECT_LE(std::abs(middle.red() - inverted.red()), 2) << "disabled";
            EXPECT_LE(std::abs(middle.green() - inverted.green()), 2) << "disabled";
        } else {
            EXPECT_LE(std::abs(middle.red() - c.expected.red()), 2)
                << c.highContrast << " " << c.face.name().toStdString();
            EXPECT_LE(std::abs(middle.green() - c.expected.green()), 2) << c.face.name().toStdString();
            EXPECT_LE(std::abs(middle.blue() - c.expected.blue()), 2) << c.face.name().toStdString();
        }
        delete button;
    }
    SetHighContrastForTesting(std::nullopt);
}

} // namespace

namespace {

// A button's drop menu is flat on the old workstation system, as the frames' menus are, and the system's elsewhere.
TEST_F(AlphaButtonTest, TheDropMenuIsFlatOnlyOnTheOldWorkstationSystem)
{
    struct Case {
        uint32_t minor;
        bool flat;
    } cases[] = {{1, true}, {0, false}};
    for (const Case& c : cases) {
        OsVersionInfo profile;
        profile.majorVersion = c.minor == 1 ? 5 : 6;
        profile.minorVersion = c.minor;
        SetOsVersionProfileForTesting(profile);
        CAlphaButton* button = Make(CAlphaButton::kPush);
        QMenu menu;
        menu.addAction(QStringLiteral("One"));
        button->AttachDropMenu(&menu, nullptr, false, 0);
        bool styled = false;
        bool shown = false;
        QTimer::singleShot(0, &menu, [&] {
            shown = menu.isVisible();
            styled = menu.style() == FlatMenuStyle();
            menu.close();
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(button, &click);
        EXPECT_TRUE(shown) << c.minor;
        EXPECT_EQ(styled, c.flat) << c.minor;
        delete button;
    }
    SetOsVersionProfileForTesting(OsVersionInfo{});
}

// A drop menu without check marks has no column for them: its texts start at its left edge and a checked item looks
// as an unchecked one. With checks or pictures the two share one column in front of the texts.
TEST_F(AlphaButtonTest, TheDropMenuHasACheckColumnOnlyWhenAskedFor)
{
    // One item's row of the menu as drawn, and where its first dark pixel (text, not the menu's grey frame) is.
    const auto row = [](QMenu& menu, QAction* action) {
        menu.resize(menu.sizeHint());
        const QImage face = menu.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        return face.copy(menu.actionGeometry(action));
    };
    const auto inkLeft = [](const QImage& image) {
        const int paper = qGray(image.pixel(image.width() - 2, image.height() / 2));
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < paper - 150)
                    return x;
        return -1;
    };
    int textStart[2] = {};
    for (const bool checkOrBitmap : {false, true}) {
        CAlphaButton* button = Make(CAlphaButton::kPush);
        QMenu menu;
        QAction* plain = menu.addAction(QStringLiteral("Wide"));
        QAction* marked = menu.addAction(QStringLiteral("Wide"));
        marked->setCheckable(true);
        button->AttachDropMenu(&menu, nullptr, checkOrBitmap, 0);
        const QImage plainRow = row(menu, plain);
        textStart[checkOrBitmap] = inkLeft(plainRow);
        ASSERT_GE(textStart[checkOrBitmap], 0) << checkOrBitmap;
        const QImage unchecked = row(menu, marked);
        marked->setChecked(true);
        const QImage checked = row(menu, marked);
        EXPECT_EQ(checked == unchecked, !checkOrBitmap) << "a check mark shows only with the check column";
        delete button;
    }
    EXPECT_LT(textStart[0], 10);
    EXPECT_GE(textStart[1], textStart[0] + 12);
}

// In notify mode the chosen item reaches the target as "AlphaButtonMenuItem" (wParam the command, lParam the control
// id) and its own command does not run; otherwise the item runs as any menu item.
TEST_F(AlphaButtonTest, InNotifyModeTheChosenItemIsReportedInsteadOfRun)
{
    class MenuTarget : public CWnd {
    public:
        MenuTarget() { CreateWindowHandle(nullptr); }
        LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == QNMsgAlphaButtonMenuItemAsync)
                reported.push_back({wParam, lParam});
            return 1;
        }
        std::vector<std::pair<WPARAM, LPARAM>> reported;
    };
    for (const int mode : {1, 0}) {
        CAlphaButton* button = Make(CAlphaButton::kPush);
        MenuTarget target;
        QMenu menu;
        QMenu* sub = menu.addMenu(QStringLiteral("More"));
        QAction* item = menu.addAction(QStringLiteral("One"));
        QAction* nested = sub->addAction(QStringLiteral("Two"));
        SetCommandIdOf(item, 33001);
        int ran = 0;
        QObject::connect(item, &QAction::triggered, [&ran] { ++ran; });
        button->AttachDropMenu(&menu, &target, false, 0);
        button->SetMenuNotifyMode(mode);
        QTimer::singleShot(
            0, &menu, [&] { QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center()); });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(button, &click);
        QCoreApplication::processEvents();
        if (mode == 1) {
            EXPECT_EQ(ran, 0) << "the item's own command stays silent";
            EXPECT_EQ(target.reported, (std::vector<std::pair<WPARAM, LPARAM>>{{33001, 6220}}));
        } else {
            EXPECT_EQ(ran, 1);
            EXPECT_TRUE(target.reported.empty());
        }
        EXPECT_FALSE(item->signalsBlocked()) << "the items speak again once the menu is closed";
        EXPECT_FALSE(nested->signalsBlocked());
        delete button;
    }
}

} // namespace

// A drop menu opens beside or below its button as its alignment asks; where it does not fit on the screen there, it
// goes to the button's other side, never over the button, and it stays on the screen.
TEST(DropMenuPlace, TheMenuKeepsOffItsButtonAndOnTheScreen)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize menu(200, 300);
    const struct {
        QRect button;
        int alignment;
        QPoint at;
        const char* what;
    } cases[] = {
        {QRect(100, 100, 40, 30), 0, QPoint(100, 130), "below, left edges in line"},
        {QRect(100, 700, 40, 30), 0, QPoint(100, 400), "no room below: above"},
        {QRect(900, 100, 40, 30), 0, QPoint(800, 130), "below, moved left onto the screen"},
        {QRect(100, 100, 40, 30), 7, QPoint(20, 130), "below, centred"},
        {QRect(100, 700, 40, 30), 6, QPoint(0, 400), "no room below: above, kept on the screen"},
        {QRect(100, 100, 40, 30), 4, QPoint(140, 100), "right of it"},
        {QRect(900, 100, 40, 30), 4, QPoint(700, 100), "no room right: left of it"},
        {QRect(100, 100, 40, 30), 1, QPoint(140, 100), "no room left: right of it"},
        {QRect(500, 700, 40, 30), 5, QPoint(540, 500), "right of it, moved up onto the screen"},
    };
    for (const auto& c : cases) {
        const QPoint at = DropMenuPlace(c.button, menu, c.alignment, screen);
        EXPECT_EQ(at, c.at) << c.what;
        EXPECT_FALSE(QRect(at, menu).intersects(c.button)) << c.what;
        EXPECT_TRUE(screen.contains(QRect(at, menu))) << c.what;
    }
}
