// A measurement of atoms waiting for its next atom in a real structure window outlasts what changes the view or
// the focus: a wheel notch, a zoom, a new size of the window, another window becoming the active one. The chosen
// atoms stay chosen, their marks follow them into the new picture, the hint still asks for the next atom, and the
// next click completes the measurement with the model's value.
#include "tool_window_fixture.h"

#include "core/status.h"
#include "platform/strings/string_table.h"
#include "support/wait_for.h"
#include "window/graphics_pane.h"
#include "window/measuring_tools.h"

#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {

class WaitingMeasurementTest : public ToolWindowFixture {
protected:
    void OpenEarlierWindows() override
    {
        other_ = OpenExample(QStringLiteral("Benzene.qnmf"));
        ASSERT_NE(other_, nullptr);
    }
    void SetUp() override
    {
        ToolWindowFixture::SetUp();
        measuring_ = &input_->Measuring();
        StatusRegisterThread();
        frame_->resize(900, 700);
        frame_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
        Activate(frame_);
        Settle();
    }
    void TearDown() override
    {
        StatusUnregisterThread();
        ToolWindowFixture::TearDown();
    }

    void Settle()
    {
        for (int round = 0; round < 4; ++round)
            QApplication::processEvents();
    }
    static void Activate(CGraphicsWnd* window)
    {
        window->show();
        window->raise();
        window->activateWindow();
        EXPECT_TRUE(WaitFor([window] { return window->isActiveWindow(); })) << "the window never became active";
    }
    void Wheel(Qt::KeyboardModifiers modifiers)
    {
        const QPointF at(10, 10);
        QWheelEvent wheel(
            at, pane_->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane_, &wheel);
    }

    // Atoms near the middle of the picture, each picked by a click on itself, whose discs are at least `radius`
    // pixels across, nearest the middle first.
    std::vector<int> MiddleAtoms(int count) const
    {
        const int w = pane_->width();
        const int h = pane_->height();
        std::vector<int> atoms = PickableAtoms([&](int i) {
            const AtomRec& a = structure_->atoms[i];
            return AtomPickRadius(structure_, i) >= 4 && a.pixelY < h - 120;
        });
        const auto away = [&](int i) {
            const AtomRec& a = structure_->atoms[i];
            return std::hypot(a.pixelX - w / 2, a.pixelY - h / 2);
        };
        std::sort(atoms.begin(), atoms.end(), [&](int a, int b) { return away(a) < away(b); });
        if (atoms.size() > size_t(count))
            atoms.resize(size_t(count));
        return atoms;
    }
    // Of the pixels of each of the first `count` atoms' discs where they are drawn now, the share the pane shows
    // other than the model's picture: the atom's mark over it. A pixel counts when a channel differs by more than
    // the level the copy of the picture to the screen may round it by.
    std::vector<double> MarkedShares(const std::vector<int>& atoms, int count) const
    {
        const QImage shown = pane_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage model = frame_->MainBuffer().GetBitmap()->ToQImage().convertToFormat(QImage::Format_RGB32);
        const auto marked = [](QRgb a, QRgb b) {
            return std::max(
                       {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))})
                > 1;
        };
        std::vector<double> shares;
        for (int k = 0; k < count; ++k) {
            const int atom = atoms[size_t(k)];
            const AtomRec& a = structure_->atoms[atom];
            const int r = std::max(1, AtomPickRadius(structure_, atom) - 1);
            int inside = 0, changed = 0;
            for (int y = a.pixelY - r; y <= a.pixelY + r; ++y)
                for (int x = a.pixelX - r; x <= a.pixelX + r; ++x) {
                    if ((x - a.pixelX) * (x - a.pixelX) + (y - a.pixelY) * (y - a.pixelY) > r * r
                        || !shown.rect().contains(x, y) || !model.rect().contains(x, y))
                        continue;
                    ++inside;
                    changed += marked(shown.pixel(x, y), model.pixel(x, y)) ? 1 : 0;
                }
            shares.push_back(inside ? double(changed) / inside : 0);
        }
        return shares;
    }

    CGraphicsWnd* other_ = nullptr;
    CMeasuringTools* measuring_ = nullptr;
};

TEST_F(WaitingMeasurementTest, AMeasurementWaitingForItsNextAtomOutlastsTurnsZoomsResizesAndTheFocus)
{
    struct Interruption {
        const char* what;
        std::function<void()> act;
        bool keepsHint; // the hint still asks for the next atom
    };
    const Interruption interruptions[] = {
        {"a wheel notch", [&] { Wheel(Qt::NoModifier); }, true},
        {"Ctrl and a wheel notch", [&] { Wheel(Qt::ControlModifier); }, true},
        // The zoom key clears the line as the toolbar's button does when it is clicked.
        {"the + key", [&] { TypeKey(Qt::Key_Plus, QStringLiteral("+")); }, false},
        {"a new size", [&] { frame_->resize(frame_->width() - 60, frame_->height() - 40); }, true},
        {"another window active", [&] { Activate(other_); }, false},
    };
    struct Measurement {
        const char tool[5];
        int waiting; // atoms chosen when the interruption comes
        int atoms; // atoms the measurement takes (a bond angle: the third clicked again)
        uint32_t hint;
    };
    const Measurement measurements[] = {
        {"bdst", 1, 2, 6701},
        {"bang", 1, 3, 6701},
        {"bang", 2, 3, 6702},
        {"bang", 3, 3, 6703},
    };
    for (const Measurement& m : measurements) {
        for (const Interruption& interruption : interruptions) {
            SCOPED_TRACE(std::string(m.tool) + " with " + std::to_string(m.waiting) + " atoms, " + interruption.what);
            Activate(frame_);
            UseTool(m.tool);
            Settle();
            const std::vector<int> atoms = MiddleAtoms(m.atoms);
            ASSERT_EQ(atoms.size(), size_t(m.atoms));
            for (int k = 0; k < m.waiting; ++k)
                ClickAtom(atoms[size_t(k)]);
            ASSERT_EQ(measuring_->ClickCount(), m.waiting);

            const float scale = structure_->plotScale;
            const Matrix3x3 turn = OrientationOf(structure_);
            const QSize size = pane_->size();
            interruption.act();
            Settle();
            const Matrix3x3 turned = OrientationOf(structure_);
            ASSERT_TRUE(structure_->plotScale != scale || !std::equal(turn.m, turn.m + 9, turned.m)
                || pane_->size() != size || !frame_->isActiveWindow())
                << "nothing changed";
            EXPECT_EQ(measuring_->ClickCount(), m.waiting) << "the chosen atoms were dropped";
            if (interruption.keepsHint) {
                EXPECT_EQ(pane_->MessageText(), LoadResString(m.hint));
            }
            const std::vector<double> marked = MarkedShares(atoms, m.waiting);
            for (int k = 0; k < m.waiting; ++k)
                EXPECT_GT(marked[size_t(k)], 0.5) << "atom " << k << " shows no mark where it is now";

            // The atoms left to click, as the user clicks them where they are now, back in the window.
            Activate(frame_);
            Settle();
            EXPECT_EQ(measuring_->ClickCount(), m.waiting) << "the chosen atoms were dropped on coming back";
            LogCatcher log;
            for (int k = m.waiting; k < m.atoms; ++k) {
                ASSERT_EQ(PickAt(structure_, pane_->GetViewRect(),
                              CQNPoint(structure_->atoms[atoms[size_t(k)]].pixelX,
                                  structure_->atoms[atoms[size_t(k)]].pixelY))
                              .index,
                    atoms[size_t(k)]);
                ClickAtom(atoms[size_t(k)]);
            }
            if (m.atoms == 2) {
                double distance = 0;
                AtomDistanceSU(structure_, atoms[0], atoms[1], distance, nullptr);
                EXPECT_NEAR(LoggedNumber(log, QStringLiteral("distance:")), distance, 1e-5);
            } else {
                ClickAtom(atoms[2]); // the third again: the bond angle
                EXPECT_NEAR(
                    LoggedNumber(log, QStringLiteral("bond angle =")), Angle(atoms[0], atoms[1], atoms[2]), 1e-3);
            }
            frame_->resize(900, 700);
            Settle();
        }
    }
}

} // namespace
