// The structure editors: reading a typed site occupancy, relabelling, adding, deleting and sorting rows of the
// working copy; the crystal editor's space group, origin and cell; and the editors opened from a structure
// window's edit-structure command, where OK leaves the structure and its saved file as they were.
#include "app/qn_app.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "dialogs/edit_crystal_site_list.h"
#include "dialogs/edit_structure_exceptions.h"
#include "document_icon_check.h"
#include "modal_dialog_runner.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "platform/messages/message_spy.h"
#include "platform_ui/commands/cmd_ui.h"
#include "spacegroup/spacegroup_parse.h"
#include "spacegroup/spacegroup_table.h"
#include "window/structure_window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <map>
#include <string>

namespace {

using QNTypes::CQNElement;

EditSiteRec SiteOf(const QString& label, const QString& element)
{
    EditSiteRec row;
    row.label = label;
    row.elements[0].SetSymbol(element);
    row.occupancies[0] = 1;
    return row;
}

// A working copy with one row per element symbol, labelled "X".
CEditMoleculeModel ModelOf(std::initializer_list<const char*> elements)
{
    CEditMoleculeModel model;
    for (const char* element : elements) {
        model.AddSite();
        model.Row(model.RowCount() - 1).elements[0].SetSymbol(QString::fromLatin1(element));
    }
    return model;
}

TEST(EditMoleculeModel, TypedSiteOccupanciesAreReadLargestFirst)
{
    struct Case {
        const char* text;
        const char* first;
        float firstOccupancy;
        const char* second;
        float secondOccupancy;
    };
    const Case cases[] = {
        {"Fe0.5Ni0.5", "Fe", 0.5f, "Ni", 0.5f}, {"Ni0.25 Fe0.75", "Fe", 0.75f, "Ni", 0.25f},
        {"Fe", "Fe", 1.0f, "", 0.0f}, {"Fe0", "Fe", 1.0f, "", 0.0f}, // a zero occupancy counts as a whole site
        {"  Mn 0.4 Fe 0.6", "Fe", 0.6f, "Mn", 0.4f},
        {"Fe0.5 Ni0.3 Co0.2 Cu0.1", "Fe", 0.5f, "Ni", 0.3f}, // a fourth occupant is ignored
        {"Ca0.5!Sr0.5", "Ca", 0.5f, "", 0.0f}, // a mark where a symbol is due ends the text
        {"", "Mn", 1.0f, "", 0.0f}, // nothing typed: the element of the label
    };
    for (const Case& c : cases) {
        EditSiteRec row = SiteOf(QStringLiteral("Mn3"), QStringLiteral("O"));
        ASSERT_NO_THROW(CEditMoleculeModel::ParseSiteOccupancy(QString::fromLatin1(c.text), row)) << c.text;
        EXPECT_EQ(row.elements[0].GetSymbol(), QString::fromLatin1(c.first)) << c.text;
        EXPECT_FLOAT_EQ(row.occupancies[0], c.firstOccupancy) << c.text;
        EXPECT_EQ(row.elements[1].GetSymbol(), QString::fromLatin1(c.second)) << c.text;
        EXPECT_FLOAT_EQ(row.occupancies[1], c.secondOccupancy) << c.text;
    }

    // Refused texts leave the row as it was.
    EditSiteRec row = SiteOf(QStringLiteral("O1"), QStringLiteral("O"));
    // Each refusal carries the source line its alert shows.
    const auto lineOfRefusal = [](const QString& text, EditSiteRec& site) {
        try {
            CEditMoleculeModel::ParseSiteOccupancy(text, site);
        } catch (const CQNXSiteOccSumNotOne& e) {
            return e.Line();
        } catch (const CQNXInvalidSiteOcc& e) {
            return -e.Line();
        }
        return 0;
    };
    EXPECT_EQ(lineOfRefusal(QStringLiteral("Fe0.6Ni0.6"), row), 1360);
    EXPECT_EQ(lineOfRefusal(QStringLiteral("Fe1e999Ni0.5"), row), -1355);
    EXPECT_EQ(lineOfRefusal(QStringLiteral("Fe nan"), row), -1355);
    EXPECT_EQ(lineOfRefusal(QStringLiteral("Fe inf Ni0.5"), row), -1355);
    EditSiteRec unnamed = SiteOf(QStringLiteral("12"), QStringLiteral("O"));
    EXPECT_EQ(lineOfRefusal(QString(), unnamed), -1413);
    EXPECT_FALSE(CEditMoleculeModel::EnterSiteOccupancy(QStringLiteral("Fe0.6Ni0.6"), row));
    EXPECT_EQ(row.elements[0].GetSymbol(), "O");
    EXPECT_FLOAT_EQ(row.occupancies[0], 1.0f);
    EXPECT_EQ(row.elements[1].Code(), CQNElement::kNone);
}

// Occupancies are read with the point whatever the user's locale, as documents write them.
TEST(EditMoleculeModel, OccupanciesAreReadWithThePointUnderACommaLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    EditSiteRec row = SiteOf(QStringLiteral("Fe1"), QStringLiteral("Fe"));
    EXPECT_NO_THROW(CEditMoleculeModel::ParseSiteOccupancy(QStringLiteral("Fe0.25Ni0.75"), row));
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_FLOAT_EQ(row.occupancies[0], 0.75f);
    EXPECT_FLOAT_EQ(row.occupancies[1], 0.25f);
}

TEST(EditMoleculeModel, RelabellingNumbersEachElementInListOrder)
{
    CEditMoleculeModel model = ModelOf({"Fe", "O", "Fe", "O", "O"});
    model.RelabelSites();
    QStringList labels;
    for (int i = 0; i < model.RowCount(); ++i)
        labels << model.CellText(i, CEditMoleculeModel::kLabel);
    EXPECT_EQ(labels.join(u','), "Fe1,O1,Fe2,O2,O3");

    // Past 9999 sites of an element the numbers turn hexadecimal and still fit six characters.
    CEditMoleculeModel many;
    for (int i = 0; i < 12000; ++i)
        many.AddSite();
    for (int i = 0; i < many.RowCount(); ++i)
        many.Row(i).elements[0].SetSymbol(QStringLiteral("Fe"));
    many.RelabelSites();
    EXPECT_EQ(many.Row(0).label.GetText(), "Fe1");
    EXPECT_EQ(many.Row(14).label.GetText(), "Fef");
    EXPECT_EQ(many.Row(15).label.GetText(), "Fe10");
    EXPECT_EQ(many.Row(11999).label.GetText(), "Fe2ee0");
}

TEST(EditMoleculeModel, RowsAreAddedDeletedAndSorted)
{
    CEditMoleculeModel model;
    model.Load(nullptr);
    EXPECT_FALSE(model.CanAccept());
    for (int i = 0; i < 10; ++i)
        model.AddSite();
    EXPECT_EQ(model.Row(9).label.GetText(), "T10");
    EXPECT_EQ(model.CellText(9, CEditMoleculeModel::kOccupancy), "Si 1.00");
    EXPECT_TRUE(model.CanAccept());
    model.DeleteSites({0, 9, 3});
    EXPECT_EQ(model.RowCount(), 7);
    EXPECT_EQ(model.Row(0).label.GetText(), "T2");
    EXPECT_EQ(model.Row(2).label.GetText(), "T5");
    model.DeleteSites({0, 1, 2, 3, 4, 5, 6});
    EXPECT_FALSE(model.CanAccept());

    // Two rows of the same elements sort by their first occupancy; equal rows keep their order.
    CEditMoleculeModel sorted;
    for (int i = 0; i < 3; ++i)
        sorted.AddSite();
    ASSERT_TRUE(sorted.StoreCellText(0, CEditMoleculeModel::kOccupancy, QStringLiteral("Fe0.7Ni0.3")));
    ASSERT_TRUE(sorted.StoreCellText(1, CEditMoleculeModel::kOccupancy, QStringLiteral("Fe0.6Ni0.4")));
    ASSERT_TRUE(sorted.StoreCellText(2, CEditMoleculeModel::kOccupancy, QStringLiteral("Fe0.6Ni0.4")));
    sorted.Sort(CEditMoleculeModel::kOccupancy, true);
    EXPECT_EQ(sorted.Row(0).label.GetText(), "T2");
    EXPECT_EQ(sorted.Row(1).label.GetText(), "T3");
    EXPECT_EQ(sorted.Row(2).label.GetText(), "T1");
    sorted.Sort(CEditMoleculeModel::kOccupancy, false);
    EXPECT_EQ(sorted.Row(0).label.GetText(), "T1");
    // A coordinate takes fractions; a text that is no number leaves it.
    ASSERT_TRUE(sorted.StoreCellText(0, CEditMoleculeModel::kX, QStringLiteral("1/3")));
    EXPECT_FALSE(sorted.StoreCellText(0, CEditMoleculeModel::kX, QStringLiteral("abc")));
    EXPECT_EQ(sorted.CellText(0, CEditMoleculeModel::kX), "    0.3333");
}

// A crystal editor on a structure with the group `symbol` (origin choice `origin`), offset and cell.
void LoadCrystal(CEditCrystalModel& model, const char* symbol, int origin, std::array<float, 3> offset,
    std::array<float, 6> cell = {5, 6, 7, 80, 85, 95})
{
    StructureRec s;
    ASSERT_TRUE(ParseSpaceGroupSymbol(QString::fromLatin1(symbol), 0, 90, 90, 90, origin, s.spacegroup)) << symbol;
    for (int i = 0; i < 3; ++i)
        s.originShift[i] = offset[size_t(i)];
    s.a = cell[0];
    s.b = cell[1];
    s.c = cell[2];
    s.alpha = cell[3];
    s.beta = cell[4];
    s.gamma = cell[5];
    model.Load(&s);
}

TEST(EditCrystalModel, OriginTextNamesTheChoiceAndTheOffsetAsFractions)
{
    struct Case {
        const char* symbol;
        int origin;
        std::array<float, 3> offset;
        const char* text;
    };
    const Case cases[] = {
        {"F d -3 m", 2, {0.5f, 0, 0}, "Origin choice 2 plus offset  1/2   0    0 "},
        {"F d -3 m", 2, {0, 0, 0}, "Origin choice 2"},
        {"F d -3 m", 1, {0, 0, 0}, "Origin choice 1"},
        {"P 1", 0, {0, 0, 0}, ""},
        // The offsets snap to the nearest simple fraction.
        {"P 1", 0, {0.33333f, 0.66667f, -0.25f}, "Origin offset  1/3  2/3 -1/4"},
        {"P 1", 0, {0.125f, 0.16667f, 0.75f}, "Origin offset  1/8  1/6  3/4"},
    };
    for (const Case& c : cases) {
        CEditCrystalModel model;
        LoadCrystal(model, c.symbol, c.origin, c.offset);
        EXPECT_EQ(model.OriginText(), QString::fromUtf8(c.text)) << c.symbol << " " << c.origin;
        EXPECT_EQ(model.SpacegroupCaption(), "Spacegroup:");
        EXPECT_TRUE(model.SymbolEnabled());
    }

    // A group built from operators is no table group: another caption, no symbol typing, no origin choice.
    StructureRec s;
    std::vector<CSymOp> operators;
    CSpacegroup(14).GetOperators(operators);
    s.spacegroup.InitFromOperators(operators, u'P');
    s.originShift[0] = 0.5f;
    CEditCrystalModel model;
    model.Load(&s);
    EXPECT_EQ(model.SpacegroupCaption(), "Symmetry:");
    EXPECT_FALSE(model.SymbolEnabled());
    EXPECT_EQ(model.SymbolText(), s.spacegroup.GetSymbol(kSymbolPreferred));
    EXPECT_EQ(model.OriginText(), "Origin offset  1/2   0    0 ");
}

TEST(EditCrystalModel, ATypedSymbolChoosesTheGroupAndItsSystemFixesTheCell)
{
    CEditCrystalModel model;
    LoadCrystal(model, "P 1", 0, {0, 0, 0});
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(model.LatticeShown(i)) << i;

    model.SetSymbolText(QStringLiteral("P 21/c"));
    EXPECT_FALSE(model.WarningShown());
    EXPECT_EQ(model.Spacegroup().GetGEPCount(), 4);
    EXPECT_EQ(model.Spacegroup().GetNumber(), 14);

    // A text that names no group shows the warning and keeps the group.
    model.SetSymbolText(QStringLiteral("P 99/q"));
    EXPECT_TRUE(model.WarningShown());
    EXPECT_EQ(model.Spacegroup().GetNumber(), 14);

    // A cubic group shows only a; b and c take its value and the angles are right angles.
    model.SetSymbolText(QStringLiteral("F m -3 m"));
    EXPECT_FALSE(model.WarningShown());
    const bool shown[] = {true, false, false, false, false, false};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(model.LatticeShown(i), shown[i]) << i;
    EXPECT_EQ(model.Lattice(1), 5.0f);
    EXPECT_EQ(model.Lattice(2), 5.0f);
    EXPECT_EQ(model.LatticeText(3), "90.0");
    EXPECT_EQ(model.LatticeText(0), "5.0");

    // Without the forced cell every parameter shows again.
    model.SetForceCell(false);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(model.LatticeShown(i)) << i;
}

TEST(EditCrystalModel, AGroupFoundBySymbolDropsTheOffsetAndTakesItsSystemsAngles)
{
    struct Case {
        const char* symbol;
        std::array<float, 3> angles;
    };
    // The structure's angles read the symbol; the trigonal and hexagonal systems then set their own.
    const Case cases[] = {
        {"P 63/m m c", {90, 90, 120}}, {"P 1", {80, 85, 95}},
        {"P 21/c", {90, 85, 90}}, // monoclinic, b unique: the forced cell keeps beta only
    };
    for (const Case& c : cases) {
        CEditCrystalModel model;
        LoadCrystal(model, "P 1", 0, {0.5f, 0, 0});
        ASSERT_FALSE(model.OriginText().isEmpty());
        model.FindSGSymbol({QString::fromLatin1(c.symbol), 0, 0});
        EXPECT_EQ(model.SymbolText(), model.Spacegroup().GetSymbol(kSymbolPreferred)) << c.symbol;
        EXPECT_TRUE(model.OriginText().isEmpty()) << c.symbol;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(model.Lattice(3 + i), c.angles[size_t(i)]) << c.symbol << " " << i;
    }

    // A text that names no group leaves the group the parser starts from, P 1, and still counts as chosen.
    CEditCrystalModel model;
    LoadCrystal(model, "P 21/c", 0, {0.25f, 0, 0});
    model.FindSGSymbol({QStringLiteral("Q 7"), 0, 0});
    EXPECT_TRUE(model.Spacegroup().IsFromTable());
    EXPECT_EQ(model.Spacegroup().GetNumber(), 1);
    EXPECT_EQ(model.SymbolText(), "P 1");
    EXPECT_TRUE(model.OriginText().isEmpty());
}

TEST(EditCrystalModel, TheBrowserIsToldTheSymbolOriginChoiceAndSetting)
{
    CEditCrystalModel model;
    LoadCrystal(model, "F d -3 m", 2, {0, 0, 0});
    SpaceGroupChoiceRec choice = model.GetSpaceGroupChoice();
    EXPECT_EQ(choice.symbol, model.SymbolText());
    EXPECT_EQ(choice.originChoice, 2);
    EXPECT_EQ(choice.settingCode, SpacegroupRow(model.Spacegroup().GetRow()).settingCode);

    LoadCrystal(model, "P 1 1 21/a", 0, {0, 0, 0});
    choice = model.GetSpaceGroupChoice();
    EXPECT_NE(choice.settingCode, 0);
    EXPECT_EQ(choice.settingCode, SpacegroupRow(model.Spacegroup().GetRow()).settingCode);

    // A group built from operators has neither.
    StructureRec s;
    std::vector<CSymOp> operators;
    CSpacegroup(14).GetOperators(operators);
    s.spacegroup.InitFromOperators(operators, u'P');
    model.Load(&s);
    choice = model.GetSpaceGroupChoice();
    EXPECT_EQ(choice.originChoice, 0);
    EXPECT_EQ(choice.settingCode, 0);
}

TEST(EditCrystalModel, FitColumnsMakesRoomForTheColumnsAndAScrollBar)
{
    EXPECT_EQ(CEditCrystalModel::FitColumnsWidth(800, 900, 700, false), 1004);
    EXPECT_EQ(CEditCrystalModel::FitColumnsWidth(800, 900, 700, true), 1021);
    // Columns narrower than the list make the dialog narrower.
    EXPECT_EQ(CEditCrystalModel::FitColumnsWidth(800, 600, 700, false), 704);
}

TEST(EditCrystalModel, DisplacementColumnsFollowTheSitesAdpType)
{
    CEditCrystalModel model;
    LoadCrystal(model, "P 1", 0, {0, 0, 0});
    model.AddSite();
    model.AddSite();
    EditSiteRec& iso = model.Row(0);
    iso.adpType = 1;
    iso.Uiso = 0.0125f;
    EditSiteRec& aniso = model.Row(1);
    aniso.adpType = 2;
    const float U[9] = {0.01f, 0.002f, 0.003f, 0.002f, 0.02f, 0.004f, 0.003f, 0.004f, 0.03f};
    std::copy(U, U + 9, aniso.U);
    const QString bullet = QStringLiteral("\u2022");
    for (int column = CEditCrystalModel::kU11; column < CEditCrystalModel::kUiso; ++column)
        EXPECT_EQ(model.CellText(0, column), bullet) << column;
    EXPECT_EQ(model.CellText(0, CEditCrystalModel::kUiso), " 0.01250");
    EXPECT_EQ(model.CellText(0, CEditCrystalModel::kAdpType), "Uiso");
    const char* anisoTexts[] = {" 0.01000", " 0.02000", " 0.03000", " 0.00400", " 0.00300", " 0.00200"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(model.CellText(1, CEditCrystalModel::kU11 + i), anisoTexts[i]) << i;
    EXPECT_EQ(model.CellText(1, CEditCrystalModel::kUiso), bullet);
    EXPECT_EQ(model.CellText(1, CEditCrystalModel::kAdpType), "Uij");
    model.Row(1).adpType = 0;
    EXPECT_EQ(model.CellText(1, CEditCrystalModel::kAdpType), "None");
    EXPECT_EQ(model.CellText(1, CEditCrystalModel::kU11), bullet);
}

using SiteList = CEditMolecule::CSiteList;

class EditStructureWindowTest : public StructureWindowFixture {
protected:
    static QImage Shown(CImagingPane* pane) { return pane->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static QStringList ButtonCaptions(const QDialog& dialog)
    {
        QStringList captions;
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            captions << button->text();
        return captions;
    }
    // What the list shows in a cell of the model's column `column` (the list's column column + 1).
    static QString Cell(SiteList* list, int row, int column)
    {
        QString text;
        list->CellText(row, column + 1, false, text);
        return text;
    }
    static QStringList Column(SiteList* list, int column)
    {
        QStringList texts;
        for (int row = 0; row < list->GetItemCount(); ++row)
            texts << Cell(list, row, column);
        return texts;
    }
    static QStringList Headings(SiteList* list)
    {
        QStringList headings;
        for (int column = 1; column < list->GetColumnCount(); ++column)
            headings << list->Header()->model()->headerData(column, Qt::Horizontal).toString();
        return headings;
    }
    static std::vector<int> SelectedRows(SiteList* list)
    {
        std::vector<int> rows;
        for (int row = 0; row < list->GetItemCount(); ++row)
            if (list->IsRowSelected(row))
                rows.push_back(row);
        return rows;
    }
    static void ClickRow(SiteList* list, int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->CellRect(row, 1).center());
    }
    static void ClickHeading(SiteList* list, int column)
    {
        QHeaderView* header = list->Header();
        const QPoint at(
            header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(EditStructureWindowTest, EditStructureOpensTheCrystalEditorAndClosingItLeavesThePicture)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    CCmdUI state(CEditMoleculeModel::kEditStructureCommand);
    ASSERT_FALSE(AskCommandFilter(&state));
    state.DoUpdate(frame_, true);
    EXPECT_TRUE(state.Enabled());
    const QImage before = Shown(frame_->GetImagingPane());
    const int atoms = s->numAtoms;

    const bool opened = RunCommandWithDialog<CEditCrystal>(
        frame_, CEditMoleculeModel::kEditStructureCommand, [](CEditCrystal& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Edit Crystal");
            EXPECT_EQ(Column(dialog.SiteList(), CEditMoleculeModel::kLabel), QStringList({"Ti1", "O1"}));
            EXPECT_EQ(dialog.SymbolField()->text(), "P 42/m n m");
            EXPECT_EQ(dialog.SpacegroupCaption()->text(), "Spacegroup:");
            const float cell[] = {4.594f, 4.594f, 2.959f};
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(dialog.LatticeField(i)->text().toFloat(), cell[i], 0.0006f) << i;
            // Tetragonal: b follows a, the angles are fixed.
            EXPECT_TRUE(dialog.LatticeField(0)->isVisibleTo(&dialog));
            EXPECT_FALSE(dialog.LatticeField(1)->isVisibleTo(&dialog));
            EXPECT_TRUE(dialog.LatticeField(2)->isVisibleTo(&dialog));
            EXPECT_FALSE(dialog.LatticeField(5)->isVisibleTo(&dialog));
            EXPECT_TRUE(dialog.OkButton()->isEnabled());
            EXPECT_FALSE(ButtonCaptions(dialog).contains("Cancel"));
            dialog.close(); // the title bar's close button
        });
    EXPECT_TRUE(opened);
    EXPECT_EQ(s->numAtoms, atoms);
    EXPECT_EQ(Shown(frame_->GetImagingPane()), before);
}

TEST_F(EditStructureWindowTest, OkOnTheCrystalEditorLeavesTheSavedFileAsItWas)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Quartz.qndf")), nullptr);
    CWinQNDoc* document = frame_->GetDocument();
    ASSERT_NE(document, nullptr);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("before.qndf"));
    const QString second = dir.filePath(QStringLiteral("after.qndf"));
    ASSERT_TRUE(document->DoSave(first));

    const bool opened = RunCommandWithDialog<CEditCrystal>(
        frame_, CEditMoleculeModel::kEditStructureCommand, [](CEditCrystal& dialog) {
            // Changes to the working copy stay in the dialog.
            dialog.AddButton()->click();
            dialog.RelabelButton()->click();
            dialog.OkButton()->click();
        });
    EXPECT_TRUE(opened);
    EXPECT_EQ(frame_->GetDocument(), document);
    EXPECT_EQ(document->GetDocTemplate(), FindDocTemplate(1));
    ASSERT_TRUE(document->DoSave(second));
    QFile a(first);
    QFile b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    EXPECT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes, b.readAll());
}

TEST_F(EditStructureWindowTest, TheEditorCopiesTheStructureAfterWhatWasQueuedForIt)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    ASSERT_GT(s->numSites, 0);
    ASSERT_NE(s->sites[0].label.GetText(), "Qd9");
    QMetaObject::invokeMethod(
        frame_, [s] { s->sites[0].label = QStringLiteral("Qd9"); }, Qt::QueuedConnection);
    const bool opened = RunCommandWithDialog<CEditMolecule>(frame_, CEditMoleculeModel::kEditStructureCommand,
        [](CEditMolecule& dialog) { EXPECT_EQ(Cell(dialog.SiteList(), 0, CEditMoleculeModel::kLabel), "Qd9"); });
    EXPECT_TRUE(opened);
}

TEST_F(EditStructureWindowTest, AMoleculeOpensTheMoleculeEditorListingItsAtoms)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->isMolecule);
    const QImage before = Shown(frame_->GetImagingPane());
    const bool opened = RunCommandWithDialog<CEditMolecule>(
        frame_, CEditMoleculeModel::kEditStructureCommand, [s](CEditMolecule& dialog) {
            EXPECT_EQ(dynamic_cast<CEditCrystal*>(&dialog), nullptr);
            EXPECT_EQ(dialog.windowTitle(), "Edit Molecule");
            SiteList* list = dialog.SiteList();
            EXPECT_EQ(Headings(list), QStringList({"Label", "Site Occupancy", "x [Å]", "y [Å]", "z [Å]"}));
            ASSERT_EQ(list->GetItemCount(), s->numSites);
            ASSERT_GT(list->GetItemCount(), 0);
            for (int i = 0; i < s->numSites; ++i) {
                EXPECT_EQ(Cell(list, i, CEditMoleculeModel::kLabel), s->sites[i].label.GetText());
                EXPECT_NEAR(Cell(list, i, CEditMoleculeModel::kX).toFloat(), s->atoms[i].view[0], 1e-4f);
            }
            // Delete stays offered whatever is chosen; with no row chosen it removes nothing.
            EXPECT_TRUE(dialog.DeleteButton()->isEnabled());
            dialog.DeleteButton()->click();
            EXPECT_EQ(list->GetItemCount(), s->numSites);
            // Deleting every row, one at a time, takes OK away.
            while (list->GetItemCount() > 0) {
                const int rows = list->GetItemCount();
                ClickRow(list, 0);
                dialog.DeleteButton()->click();
                ASSERT_EQ(list->GetItemCount(), rows - 1);
                EXPECT_TRUE(SelectedRows(list).empty()) << "no row inherits the deleted one's place in the choice";
                EXPECT_TRUE(dialog.DeleteButton()->isEnabled());
            }
            EXPECT_FALSE(dialog.OkButton()->isEnabled());
            dialog.DeleteButton()->click();
            EXPECT_EQ(list->GetItemCount(), 0);
            dialog.AddButton()->click();
            EXPECT_TRUE(dialog.OkButton()->isEnabled());
            EXPECT_EQ(Cell(list, 0, CEditMoleculeModel::kLabel), "T1");
            // OK is the one button that closes the editor; Escape leaves it as a cancel.
            EXPECT_FALSE(ButtonCaptions(dialog).contains("Cancel"));
            EXPECT_TRUE(ButtonCaptions(dialog).contains("OK"));
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
    EXPECT_TRUE(opened);
    EXPECT_GT(s->numSites, 0);
    EXPECT_EQ(Shown(frame_->GetImagingPane()), before);
}

// A new row is chosen alone, its label cell becomes the current one and it scrolls into view; the list has the
// focus then, and Enter and Escape there still reach the dialog.
TEST_F(EditStructureWindowTest, AnAddedRowIsChosenAndShownAndTheListLeavesEnterAndEscapeToTheDialog)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Benzene.qnmf")), nullptr);
    for (const int key : {Qt::Key_Escape, Qt::Key_Return}) {
        bool stillOpen = true;
        const bool opened = RunCommandWithDialog<CEditMolecule>(
            frame_, CEditMoleculeModel::kEditStructureCommand, [&](CEditMolecule& dialog) {
                SiteList* list = dialog.SiteList();
                EXPECT_EQ(dialog.focusWidget(), dialog.OkButton());
                const int rows = list->GetItemCount();
                // Enough rows that the last one starts below the list's page.
                const int added = list->RowsPerPage() + 2;
                for (int i = 0; i < added; ++i)
                    dialog.AddButton()->click();
                const int last = rows + added - 1;
                ASSERT_EQ(list->GetItemCount(), last + 1);
                EXPECT_EQ(SelectedRows(list), std::vector<int>{last});
                EXPECT_EQ(list->CurrentRow(), last);
                EXPECT_EQ(list->CurrentColumn(), SiteList::kLabelColumn);
                EXPECT_GE(last, list->TopRow());
                EXPECT_LT(last, list->TopRow() + list->RowsPerPage());
                EXPECT_FALSE(list->IsEditing()) << "no cell takes typing";
                EXPECT_EQ(dialog.focusWidget(), list);
                QTest::keyClick(list, Qt::Key(key));
                stillOpen = dialog.isVisible();
            });
        EXPECT_TRUE(opened);
        EXPECT_FALSE(stillOpen) << key;
    }
}

// No cell of the crystal's list takes input, the Type button included: it is drawn disabled and a press on it opens
// no menu. Asked for directly, the button's menu still checks the site's ADP type, and an item chosen there becomes
// the site's, which the displacement columns then follow.
TEST_F(EditStructureWindowTest, TheTypeCellIsADisabledButtonWhoseMenuNamesTheSitesAdpType)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CEditCrystal dialog(frame_);
    dialog.show();
    SiteList* list = dialog.SiteList();
    constexpr int kType = CEditCrystal::CSiteList::kTypeColumn;
    ASSERT_EQ(list->GetColumnCount(), kType + 1);
    EXPECT_EQ(list->Column(kType).type, kColumnButton);
    EXPECT_EQ(Headings(list),
        QStringList(
            {"Label", "Site Occupancy", "x", "y", "z", "U11", "U22", "U33", "U23", "U13", "U12", "Uiso", "Type"}));
    ASSERT_GT(list->GetItemCount(), 0);
    for (int row = 0; row < list->GetItemCount(); ++row)
        for (int column = 1; column < list->GetColumnCount(); ++column)
            EXPECT_FALSE(list->IsCellEditable(row, column)) << row << " " << column;

    // A click on the first row's Type button: any menu that opened is noted and closed.
    const int typeBefore = dialog.CrystalModel().Row(0).adpType;
    QRect button;
    list->GetCellControlRect(kType, list->CellRect(0, kType), &button);
    bool menuOpened = false;
    QTimer::singleShot(0, list, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuOpened = true;
            popup->close();
        }
    });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
    QApplication::processEvents();
    EXPECT_FALSE(menuOpened);
    EXPECT_EQ(dialog.CrystalModel().Row(0).adpType, typeBefore);

    // The menu as the button hands it out: the current type checked alone; storing an item's command sets the type.
    const auto checkedItems = [&] {
        QMenu* menu = nullptr;
        int command = 0;
        bool disabled = true;
        list->CellButton(0, kType, false, &menu, &command, &disabled);
        QStringList checked;
        if (menu)
            for (QAction* action : menu->actions())
                if (action->isChecked())
                    checked << action->text();
        return checked;
    };
    struct Case {
        uint32_t command;
        const char* item;
        int type;
        bool u11Shown, uisoShown;
    };
    const Case cases[]
        = {{CommandIds::kAdpTypeUij, "Uij", 2, true, false}, {CommandIds::kAdpTypeUiso, "Uiso", 1, false, true},
            {CommandIds::kAdpTypeBij, "Bij", 3, true, false}, {CommandIds::kAdpTypeNone, "None", 0, false, false}};
    const QString bullet = QStringLiteral("\u2022");
    QString current = Cell(list, 0, CEditCrystalModel::kAdpType);
    for (const Case& c : cases) {
        EXPECT_EQ(checkedItems(), QStringList{current}) << c.item;
        int command = int(c.command);
        list->CellButton(0, kType, true, nullptr, &command, nullptr);
        EXPECT_EQ(dialog.CrystalModel().Row(0).adpType, c.type) << c.item;
        EXPECT_EQ(Cell(list, 0, CEditCrystalModel::kU11) != bullet, c.u11Shown) << c.item;
        EXPECT_EQ(Cell(list, 0, CEditCrystalModel::kUiso) != bullet, c.uisoShown) << c.item;
        current = Cell(list, 0, CEditCrystalModel::kAdpType);
        EXPECT_EQ(current, QLatin1String(c.item));
    }
}

// A click on a heading sorts the working copy by that column, the first click on the current column turning the
// order round; columns without an order do not sort.
TEST_F(EditStructureWindowTest, AClickOnAHeadingSortsTheSites)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    const bool opened = RunCommandWithDialog<CEditCrystal>(
        frame_, CEditMoleculeModel::kEditStructureCommand, [](CEditCrystal& dialog) {
            SiteList* list = dialog.SiteList();
            dialog.AddButton()->click();
            ASSERT_EQ(Column(list, CEditMoleculeModel::kLabel), QStringList({"Ti1", "O1", "T3"}));
            EXPECT_EQ(list->Header()->sortIndicatorSection(), SiteList::kLabelColumn);
            EXPECT_EQ(list->Header()->sortIndicatorOrder(), Qt::AscendingOrder);

            ClickHeading(list, SiteList::kLabelColumn);
            EXPECT_EQ(Column(list, CEditMoleculeModel::kLabel), QStringList({"Ti1", "T3", "O1"}));
            EXPECT_EQ(list->Header()->sortIndicatorOrder(), Qt::DescendingOrder);
            ClickHeading(list, SiteList::kLabelColumn);
            EXPECT_EQ(Column(list, CEditMoleculeModel::kLabel), QStringList({"O1", "T3", "Ti1"}));
            EXPECT_EQ(list->Header()->sortIndicatorOrder(), Qt::AscendingOrder);

            ClickHeading(list, CEditMoleculeModel::kX + 1);
            EXPECT_EQ(list->Header()->sortIndicatorSection(), CEditMoleculeModel::kX + 1);
            std::vector<float> xs;
            for (const QString& x : Column(list, CEditMoleculeModel::kX))
                xs.push_back(x.toFloat());
            EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
            EXPECT_NE(xs.front(), xs.back());

            const QStringList order = Column(list, CEditMoleculeModel::kLabel);
            ClickHeading(list, CEditCrystal::CSiteList::kTypeColumn);
            EXPECT_EQ(Column(list, CEditMoleculeModel::kLabel), order);
        });
    EXPECT_TRUE(opened);
}

// FitColumns widens the editor until every column shows; the crystal's columns keep the widths they opened with,
// so a later layout of the list does not stretch them past the new width.
TEST_F(EditStructureWindowTest, FitColumnsWidensTheEditorToItsColumns)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CEditCrystal dialog(frame_);
    dialog.resize(500, 480);
    dialog.show();
    QApplication::processEvents();
    SiteList* list = dialog.SiteList();
    const int before = dialog.width();
    std::vector<int> widths;
    int columns = 0;
    for (int column = 1; column < list->GetColumnCount(); ++column) {
        widths.push_back(list->ColumnWidth(column));
        columns += widths.back();
    }
    ASSERT_GT(columns, list->width()) << "thirteen columns do not fit a narrow dialog";
    const int listWidth = list->width();
    const bool overflow = list->GetItemCount() * list->RowHeight() > list->height();
    dialog.FitColumnsButton()->click();
    EXPECT_EQ(dialog.width(), CEditCrystalModel::FitColumnsWidth(before, columns, listWidth, overflow));
    EXPECT_GT(dialog.width(), before);

    QApplication::processEvents();
    ASSERT_GT(list->width(), listWidth);
    list->SendMessage(QNMsgSubEditExitSizeMove, 0, 0);
    for (int column = 1; column < list->GetColumnCount(); ++column)
        EXPECT_EQ(list->ColumnWidth(column), widths[size_t(column - 1)]) << column;
    EXPECT_GE(list->viewport()->width(), columns) << "every column shows";
}

// Each editor opens at its smallest, grows only in height and wears the icon of the kind of document it edits.
TEST_F(EditStructureWindowTest, TheEditorsGrowOnlyInHeightAndWearTheirDocumentsIcon)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    {
        CEditCrystal crystal(frame_);
        EXPECT_EQ(crystal.minimumSize(), crystal.size());
        EXPECT_EQ(crystal.maximumWidth(), crystal.width());
        EXPECT_GT(crystal.maximumHeight(), crystal.height());
        EXPECT_TRUE(WearsIcon(crystal, 1001));
    }
    ASSERT_NE(OpenStructure(QStringLiteral("Benzene.qnmf")), nullptr);
    CEditMolecule molecule(frame_);
    EXPECT_EQ(molecule.minimumSize(), molecule.size());
    EXPECT_EQ(molecule.maximumWidth(), molecule.width());
    EXPECT_GT(molecule.maximumHeight(), molecule.height());
    EXPECT_TRUE(WearsIcon(molecule, 1002));
    EXPECT_FALSE(WearsIcon(molecule, 1001));
}

// Statics 3122 (a note on what OK keeps) and 3121 (a line above the buttons) lie under the list, as wide as it, and
// move down with the bottom edge as the editor grows; the crystal editor has them too.
TEST_F(EditStructureWindowTest, TheEditorsStaticsSpanTheListAndFollowTheBottomEdge)
{
    const auto check = [](CEditMolecule& editor) {
        editor.show();
        QApplication::processEvents();
        const QWidget* list = editor.SiteList();
        std::map<int, int> tops;
        for (const int id : {3121, 3122}) {
            const QWidget* shown = FindControlById(&editor, id);
            ASSERT_NE(shown, nullptr) << id;
            EXPECT_GT(shown->geometry().top(), list->geometry().bottom()) << id;
            EXPECT_LT(shown->geometry().bottom(), editor.AddButton()->geometry().top()) << id;
            EXPECT_EQ(shown->geometry().left(), list->geometry().left()) << id;
            EXPECT_EQ(shown->geometry().width(), list->geometry().width()) << id;
            tops[id] = shown->geometry().top();
        }
        EXPECT_EQ(qobject_cast<const QLabel*>(FindControlById(&editor, 3122))->text(),
            "OK keeps the structure's own sites: this list is a working copy.");
        constexpr int kTaller = 90;
        editor.resize(editor.width(), editor.height() + kTaller);
        QApplication::processEvents();
        for (const int id : {3121, 3122})
            EXPECT_EQ(FindControlById(&editor, id)->geometry().top(), tops[id] + kTaller) << id;
    };
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    {
        CEditCrystal crystal(frame_);
        check(crystal);
    }
    ASSERT_NE(OpenStructure(QStringLiteral("Benzene.qnmf")), nullptr);
    CEditMolecule molecule(frame_);
    check(molecule);
}

// Add and delete show our plus and minus pictures; the crystal's own buttons explain themselves in their tips.
TEST_F(EditStructureWindowTest, TheEditorsAddAndDeleteButtonsShowTheirPictures)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    {
        CEditCrystal crystal(frame_);
        EXPECT_TRUE(ShowsPicture(*crystal.AddButton(), 2003));
        EXPECT_TRUE(ShowsPicture(*crystal.DeleteButton(), 2008));
        EXPECT_FALSE(ShowsPicture(*crystal.DeleteButton(), 2003));
        EXPECT_EQ(crystal.BrowserButton()->toolTip(), "Choose a spacegroup from the Symmetry Browser");
        EXPECT_EQ(
            crystal.SymmetryOptionsButton()->toolTip(), "Specify spacegroup, lattice type, GEPs, and origin offsets");
    }
    ASSERT_NE(OpenStructure(QStringLiteral("Benzene.qnmf")), nullptr);
    CEditMolecule molecule(frame_);
    EXPECT_TRUE(ShowsPicture(*molecule.AddButton(), 2003));
    EXPECT_TRUE(ShowsPicture(*molecule.DeleteButton(), 2008));
}

// The site lists open with their columns at their shares of the list's client width, before the editor first
// shows; the molecule's last column takes what is left.
TEST_F(EditStructureWindowTest, TheSiteListsColumnsTakeTheirSharesOfTheList)
{
    const auto expectShares = [](SiteList* list, const std::vector<int>& percents, bool lastStretched) {
        ASSERT_EQ(list->GetColumnCount(), int(percents.size()) + 1);
        const int client = list->viewport()->width();
        ASSERT_GT(client, 200);
        int sum = 0;
        for (size_t i = 0; i < percents.size(); ++i) {
            const int column = int(i) + 1;
            if (!lastStretched || i + 1 < percents.size()) {
                EXPECT_EQ(list->ColumnWidth(column), client * percents[i] / 100) << column;
            }
            sum += list->ColumnWidth(column);
        }
        if (lastStretched) {
            EXPECT_EQ(sum, client);
        }
    };
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    {
        CEditCrystal crystal(frame_);
        expectShares(crystal.SiteList(), {12, 25, 11, 11, 11, 10, 10, 10, 10, 10, 10, 10, 10}, false);
    }
    ASSERT_NE(OpenStructure(QStringLiteral("Benzene.qnmf")), nullptr);
    CEditMolecule molecule(frame_);
    expectShares(molecule.SiteList(), {12, 28, 16, 16, 16}, true);
}

TEST_F(EditStructureWindowTest, FindSymbolReachesTheEditorInEitherForm)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CEditCrystal dialog(frame_);
    dialog.show();
    SpaceGroupChoiceRec hexagonal{QStringLiteral("P 63/m m c"), 0, 0};
    EXPECT_EQ(dialog.MessageWindow()->SendMessage(QNMsgFindSGSymbol, 0, reinterpret_cast<LPARAM>(&hexagonal)), 1);
    EXPECT_EQ(dialog.CrystalModel().Spacegroup().GetNumber(), 194);
    EXPECT_EQ(dialog.SymbolField()->text(), "P 63/m m c");
    EXPECT_EQ(dialog.CrystalModel().Lattice(5), 120.0f);
    EXPECT_FALSE(dialog.LatticeField(5)->isVisibleTo(&dialog));

    // The posted form hands the record over: the editor frees it.
    auto* cubic = new SpaceGroupChoiceRec{QStringLiteral("F m -3 m"), 0, 0};
    ASSERT_TRUE(dialog.MessageWindow()->PostMessage(QNMsgFindSGSymbolAsync, 0, reinterpret_cast<LPARAM>(cubic)));
    QApplication::processEvents();
    EXPECT_EQ(dialog.CrystalModel().Spacegroup().GetNumber(), 225);
    EXPECT_EQ(dialog.SymbolField()->text(), "F m -3 m");

    // A symbol that names no group leaves P 1, which the field then shows.
    SpaceGroupChoiceRec unknown{QStringLiteral("Q 7"), 0, 0};
    EXPECT_EQ(dialog.MessageWindow()->SendMessage(QNMsgFindSGSymbol, 0, reinterpret_cast<LPARAM>(&unknown)), 1);
    EXPECT_EQ(dialog.CrystalModel().Spacegroup().GetNumber(), 1);
    EXPECT_EQ(dialog.SymbolField()->text(), "P 1");
}

// While it runs, the molecule editor is among the application's message-filter windows: what is posted below its
// window is offered to it first. Once it has closed it is no longer asked.
TEST_F(EditStructureWindowTest, TheMoleculeEditorSeesFirstWhatIsPostedBelowItsWindowWhileItRuns)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Benzene.qnmf")), nullptr);
    CQNApp* app = CQNApp::Instance();
    ASSERT_NE(app, nullptr);
    constexpr uint32_t kPosted = WM_USER + 41;
    const CWnd* editorWindow = nullptr;
    std::vector<std::pair<HWND, bool>> seen;
    HWND editorHandle = nullptr;
    HWND belowHandle = nullptr;
    const size_t registered = app->MessageFilterWindows().size();
    const bool opened = RunCommandWithDialog<CEditMolecule>(
        frame_, CEditMoleculeModel::kEditStructureCommand, [&](CEditMolecule& dialog) {
            editorWindow = dialog.MessageWindow();
            EXPECT_TRUE(app->MessageFilterWindows().Contains(editorWindow));
            EXPECT_EQ(app->MessageFilterWindows().size(), registered + 1);
            CWnd below;
            ASSERT_TRUE(below.CreateWindowHandle(dialog.MessageWindow(), kWindowChild));
            editorHandle = dialog.MessageWindow()->GetSafeHwnd();
            belowHandle = below.GetSafeHwnd();
            MessageSpy spy;
            ASSERT_TRUE(below.PostMessage(kPosted, 7, 9));
            QApplication::processEvents();
            for (const SpiedMessage& message : spy.Messages(kPosted))
                seen.emplace_back(message.window, message.sent);
        });
    ASSERT_TRUE(opened);
    // Asked first (sent), it let the message through to its own window.
    EXPECT_EQ(seen, (std::vector<std::pair<HWND, bool>>{{editorHandle, true}, {belowHandle, false}}));
    EXPECT_FALSE(app->MessageFilterWindows().Contains(editorWindow));
    EXPECT_EQ(app->MessageFilterWindows().size(), registered);
}

TEST_F(EditStructureWindowTest, TheMoleculeEditorsListChoosesOneSiteAtATime)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    ASSERT_GT(s->numSites, 2);
    CEditMolecule molecule(frame_);
    molecule.show();
    SiteList* list = molecule.SiteList();
    // A click on one row and a Ctrl+click on another leave the second alone chosen.
    ClickRow(list, 0);
    ClickRow(list, 1, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(list), std::vector<int>{1});
    // Without a keyboard Qt keeps the last click's Ctrl as held for the tests after this one: a plain click on the
    // chosen row lets it go and chooses nothing else.
    ClickRow(list, 1);
    EXPECT_FALSE(list->IsEditing()) << "a second click on a chosen row opens no cell for typing";
    molecule.DeleteButton()->click();
    EXPECT_EQ(list->GetItemCount(), s->numSites - 1);

    // The crystal editor's list takes several rows at once, and Delete removes them all.
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CEditCrystal crystal(frame_);
    crystal.show();
    SiteList* sites = crystal.SiteList();
    ASSERT_EQ(sites->GetItemCount(), 2);
    ClickRow(sites, 0);
    // Straight to the list's own press and release: a Ctrl+click through Qt would leave Ctrl held.
    const QPoint second = sites->CellRect(1, 1).center();
    sites->OnLButtonDown(second, Qt::ControlModifier);
    sites->OnLButtonUp(second, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(sites), (std::vector<int>{0, 1}));
    crystal.DeleteButton()->click();
    EXPECT_EQ(sites->GetItemCount(), 0);
    EXPECT_FALSE(crystal.OkButton()->isEnabled());
}

} // namespace
