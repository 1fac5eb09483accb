// The other element dialog: the elements in alphabetical order with the first preselected, OK giving the chosen
// symbol and Cancel an empty one.
#include "dialogs/other_element_view.h"
#include "modal_dialog_runner.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(OtherElement, ElementsInOrderFirstPreselectedAndOkPicksTheChoice)
{
    COtherPickerModel model;
    const QStringList items = model.Items();
    ASSERT_GT(items.size(), 90);
    EXPECT_EQ(items.first(), "Ac");
    const int carbon = static_cast<int>(items.indexOf("C"));
    ASSERT_GE(carbon, 0);
    EXPECT_EQ(items[carbon + 1], "Ca"); // one letter before the two-letter symbols it begins
    model.Accept();
    EXPECT_EQ(model.GetPicked(), items.first());

    for (const char* symbol : {"Cl", "N"}) {
        const bool opened
            = RunWithDialog<COtherPicker>([&] { EXPECT_EQ(COtherPicker::Pick(nullptr), QString::fromLatin1(symbol)); },
                [&](COtherPicker& dialog) {
                    EXPECT_EQ(dialog.Combo()->currentIndex(), 0);
                    dialog.Combo()->setCurrentIndex(static_cast<int>(items.indexOf(QString::fromLatin1(symbol))));
                    dialog.OkButton()->click();
                });
        EXPECT_TRUE(opened);
    }
    const bool opened = RunWithDialog<COtherPicker>(
        [] { EXPECT_EQ(COtherPicker::Pick(nullptr), QString()); }, [](COtherPicker& dialog) { dialog.reject(); });
    EXPECT_TRUE(opened);
}

// The items carry their element codes: the first is chosen at the start and a choice by code gives its symbol.
TEST(OtherElement, TheItemsCarryTheirElementCodes)
{
    using QNTypes::CQNElement;
    const bool opened
        = RunWithDialog<COtherPicker>([] { EXPECT_EQ(COtherPicker::Pick(nullptr), QStringLiteral("Cl")); },
            [](COtherPicker& dialog) {
                CIDCombo<CQNElement>* combo = dialog.Combo();
                const std::vector<CQNElement>& codes = dialog.Model().Codes();
                ASSERT_EQ(combo->count(), int(codes.size()));
                for (int i = 0; i < combo->count(); ++i) {
                    EXPECT_EQ(combo->ItemID(i), codes[size_t(i)]) << i;
                    EXPECT_EQ(combo->itemText(i), codes[size_t(i)].GetSymbol()) << i;
                }
                EXPECT_EQ(combo->GetSelectedID(), codes.front());
                EXPECT_GE(combo->SelectID(CQNElement(QStringLiteral("Cl"))), 0);
                dialog.OkButton()->click();
            });
    EXPECT_TRUE(opened);
}

} // namespace
