#include "ui/id_combo.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using QNTypes::BondStyle;
using QNTypes::Units;

TEST(IDCombo, FillingSelectsTheEndRowsIdOrTheFirstItem)
{
    struct Case {
        const char* name;
        int count;
        int selected;
        int selectedId;
    };
    CIDCombo<BondStyle> bonds;
    CIDCombo<int32_t> transforms;
    CIDCombo<Units> export_;
    const int bondIndex = bonds.AddItems(BondStyleComboItems());
    const int transformIndex = transforms.AddItems(TransformComboItems());
    const int exportIndex = export_.AddItems(ExportLengthUnitItems());
    const Case cases[] = {
        {"bond styles", bonds.count(), bondIndex, bonds.GetSelectedID()},
        {"transforms", transforms.count(), transformIndex, transforms.GetSelectedID()},
        {"export lengths", export_.count(), exportIndex, export_.GetSelectedID()},
    };
    const Case expected[] = {{"bond styles", 11, 0, 0}, {"transforms", 12, 0, 0}, {"export lengths", 4, 0, 8}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cases[i].count, expected[i].count) << cases[i].name;
        EXPECT_EQ(cases[i].selected, expected[i].selected) << cases[i].name;
        EXPECT_EQ(cases[i].selectedId, expected[i].selectedId) << cases[i].name;
    }
    EXPECT_EQ(bonds.itemText(8), QStringLiteral("Rendered Cylinder"));
    EXPECT_EQ(transforms.itemText(11), QStringLiteral("3x3x3 Supercell"));
}

TEST(IDCombo, SelectionGoesByIdNeverByIndex)
{
    CIDCombo<BondStyle> bonds;
    bonds.AddItems(BondStyleComboItems());
    EXPECT_EQ(bonds.SelectID(BondStyle(1)), 8);
    EXPECT_EQ(bonds.GetSelectedID(), BondStyle(1));
    EXPECT_EQ(bonds.SelectID(BondStyle(7)), -1); // no item: a drop-down list clears its selection
    EXPECT_EQ(bonds.currentIndex(), -1);
    EXPECT_EQ(bonds.GetSelectedID(), BondStyle(0));

    // With an edit field an unknown id shows its name, or nothing when it has none.
    CIDCombo<Units> units;
    units.setEditable(true);
    units.SetNameOfId(GetUnitsName);
    units.AddItems(PlotSizeUnitItems());
    EXPECT_EQ(units.GetSelectedID(), Units(6));
    EXPECT_EQ(units.SelectID(Units(1)), -1);
    EXPECT_EQ(units.lineEdit()->text(), QStringLiteral("Å"));
    units.SelectID(Units(42));
    EXPECT_EQ(units.lineEdit()->text(), QString());

    CIDCombo<int32_t> lattices;
    FillLatticeCombo(lattices);
    EXPECT_EQ(lattices.count(), 7);
    EXPECT_EQ(lattices.SelectID('I'), 4);
    EXPECT_EQ(lattices.currentText(), QStringLiteral("I"));
}

TEST(IDCombo, TheDropDownListHoldsItsRowsAndTwoMore)
{
    CIDCombo<int32_t> one;
    one.AddTextItem(QStringLiteral("only"), 1);
    EXPECT_EQ(one.DropDownHeight(10, 1000, 1000), 40); // at least 2 rows, plus 2
    CIDCombo<int32_t> many;
    for (int i = 0; i < 30; ++i)
        many.AddTextItem(QString::number(i), i);
    many.SetDropDownRows(5);
    EXPECT_EQ(many.DropDownHeight(10, 1000, 1000), 70);
    many.SetDropDownRows(-1);
    EXPECT_EQ(many.DropDownHeight(10, 1000, 1000), 320);
    EXPECT_EQ(many.DropDownHeight(10, 125, 207), 200); // cut to the whole rows of the larger room
}

} // namespace
