// A second structure window as the user meets it: the buttons of its own toolbar act on it, not on the first
// window, and a tool chosen there ends what the previous tool had begun in its pane.
#include "tool_window_fixture.h"

#include "support/wait_for.h"
#include "window/measuring_tools.h"

namespace {

class SecondWindowTest : public ToolWindowFixture {
protected:
    void OpenEarlierWindows() override
    {
        first_ = OpenExample(QStringLiteral("Benzene.qnmf"));
        ASSERT_NE(first_, nullptr);
        firstStructure_ = first_->GetStructure();
        ASSERT_NE(firstStructure_, nullptr);
    }
    void SetUp() override
    {
        ToolWindowFixture::SetUp();
        ASSERT_NE(frame_, first_);
        ASSERT_NE(GetThreadMainWindow(), frame_) << "the tested window is not the main window";
        // The buttons that need a structure, enabled as the window's first drawn picture has them.
        frame_->Toolbar()->UpdateButtons();
    }

    // A click on the button of `code` in the tested window's toolbar, as the user's mouse makes it, and the
    // command or message it sends carried out.
    void ClickToolbarButton(const char* code)
    {
        CQNToolbar::ToolItemRec* item = frame_->Toolbar()->FindTool(ToolCodeOf(code));
        ASSERT_TRUE(item && item->window) << code;
        QWidget* button = dynamic_cast<QWidget*>(item->window);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << code;
        const QPointF at(button->width() / 2, button->height() / 2);
        QMouseEvent press(
            QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        QMouseEvent release(
            QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(button, &release);
        // The button posts its click to the bar, which posts the command or message on.
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
    }

    CGraphicsWnd* first_ = nullptr;
    StructureRec* firstStructure_ = nullptr;
};

TEST_F(SecondWindowTest, ToolbarButtonsActOnTheirOwnWindow)
{
    struct Case {
        const char* code;
        std::function<bool(const StructureRec&, float scaleBefore)> changed;
    };
    const Case cases[] = {
        {"zoom", [](const StructureRec& s, float before) { return s.plotScale > before; }},
        {"zout", [](const StructureRec& s, float before) { return s.plotScale < before; }},
        {"grid", [](const StructureRec& s, float) { return s.display.showGrid != 0; }},
    };
    for (const Case& c : cases) {
        const float scale = structure_->plotScale;
        const float firstScale = firstStructure_->plotScale;
        const uint8_t firstGrid = firstStructure_->display.showGrid;
        ClickToolbarButton(c.code);
        EXPECT_TRUE(WaitFor([&] { return c.changed(*structure_, scale); }, 3000))
            << c.code << " changed the window whose toolbar was clicked";
        EXPECT_EQ(firstStructure_->plotScale, firstScale) << c.code << " left the first window's scale";
        EXPECT_EQ(firstStructure_->display.showGrid, firstGrid) << c.code << " left the first window's grid";
    }
}

TEST_F(SecondWindowTest, BondAngleAfterBondDistanceStartsAfresh)
{
    const std::vector<int> ti = PickableAtoms([&](int i) { return Element(i) == QStringLiteral("Ti"); });
    ASSERT_FALSE(ti.empty());
    const std::vector<int> o = PickableAtoms([&](int i) { return Element(i).startsWith('O'); });
    ASSERT_GE(o.size(), 2u);
    CMeasuringTools& measuring = input_->Measuring();

    ClickToolbarButton("bdst");
    ClickAtom(ti[0]);
    ClickAtom(o[0]);
    ASSERT_EQ(measuring.ClickCount(), 2);

    LogCatcher log;
    ClickToolbarButton("bang");
    EXPECT_EQ(measuring.ClickCount(), 0) << "the new tool ended the distance measurement";
    ClickAtom(o[0]);
    EXPECT_EQ(measuring.ClickCount(), 1);
    ClickAtom(ti[0]);
    ClickAtom(o[1]);
    ClickAtom(o[1]);
    EXPECT_NEAR(LoggedNumber(log, QStringLiteral("bond angle =")), Angle(o[0], ti[0], o[1]), 1e-3);
}

} // namespace
