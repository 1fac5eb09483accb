#include "ui/id_combo.h"

#include "platform_ui/system/high_contrast.h"

#include <QAbstractItemView>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <QTest>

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

TEST(IDCombo, ElementItemsCarryTheirWholeSixteenBitCodes)
{
    using QNTypes::CQNElement;
    // Water and holmium differ only in the case of their second letter; a code with the high bit set stays
    // unsigned.
    const CQNElement water = CQNElement::FromRawCode(0x484F);
    const CQNElement holmium(QStringLiteral("Ho"));
    const CQNElement high = CQNElement::FromRawCode(0xC3A4);
    CIDCombo<CQNElement> elements;
    elements.AddTextItem(QStringLiteral("HO"), water);
    elements.AddTextItem(QStringLiteral("Ho"), holmium);
    elements.AddTextItem(QStringLiteral("high"), high);
    EXPECT_EQ(elements.SelectID(holmium), 1);
    EXPECT_EQ(elements.GetSelectedID(), holmium);
    EXPECT_EQ(elements.SelectID(high), 2);
    EXPECT_EQ(elements.GetSelectedID().Code(), 0xC3A4);
    EXPECT_EQ(elements.SelectID(water), 0);
    EXPECT_EQ(elements.GetSelectedID(), water);
    // No item for the id: no selection, which reads as the empty element.
    EXPECT_EQ(elements.SelectID(CQNElement(QStringLiteral("Fe"))), -1);
    EXPECT_EQ(elements.GetSelectedID(), CQNElement());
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

    // With an edit field an unknown id shows the name its kind of id gives it, or nothing when it has none.
    CIDCombo<Units> units;
    units.setEditable(true);
    units.AddItems(PlotSizeUnitItems());
    EXPECT_EQ(units.GetSelectedID(), Units(6));
    EXPECT_EQ(units.SelectID(Units(1)), -1);
    EXPECT_EQ(units.lineEdit()->text(), QStringLiteral("Å"));
    units.SelectID(Units(42));
    EXPECT_EQ(units.lineEdit()->text(), QString());
    CIDCombo<BondStyle> editableBonds;
    editableBonds.setEditable(true);
    editableBonds.AddItems(BondStyleComboItems());
    for (const int unnamed : {7, 8, 99}) {
        EXPECT_EQ(editableBonds.SelectID(BondStyle(unnamed)), -1);
        EXPECT_EQ(editableBonds.lineEdit()->text(), QStringLiteral("Plain Cylinder")) << unnamed;
    }
    EXPECT_EQ(GetBondStyleName(BondStyle(11)), QStringLiteral("Multi-Band Cylinder"));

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

// A row of text is as tall and as wide as its text in the combo's font; a row with a picture keeps the height the
// list gives its rows.
TEST(IDCombo, TextRowsAreMeasuredByTheirText)
{
    const IDComboItemRec<int32_t> rows[] = {{2803, 7, 2013}, {2804, 8, -1}, {0, 8}};
    CIDCombo<int32_t> combo;
    QFont font = combo.font();
    font.setPointSize(15);
    combo.setFont(font);
    combo.AddItems(rows);
    ASSERT_EQ(combo.itemText(1), QStringLiteral("Dashed Line"));
    const QFontMetrics metrics(font);
    EXPECT_EQ(combo.view()->sizeHintForRow(1), metrics.height());
    EXPECT_EQ(combo.view()->sizeHintForIndex(combo.model()->index(1, 0)).width(),
        metrics.horizontalAdvance(QStringLiteral("Dashed Line")));
    EXPECT_EQ(combo.MeasureItem(QSize(33, 44), 0), QSize(33, 44)) << "the row with a picture";
    EXPECT_EQ(combo.MeasureItem(QSize(33, 44), 1).height(), metrics.height());
}

// The list a user drops down: all eleven bond styles at once, or the rows asked for.
TEST(IDCombo, TheShownListHoldsTheRowsAskedFor)
{
    CIDCombo<BondStyle> bonds;
    bonds.AddItems(BondStyleComboItems());
    ASSERT_EQ(bonds.count(), 11);
    bonds.show();
    bonds.showPopup();
    QCoreApplication::processEvents();
    ASSERT_TRUE(bonds.view()->isVisible());
    EXPECT_EQ(bonds.view()->verticalScrollBar()->maximum(), 0) << "no bond style is scrolled out of sight";
    bonds.hidePopup();

    CIDCombo<int32_t> many;
    for (int i = 0; i < 30; ++i)
        many.AddTextItem(QString::number(i), i);
    many.SetDropDownRows(5);
    many.show();
    many.showPopup();
    QCoreApplication::processEvents();
    const int row = many.view()->sizeHintForRow(0);
    EXPECT_GT(many.view()->verticalScrollBar()->maximum(), 0);
    EXPECT_LE(many.view()->viewport()->height(), 6 * row) << "about five rows show";
    EXPECT_GE(many.view()->viewport()->height(), 4 * row);
    many.hidePopup();
}

// The dropped list shows its items on the window colour: the current item (selected, with the focus) in a 2-pixel
// outline of the highlight colour and no fill, the others plain.
TEST(IDCombo, TheCurrentItemIsOutlinedNotFilled)
{
    CIDCombo<int32_t> combo;
    for (int i = 0; i < 3; ++i)
        combo.AddTextItem(QStringLiteral("Item %1").arg(i), i);
    QPalette palette = combo.palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(200, 0, 0));
    combo.setPalette(palette);
    combo.view()->setPalette(palette);
    combo.resize(200, 30);
    combo.show();
    combo.showPopup();
    QCoreApplication::processEvents();
    QAbstractItemView* list = combo.view();
    ASSERT_TRUE(list->isVisible());
    list->setFocus();
    list->setCurrentIndex(list->model()->index(1, 0));
    QCoreApplication::processEvents();
    const QImage shown = list->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect current = list->visualRect(list->model()->index(1, 0));
    const QRect other = list->visualRect(list->model()->index(2, 0));
    ASSERT_FALSE(current.isEmpty());
    const int midY = current.center().y();
    const QRgb red = qRgb(200, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    const struct {
        QPoint at;
        QRgb expected;
        const char* what;
    } cases[] = {
        {QPoint(current.left(), midY), red, "outer ring, left"},
        {QPoint(current.left() + 1, midY), red, "inner ring, left"},
        {QPoint(current.right(), midY), red, "outer ring, right"},
        {QPoint(current.right() - 1, midY), red, "inner ring, right"},
        {QPoint(current.center().x() + current.width() / 4, current.top() + 1), red, "inner ring, top"},
        {QPoint(current.right() - 3, midY), white, "inside the outline, past the text"},
        {QPoint(current.left() + 2, midY), white, "inside the outline"},
        {QPoint(other.left(), other.center().y()), white, "another item's edge"},
        {QPoint(other.right() - 3, other.center().y()), white, "another item's inside"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown.pixel(c.at), c.expected) << c.what << " at " << c.at.x() << "," << c.at.y();
    combo.hidePopup();
}

// Typing an item's whole name, in any case, selects it and tells the parent; a text that is no item's name leaves
// the selection alone and tells the parent nothing, and neither does a text the program puts in the field.
TEST(IDCombo, TypingAnItemsNameSelectsItAndTellsTheParent)
{
    CIDCombo<Units> units;
    units.setEditable(true);
    units.AddItems(PlotSizeUnitItems());
    ASSERT_EQ(units.GetSelectedID(), Units(6));
    int told = 0;
    units.SetEditChangeHandler([&told] { ++told; });
    const struct {
        const char* typed;
        Units selected;
        int toldAfter;
    } cases[] = {
        {"m", Units(6), 0}, // no unit's name
        {"MM", Units(5), 1}, {"Inches", Units(3), 2}, {"inch", Units(3), 2}, // a part of a name is none
        {"pixels", Units(6), 3}, {"PIXELS", Units(6), 4}, // the selected item's name again
    };
    for (const auto& c : cases) {
        units.lineEdit()->clear();
        QTest::keyClicks(units.lineEdit(), QString::fromUtf8(c.typed));
        EXPECT_EQ(units.GetSelectedID(), c.selected) << c.typed;
        EXPECT_EQ(told, c.toldAfter) << c.typed;
    }
    units.SelectID(Units(4));
    units.lineEdit()->setText(QStringLiteral("mm"));
    EXPECT_EQ(units.GetSelectedID(), Units(4)) << "a text set by the program selects nothing";
    EXPECT_EQ(told, 4);
}

// Deleting an item leaves every other item with its id.
TEST(IDCombo, DeletingAnItemKeepsTheOthersIds)
{
    CIDCombo<BondStyle> bonds;
    bonds.AddItems(BondStyleComboItems());
    bonds.DeleteItem(1); // Line
    ASSERT_EQ(bonds.count(), 10);
    EXPECT_EQ(bonds.ItemID(0), BondStyle(0));
    EXPECT_EQ(bonds.ItemID(1), BondStyle(4));
    EXPECT_EQ(bonds.ItemID(9), BondStyle(5));
    EXPECT_EQ(bonds.SelectID(BondStyle(2)), -1);
    EXPECT_EQ(bonds.SelectID(BondStyle(5)), 9);
}

// An item with a picture shows the picture in place of its text, closed and in the list.
TEST(IDCombo, AnItemsPictureIsDrawnInPlaceOfItsText)
{
    const IDComboItemRec<int32_t> rows[] = {{2803, 7, 2013}, {2811, 8, -1}, {0, 7}};
    CIDCombo<int32_t> combo;
    combo.AddItems(rows);
    combo.resize(160, 30);
    ASSERT_TRUE(combo.HasPicture(7));
    const auto orange = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 120 && c.red() - c.blue() > 60 && c.green() > 60 && c.green() < 170 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(orange(combo.grab().toImage()), 30) << "the help roundel shows in the closed combo";
    combo.SelectID(8);
    EXPECT_EQ(orange(combo.grab().toImage()), 0) << "an item without a picture shows its text";
}

// In high contrast on a dark list background the picture is drawn inverted: the orange roundel turns blue.
TEST(IDCombo, HighContrastOnADarkBackgroundInvertsThePicture)
{
    const IDComboItemRec<int32_t> rows[] = {{2803, 7, 2013}, {0, 7}};
    const auto count = [](const QImage& image, auto test) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += test(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    const auto orange
        = [](const QColor& c) { return c.red() > 120 && c.red() - c.blue() > 60 && c.green() > 60 && c.green() < 170; };
    const auto inverted = [](const QColor& c) {
        return c.blue() > 120 && c.blue() - c.red() > 60 && c.green() > 85 && c.green() < 195;
    };
    struct Case {
        bool highContrast;
        QColor window;
        bool invertedShown;
    } cases[] = {
        {true, QColor(0, 0, 0), true},
        {true, QColor(255, 255, 255), false},
        {false, QColor(0, 0, 0), false},
    };
    for (const Case& c : cases) {
        SetHighContrastForTesting(c.highContrast);
        CIDCombo<int32_t> combo;
        QPalette palette = combo.palette();
        palette.setColor(QPalette::Base, c.window);
        combo.setPalette(palette);
        combo.AddItems(rows);
        combo.resize(160, 30);
        const QImage shown = combo.grab().toImage();
        EXPECT_EQ(count(shown, orange) > 30, !c.invertedShown) << c.highContrast << c.window.name().toStdString();
        EXPECT_EQ(count(shown, inverted) > 30, c.invertedShown) << c.highContrast << c.window.name().toStdString();
    }
    SetHighContrastForTesting(std::nullopt);
}

} // namespace
