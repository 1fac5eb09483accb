// The vector dialogs: the length of [UVW] in the cell and a typed length rescaling [UVW], the refusal of a
// vector without direction, defining vectors on the selected atoms in drawing order and editing the selected
// vectors; the define dialog writes the preferred colour and style on OK only, the edit dialog as it opens.
#include "command_group_runner.h"
#include "dialogs/vector_view.h"
#include "model/record_arrays.h"
#include "model/selection.h"
#include "model/structure_rec.h"
#include "prefs/preferences.h"
#include "ui/colour_button.h"
#include "ui/colour_popup.h"
#include "window/question_answerer.h"
#include "window/structure_window_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using QNGraphics::CColor;

void TypeComponent(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    emit edit->textEdited(text);
}

// A cubic cell with a = 5.
StructureRec* CubicCell(StructureRec& s)
{
    s.a = s.b = s.c = 5;
    s.alpha = s.beta = s.gamma = 90;
    return &s;
}

void SetIndices(CVectorModel& model, float u, float v, float w)
{
    model.IndexEdit(0).SetValue(u, true);
    model.IndexEdit(1).SetValue(v, true);
    model.IndexEdit(2).SetValue(w, true);
}

TEST(VectorModel, TheLengthFollowsUvwUnlessOverriddenAndATypedLengthRescalesUvw)
{
    StructureRec s;
    CVectorModel model(false);
    model.Load(CubicCell(s));
    model.SetOverrideLength(false);
    SetIndices(model, 1, 1, 1);
    model.OnIndexChange();
    EXPECT_EQ(model.LengthEdit().GetWindowText(), "8.66");

    model.IndexEdit(2).OnTextTyped("2");
    model.OnIndexChange();
    EXPECT_NEAR(model.LengthEdit().GetValue(), std::sqrt(150.0f), 1e-4f);

    // With the override the length stays as typed, and a typed length keeps the direction of [UVW].
    model.SetOverrideLength(true);
    model.IndexEdit(2).OnTextTyped("1");
    model.OnIndexChange();
    EXPECT_NEAR(model.LengthEdit().GetValue(), std::sqrt(150.0f), 1e-4f);
    model.LengthEdit().OnTextTyped("10");
    model.OnLengthChange();
    const Vector3 uvw = model.Indices();
    const float expected = 10.0f / (5.0f * std::sqrt(3.0f));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(uvw[i], expected, 1e-4f) << i;
    EXPECT_NEAR(model.CartesianLength(), 10.0f, 1e-3f);
}

TEST(VectorModel, ALengthForUvwWithoutDirectionIsReportedAndUvwBecomes001)
{
    StructureRec s;
    CVectorModel model(false);
    model.Load(CubicCell(s));
    SetIndices(model, 0, 0, 0);
    QuestionAnswerer answers(kAlertFirstButton);
    model.LengthEdit().OnTextTyped("3");
    model.OnLengthChange();
    EXPECT_EQ(answers.headlines, QStringList{"Zero-length vector."});
    const Vector3 uvw = model.Indices();
    EXPECT_EQ(uvw.x, 0.0f);
    EXPECT_EQ(uvw.y, 0.0f);
    EXPECT_EQ(uvw.z, 1.0f);
}

class VectorTest : public StructureWindowFixture {
protected:
    void SetUp() override
    {
        StructureWindowFixture::SetUp();
        g_pPreferences->VectorColor.Set(CColor(0xFF102030u));
        g_pPreferences->VectorStyle.Set(QNTypes::AtomVectorStyle(CVectorModel::kStyleOutward));
    }
};

TEST_F(VectorTest, DefiningAddsOneVectorPerSelectedAtomAndOnlyOkChangesThePreferences)
{
    StructureRec* s = OpenStructure(QStringLiteral("RockSalt.qndf"));
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(GroupEnables(frame_, CVectorModel::kDefineCommand));
    EXPECT_FALSE(GroupEnables(frame_, CVectorModel::kEditCommand));
    // Three atoms whose drawing order is not their index order: the vectors follow the drawing list.
    std::vector<int> drawn;
    ForEachDrawnAtom(s, [&](int atom) { drawn.push_back(atom); });
    ASSERT_GE(drawn.size(), 3u);
    size_t later = 1;
    while (later < drawn.size() && drawn[later] > drawn[0])
        ++later;
    ASSERT_LT(later, drawn.size()) << "the drawing list is in index order";
    const int atoms[] = {drawn[0], drawn[later], drawn[later == 1 ? 2 : 1]};
    std::vector<int> expectedOrder;
    for (int atom : drawn)
        if (std::find(std::begin(atoms), std::end(atoms), atom) != std::end(atoms))
            expectedOrder.push_back(atom);
    for (int atom : atoms)
        SetAtomSelected(s, atom, true);
    ASSERT_TRUE(GroupEnables(frame_, CVectorModel::kDefineCommand));

    // Cancel of the define dialog leaves the structure and the preferences.
    ASSERT_TRUE(RunGroupWithDialog<CDefVector>(frame_, CVectorModel::kDefineCommand, [](CDefVector& dialog) {
        dialog.ColourButton()->SetColor(CColor(0xFFFF0000u));
        dialog.ThroughRadio()->click();
        dialog.reject();
    }));
    EXPECT_EQ(s->numVectors, 0);
    EXPECT_EQ(g_pPreferences->VectorColor.Get(), CColor(0xFF102030u));

    ASSERT_TRUE(RunGroupWithDialog<CDefVector>(frame_, CVectorModel::kDefineCommand, [](CDefVector& dialog) {
        EXPECT_EQ(dialog.ColourButton()->GetColor(), CColor(0xFF102030u));
        EXPECT_TRUE(dialog.OutwardRadio()->isChecked());
        TypeComponent(dialog.IndexEdit(0), "0");
        TypeComponent(dialog.IndexEdit(1), "0");
        TypeComponent(dialog.IndexEdit(2), "2");
        dialog.ColourButton()->SetColor(CColor(0xFFFF0000u));
        dialog.ThroughRadio()->click();
        dialog.OkButton()->click();
    }));
    ASSERT_EQ(s->numVectors, 3);
    for (int i = 0; i < 3; ++i) {
        const VectorRec& v = s->vectors[i];
        EXPECT_EQ(v.atom, expectedOrder[size_t(i)]);
        EXPECT_TRUE(s->atoms[atoms[i]].hasVectors);
        EXPECT_EQ(v.UVW[2], 2.0f);
        EXPECT_EQ(v.color, CColor(0xFFFF0000u));
        EXPECT_EQ(v.style, CVectorModel::kStyleThrough);
    }
    EXPECT_EQ(g_pPreferences->VectorColor.Get(), CColor(0xFFFF0000u));
    EXPECT_EQ(int(g_pPreferences->VectorStyle.Get()), CVectorModel::kStyleThrough);

    // The next dialog of the run offers what this OK chose.
    ASSERT_TRUE(RunGroupWithDialog<CDefVector>(frame_, CVectorModel::kDefineCommand, [](CDefVector& dialog) {
        EXPECT_EQ(dialog.IndexEdit(2)->text(), "2.00");
        EXPECT_TRUE(dialog.ThroughRadio()->isChecked());
    }));
}

// OK checks the typed length against its range: the dialog stays open, the edit takes back its last valid length
// and [UVW] goes back with it.
TEST_F(VectorTest, ALengthOutOfRangeIsRefusedOnOkAndUvwGoesBackWithTheLength)
{
    StructureRec* s = OpenStructure(QStringLiteral("RockSalt.qndf"));
    ASSERT_NE(s, nullptr);
    SetAtomSelected(s, 0, true);
    QuestionAnswerer answers(kAlertFirstButton);
    bool stayed = false;
    ASSERT_TRUE(RunGroupWithDialog<CDefVector>(frame_, CVectorModel::kDefineCommand, [&](CDefVector& dialog) {
        if (dialog.OverrideCheck()->isChecked())
            dialog.OverrideCheck()->click();
        TypeComponent(dialog.IndexEdit(0), "1");
        TypeComponent(dialog.IndexEdit(1), "0");
        TypeComponent(dialog.IndexEdit(2), "0");
        const QString length = dialog.LengthEdit()->text(); // the cell edge a
        dialog.OverrideCheck()->click();
        QLineEdit* edit = dialog.LengthEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("20000"));
        dialog.OkButton()->click();
        stayed = dialog.isVisible();
        EXPECT_EQ(edit->text(), length);
        EXPECT_NEAR(dialog.IndexEdit(0)->text().toFloat(), 1.0f, 1e-3f);
        EXPECT_NEAR(dialog.IndexEdit(1)->text().toFloat(), 0.0f, 1e-3f);
        dialog.reject();
    }));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(answers.headlines.size(), 1);
    EXPECT_EQ(s->numVectors, 0);
}

TEST_F(VectorTest, EditingShowsTheSelectedVectorAndChangesOnlyTheSelectedOnesOnOk)
{
    StructureRec* s = OpenStructure(QStringLiteral("RockSalt.qndf"));
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < 2; ++i) {
        s->AddVector();
        s->vectors[i].atom = i;
        s->vectors[i].UVW[0] = 3;
        s->vectors[i].color = CColor(0xFF00FF00u);
        s->vectors[i].style = CVectorModel::kStyleThrough;
    }
    s->vectors[1].selected = 1;
    ASSERT_TRUE(GroupEnables(frame_, CVectorModel::kEditCommand));

    ASSERT_TRUE(RunGroupWithDialog<CEditVector>(frame_, CVectorModel::kEditCommand, [](CEditVector& dialog) {
        EXPECT_EQ(dialog.IndexEdit(0)->text(), "3.00");
        EXPECT_EQ(dialog.ColourButton()->GetColor(), CColor(0xFF00FF00u));
        EXPECT_TRUE(dialog.ThroughRadio()->isChecked());
        dialog.reject();
    }));
    // Opening the dialog on a vector makes its colour and style the preferred ones and its indices the values
    // offered, even when the dialog is cancelled: the next vector defined starts from them.
    EXPECT_EQ(g_pPreferences->VectorColor.Get(), CColor(0xFF00FF00u));
    EXPECT_EQ(int(g_pPreferences->VectorStyle.Get()), CVectorModel::kStyleThrough);
    ASSERT_TRUE(RunGroupWithDialog<CDefVector>(frame_, CVectorModel::kDefineCommand, [](CDefVector& dialog) {
        EXPECT_EQ(dialog.IndexEdit(0)->text(), "3.00");
        EXPECT_EQ(dialog.ColourButton()->GetColor(), CColor(0xFF00FF00u));
        dialog.reject();
    }));

    ASSERT_TRUE(RunGroupWithDialog<CEditVector>(frame_, CVectorModel::kEditCommand, [](CEditVector& dialog) {
        TypeComponent(dialog.IndexEdit(1), "1");
        dialog.OutwardRadio()->click();
        dialog.OkButton()->click();
    }));
    ASSERT_EQ(s->numVectors, 2);
    EXPECT_EQ(s->vectors[1].UVW[1], 1.0f);
    EXPECT_EQ(s->vectors[1].style, CVectorModel::kStyleOutward);
    EXPECT_EQ(s->vectors[0].UVW[1], 0.0f);
    EXPECT_EQ(s->vectors[0].style, CVectorModel::kStyleThrough);
}

} // namespace
