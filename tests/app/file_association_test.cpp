#include "app/file_association.h"
#include "app/file_association_dialog.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

std::vector<ShellDocType> ThreeTypes()
{
    std::vector<ShellDocType> types(3);
    const char* words[] = {"Crystal", "Molecule", "Alloy"};
    for (int i = 0; i < 3; ++i) {
        types[size_t(i)].kind = i + 1;
        types[size_t(i)].typeWord = QLatin1String(words[i]);
        types[size_t(i)].description = QLatin1String(words[i]) + QStringLiteral(" File");
        types[size_t(i)].extensions
            = QStringList{QString::fromLatin1(words[i]).toLower(), QStringLiteral("x%1").arg(i)};
        types[size_t(i)].isDefaultRow = i < 2;
    }
    return types;
}

std::vector<int> KindsInOrder(const CFileAssociationModel& model)
{
    std::vector<int> kinds;
    for (const FileAssociationItem& row : model.Rows())
        kinds.push_back(row.fileType);
    return kinds;
}

} // namespace

TEST(FileAssociationModel, StartsFromTheGivenTypesOrFromTheCurrentDefaults)
{
    const auto isDefault = [](int kind) { return kind == 3; };
    const CFileAssociationModel fromDefaults(ThreeTypes(), nullptr, isDefault);
    EXPECT_EQ(fromDefaults.CheckedTypes(), std::vector<int>{3});
    // Sorted by file type, ascending.
    EXPECT_EQ(KindsInOrder(fromDefaults), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(fromDefaults.Rows().front().extensions, QStringLiteral(".alloy; .x2"));

    const std::vector<int> given{2, 1};
    const CFileAssociationModel fromList(ThreeTypes(), &given, isDefault);
    EXPECT_EQ(fromList.CheckedTypes(), (std::vector<int>{1, 2}));
}

TEST(FileAssociationModel, HeadingsSortAndTheButtonsSetTheChecks)
{
    const std::vector<int> given{1};
    CFileAssociationModel model(ThreeTypes(), &given, nullptr);
    model.ClickHeading(CFileAssociationModel::kDefaultColumn);
    EXPECT_EQ(model.Rows().back().fileType, 1); // checked last
    model.ClickHeading(CFileAssociationModel::kDefaultColumn);
    EXPECT_EQ(model.Rows().front().fileType, 1); // checked first
    EXPECT_FALSE(model.SortAscending());

    model.ClickHeading(CFileAssociationModel::kDescriptionColumn);
    EXPECT_TRUE(model.SortAscending());
    EXPECT_EQ(KindsInOrder(model), (std::vector<int>{3, 1, 2}));

    model.CheckAll();
    EXPECT_EQ(model.CheckedTypes(), (std::vector<int>{3, 1, 2}));
    model.CheckDefaults();
    EXPECT_EQ(model.CheckedTypes(), (std::vector<int>{1, 2}));
    model.ClearAll();
    EXPECT_TRUE(model.CheckedTypes().empty());
}

TEST(FileAssociationDialog, ShowsTheRowsAndKeepsItsWidthAndFiveRows)
{
    const std::vector<int> given{2};
    CFileAssociationModel model(ThreeTypes(), &given, nullptr);
    CFileAssociation dialog(model);
    dialog.show();
    auto* list = qobject_cast<QTableWidget*>(dialog.Control(CFileAssociation::kTypeListId));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->horizontalHeaderItem(0)->text(), QStringLiteral("Default"));
    EXPECT_EQ(list->item(0, 1)->text(), QStringLiteral("Alloy"));
    EXPECT_EQ(dialog.minimumWidth(), dialog.maximumWidth());
    EXPECT_GE(list->minimumHeight(),
        list->horizontalHeader()->height() + CFileAssociation::kVisibleRows * list->rowHeight(0));

    // A check box in the list reaches the model; the buttons reach the list.
    list->item(0, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(model.CheckedTypes(), (std::vector<int>{3, 2}));
    qobject_cast<QPushButton*>(dialog.Control(CFileAssociation::kClearAllId))->click();
    EXPECT_EQ(list->item(1, 0)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(model.CheckedTypes().empty());
    list->horizontalHeader()->sectionClicked(1);
    EXPECT_FALSE(model.SortAscending());
    EXPECT_EQ(list->item(0, 1)->text(), QStringLiteral("Molecule"));
}
