// The bonding editor: default distances, the size of the table, specifications whose element no site carries, the
// coordination text, and OK from a structure window writing the rows and rebuilding the bonds as the model's
// own search finds them.
#include "dialogs/edit_bonding_view.h"
#include "dialogs/edit_structure_exceptions.h"
#include "model/bond_search.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform_ui/commands/cmd_ui.h"
#include "platform_ui/gdiplus/font.h"
#include "window/command_group.h"
#include "window/structure_window_fixture.h"

#include "document_icon_check.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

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
    EXPECT_EQ(model.ElementChoices(), std::vector<QString>({"O", "Si"}));
    // A pair of one element shows one line; two elements show both directions.
    EXPECT_EQ(model.CellText(0, CEditBondingModel::kCoordination), QStringLiteral("O \u21D2 [0] O"));
    EXPECT_EQ(model.CellText(1, CEditBondingModel::kCoordination), QStringLiteral("Si \u21D2 [0] O\nO \u21D2 [0] Si"));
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
        const int row = dialog.List()->verticalHeader()->defaultSectionSize();
        EXPECT_GT(dialog.minimumHeight(), 3 * row);
        EXPECT_TRUE(WearsIcon(dialog, 1001));
        ASSERT_GT(dialog.List()->rowCount(), 0);
        const QFont face = dialog.List()->item(0, CEditBondingModel::kCoordination)->font();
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
    QTableWidget* list = dialog.List();
    const int client = list->contentsRect().width();
    ASSERT_GT(client, 200);
    const std::vector<int> percents = {8, 16, 16, 16, 16};
    for (int column = 0; column < int(percents.size()); ++column)
        EXPECT_NEAR(list->columnWidth(column), client * percents[size_t(column)] / 100.0, 1.0) << column;
    EXPECT_TRUE(list->horizontalHeader()->stretchLastSection());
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
        dialog.List()->selectAll();
        dialog.DeleteButton()->click();
        dialog.CancelButton()->click();
    }));
    EXPECT_EQ(s->numBondSpecs, specsBefore);

    const bool opened = RunEditBonding([](CEditBonding& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Edit Bonding");
        QTableWidget* list = dialog.List();
        ASSERT_GT(list->rowCount(), 0);
        list->selectAll();
        EXPECT_EQ(dialog.SelectionText()->text(), QStringLiteral("%1 of %1 selected").arg(list->rowCount()));
        dialog.DeleteButton()->click();
        EXPECT_EQ(list->rowCount(), 0);
        dialog.AddButton()->click();
        ASSERT_EQ(list->rowCount(), 1);
        Choose(dialog.ElementCombo(0, CEditBondingModel::kFrom), QStringLiteral("O"));
        Choose(dialog.ElementCombo(0, CEditBondingModel::kTo), QStringLiteral("O"));
        // The distances typed the wrong way round.
        list->item(0, CEditBondingModel::kBmin)->setText(QStringLiteral("3.0"));
        list->item(0, CEditBondingModel::kBmax)->setText(QStringLiteral("2.0"));
        EXPECT_EQ(list->item(0, CEditBondingModel::kBmax)->text(), " 2.000");
        EXPECT_TRUE(list->item(0, CEditBondingModel::kCoordination)->text().startsWith(QStringLiteral("O \u21D2 [")));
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
        EXPECT_EQ(dialog.List()->rowCount(), specsBefore);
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
        const int row = dialog.List()->rowCount() - 1;
        dialog.Model().SetElements(row, CQNElement(), E("O"));
        dialog.OkButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        dialog.CancelButton()->click();
    }));
    EXPECT_EQ(s->numBondSpecs, specsBefore);
}

} // namespace
