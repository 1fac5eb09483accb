// The bonding editor: default distances, the size of the table, specifications whose element no site carries, the
// coordination text, and OK from a structure window writing the rows and rebuilding the bonds as the model's
// own search finds them.
#include "dialogs/bonds_list.h"
#include "dialogs/edit_bonding_view.h"
#include "dialogs/edit_structure_exceptions.h"
#include "model/bond_search.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform_ui/commands/cmd_ui.h"
#include "platform_ui/gdiplus/font.h"
#include "support/context_menu.h"
#include "window/command_group.h"
#include "window/question_answerer.h"
#include "window/structure_window_fixture.h"

#include "document_icon_check.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/sub_edit.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using QNTypes::CQNElement;

CQNElement E(const char* symbol)
{
    return CQNElement(QString::fromLatin1(symbol));
}

// Sites of the given elements; each element's atom type has the radius given.
void MakeSites(StructureRec& s, const std::vector<std::pair<const char*, float>>& sites)
{
    FreeSiteArray(&s);
    s.numSites = int(sites.size());
    s.sites = NewSiteArray(s.numSites);
    for (int i = 0; i < s.numSites; ++i) {
        s.sites[i].elements[0] = E(sites[size_t(i)].first);
        s.sites[i].occupancies[0] = 1;
        s.AddSphere();
        s.spheres[s.numSpheres - 1].radius = sites[size_t(i)].second;
        s.sites[i].sphere = s.numSpheres - 1;
    }
}

TEST(EditBondingModel, DefaultDistancesComeFromTheLastRunOfEachElement)
{
    StructureRec s;
    s.isMolecule = 1;
    MakeSites(s, {{"Si", 0.9f}, {"O", 0.6f}, {"Si", 1.2f}, {"O", 0.6f}});
    CEditBondingModel model;
    model.Load(&s);
    ASSERT_EQ(model.ElementRecords().size(), 4u);
    EXPECT_EQ(model.ElementRecords()[2].firstSite, 2);
    EXPECT_EQ(model.ElementRecords()[2].lastSite, 2);
    EXPECT_NEAR(model.DefaultBmax(E("Si"), E("O")), 2.07f, 1e-5f);
    // An element without sites, or a radius of nothing, counts as 1.
    EXPECT_NEAR(model.DefaultBmax(E("Fe"), E("O")), 1.84f, 1e-5f);
    s.spheres[3].radius = 0.001f;
    model.Load(&s);
    EXPECT_NEAR(model.DefaultBmax(E("O"), E("O")), 2.3f, 1e-5f);

    // A new row pairs the first element with itself at its default distance; changing its elements resets both
    // distances.
    ASSERT_EQ(model.AddRow(false), 0);
    EXPECT_EQ(model.Row(0).from, E("Si"));
    EXPECT_EQ(model.Row(0).to, E("Si"));
    EXPECT_NEAR(model.Row(0).Bmax, 2.76f, 1e-5f);
    model.SetDistance(0, CEditBondingModel::kBmin, QStringLiteral("1.1"));
    model.SetElements(0, E("Si"), E("O"));
    EXPECT_EQ(model.Row(0).Bmin, 0.0f);
    EXPECT_NEAR(model.Row(0).Bmax, (1.2f + 1.0f) * 1.15f, 1e-5f);
    model.SetDistance(0, CEditBondingModel::kBmax, QStringLiteral("abc"));
    EXPECT_EQ(model.CellText(0, CEditBondingModel::kBmax), " 0.000");
}

// A typed distance is read with the point whatever the user's locale; no number at all leaves the distance.
TEST(EditBondingModel, DistancesAreReadWithThePointUnderACommaLocaleAndNoNumberIsNotTaken)
{
    StructureRec s;
    MakeSites(s, {{"Si", 1.2f}, {"O", 0.6f}});
    CEditBondingModel model;
    model.Load(&s);
    ASSERT_EQ(model.AddRow(false), 0);
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    model.SetDistance(0, CEditBondingModel::kBmax, QStringLiteral("2.5"));
    std::vector<float> kept;
    for (const char* none : {"nan", "inf", "1e999"}) {
        model.SetDistance(0, CEditBondingModel::kBmax, QString::fromLatin1(none));
        kept.push_back(model.Row(0).Bmax);
    }
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(kept, (std::vector<float>{2.5f, 2.5f, 2.5f}));
}

TEST(EditBondingModel, TheTableHoldsAHundredRowsAndNeedsSitesAndElements)
{
    StructureRec s;
    MakeSites(s, {{"Si", 1.2f}, {"O", 0.6f}});
    CEditBondingModel model;
    model.Load(&s);
    for (int i = 0; i < CEditBondingModel::kMaxRows; ++i)
        model.AddRow(false);
    EXPECT_THROW(model.AddRow(false), CQNXTooManyBonds);
    EXPECT_EQ(model.RowCount(), CEditBondingModel::kMaxRows);
    EXPECT_EQ(model.SelectionText(3), "3 of 100 selected");

    // Deleting renumbers the rest in list order, from the top down when the list runs descending.
    model.DeleteRows({0, 5, 99}, false);
    EXPECT_EQ(model.RowCount(), 97);
    EXPECT_EQ(model.Row(96).number, 96);
    model.DeleteRows({0}, true);
    EXPECT_EQ(model.Row(0).number, 95);
    EXPECT_EQ(model.CellText(0, CEditBondingModel::kNumber), "96");
    // A descending list takes a new row at the top.
    EXPECT_EQ(model.AddRow(true), 0);

    // A row without an element is refused.
    EXPECT_NO_THROW(model.Validate());
    model.SetElements(1, CQNElement(), E("O"));
    EXPECT_THROW(model.Validate(), CQNXBondRowWithoutElement);

    // A structure without sites has nothing to start a row from.
    StructureRec empty;
    CEditBondingModel none;
    none.Load(&empty);
    EXPECT_THROW(none.AddRow(false), CQNXNoSitesToBond);
    EXPECT_EQ(none.RowCount(), 0);
}

TEST(EditBondingModel, ASpecificationOfAnElementWithoutSitesGetsNoRow)
{
    StructureRec s;
    MakeSites(s, {{"Si", 1.2f}, {"O", 0.6f}});
    s.numBondSpecs = 3;
    s.bondSpecs[0].elementFrom = E("Fe");
    s.bondSpecs[0].elementTo = E("O");
    s.bondSpecs[0].Bmax = 2.2f;
    s.bondSpecs[1].elementFrom = E("O");
    s.bondSpecs[1].elementTo = E("O");
    s.bondSpecs[1].Bmax = 3.0f;
    s.bondSpecs[2].elementFrom = E("Si");
    s.bondSpecs[2].elementTo = E("O");
    s.bondSpecs[2].Bmax = 1.8f;
    CEditBondingModel model;
    model.Load(&s);
    ASSERT_EQ(model.RowCount(), 2);
    EXPECT_EQ(model.Row(0).from, E("O"));
    EXPECT_EQ(model.Row(1).from, E("Si"));
    // Rows are numbered as they are shown, not by their place in the table.
    EXPECT_EQ(model.Row(1).number, 1);
    EXPECT_EQ(model.ElementChoices(), std::vector<CQNElement>({E("O"), E("Si")}));
    // A pair of one element shows one line; two elements show both directions.
    EXPECT_EQ(model.CellText(0, CEditBondingModel::kCoordination), QStringLiteral("O \u21D2 [0] O"));
    EXPECT_EQ(model.CellText(1, CEditBondingModel::kCoordination), QStringLiteral("Si \u21D2 [0] O\nO \u21D2 [0] Si"));
}

// What a cell of the list shows.
QString Shown(CBondsList* list, int row, int column)
{
    QString text;
    list->CellText(row, column, false, text);
    return text;
}

// Types `text` into a cell through the list's in-place editor and ends the edit with Enter.
void TypeInCell(CBondsList* list, int row, int column, const QString& text)
{
    list->ActivateCell(row, column, true);
    ASSERT_TRUE(list->IsEditing());
    list->Editor()->setText(text);
    list->Editor()->OnKeyDown(Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(list->IsEditing());
}

// The element list of a cell chooses `symbol`, as a user picks it.
void Choose(QComboBox* combo, const QString& symbol)
{
    const int index = combo->findText(symbol);
    ASSERT_GE(index, 0) << qPrintable(symbol);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

int CountBonds(const StructureRec* s, const std::function<bool(const AtomRec&, const AtomRec&)>& each)
{
    int count = 0;
    for (int i = 0; i < s->numAtoms; ++i)
        for (int k = 0; k < s->atoms[i].numBonds; ++k) {
            ++count;
            EXPECT_TRUE(each(s->atoms[i], s->atoms[s->atoms[i].bonds[k]]));
        }
    return count;
}

class EditBondingWindowTest : public StructureWindowFixture {
protected:
    // Runs the command through its handler on the window (the product's filter leaves it disabled); `act` gets
    // the dialog while it runs.
    bool RunEditBonding(const std::function<void(CEditBonding&)>& act)
    {
        CCmdUI state(CEditBondingModel::kCommand);
        EXPECT_TRUE(AskCommandFilter(&state));
        bool opened = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<CEditBonding*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = true;
            act(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        CCommandGroup* group = FindCommandGroup(CEditBondingModel::kCommand);
        EXPECT_NE(group, nullptr);
        if (group)
            group->RunCommand(*frame_, CEditBondingModel::kCommand);
        return opened;
    }
};

// The bonding editor keeps its width and may lose height down to a little over three rows of the list; it wears
// the icon of its structure's kind of document, and the coordination column its Unicode face.
TEST_F(EditBondingWindowTest, TheEditorKeepsItsWidthAndWearsItsDocumentsIcon)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Quartz.qndf")), nullptr);
    {
        CEditBonding dialog(frame_);
        EXPECT_EQ(dialog.minimumWidth(), dialog.width());
        EXPECT_EQ(dialog.maximumWidth(), dialog.width());
        EXPECT_LT(dialog.minimumHeight(), dialog.height());
        EXPECT_GT(dialog.maximumHeight(), dialog.height());
        // Rows are two lines high, for the two lines of coordination.
        const int row = dialog.List()->RowHeight();
        EXPECT_GE(row, 2 * dialog.List()->fontMetrics().height());
        EXPECT_GT(dialog.minimumHeight(), 3 * row);
        EXPECT_TRUE(WearsIcon(dialog, 1001));
        ASSERT_GT(dialog.List()->GetItemCount(), 0);
        const QFont face = dialog.List()->CoordinationFont();
        EXPECT_EQ(face.family(), Gdiplus::InstalledFamilyFor(QStringLiteral("Lucida Sans Unicode")));
    }
    ASSERT_NE(OpenStructure(QStringLiteral("Benzene.qnmf")), nullptr);
    CEditBonding molecule(frame_);
    EXPECT_TRUE(WearsIcon(molecule, 1002));
}

// The bond list opens with its columns at their shares of its client width; the last takes what is left.
TEST_F(EditBondingWindowTest, TheColumnsTakeTheirSharesOfTheList)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Quartz.qndf")), nullptr);
    CEditBonding dialog(frame_);
    dialog.show();
    CBondsList* list = dialog.List();
    const int client = list->viewport()->width();
    ASSERT_GT(client, 200);
    const std::vector<int> percents = {8, 16, 16, 16, 16};
    int sum = 0;
    for (int column = 1; column <= int(percents.size()); ++column) {
        EXPECT_NEAR(list->ColumnWidth(column), client * percents[size_t(column - 1)] / 100.0, 1.0) << column;
        sum += list->ColumnWidth(column);
    }
    EXPECT_EQ(sum + list->ColumnWidth(CEditBondingModel::kCoordination), client);
    EXPECT_EQ(list->Header()->model()->headerData(CEditBondingModel::kCoordination, Qt::Horizontal).toString(),
        "Coordination");
}

TEST_F(EditBondingWindowTest, AddAndDeleteShowTheirPictures)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Quartz.qndf")), nullptr);
    CEditBonding dialog(frame_);
    EXPECT_TRUE(ShowsPicture(*dialog.AddButton(), 2003));
    EXPECT_TRUE(ShowsPicture(*dialog.DeleteButton(), 2008));
}

TEST_F(EditBondingWindowTest, OkWritesTheRowsInOrderAndRebuildsTheBonds)
{
    StructureRec* s = OpenStructure(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(s, nullptr);
    const CQNElement oxygen = E("O");
    auto isOxygen = [s, oxygen](const AtomRec& atom) { return s->sites[atom.site].elements[0] == oxygen; };
    const int bondsBefore = CountBonds(s, [](const AtomRec&, const AtomRec&) { return true; });
    ASSERT_GT(bondsBefore, 0);
    const int specsBefore = s->numBondSpecs;

    // Cancel leaves the table.
    EXPECT_TRUE(RunEditBonding([](CEditBonding& dialog) {
        dialog.List()->SelectRows(0, -1, 1, true);
        dialog.DeleteButton()->click();
        dialog.CancelButton()->click();
    }));
    EXPECT_EQ(s->numBondSpecs, specsBefore);

    const bool opened = RunEditBonding([](CEditBonding& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Edit Bonding");
        CBondsList* list = dialog.List();
        ASSERT_GT(list->GetItemCount(), 0);
        list->SelectRows(0, -1, 1, true);
        EXPECT_EQ(dialog.SelectionText()->text(), QStringLiteral("%1 of %1 selected").arg(list->GetItemCount()));
        dialog.DeleteButton()->click();
        EXPECT_EQ(list->GetItemCount(), 0);
        EXPECT_EQ(dialog.SelectionText()->text(), "0 of 0 selected");
        dialog.AddButton()->click();
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_TRUE(list->IsRowSelected(0));
        Choose(dialog.ElementCombo(0, CEditBondingModel::kFrom), QStringLiteral("O"));
        Choose(dialog.ElementCombo(0, CEditBondingModel::kTo), QStringLiteral("O"));
        // The distances typed the wrong way round.
        TypeInCell(list, 0, CEditBondingModel::kBmin, QStringLiteral("3.0"));
        TypeInCell(list, 0, CEditBondingModel::kBmax, QStringLiteral("2.0"));
        EXPECT_EQ(Shown(list, 0, CEditBondingModel::kBmax), " 2.000");
        EXPECT_TRUE(
            dialog.Model().CellText(0, CEditBondingModel::kCoordination).startsWith(QStringLiteral("O \u21D2 [")));
        dialog.OkButton()->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_TRUE(opened);
    ASSERT_EQ(s->numBondSpecs, 1);
    EXPECT_EQ(s->bondSpecs[0].elementFrom, oxygen);
    EXPECT_EQ(s->bondSpecs[0].elementTo, oxygen);
    EXPECT_EQ(s->bondSpecs[0].Bmin, 2.0f);
    EXPECT_EQ(s->bondSpecs[0].Bmax, 3.0f);

    // Only oxygen pairs are bonded now, and as many as the model's own search finds.
    const int bondsAfter
        = CountBonds(s, [&](const AtomRec& a, const AtomRec& b) { return isOxygen(a) && isOxygen(b); });
    EXPECT_GT(bondsAfter, 0);
    StructureRec searched(s);
    for (int i = 0; i < searched.numAtoms; ++i)
        searched.atoms[i].numBonds = 0;
    SearchAllBonds(&searched);
    EXPECT_EQ(CountBonds(&searched, [](const AtomRec&, const AtomRec&) { return true; }), bondsAfter);
}

// Whether each row in view shows its own elements in lists laid over the middle of its From and To cells, and
// the rows out of view show none.
void ExpectCombosOnTheirRows(CEditBonding& dialog)
{
    CBondsList* list = dialog.List();
    QApplication::processEvents();
    for (int row = 0; row < list->GetItemCount(); ++row) {
        for (const int column : {int(CEditBondingModel::kFrom), int(CEditBondingModel::kTo)}) {
            QComboBox* combo = dialog.ElementCombo(row, column);
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->currentText(), dialog.Model().CellText(row, column)) << row;
            const QRect cell = list->CellRect(row, column);
            const bool inView = cell.intersects(list->viewport()->rect());
            EXPECT_EQ(combo->isVisible(), inView) << row;
            if (!inView)
                continue;
            EXPECT_LE((combo->geometry().center() - cell.center()).manhattanLength(), 2) << row;
            EXPECT_EQ(combo->width(), int(cell.width() * 0.7)) << row;
            EXPECT_EQ(combo->height(), cell.height() * 2 / 3) << row;
        }
    }
}

void ClickHeading(CBondsList* list, int column)
{
    QHeaderView* header = list->Header();
    const QPoint middle(
        header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

// Through the open dialog and the mouse: a click selects a row, a second click on the only selected row opens the
// editor on its Bmax cell, a heading sorts the rows (each keeps its element lists), and a new row of a list that
// counts down goes first.
TEST_F(EditBondingWindowTest, TheListEditsSortsAndScrollsWithEachRowsElementLists)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Quartz.qndf")), nullptr);
    EXPECT_TRUE(RunEditBonding([](CEditBonding& dialog) {
        CBondsList* list = dialog.List();
        list->SelectRows(0, -1, 1, true);
        dialog.DeleteButton()->click();
        for (int i = 0; i < 12; ++i)
            dialog.AddButton()->click();
        ASSERT_EQ(list->GetItemCount(), 12);
        ASSERT_LT(list->RowsPerPage(), 12) << "the rows do not all fit";
        list->ScrollRowToTop(0);
        ExpectCombosOnTheirRows(dialog);
        Choose(dialog.ElementCombo(1, CEditBondingModel::kFrom), QStringLiteral("O"));
        EXPECT_EQ(dialog.Model().Row(1).from, E("O"));

        // Select row 2, then click its Bmax cell and type.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(2, CEditBondingModel::kNumber).center());
        EXPECT_EQ(dialog.SelectionText()->text(), "1 of 12 selected");
        EXPECT_TRUE(dialog.DeleteButton()->isEnabled());
        EXPECT_FALSE(list->IsEditing());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(2, CEditBondingModel::kBmax).center());
        ASSERT_TRUE(list->IsEditing());
        EXPECT_EQ(list->EditColumn(), int(CEditBondingModel::kBmax));
        QTest::keyClicks(list->Editor(), QStringLiteral("0.5"));
        QTest::keyClick(list->Editor(), Qt::Key_Return);
        EXPECT_FALSE(list->IsEditing());
        EXPECT_EQ(dialog.Model().Row(2).Bmax, 0.5f);
        EXPECT_EQ(Shown(list, 2, CEditBondingModel::kBmax), " 0.500");
        // The number and coordination cells take no typing.
        EXPECT_FALSE(list->IsCellEditable(2, CEditBondingModel::kNumber));
        EXPECT_FALSE(list->IsCellEditable(2, CEditBondingModel::kCoordination));

        // Sorted by Bmax the edited row comes first, and the oxygen row keeps its lists.
        ClickHeading(list, CEditBondingModel::kBmax);
        EXPECT_EQ(dialog.Model().Row(0).Bmax, 0.5f);
        EXPECT_EQ(dialog.Model().Row(0).number, 2);
        ExpectCombosOnTheirRows(dialog);
        ClickHeading(list, CEditBondingModel::kBmax);
        EXPECT_EQ(dialog.Model().Row(11).Bmax, 0.5f);
        ExpectCombosOnTheirRows(dialog);

        // Scrolled down, the lists of the rows that left the view go with them.
        list->ScrollRowToTop(6);
        ASSERT_GT(list->TopRow(), 0);
        ExpectCombosOnTheirRows(dialog);

        // By number counting down, a new row goes first and the rows are numbered from the top down after a delete.
        ClickHeading(list, CEditBondingModel::kNumber);
        ClickHeading(list, CEditBondingModel::kNumber);
        ASSERT_TRUE(list->DescendingByNumber());
        EXPECT_EQ(dialog.Model().Row(0).number, 11);
        dialog.AddButton()->click();
        EXPECT_EQ(dialog.Model().Row(0).number, 12);
        EXPECT_TRUE(list->IsRowSelected(0));
        EXPECT_EQ(list->GetSelectedCount(), 1);
        dialog.DeleteButton()->click();
        list->SelectRows(3, 4, 1, true);
        dialog.DeleteButton()->click();
        ASSERT_EQ(list->GetItemCount(), 10);
        for (int row = 0; row < 10; ++row)
            EXPECT_EQ(dialog.Model().Row(row).number, 9 - row);
        list->ScrollRowToTop(0);
        ExpectCombosOnTheirRows(dialog);
    }));
}

// The element lists of the n-th row the dialog made are controls 3011 + 3n (From) and 3012 + 3n (To), counted over
// the dialog's life, so a row added after a delete takes no id an earlier row had; the line above the buttons is
// control 3004.
TEST_F(EditBondingWindowTest, EachRowsElementListsCarryTheIdsOfItsPlaceInTheRunningCount)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Quartz.qndf")), nullptr);
    EXPECT_TRUE(RunEditBonding([](CEditBonding& dialog) {
        EXPECT_NE(qobject_cast<const QFrame*>(FindControlById(&dialog, 3004)), nullptr);
        EXPECT_EQ(FindControlById(&dialog, 3005), dialog.SelectionText());
        const int opened = dialog.Model().RowCount();
        ASSERT_GT(opened, 0);
        EXPECT_EQ(ControlIdOf(dialog.ElementCombo(0, CEditBondingModel::kFrom)), 3011);
        EXPECT_EQ(ControlIdOf(dialog.ElementCombo(0, CEditBondingModel::kTo)), 3012);
        // Delete the first row, then add two: they are the (opened)-th and (opened + 1)-th rows made.
        dialog.List()->SelectRows(0, 0, 1, true);
        dialog.DeleteButton()->click();
        dialog.AddButton()->click();
        dialog.AddButton()->click();
        for (int made = opened; made <= opened + 1; ++made) {
            const int row = made - 1; // one row fewer above it
            EXPECT_EQ(FindControlById(&dialog, 3011 + 3 * made), dialog.ElementCombo(row, CEditBondingModel::kFrom))
                << made;
            EXPECT_EQ(FindControlById(&dialog, 3012 + 3 * made), dialog.ElementCombo(row, CEditBondingModel::kTo))
                << made;
        }
        EXPECT_EQ(FindControlById(&dialog, 3011), nullptr) << "the deleted row's lists went with it";
    }));
}

// A bond list that cannot take its row count while told to.
class RefusingBondsList : public CBondsList {
public:
    RefusingBondsList(CEditBondingModel& model, QWidget* parent, const bool& refuse)
        : CBondsList(model, parent)
        , refuse_(refuse)
    {
    }

protected:
    void SetRowCount(int count) override
    {
        if (refuse_)
            throw std::bad_alloc();
        CBondsList::SetRowCount(count);
    }

private:
    const bool& refuse_;
};

// A list that cannot take its rows is reported with the line of the step that asked (opening, adding, deleting);
// the dialog opens all the same, and after a failed delete the selection count and Delete show what is left.
TEST_F(EditBondingWindowTest, AListThatCannotTakeItsRowsIsReportedWithTheLineOfItsStep)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Quartz.qndf")), nullptr);
    bool refuse = true;
    QuestionAnswerer answers(kAlertFirstButton);
    std::unique_ptr<CEditBonding> dialog;
    ASSERT_NO_THROW(dialog = std::make_unique<CEditBonding>(frame_, [&](CEditBondingModel& model, QWidget* parent) {
        return new RefusingBondsList(model, parent, refuse);
    }));
    // The reference is the string id of the allocation failure (20583), the code and the line, in hexadecimal.
    EXPECT_EQ(answers.references, QStringList{"5067:0000:0888"}) << "line 2184";
    EXPECT_EQ(answers.headlines.size(), 1);

    dialog->AddButton()->click();
    EXPECT_EQ(answers.references.value(1), "5067:0000:0943") << "line 2371";

    refuse = false;
    dialog->AddButton()->click();
    const int rows = dialog->Model().RowCount();
    ASSERT_EQ(dialog->List()->GetItemCount(), rows);
    dialog->List()->SelectRows(0, -1, 1, false);
    dialog->List()->SelectRows(0, 0, 1, true);
    ASSERT_TRUE(dialog->DeleteButton()->isEnabled());
    refuse = true;
    dialog->DeleteButton()->click();
    EXPECT_EQ(answers.references.value(2), "5067:0000:0b96") << "line 2966";
    EXPECT_EQ(dialog->Model().RowCount(), rows - 1);
    EXPECT_EQ(dialog->SelectionText()->text(), QStringLiteral("0 of %1 selected").arg(rows - 1));
    EXPECT_FALSE(dialog->DeleteButton()->isEnabled());
    refuse = false;
}

// A row's element lists carry the structure's elements as their ids: they show the row's pair by id, and a choice
// by key gives the row the chosen element.
TEST_F(EditBondingWindowTest, TheElementListsCarryTheElementsTheyOffer)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Quartz.qndf")), nullptr);
    EXPECT_TRUE(RunEditBonding([](CEditBonding& dialog) {
        CBondsList* list = dialog.List();
        list->SelectRows(0, -1, 1, true);
        dialog.DeleteButton()->click();
        dialog.AddButton()->click();
        ASSERT_EQ(list->GetItemCount(), 1);
        QApplication::processEvents();
        const EditBondingRow& row = dialog.Model().Row(0);
        for (const int column : {int(CEditBondingModel::kFrom), int(CEditBondingModel::kTo)}) {
            CBondListCombo* combo = dialog.ElementCombo(0, column);
            ASSERT_NE(combo, nullptr);
            ASSERT_EQ(combo->count(), 2);
            EXPECT_EQ(combo->ItemID(0), E("O"));
            EXPECT_EQ(combo->ItemID(1), E("Si"));
            EXPECT_EQ(combo->GetSelectedID(), column == CEditBondingModel::kFrom ? row.from : row.to);
        }
        CBondListCombo* to = dialog.ElementCombo(0, CEditBondingModel::kTo);
        const bool fromOxygen = to->GetSelectedID() == E("O");
        to->setFocus();
        QTest::keyClick(to, fromOxygen ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(dialog.Model().Row(0).to, fromOxygen ? E("Si") : E("O"));
        EXPECT_EQ(to->GetSelectedID(), dialog.Model().Row(0).to);
    }));
}

// Paste from the cell editor's own menu: the edit stays open as the menu opens, and the pasted distance is what
// Enter stores in the row.
TEST_F(EditBondingWindowTest, PasteFromTheCellEditorsMenuReachesTheCell)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Quartz.qndf")), nullptr);
    EXPECT_TRUE(RunEditBonding([](CEditBonding& dialog) {
        dialog.activateWindow();
        QApplication::setActiveWindow(&dialog);
        CBondsList* list = dialog.List();
        ASSERT_GT(list->GetItemCount(), 0);
        const QPoint bmax = list->CellRect(0, CEditBondingModel::kBmax).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(0, CEditBondingModel::kNumber).center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, bmax);
        ASSERT_TRUE(list->IsEditing());
        ASSERT_EQ(QApplication::focusWidget(), list->Editor());
        QApplication::clipboard()->setText(QStringLiteral("2.25"));
        list->Editor()->selectAll();
        EXPECT_TRUE(UseContextMenu(list->Editor(), QStringLiteral("Paste"),
            [list] { EXPECT_TRUE(list->IsEditing()) << "the menu opening ended the edit"; }));
        ASSERT_TRUE(list->IsEditing());
        QTest::keyClick(list->Editor(), Qt::Key_Return);
        EXPECT_FALSE(list->IsEditing());
        EXPECT_EQ(dialog.Model().Row(0).Bmax, 2.25f);
    }));
}

TEST_F(EditBondingWindowTest, OkDropsASpecificationOfAnElementNoSiteCarries)
{
    StructureRec* s = OpenStructure(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(s, nullptr);
    const int specsBefore = s->numBondSpecs;
    ASSERT_GT(specsBefore, 0);
    ASSERT_LT(specsBefore, CEditBondingModel::kMaxRows);
    BondSpecRec& iron = s->bondSpecs[specsBefore];
    iron = s->bondSpecs[0];
    iron.elementFrom = E("Fe");
    ++s->numBondSpecs;
    const BondSpecRec kept = s->bondSpecs[0];

    EXPECT_TRUE(RunEditBonding([&](CEditBonding& dialog) {
        EXPECT_EQ(dialog.List()->GetItemCount(), specsBefore);
        EXPECT_LT(dialog.ElementCombo(0, CEditBondingModel::kFrom)->findText(QStringLiteral("Fe")), 0);
        dialog.OkButton()->click();
    }));
    ASSERT_EQ(s->numBondSpecs, specsBefore);
    for (int i = 0; i < s->numBondSpecs; ++i)
        EXPECT_NE(s->bondSpecs[i].elementFrom, E("Fe")) << i;
    EXPECT_EQ(s->bondSpecs[0].elementFrom, kept.elementFrom);
    EXPECT_EQ(s->bondSpecs[0].Bmax, kept.Bmax);
}

TEST_F(EditBondingWindowTest, ARowWithoutAnElementIsRefusedAndTheDialogStays)
{
    StructureRec* s = OpenStructure(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(s, nullptr);
    const int specsBefore = s->numBondSpecs;
    EXPECT_TRUE(RunEditBonding([](CEditBonding& dialog) {
        dialog.AddButton()->click();
        const int row = dialog.List()->GetItemCount() - 1;
        dialog.Model().SetElements(row, CQNElement(), E("O"));
        dialog.OkButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        dialog.CancelButton()->click();
    }));
    EXPECT_EQ(s->numBondSpecs, specsBefore);
}

} // namespace
