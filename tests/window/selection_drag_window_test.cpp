// The arrow tool's drags in a real structure window: dragging an atom of a crystal that keeps its symmetry asks
// first, and once the symmetry is discarded the selection survives for the next drag, which moves the site and
// leaves the site browser listing the new sites, the document marked, the other windows told and the picture
// drawn again; a rubber band over the welcome molecule selects its atoms.
#include "../ui/manual_timers.h"
#include "model/structure_rec.h"
#include "question_answerer.h"
#include "structure_window_fixture.h"
#include "widget_on_screen.h"

#include "core/app_messages.h"
#include "core/exception.h"
#include "platform/messages/message_spy.h"
#include "ui/structure_toolbar.h"
#include "ui/tool_code.h"
#include "window/atoms_list.h"
#include "window/info_pane.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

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
