// Clicking an atom in a real structure window: the arrow tool picks an atom strictly inside the circle of half
// its sprite's width, so a click one pixel inside that circle selects the atom and a click on the circle selects
// nothing.
#include "../ui/manual_timers.h"
#include "model/structure_rec.h"
#include "structure_window_fixture.h"

#include "ui/structure_toolbar.h"
#include "ui/tool_code.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class AtomPickWindowTest : public StructureWindowFixture {
protected:
    void Click(int x, int y)
    {
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const QPointF at(x, y);
            QMouseEvent event(type, at, pane_->mapToGlobal(at), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(pane_, &event);
        }
    }
    // The pick radius written out: half the sprite's width, scaled by perspective, truncated.
    static int PickRadius(const StructureRec* s, const AtomRec& atom)
    {
        const DisplaySettingsRec& d = s->display;
        const float p = d.usePerspective ? d.viewDistance / (s->frontZ - atom.view[2] + d.viewDistance) : 1.0f;
        return int(float(s->spheres[atom.sphere].atomRect[2]) * p / 2);
    }
    // Whether a bond from a to b could catch the point: within the bond's length of both ends and closer than
    // 12 pixels to its line (the bond pick reaches 10).
    static bool NearBond(double ax, double ay, double bx, double by, double x, double y)
    {
        const double length = std::hypot(bx - ax, by - ay);
        if (length <= 0 || std::hypot(x - ax, y - ay) > length || std::hypot(x - bx, y - by) > length)
            return false;
        return std::fabs((bx - ax) * (y - ay) - (by - ay) * (x - ax)) / length < 12;
    }
    static std::vector<int> Selected(const StructureRec* s)
    {
        std::vector<int> selected;
        for (int a = 0; a < s->numAtoms; ++a)
            if (s->atoms[a].visible && s->atoms[a].selected)
                selected.push_back(a);
        return selected;
    }

    CImagingPane* pane_ = nullptr;
};

TEST_F(AtomPickWindowTest, AClickInsideThePickCircleSelectsAndOneOnItSelectsNothing)
{
    StructureRec* s = OpenStructure(QStringLiteral("Welcome.qnmf"));
    ASSERT_NE(s, nullptr);
    pane_ = frame_->GetImagingPane();
    pane_->SetTimers(std::make_unique<ManualWindowTimers>());
    frame_->Toolbar()->SelectTool(ToolCode("arrw"), true);
    pane_->SetForceRender();
    pane_->RedrawPane();

    // An atom with a side where no other atom comes within reach of the two test points.
    int chosen = -1, r = 0, ux = 0, uy = 0;
    const int directions[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int a = 0; a < s->numAtoms && chosen < 0; ++a) {
        const AtomRec& atom = s->atoms[a];
        const int radius = PickRadius(s, atom);
        if (!atom.visible || radius < 4)
            continue;
        for (const auto& d : directions) {
            const int x = atom.pixelX + d[0] * radius, y = atom.pixelY + d[1] * radius;
            if (x < 2 || y < 2 || x >= pane_->width() - 2 || y >= pane_->height() - 2)
                continue;
            bool clear = true;
            for (int b = 0; b < s->numAtoms && clear; ++b) {
                const AtomRec& other = s->atoms[b];
                if (b == a || !other.visible)
                    continue;
                // No other atom may be picked there, nor may a bond to it catch the point.
                clear = std::hypot(other.pixelX - x, other.pixelY - y) > PickRadius(s, other) + 3
                    && !NearBond(atom.pixelX, atom.pixelY, other.pixelX, other.pixelY, x, y);
            }
            if (clear) {
                chosen = a;
                r = radius;
                ux = d[0];
                uy = d[1];
                break;
            }
        }
    }
    ASSERT_GE(chosen, 0) << "no atom with a free side in the welcome molecule";
    const AtomRec& atom = s->atoms[chosen];

    Click(atom.pixelX + ux * r, atom.pixelY + uy * r);
    EXPECT_TRUE(Selected(s).empty()) << "a click at the pick radius lies on the circle, not inside it";
    Click(atom.pixelX + ux * (r - 1), atom.pixelY + uy * (r - 1));
    EXPECT_EQ(Selected(s), std::vector<int>{chosen});
}

} // namespace
