// The symmetry options dialog: a symbol's GEPs, the editing of a GEP cell, the group built from GEPs, the origin
// offsets snapped to simple fractions, and the dialog opened from the crystal editor giving its settings back.
#include "dialogs/edit_crystal_view.h"
#include "dialogs/edit_structure_exceptions.h"
#include "dialogs/gep_list.h"
#include "dialogs/symmetry_options_view.h"
#include "document_icon_check.h"
#include "model/structure_rec.h"
#include "ui/sub_edit.h"
#include "window/command_test_support.h"
#include "window/structure_window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

SymmetrySettingsRec SettingsOf(const char* symbol)
{
    SymmetrySettingsRec settings;
    settings.symbol = QString::fromLatin1(symbol);
    settings.group.InitFromSymbol(settings.symbol, 90, 90, 90);
    return settings;
}

TEST(SymmetryOptionsModel, OriginOffsetsSnapToSixthsAndThirds)
{
    struct Case {
        float value;
        float snapped;
    };
    const Case cases[] = {
        {0.3333f, 1.0f / 3.0f},
        {0.1667f, 1.0f / 6.0f},
        {0.1666f, 1.0f / 6.0f},
        {0.6666f, 2.0f / 3.0f},
        {0.6670f, 2.0f / 3.0f},
        {0.8333f, 5.0f / 6.0f},
        {-0.3333f, -0.3333f}, // negative values stay
        {0.25f, 0.25f},
        {0.3340f, 0.3340f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSymmOptionsModel::SnapFraction(c.value), c.snapped) << c.value;

    CSymmOptionsModel model;
    model.Load(SettingsOf("P 1"));
    model.SetOrigin(0, 0.3333f);
    model.SetOrigin(1, 0.1667f);
    model.SetOrigin(2, -0.3333f);
    SymmetrySettingsRec out;
    model.Accept(out);
    EXPECT_EQ(out.origin[0], 1.0f / 3.0f);
    EXPECT_EQ(out.origin[1], 1.0f / 6.0f);
    EXPECT_EQ(out.origin[2], -0.3333f);
}

TEST(SymmetryOptionsModel, ASymbolListsItsGEPsAndAnInvalidOneIsRefused)
{
    CSymmOptionsModel model;
    model.Load(SettingsOf("P 1"));
    model.SetSymbolText(QStringLiteral("P 21/c"));
    EXPECT_TRUE(model.ShowGEPsEnabled());
    EXPECT_FALSE(model.WarningShown());
    ASSERT_TRUE(model.ShowGEPs());
    EXPECT_EQ(model.GEPs().size(), 4u);
    EXPECT_EQ(model.Lattice(), u'P');
    const CSymOp identity = CSymOp::FromXYZ(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")).value();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(model.CellText(0, k), identity.GetComponent(k)) << k;

    model.SetSymbolText(QStringLiteral("Q 7"));
    EXPECT_TRUE(model.WarningShown());
    EXPECT_FALSE(model.ShowGEPsEnabled());
    SymmetrySettingsRec out = SettingsOf("P 1");
    EXPECT_THROW(model.Accept(out), CQNXBadSpacegroup);
    EXPECT_EQ(out.symbol, "P 1");
}

TEST(SymmetryOptionsModel, GEPsAreEditedCellByCellAndMakeTheGroup)
{
    CSymmOptionsModel model;
    model.Load(SettingsOf("P 1"));
    model.SetBySymbol(false);
    model.RemoveGEPs({0});
    EXPECT_TRUE(model.GEPs().empty());
    // No GEPs left: the identity alone.
    SymmetrySettingsRec out;
    model.Accept(out);
    EXPECT_FALSE(out.group.IsFromTable());
    EXPECT_TRUE(out.symbol.isEmpty());
    EXPECT_FALSE(out.forceCell);

    model.AddGEP();
    model.AddGEP();
    ASSERT_EQ(model.GEPs().size(), 2u);
    const CSymOp identity = CSymOp::FromXYZ(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")).value();
    EXPECT_EQ(model.CellText(1, 0), identity.GetComponent(0));
    // Upper case goes lower, a comma becomes a point, other characters go; nothing left keeps the old text.
    EXPECT_TRUE(model.StoreCellText(1, 0, QStringLiteral("-X")));
    EXPECT_TRUE(model.StoreCellText(1, 1, QStringLiteral("-y a")));
    EXPECT_TRUE(model.StoreCellText(1, 2, QStringLiteral("z+1/2")));
    EXPECT_FALSE(model.StoreCellText(1, 2, QStringLiteral("qq")));
    const CSymOp typed = CSymOp::FromXYZ(QStringLiteral("-x"), QStringLiteral("-y"), QStringLiteral("z+1/2")).value();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(model.CellText(1, k), typed.GetComponent(k)) << k;
    EXPECT_NE(typed.GetCode(), identity.GetCode());
    model.SetLattice(u'C');
    model.Accept(out);
    EXPECT_EQ(out.group.GetLatticeLetter(), u'C');
    std::vector<CSymOp> operators;
    out.group.GetOperators(operators);
    EXPECT_EQ(operators.size(), 2u);
}

// The dialog opens on where the symmetry is defined: the symbol, or for a group built from GEPs the lattice
// type. It opens at its smallest and grows only in height.
TEST(SymmetryOptionsDialog, OpensOnWhereTheSymmetryIsDefinedAndGrowsOnlyInHeight)
{
    SymmetrySettingsRec bySymbol = SettingsOf("P 21/c");
    CSymmOptions symbolOptions(bySymbol, nullptr);
    EXPECT_EQ(symbolOptions.focusWidget(), symbolOptions.SymbolEdit());
    EXPECT_EQ(symbolOptions.minimumSize(), symbolOptions.size());
    EXPECT_EQ(symbolOptions.maximumWidth(), symbolOptions.width());
    EXPECT_GT(symbolOptions.maximumHeight(), symbolOptions.height());

    CSymmOptionsModel model;
    model.Load(SettingsOf("P 1"));
    model.SetBySymbol(false);
    SymmetrySettingsRec byGEPs;
    model.Accept(byGEPs);
    ASSERT_FALSE(byGEPs.group.IsFromTable());
    CSymmOptions gepOptions(byGEPs, nullptr);
    EXPECT_EQ(gepOptions.focusWidget(), gepOptions.LatticeCombo());
}

// A symbol that parses offers its GEPs from the start; pressing Show GEPs lists them and rests the button until
// the state changes again. The lattice type and its label belong to the GEP mode.
TEST(SymmetryOptionsDialog, AParsingSymbolOffersItsGEPsFromTheStart)
{
    SymmetrySettingsRec settings = SettingsOf("P 21/c");
    CSymmOptions options(settings, nullptr);
    options.show();
    EXPECT_TRUE(options.ShowGEPsButton()->isEnabled());
    EXPECT_FALSE(options.LatticeLabel()->isEnabled());
    EXPECT_FALSE(options.LatticeCombo()->isEnabled());
    QTest::mouseClick(options.ShowGEPsButton(), Qt::LeftButton);
    EXPECT_EQ(options.GEPList()->GetItemCount(), 4);
    EXPECT_FALSE(options.ShowGEPsButton()->isEnabled());

    QTest::mouseClick(options.ByGEPsRadio(), Qt::LeftButton);
    EXPECT_TRUE(options.LatticeLabel()->isEnabled());
    EXPECT_TRUE(options.LatticeCombo()->isEnabled());
    EXPECT_FALSE(options.ShowGEPsButton()->isEnabled());
    QTest::mouseClick(options.BySymbolRadio(), Qt::LeftButton);
    EXPECT_TRUE(options.ShowGEPsButton()->isEnabled());

    EXPECT_TRUE(ShowsPicture(*options.AddButton(), 2003));
    EXPECT_TRUE(ShowsPicture(*options.RemoveButton(), 2008));
    struct Tip {
        QWidget* control;
        const char* text;
    };
    const Tip tips[] = {
        {options.BySymbolRadio(), "Define symmetry using a spacegroup symbol"},
        {options.SymbolEdit(), "Enter a spacegroup symbol"},
        {options.ShowGEPsButton(), "Display list of general equivalent positions"},
        {options.ForceCellBox(), "Force lattice parameters to conform to crystal system definition"},
        {options.ByGEPsRadio(), "Define symmetry using lattice type and GEPs"},
        {options.GEPList(), "List of general equivalent positions"},
        {options.OriginEdit(0), "Origin offset along x axis in fractional coordinates"},
        {options.OriginEdit(1), "Origin offset along y axis in fractional coordinates"},
        {options.OriginEdit(2), "Origin offset along z axis in fractional coordinates"},
        {options.LatticeCombo(), "Choose a lattice type"},
        {options.AddButton(), "Add a new GEP"},
        {options.RemoveButton(), "Remove the selected GEP"},
        {options.WarningIcon(), "Indicates that your spacegroup symbol is invalid"},
    };
    for (const Tip& tip : tips)
        EXPECT_EQ(tip.control->toolTip(), QString::fromUtf8(tip.text));
}

// The lattice combo's items carry their letters' character codes: it shows the group's letter and a choice gives
// the letter to the settings.
TEST(SymmetryOptionsDialog, TheLatticeLettersAreChosenByTheirCharacterCodes)
{
    SymmetrySettingsRec settings = SettingsOf("F m -3 m");
    CSymmOptions options(settings, nullptr);
    options.show();
    CIDCombo<int32_t>* lattice = options.LatticeCombo();
    const QString letters = QStringLiteral("PABCIFR");
    ASSERT_EQ(lattice->count(), letters.size());
    for (int i = 0; i < lattice->count(); ++i) {
        EXPECT_EQ(lattice->itemText(i), QString(letters[i]));
        EXPECT_EQ(lattice->ItemID(i), letters[i].unicode());
    }
    QTest::mouseClick(options.ShowGEPsButton(), Qt::LeftButton);
    EXPECT_EQ(lattice->GetSelectedID(), 'F');
    QTest::mouseClick(options.ByGEPsRadio(), Qt::LeftButton);
    lattice->setFocus();
    QTest::keyClick(lattice, Qt::Key_Down);
    EXPECT_EQ(lattice->GetSelectedID(), 'R');
    EXPECT_EQ(options.Model().Lattice(), u'R');
}

TEST(SymmetryOptionsDialog, WriteToLogSendsEveryGEPBetweenEmptyLines)
{
    SymmetrySettingsRec settings = SettingsOf("P 21/c");
    CSymmOptions options(settings, nullptr);
    LogCatcher log;
    options.WriteLogButton()->click();
    QStringList expected{QString()};
    std::vector<CSymOp> operators;
    settings.group.GetOperators(operators);
    ASSERT_EQ(operators.size(), 4u);
    for (const CSymOp& op : operators) {
        EXPECT_FALSE(op.GetText().isEmpty());
        expected << op.GetText();
    }
    expected << QString();
    EXPECT_EQ(log.lines, expected);
}

// The texts of a column of the list: 1 x, 2 y, 3 z.
QStringList ListColumn(CSymmOptions::CGEPList* list, int column)
{
    QStringList texts;
    for (int row = 0; row < list->GetItemCount(); ++row) {
        QString text;
        list->CellText(row, column, false, text);
        texts << text;
    }
    return texts;
}

TEST(SymmetryOptionsDialog, ClickingAHeadingSortsTheGEPsByThatColumn)
{
    SymmetrySettingsRec settings = SettingsOf("P m m m");
    CSymmOptions options(settings, nullptr);
    options.show();
    CSymmOptions::CGEPList* list = options.GEPList();
    ASSERT_EQ(list->GetItemCount(), 8);
    auto rowTexts = [list] {
        QStringList rows;
        for (int row = 0; row < list->GetItemCount(); ++row)
            rows << ListColumn(list, 1)[row] + u'|' + ListColumn(list, 2)[row] + u'|' + ListColumn(list, 3)[row];
        rows.sort();
        return rows;
    };
    const QStringList operators = rowTexts();
    const QStringList unsorted = ListColumn(list, 2);
    QStringList ascending = unsorted;
    std::stable_sort(ascending.begin(), ascending.end(), [](const QString& a, const QString& b) { return a < b; });
    ASSERT_NE(unsorted, ascending);

    // A click on the heading of y sorts by y; a second click reverses the order.
    QHeaderView* header = list->Header();
    const QPoint heading(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
    EXPECT_EQ(ListColumn(list, 2), ascending);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(ListColumn(list, 2), descending);
    // The rows moved whole: each still holds one operator of the group.
    EXPECT_EQ(rowTexts(), operators);
}

TEST(SymmetryOptionsDialog, AnOriginTextThatIsNoNumberIsRefused)
{
    std::vector<uint32_t> alerts;
    CNumberFieldBase::SetAlertSink([&](CQNException& e) { alerts.push_back(e.StringId()); });
    SymmetrySettingsRec settings = SettingsOf("P 1");
    settings.origin = {0.25f, 0, 0};
    CSymmOptions options(settings, nullptr);
    options.show();
    QLineEdit* x = options.OriginEdit(0);
    EXPECT_EQ(x->text().trimmed(), "0.2500");
    x->setFocus();
    x->selectAll();
    // Letters are refused as they are typed, with an alert, and the edit keeps its number.
    QTest::keyClicks(x, QStringLiteral("half"));
    EXPECT_FALSE(alerts.empty());
    EXPECT_EQ(x->text().trimmed(), "0.2500");
    EXPECT_EQ(options.Model().Origin(0), 0.25f);

    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("0.3333"));
    options.OkButton()->click();
    EXPECT_FALSE(options.isVisible());
    EXPECT_EQ(settings.origin[0], 1.0f / 3.0f);
    CNumberFieldBase::SetAlertSink({});
}

// The crystal editor of a structure window showing rutile.
class SymmetryOptionsWindowTest : public StructureWindowFixture {
protected:
    void SetUp() override
    {
        StructureWindowFixture::SetUp();
        ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
        editor_ = std::make_unique<CEditCrystal>(frame_);
        editor_->show();
    }
    void TearDown() override
    {
        editor_.reset();
        StructureWindowFixture::TearDown();
    }
    // Presses the editor's Symmetry Options button; `act` gets the options dialog while it runs (and a dialog it
    // leaves open is cancelled). Whether the dialog opened.
    bool RunSymmetryOptions(const std::function<void(CSymmOptions&)>& act)
    {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            auto* options = dynamic_cast<CSymmOptions*>(QApplication::activeModalWidget());
            if (!options)
                return;
            opened = true;
            act(*options);
            if (options->isVisible())
                options->reject();
        });
        editor_->SymmetryOptionsButton()->click();
        return opened;
    }

    std::unique_ptr<CEditCrystal> editor_;
};

TEST_F(SymmetryOptionsWindowTest, TheCrystalEditorTakesBackWhatTheOptionsChose)
{
    ASSERT_TRUE(RunSymmetryOptions([](CSymmOptions& dialog) {
        CSymmOptions* options = &dialog;
        EXPECT_TRUE(options->BySymbolRadio()->isChecked());
        EXPECT_EQ(options->GEPList()->GetItemCount(), 16);
        options->SymbolEdit()->setText(QStringLiteral("F m -3 m"));
        emit options->SymbolEdit()->textEdited(QStringLiteral("F m -3 m"));
        EXPECT_FALSE(options->WarningIcon()->isVisibleTo(options));
        options->OriginEdit(0)->selectAll();
        QTest::keyClicks(options->OriginEdit(0), QStringLiteral("0.3333"));
        options->OkButton()->click();
    }));
    CEditCrystal& editor = *editor_;
    EXPECT_EQ(editor.SymbolField()->text(), "F m -3 m");
    EXPECT_EQ(editor.OriginText()->text(), "Origin offset  1/3   0    0 ");
    // Cubic: only a remains.
    EXPECT_TRUE(editor.LatticeField(0)->isVisibleTo(&editor));
    EXPECT_FALSE(editor.LatticeField(2)->isVisibleTo(&editor));
    EXPECT_EQ(editor.LatticeField(2)->text(), editor.LatticeField(0)->text());
}

// Opened from the crystal editor of a structure window: a click on a GEP chooses the lattice-and-GEPs mode, a second
// click on its row types in place (upper case lowered, letters other than x, y and z dropped), and the remove button
// takes the selected rows.
TEST_F(SymmetryOptionsWindowTest, ClickingAGEPChoosesTheGEPModeAndItsCellsAreTypedInPlace)
{
    EXPECT_TRUE(RunSymmetryOptions([](CSymmOptions& dialog) {
        CSymmOptions* options = &dialog;
        CSymmOptions::CGEPList* list = options->GEPList();
        ASSERT_EQ(list->GetItemCount(), 16);
        ASSERT_TRUE(options->BySymbolRadio()->isChecked());
        EXPECT_FALSE(list->IsCellEditable(0, 1));
        EXPECT_FALSE(options->RemoveButton()->isEnabled());

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(0, 1).center());
        EXPECT_TRUE(options->ByGEPsRadio()->isChecked());
        EXPECT_TRUE(list->IsRowSelected(0));
        EXPECT_TRUE(options->RemoveButton()->isEnabled());
        EXPECT_TRUE(list->IsCellEditable(0, 1));

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CellRect(0, 1).center());
        ASSERT_TRUE(list->IsEditing());
        QTest::keyClicks(list->Editor(), QStringLiteral("Za"));
        QTest::keyClick(list->Editor(), Qt::Key_Return);
        EXPECT_FALSE(list->IsEditing());
        const QString z
            = CSymOp::FromXYZ(QStringLiteral("z"), QStringLiteral("y"), QStringLiteral("z"))->GetComponent(0);
        EXPECT_EQ(ListColumn(list, 1).front(), z);
        EXPECT_EQ(options->Model().GEPs().front().GetComponent(0), z);

        list->SelectRows(1, 3, 1, true);
        options->RemoveButton()->click();
        EXPECT_EQ(list->GetItemCount(), 12);
        EXPECT_EQ(list->GetSelectedCount(), 0);
        EXPECT_FALSE(options->RemoveButton()->isEnabled());
    }));
}

} // namespace
