// The cluster dialog: a molecule's cluster between two radii keeping its centre atom, sites grouped by element
// and sorted by label, the centre on a site when nothing is selected, and the refusal of a site centre with no
// site chosen once the dialog has closed.
#include "command_group_runner.h"
#include "dialogs/cluster_lists.h"
#include "dialogs/cluster_view.h"
#include "dialogs/dialog_exceptions.h"
#include "model/record_arrays.h"
#include "model/selection.h"
#include "model/structure_rec.h"
#include "ui/sub_edit_list.h"
#include "window/question_answerer.h"
#include "window/structure_window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace {

void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}

float Distance(const AtomRec& a, const AtomRec& b)
{
    return Vector3(a.view[0] - b.view[0], a.view[1] - b.view[1], a.view[2] - b.view[2]).Length();
}

// A click on a row of a list, as a user gives it.
void ClickRow(CSubEditList* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(row, 1).center());
}

QString RowText(CSubEditList* list, int row)
{
    QString text;
    list->CellText(row, 1, false, text);
    return text;
}

class ClusterTest : public StructureWindowFixture { };

TEST_F(ClusterTest, AMoleculeKeepsTheAtomsBetweenTheRadiiAndItsCentreAtom)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    const int centre = 0;
    // An atom inside the shell hidden earlier comes back.
    std::set<int> expected;
    for (int i = 0; i < s->numAtoms; ++i) {
        const float d = Distance(s->atoms[i], s->atoms[centre]);
        if (i == centre || (d >= 2.0f && d <= 3.0f))
            expected.insert(i);
    }
    ASSERT_GT(expected.size(), 1u);
    ASSERT_LT(int(expected.size()), s->numAtoms) << "some atoms lie outside the shell";
    HideAtom(s, *expected.rbegin());
    SetAtomSelected(s, centre, true);
    // The cluster takes the atoms' selection only: a chosen annotation stays chosen.
    s->textBoxes.emplace_back();
    s->textBoxes.back().selected = 1;

    ASSERT_TRUE(RunGroupWithDialog<CDefCluster>(frame_, CClusterModel::kCommand, [](CDefCluster& dialog) {
        EXPECT_TRUE(dialog.SelectionCentreRadio()->isChecked());
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        TypeInto(dialog.InnerEdit(), "2");
        TypeInto(dialog.OuterEdit(), "3");
        dialog.OkButton()->click();
    }));
    std::set<int> visible;
    for (int i = 0; i < s->numAtoms; ++i)
        if (s->atoms[i].visible)
            visible.insert(i);
    EXPECT_EQ(visible, expected);
    EXPECT_FALSE(HasSelectedAtoms(s));
    EXPECT_EQ(s->textBoxes.back().selected, 1);

    // The next dialog of the run offers the same radii.
    ASSERT_TRUE(RunGroupWithDialog<CDefCluster>(frame_, CClusterModel::kCommand, [](CDefCluster& dialog) {
        EXPECT_EQ(dialog.InnerEdit()->text(), "2.00");
        EXPECT_EQ(dialog.OuterEdit()->text(), "3.00");
    }));
}

TEST_F(ClusterTest, WithoutASelectionTheCentreIsASiteAndOkWaitsForOne)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    CDefCluster dialog(frame_);
    dialog.show();
    EXPECT_FALSE(dialog.SelectionCentreRadio()->isEnabled());
    EXPECT_FALSE(dialog.SelectionCentreRadio()->isChecked());
    EXPECT_TRUE(dialog.SiteCentreRadio()->isChecked());
    EXPECT_FALSE(dialog.OkButton()->isEnabled());

    // OK without a site: the dialog closes, then the alert shows, and the structure is as it was.
    std::vector<int> shown;
    for (int i = 0; i < s->numAtoms; ++i)
        shown.push_back(s->atoms[i].visible);
    s->atoms[0].selected = 1; // a centre on the selection would use this atom
    {
        QuestionAnswerer answers(kAlertFirstButton);
        dialog.accept();
        EXPECT_EQ(answers.headlines, QStringList{"No central atom selected."});
        EXPECT_FALSE(dialog.isVisible());
    }
    for (int i = 0; i < s->numAtoms; ++i)
        EXPECT_EQ(s->atoms[i].visible, shown[size_t(i)]) << i;
    EXPECT_EQ(s->atoms[0].selected, 1);
    s->atoms[0].selected = 0;
    dialog.show();

    ASSERT_GT(dialog.Model().ElementCount(), 0);
    EXPECT_EQ(dialog.ElementList()->GetItemCount(), dialog.Model().ElementCount());
    EXPECT_EQ(dialog.SiteList()->GetItemCount(), 0);
    ClickRow(dialog.ElementList(), 0);
    ASSERT_GT(dialog.Model().SiteCount(), 0);
    EXPECT_EQ(dialog.SiteList()->GetItemCount(), dialog.Model().SiteCount());
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    ClickRow(dialog.SiteList(), 0);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_GE(dialog.Model().ChosenSite(), 0);
    // Ctrl and a click take the site back, and OK waits again.
    QTest::mouseClick(
        dialog.SiteList()->viewport(), Qt::LeftButton, Qt::ControlModifier, dialog.SiteList()->CellRect(0, 1).center());
    EXPECT_EQ(dialog.SiteList()->GetSelectedCount(), 0);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_LT(dialog.Model().ChosenSite(), 0);
    // A click below the rows takes the site back too.
    ClickRow(dialog.SiteList(), 0);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    CSubEditList* sites = dialog.SiteList();
    const QPoint below(4, sites->CellRect(sites->GetItemCount() - 1, 1).bottom() + 4);
    ASSERT_LT(below.y(), sites->viewport()->height()) << "the rows fill the list";
    QTest::mouseClick(sites->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(sites->GetSelectedCount(), 0);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_LT(dialog.Model().ChosenSite(), 0);
    // Another element lists its own sites, none of them chosen.
    ClickRow(dialog.SiteList(), 0);
    ASSERT_GT(dialog.Model().ElementCount(), 1);
    ClickRow(dialog.ElementList(), 1);
    EXPECT_EQ(dialog.SiteList()->GetSelectedCount(), 0);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());

    // Without grouping every site is listed at once.
    dialog.GroupCheck()->click();
    EXPECT_EQ(dialog.Model().SiteCount(), s->numSites);
    EXPECT_EQ(dialog.SiteList()->GetItemCount(), s->numSites);
    EXPECT_TRUE(dialog.ElementList()->isHidden());
}

TEST_F(ClusterTest, ACrystalKeepsTheAtomsAroundTheChosenSite)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(RunGroupWithDialog<CDefCluster>(frame_, CClusterModel::kCommand, [](CDefCluster& dialog) {
        EXPECT_TRUE(dialog.SiteCentreRadio()->isChecked());
        CSubEditList* elements = dialog.ElementList();
        int titanium = -1;
        for (int row = 0; row < elements->GetItemCount(); ++row)
            if (RowText(elements, row) == "Ti")
                titanium = row;
        ASSERT_GE(titanium, 0);
        ClickRow(elements, titanium);
        ClickRow(dialog.SiteList(), 0);
        TypeInto(dialog.InnerEdit(), "0");
        TypeInto(dialog.OuterEdit(), "2.5");
        dialog.OkButton()->click();
    }));
    // Titanium's six oxygen neighbours lie near 1.95-1.98 A, the next titanium at 2.96 A: the centre and its
    // octahedron remain.
    int titanium = 0, oxygen = 0;
    const QNTypes::CQNElement ti(QStringLiteral("Ti"));
    for (int i = 0; i < s->numAtoms; ++i)
        if (s->atoms[i].visible)
            ++(s->sites[s->atoms[i].site].elements[0] == ti ? titanium : oxygen);
    EXPECT_EQ(titanium, 1);
    EXPECT_EQ(oxygen, 6);
}

class ClusterDialogTest : public StructureWindowFixture {
protected:
    void SetUp() override
    {
        StructureWindowFixture::SetUp();
        ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
        dialog_ = std::make_unique<CDefCluster>(frame_);
        dialog_->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        dialog_.reset();
        StructureWindowFixture::TearDown();
    }
    std::unique_ptr<CDefCluster> dialog_;
};

// Every control carries its id: the spinners beside their edits, and the six statics, which move with the bottom
// edge as the dialog grows.
TEST_F(ClusterDialogTest, TheControlsCarryTheirIds)
{
    const std::pair<int, const QWidget*> named[] = {{2500, dialog_->SelectionCentreRadio()},
        {2501, dialog_->ElementList()}, {2502, dialog_->GroupCheck()}, {2503, dialog_->InnerEdit()},
        {2507, dialog_->OuterEdit()}, {2512, dialog_->SiteCentreRadio()}, {2513, dialog_->SiteList()}};
    for (const auto& [id, control] : named)
        EXPECT_EQ(FindControlById(dialog_.get(), id), control) << id;
    // Each spinner sits on its edit's row, just right of it.
    for (const auto& [spinnerId, edit] :
        {std::pair{2505, dialog_->InnerEdit()}, std::pair{2509, dialog_->OuterEdit()}}) {
        const QWidget* spinner = FindControlById(dialog_.get(), spinnerId);
        ASSERT_NE(spinner, nullptr) << spinnerId;
        EXPECT_NE(qobject_cast<const QScrollBar*>(spinner), nullptr) << spinnerId;
        EXPECT_NEAR(spinner->geometry().center().y(), edit->geometry().center().y(), 2) << spinnerId;
        EXPECT_GT(spinner->geometry().left(), edit->geometry().right()) << spinnerId;
    }
    const int statics[] = {2504, 2506, 2508, 2510, 2511, 2514};
    std::map<int, int> tops;
    for (const int id : statics) {
        const QWidget* shown = FindControlById(dialog_.get(), id);
        ASSERT_NE(shown, nullptr) << id;
        EXPECT_TRUE(shown->isVisible()) << id;
        tops[id] = shown->geometry().top();
    }
    EXPECT_EQ(qobject_cast<const QLabel*>(FindControlById(dialog_.get(), 2504))->text(), "Inner radius:");
    EXPECT_EQ(qobject_cast<const QLabel*>(FindControlById(dialog_.get(), 2508))->text(), "Outer radius:");
    constexpr int kTaller = 120;
    dialog_->resize(dialog_->width(), dialog_->height() + kTaller);
    QApplication::processEvents();
    for (const int id : statics)
        EXPECT_EQ(FindControlById(dialog_.get(), id)->geometry().top(), tops[id] + kTaller) << id;
}

TEST_F(ClusterDialogTest, ElementRowsEndInAGreyTriangle)
{
    CSubEditList* list = dialog_->ElementList();
    ASSERT_GT(list->GetItemCount(), 0);
    EXPECT_EQ(dialog_->ElementHeader()->model()->headerData(1, Qt::Horizontal).toString(), "Element");
    const QRect row = list->CellRect(0, 1);
    ASSERT_GT(row.height(), 4);
    const QImage shown = list->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The middle of the square at the row's right end lies inside the triangle.
    const QPoint middle(row.right() + 1 - row.height() / 2, row.center().y());
    const QColor grey = shown.pixelColor(middle);
    EXPECT_NEAR(grey.red(), 0x88, 2);
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.red(), grey.blue());
    // The site rows have none.
    CSubEditList* sites = dialog_->SiteList();
    sites->setEnabled(true);
    dialog_->SiteCentreRadio()->click();
    ClickRow(list, 0);
    ASSERT_GT(sites->GetItemCount(), 0);
    const QRect siteRow = sites->CellRect(0, 1);
    const QImage siteShown = sites->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor plain = siteShown.pixelColor(QPoint(siteRow.right() + 1 - siteRow.height() / 2, siteRow.center().y()));
    EXPECT_GT(std::abs(plain.red() - 0x88), 2);
}

TEST_F(ClusterDialogTest, WithoutGroupingTheSiteListCoversBothListsAndTheSizeGrowsOnlyInHeight)
{
    const QSize opened = dialog_->size();
    EXPECT_EQ(dialog_->minimumSize(), opened);
    EXPECT_EQ(dialog_->maximumWidth(), opened.width());
    EXPECT_GT(dialog_->maximumHeight(), opened.height());

    const QRect both = dialog_->ElementList()->geometry().united(dialog_->SiteList()->geometry());
    ASSERT_TRUE(dialog_->ElementHeader()->isVisible());
    dialog_->SiteCentreRadio()->click();
    dialog_->GroupCheck()->click();
    QApplication::processEvents();
    EXPECT_FALSE(dialog_->ElementList()->isVisible());
    EXPECT_FALSE(dialog_->ElementHeader()->isVisible());
    const QRect sites = dialog_->SiteList()->geometry();
    EXPECT_EQ(sites.left(), both.left());
    EXPECT_EQ(sites.right(), both.right());

    // Grouping again gives the element list its place back.
    dialog_->GroupCheck()->click();
    QApplication::processEvents();
    EXPECT_TRUE(dialog_->ElementHeader()->isVisible());
    EXPECT_GT(dialog_->SiteList()->geometry().left(), dialog_->ElementList()->geometry().right());
}

// A list that cannot make room for its rows says so in the dialog's own words and keeps the rows it had.
TEST_F(ClusterDialogTest, AListThatCannotTakeItsRowsKeepsThemAndSaysSo)
{
    auto* list = dynamic_cast<CClusterList*>(dialog_->ElementList());
    ASSERT_NE(list, nullptr);
    const int rows = list->GetItemCount();
    ASSERT_GT(rows, 0);
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator ends the process where operator new would throw";
#endif
    // Room for what the process holds now and a little more, far from a row state for two billion rows.
    long pages = 0;
    {
        std::ifstream statm("/proc/self/statm");
        statm >> pages;
    }
    ASSERT_GT(pages, 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(64) << 20);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
    std::optional<CQNXDefClusterMemErr> refused;
    try {
        list->TakeRows(std::numeric_limits<int>::max(), 1443);
    } catch (const CQNXDefClusterMemErr& error) {
        refused = error;
    } catch (...) {
    }
    ::setrlimit(RLIMIT_AS, &saved);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(list->GetItemCount(), rows);
    QuestionAnswerer answers(kAlertFirstButton);
    refused->ReportException();
    EXPECT_EQ(answers.headlines, QStringList{"Insufficient memory for site list."});
}

TEST(ClusterModel, SitesAreGroupedByElementAndSortedByLabel)
{
    StructureRec s;
    struct SiteCase {
        const char* element;
        const char* label;
    };
    const SiteCase sites[] = {{"O", "O2"}, {"Fe", "Fe12"}, {"O", "O1"}, {"Fe", "Fe1"}, {"Fe", "Fe2"}};
    s.numSites = int(std::size(sites));
    s.sites = NewSiteArray(s.numSites);
    for (int i = 0; i < s.numSites; ++i) {
        s.sites[i].elements[0] = QNTypes::CQNElement(QString::fromUtf8(sites[i].element));
        s.sites[i].label = QString::fromUtf8(sites[i].label);
    }
    CClusterModel model;
    model.Load(&s);
    ASSERT_EQ(model.ElementCount(), 2);
    const int fe = model.ElementText(0) == "Fe" ? 0 : 1;
    EXPECT_LT(QNTypes::CQNElement(model.ElementText(0)).Code(), QNTypes::CQNElement(model.ElementText(1)).Code());
    model.ChooseElement(fe);
    QStringList listed;
    for (int row = 0; row < model.SiteCount(); ++row)
        listed << model.SiteText(row);
    EXPECT_EQ(listed, (QStringList{"Fe1", "Fe2", "Fe12"}));
    model.SetGrouped(false);
    listed.clear();
    for (int row = 0; row < model.SiteCount(); ++row)
        listed << model.SiteText(row);
    EXPECT_EQ(listed, (QStringList{"Fe1", "Fe2", "Fe12", "O1", "O2"}));
}

} // namespace
