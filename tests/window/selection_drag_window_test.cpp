// The arrow tool's drags in a real structure window: dragging an atom of a crystal that keeps its symmetry asks
// first, and once the symmetry is discarded the selection survives for the next drag, which moves the site and
// leaves the site browser listing the new sites, the document marked, the other windows told and the picture
// drawn again; moved atoms keep their ellipsoids, and an atom carried across a cell face is wrapped back into the
// plot range with the bonds and images of its new place; a rubber band over the welcome molecule selects its atoms,
// also when something was selected before.
#include "../ui/manual_timers.h"
#include "model/structure_rec.h"
#include "question_answerer.h"
#include "structure_window_fixture.h"
#include "widget_on_screen.h"

#include "core/app_messages.h"
#include "core/exception.h"
#include "model/crystal_geometry.h"
#include "model/record_arrays.h"
#include "platform/messages/message_spy.h"
#include "render/picking.h"
#include "ui/structure_toolbar.h"
#include "ui/tool_code.h"
#include "window/atoms_list.h"
#include "window/info_pane.h"
#include "window/pane_tools_input.h"
#include "window/selection_tools.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int CountVisibleSelected(const StructureRec* s)
{
    int count = 0;
    for (int a = 0; a < s->numAtoms; ++a)
        count += s->atoms[a].visible && s->atoms[a].selected ? 1 : 0;
    return count;
}

class SelectionDragWindowTest : public StructureWindowFixture {
protected:
    StructureRec* Open(const QString& example)
    {
        StructureRec* s = OpenStructure(example);
        if (!s)
            return nullptr;
        pane_ = frame_->GetImagingPane();
        pane_->SetTimers(std::make_unique<ManualWindowTimers>());
        frame_->Toolbar()->SelectTool(ToolCode("arrw"), true);
        pane_->SetForceRender();
        pane_->grab();
        return s;
    }
    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButtons buttons)
    {
        const QPointF at(x, y);
        QMouseEvent event(type, at, pane_->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(pane_, &event);
    }
    void Drag(int x0, int y0, int x1, int y1)
    {
        Mouse(QEvent::MouseButtonPress, x0, y0, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i)
            Mouse(QEvent::MouseMove, x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, x1, y1, Qt::NoButton);
    }
    // The front-most visible atom whose own pixel picks it.
    int FrontAtom(const StructureRec* s) const
    {
        int best = -1;
        for (int a = 0; a < s->numAtoms; ++a) {
            const AtomRec& atom = s->atoms[a];
            if (atom.visible && atom.pixelX > 20 && atom.pixelY > 20 && atom.pixelX < pane_->width() - 20
                && atom.pixelY < pane_->height() - 20 && (best < 0 || atom.view[2] > s->atoms[best].view[2]))
                best = a;
        }
        return best;
    }
    // The labels the site browser lists on its site rows.
    QStringList BrowserLabels() const
    {
        CInfoListCtrl* list = frame_->GetInfoPane()->ListCtrl();
        CAtomsList* model = frame_->GetInfoPane()->AtomsList();
        QStringList labels;
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (const CAtomInfoSite* entry = model ? model->FindEntry(row) : nullptr; entry && entry->parent)
                labels.append(list->SiteCellText(row));
        labels.sort();
        return labels;
    }
    static QStringList SiteLabels(const StructureRec* s)
    {
        QStringList labels;
        for (int i = 0; i < s->numSites; ++i)
            labels.append(s->sites[i].label.GetText());
        labels.sort();
        return labels;
    }

    CImagingPane* pane_ = nullptr;
};

TEST_F(SelectionDragWindowTest, DiscardingSymmetryKeepsTheSelectionForTheNextDragAndRenewsTheSiteBrowser)
{
    StructureRec* s = Open(QStringLiteral("Calcite.qndf"));
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(s->spacegroup.IsP1());
    const int atom = FrontAtom(s);
    ASSERT_GE(atom, 0);
    const int x = s->atoms[atom].pixelX, y = s->atoms[atom].pixelY;
    Mouse(QEvent::MouseButtonPress, x, y, Qt::LeftButton); // selects
    Mouse(QEvent::MouseButtonRelease, x, y, Qt::NoButton);
    ASSERT_EQ(CountVisibleSelected(s), 1);

    {
        QuestionAnswerer discard(kAlertFirstButton);
        Drag(x, y, x + 30, y);
        EXPECT_EQ(discard.questions, 1);
        EXPECT_EQ(discard.titles.value(0), QStringLiteral("Discard Symmetry"));
    }
    s = frame_->GetStructure();
    ASSERT_TRUE(s->spacegroup.IsP1());
    ASSERT_EQ(CountVisibleSelected(s), 1) << "the atom the user dragged is still selected";

    // Every site of the P 1 cell is listed once, the oxygens among them.
    EXPECT_EQ(BrowserLabels().join(u' ').toStdString(), SiteLabels(s).join(u' ').toStdString());
    EXPECT_FALSE(BrowserLabels().filter(QStringLiteral("O")).isEmpty());

    // The next drag moves the site without asking again.
    int moved = -1;
    for (int a = 0; a < s->numAtoms; ++a)
        if (s->atoms[a].visible && s->atoms[a].selected)
            moved = a;
    ASSERT_GE(moved, 0);
    const int site = s->atoms[moved].site;
    const float before[3] = {s->sites[site].fract[0], s->sites[site].fract[1], s->sites[site].fract[2]};
    frame_->GetDocument()->SetModifiedFlag(false);
    const QImage pictureBefore = pane_->grab().toImage();
    MessageSpy spy;
    {
        QuestionAnswerer none(kAlertFirstButton);
        const int px = s->atoms[moved].pixelX, py = s->atoms[moved].pixelY;
        Drag(px, py, px + 30, py);
        EXPECT_EQ(none.questions, 0);
    }
    s = frame_->GetStructure();
    const float* after = s->sites[site].fract;
    EXPECT_GT(std::abs(after[0] - before[0]) + std::abs(after[1] - before[1]) + std::abs(after[2] - before[2]), 0.01f);
    // The move marks the document, every window hears that this one changed, and the picture is drawn again.
    EXPECT_TRUE(frame_->IsModified());
    const std::vector<SpiedMessage> told = spy.Messages(QNMsgDocWndModified);
    ASSERT_FALSE(told.empty()) << "no window heard of the change";
    EXPECT_EQ(told.front().lParam, reinterpret_cast<LPARAM>(frame_->GetSafeHwnd()));
    EXPECT_NE(pane_->grab().toImage(), pictureBefore) << "the picture was not drawn again";
    EXPECT_EQ(BrowserLabels().join(u' ').toStdString(), SiteLabels(s).join(u' ').toStdString());
}

// One step of dragging the selected atom is on the screen once the pointer move has been handled, before the
// event loop runs again: the picture shown then is the one the settled window shows.
TEST_F(SelectionDragWindowTest, ADragStepOfTheSelectionIsOnTheScreenBeforeTheEventLoopRuns)
{
    StructureRec* s = Open(QStringLiteral("Calcite.qndf"));
    ASSERT_NE(s, nullptr);
    const int atom = FrontAtom(s);
    ASSERT_GE(atom, 0);
    const int x = s->atoms[atom].pixelX, y = s->atoms[atom].pixelY;
    Mouse(QEvent::MouseButtonPress, x, y, Qt::LeftButton); // selects
    Mouse(QEvent::MouseButtonRelease, x, y, Qt::NoButton);
    {
        QuestionAnswerer discard(kAlertFirstButton);
        Drag(x, y, x + 30, y);
    }
    s = frame_->GetStructure();
    ASSERT_TRUE(s->spacegroup.IsP1());
    int moved = -1;
    for (int a = 0; a < s->numAtoms; ++a)
        if (s->atoms[a].visible && s->atoms[a].selected)
            moved = a;
    ASSERT_GE(moved, 0);

    const int px = s->atoms[moved].pixelX, py = s->atoms[moved].pixelY;
    Mouse(QEvent::MouseButtonPress, px, py, Qt::LeftButton);
    QApplication::processEvents();
    const QImage before = WidgetOnScreen(*pane_);
    Mouse(QEvent::MouseMove, px + 30, py + 10, Qt::LeftButton);
    const QImage shown = WidgetOnScreen(*pane_);
    QApplication::processEvents();
    const QImage settled = WidgetOnScreen(*pane_);
    Mouse(QEvent::MouseButtonRelease, px + 30, py + 10, Qt::NoButton);
    EXPECT_FALSE(settled == before) << "the step changed nothing to see";
    EXPECT_TRUE(shown == settled) << "the step was not on the screen before the event loop ran";
}

// The half-axes of every atom's ellipsoid, as vectors from the atom (fractional), atom after atom.
std::vector<float> SemiAxes(const StructureRec* s)
{
    std::vector<float> axes;
    for (int a = 0; a < s->numAtoms; ++a)
        for (int e = 0; e < 3; ++e)
            for (int k = 0; k < 3; ++k)
                axes.push_back(s->atoms[a].ellipsoidAxes[3 * e + k] - s->atoms[a].fract[k]);
    return axes;
}

int SelectedShownAtom(const StructureRec* s)
{
    for (int a = 0; a < s->numAtoms; ++a)
        if (s->atoms[a].visible && s->atoms[a].selected)
            return a;
    return -1;
}

TEST_F(SelectionDragWindowTest, MovedAtomsKeepTheShapeAndSizeOfTheirEllipsoids)
{
    StructureRec* s = Open(QStringLiteral("RutileEllipsoids.qndf"));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->hasADP);
    ASSERT_TRUE(frame_->OnCmdMsg(CImagingPane::kCmdSelectAll, CCmdTarget::kCommandCode, nullptr));
    const int atom = FrontAtom(s);
    ASSERT_GE(atom, 0);
    {
        QuestionAnswerer discard(kAlertFirstButton);
        Drag(s->atoms[atom].pixelX, s->atoms[atom].pixelY, s->atoms[atom].pixelX + 20, s->atoms[atom].pixelY);
        ASSERT_EQ(discard.questions, 1);
    }
    s = frame_->GetStructure();
    ASSERT_TRUE(s->spacegroup.IsP1());
    const std::vector<float> before = SemiAxes(s);
    std::vector<float> placesBefore;
    for (int i = 0; i < s->numSites; ++i)
        placesBefore.insert(placesBefore.end(), s->sites[i].fract, s->sites[i].fract + 3);
    for (int step = 0; step < 3; ++step) {
        const int moved = SelectedShownAtom(s);
        ASSERT_GE(moved, 0);
        const int x = s->atoms[moved].pixelX, y = s->atoms[moved].pixelY;
        Drag(x, y, x + 20, y + 6);
    }
    std::vector<float> placesAfter;
    for (int i = 0; i < s->numSites; ++i)
        placesAfter.insert(placesAfter.end(), s->sites[i].fract, s->sites[i].fract + 3);
    ASSERT_NE(placesAfter, placesBefore) << "nothing was moved";
    const std::vector<float> after = SemiAxes(s);
    ASSERT_EQ(after.size(), before.size());
    float worst = 0;
    for (size_t i = 0; i < after.size(); ++i)
        worst = std::max(worst, std::abs(after[i] - before[i]));
    EXPECT_LT(worst, 1e-4f) << "an ellipsoid changed its shape or size";
}

// An atom on the outline of the picture dragged outwards leaves the plot range and is wrapped back into it: it
// stays shown and selected where it now is, its site shows the images that lie in the range, and no bond is
// longer than the document's bond specifications allow.
TEST_F(SelectionDragWindowTest, AnAtomDraggedAcrossACellFaceKeepsTheBondsAndImagesOfItsNewPlace)
{
    const struct {
        const char* example;
        float angstrom; // how far the atom is dragged, 0: 30 pixels
    } cases[] = {{"RockSalt.qndf", 0}, {"Quartz.qndf", 1.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.example);
        StructureRec* s = Open(QString::fromLatin1(c.example));
        ASSERT_NE(s, nullptr);
        // The atom farthest from the middle of the picture lies on its outline.
        const auto outermost = [&](int& cx, int& cy) {
            long long sx = 0, sy = 0, n = 0;
            for (int a = 0; a < s->numAtoms; ++a)
                if (s->atoms[a].visible) {
                    sx += s->atoms[a].pixelX;
                    sy += s->atoms[a].pixelY;
                    ++n;
                }
            cx = int(sx / std::max(1LL, n));
            cy = int(sy / std::max(1LL, n));
            int best = -1;
            long long bestDistance = -1;
            for (int a = 0; a < s->numAtoms; ++a) {
                const AtomRec& atom = s->atoms[a];
                const long long dx = atom.pixelX - cx, dy = atom.pixelY - cy;
                const PickRec pick = PickAt(s, pane_->GetViewRect(), CQNPoint(atom.pixelX, atom.pixelY));
                if (atom.visible && pick.kind == kPickAtom && pick.index == a && dx * dx + dy * dy > bestDistance) {
                    best = a;
                    bestDistance = dx * dx + dy * dy;
                }
            }
            return best;
        };
        int cx = 0, cy = 0;
        const int first = outermost(cx, cy);
        ASSERT_GE(first, 0);
        Mouse(QEvent::MouseButtonPress, s->atoms[first].pixelX, s->atoms[first].pixelY, Qt::LeftButton); // selects
        Mouse(QEvent::MouseButtonRelease, s->atoms[first].pixelX, s->atoms[first].pixelY, Qt::NoButton);
        {
            QuestionAnswerer discard(kAlertFirstButton);
            Drag(s->atoms[first].pixelX, s->atoms[first].pixelY, s->atoms[first].pixelX, s->atoms[first].pixelY + 4);
            ASSERT_EQ(discard.questions, 1);
        }
        s = frame_->GetStructure();
        ASSERT_TRUE(s->spacegroup.IsP1());
        pane_->SetForceRender();
        pane_->grab();
        const int atom = SelectedShownAtom(s);
        ASSERT_GE(atom, 0);
        const int site = s->atoms[atom].site;
        const int x = s->atoms[atom].pixelX, y = s->atoms[atom].pixelY;
        const float length = c.angstrom > 0 ? c.angstrom * s->plotScale : 30.0f;
        const float norm = std::max(1.0f, float(std::hypot(x - cx, y - cy)));
        const int x1 = x + int(std::lround((x - cx) * length / norm));
        const int y1 = y + int(std::lround((y - cy) * length / norm));
        Drag(x, y, x1, y1);
        pane_->SetForceRender();
        pane_->grab();

        const int moved = SelectedShownAtom(s);
        ASSERT_GE(moved, 0) << "the dragged atom is gone with its selection";
        EXPECT_EQ(s->atoms[moved].site, site);
        int selected = 0;
        for (int a = 0; a < s->numAtoms; ++a)
            selected += s->atoms[a].selected;
        EXPECT_EQ(selected, 1);
        ASSERT_GT(std::hypot(s->atoms[moved].pixelX - x1, s->atoms[moved].pixelY - y1), 2 * length)
            << "the drag did not take the atom out of the range";
        // The images of the site where it now is: those inside the range.
        for (int a = s->sites[site].firstAtom; a <= s->sites[site].lastAtom; ++a)
            EXPECT_EQ(bool(s->atoms[a].visible), AtomInPlotRange(s, s->atoms[a])) << a;
        float longest = 0;
        for (int i = 0; i < s->numBondSpecs; ++i)
            longest = std::max(longest, s->bondSpecs[i].Bmax);
        ASSERT_GT(longest, 0);
        for (int a = 0; a < s->numAtoms; ++a)
            for (int b = 0; s->atoms[a].visible && b < s->atoms[a].numBonds; ++b)
                EXPECT_LE(AtomDistance(s, a, s->atoms[a].bonds[b]), longest + 0.01) << a << "-" << s->atoms[a].bonds[b];
        CloseAllDocuments();
    }
}

// With something selected, a drag from empty space clears the selection and draws a band all the same, which
// selects what it encloses.
TEST_F(SelectionDragWindowTest, ARubberBandStartsAlsoWhenItClearsASelection)
{
    StructureRec* s = Open(QStringLiteral("Welcome.qnmf"));
    ASSERT_NE(s, nullptr);
    s->atoms[0].selected = 1;
    CImagingPane::SendSelectionChanged();
    auto* input = dynamic_cast<CPaneToolsInput*>(pane_->Input());
    ASSERT_NE(input, nullptr);
    const int w = pane_->width(), h = pane_->height();
    ASSERT_EQ(PickAt(s, pane_->GetViewRect(), CQNPoint(2, 2)).kind, kPickNothing);
    Mouse(QEvent::MouseButtonPress, 2, 2, Qt::LeftButton);
    EXPECT_EQ(CountVisibleSelected(s), 0) << "the press clears the selection";
    const QImage model = pane_->grab().toImage();
    Mouse(QEvent::MouseMove, w / 2, h / 2, Qt::LeftButton);
    EXPECT_TRUE(input->Selection().IsRubberBandActive());
    EXPECT_NE(pane_->grab().toImage(), model) << "no band drawn";
    Mouse(QEvent::MouseMove, w - 2, h - 2, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, w - 2, h - 2, Qt::NoButton);
    int shown = 0;
    for (int a = 0; a < s->numAtoms; ++a)
        shown += s->atoms[a].visible ? 1 : 0;
    EXPECT_GT(shown, 1);
    EXPECT_EQ(CountVisibleSelected(s), shown) << "every atom inside the band";
}

TEST_F(SelectionDragWindowTest, ARubberBandOverTheWelcomeMoleculeSelectsItsAtoms)
{
    StructureRec* s = Open(QStringLiteral("Welcome.qnmf"));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(CountVisibleSelected(s), 0);
    Drag(2, 2, pane_->width() - 2, pane_->height() - 2);
    int shown = 0;
    for (int a = 0; a < s->numAtoms; ++a)
        shown += s->atoms[a].visible ? 1 : 0;
    EXPECT_GT(shown, 0);
    EXPECT_EQ(CountVisibleSelected(s), shown) << "every atom inside the band";
}

} // namespace
