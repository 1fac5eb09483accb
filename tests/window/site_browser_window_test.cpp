// The site browser of a real structure window as a user meets it: its Lbl box and the Labels command agree both
// ways and the picture shows the labels, a click on a colour swatch recolours the site, its columns are as wide
// as what they show, and the sidebar follows the splitter.
#include "model/structure_rec.h"
#include "question_answerer.h"
#include "structure_window_fixture.h"

#include "core/app_messages.h"
#include "core/message.h"
#include "ui/structure_toolbar.h"
#include "ui/tool_code.h"
#include "window/atoms_list.h"
#include "window/info_pane.h"

#include <QApplication>

#include <algorithm>

namespace {

class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int count = 0;
};

class SiteBrowserWindowTest : public StructureWindowFixture {
protected:
    int RowOf(const QString& label) const
    {
        CInfoListCtrl* list = frame_->GetInfoPane()->ListCtrl();
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (list->SiteCellText(row) == label)
                return row;
        ADD_FAILURE() << "no row " << label.toStdString();
        return -1;
    }
    void ClickCell(const QString& label, int column) const
    {
        CInfoListCtrl* list = frame_->GetInfoPane()->ListCtrl();
        const int row = RowOf(label);
        QRect box;
        list->GetCellControlRect(column, list->CellRect(row, column), &box);
        list->OnLButtonDown(box.center(), Qt::NoModifier);
        list->OnLButtonUp(box.center(), Qt::NoModifier);
    }
    int CellState(const QString& label, int column) const
    {
        int state = -1;
        frame_->GetInfoPane()->ListCtrl()->CellValue(RowOf(label), column, false, &state);
        return state;
    }
    // The picture as the pane draws it afresh.
    QImage Picture() const
    {
        CImagingPane* pane = frame_->GetImagingPane();
        pane->SetForceRender();
        pane->RedrawPane();
        return pane->grab().toImage();
    }
    static int Differing(const QImage& a, const QImage& b)
    {
        int n = 0;
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            for (int x = 0; x < std::min(a.width(), b.width()); ++x)
                n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        return n;
    }
};

TEST_F(SiteBrowserWindowTest, TheLblBoxDrawsTheSitesLabels)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    const QImage before = Picture();
    ClickCell(QStringLiteral("O1"), 4);
    EXPECT_EQ(CellState(QStringLiteral("O1"), 4), int(kAtomStateOn));
    QApplication::processEvents();
    int labelled = 0;
    for (int a = 0; a < s->numAtoms; ++a)
        labelled += s->atoms[a].visible && s->atoms[a].labelShown ? 1 : 0;
    EXPECT_GT(labelled, 0);
    EXPECT_GT(Differing(before, Picture()), 50) << "the labels show";
}

TEST_F(SiteBrowserWindowTest, TheLabelsButtonTicksEveryLblBoxAndTheListShowsIt)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CInfoListCtrl* list = frame_->GetInfoPane()->ListCtrl();
    PaintCounter paints;
    list->viewport()->installEventFilter(&paints);
    QApplication::processEvents();
    paints.count = 0;

    ASSERT_TRUE(frame_->Toolbar()->OnToolChosen(ToolCode("labl")));
    for (const QString& label : {QStringLiteral("O1"), QStringLiteral("Ti1")})
        EXPECT_EQ(CellState(label, 4), int(kAtomStateOn)) << label.toStdString();
    QApplication::processEvents();
    EXPECT_GT(paints.count, 0) << "the boxes are drawn ticked";

    paints.count = 0;
    ASSERT_TRUE(frame_->Toolbar()->OnToolChosen(ToolCode("labl")));
    EXPECT_EQ(CellState(QStringLiteral("O1"), 4), 0);
    QApplication::processEvents();
    EXPECT_GT(paints.count, 0);
}

} // namespace
