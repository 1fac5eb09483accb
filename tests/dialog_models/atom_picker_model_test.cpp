// The atom picker on its own: the colours come from the structure window it works on, and the add-atom tool's
// element from the pressed button while a picker lives.
#include "dialogs/atom_picker_model.h"

#include "fake_dialog_host.h"
#include "model/structure_rec.h"
#include "model_test_support.h"
#include "platform/command_names.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using namespace dialog_models;
using QNTypes::CQNElement;

AtomSphereRec* SphereOf(StructureRec& s, const QString& symbol)
{
    for (int k = 0; k < s.numSpheres; ++k)
        if (s.spheres[k].element == CQNElement(symbol))
            return &s.spheres[k];
    return nullptr;
}

TEST(AtomPickerModelAlone, ButtonsTakeTheColoursOfTheHostsSpheresAndTakeThemAgainWhenTold)
{
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
    StructureRec s;
    ASSERT_TRUE(ReadExample(QStringLiteral("Benzene.qnmf"), s));
    AtomSphereRec* carbon = SphereOf(s, QStringLiteral("C"));
    AtomSphereRec* hydrogen = SphereOf(s, QStringLiteral("H"));
    ASSERT_NE(carbon, nullptr);
    ASSERT_NE(hydrogen, nullptr);
    carbon->color.SetValue(0xFF102030);
    hydrogen->color.SetValue(0xFF405060);
    FakeDialogHost host(&s);
    CAtomPicker picker;
    picker.SetHostFinder([&host] { return &host; });
    picker.RefreshButtons();
    ASSERT_EQ(picker.Symbol(0), "C");
    ASSERT_EQ(picker.Symbol(1), "H");
    EXPECT_EQ(picker.Colour(0), 0xFF102030u);
    EXPECT_EQ(picker.Colour(1), 0xFF405060u);

    // The structure's spheres changed: the buttons follow once told.
    carbon->color.SetValue(0xFF708090);
    int changes = 0;
    picker.OnChanged([&changes] { ++changes; });
    picker.TakeColours();
    EXPECT_EQ(picker.Colour(0), 0xFF708090u);
    EXPECT_EQ(changes, 1);

    // A button given an element from its menu takes that element's sphere colour at once.
    picker.OnButtonMenu(6, CommandIds::kElementMenuFirst, QStringLiteral("H"));
    EXPECT_EQ(picker.Colour(6), 0xFF405060u);
}

TEST(AtomPickerModelAlone, TheAddAtomToolTakesThePressedElementWhileThePickerLives)
{
    {
        CAtomPicker picker;
        picker.RefreshButtons(); // no structure window: no colours, the default set all the same
        EXPECT_EQ(picker.Colour(0), 0u);
        picker.SelectButton(5);
        EXPECT_EQ(CAtomPicker::Instance(), &picker);
        EXPECT_EQ(CAtomPicker::GetSelectedElement(), CQNElement(QStringLiteral("N")));
        picker.OnButtonMenu(5, CommandIds::kElementMenuFirst, QStringLiteral("Fe"));
        EXPECT_EQ(CAtomPicker::GetSelectedElement(), CQNElement(QStringLiteral("Fe")));
    }
    EXPECT_EQ(CAtomPicker::Instance(), nullptr);
    EXPECT_EQ(CAtomPicker::GetSelectedElement(), CQNElement(QStringLiteral("C")));
}

} // namespace
