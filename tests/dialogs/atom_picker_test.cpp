// The atom picker: the first use, the predefined sets, a button's menu, the colours and the stored elements,
// and the element the add-atom tool takes.
#include "core/app_messages.h"
#include "dialogs/atom_picker_view.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "prefs/preferences.h"
#include "ui/drop_menu_style.h"
#include "ui/tool_code.h"
#include "window/imaging_pane.h"
#include "window/structure_window_fixture.h"

#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using QNTypes::CQNElement;

// What a pressed empty button gives the add-atom tool: the unrecognised element "??".
constexpr CQNElement kUnrecognised = CQNElement::FromRawCode(CAtomPicker::kNoElementCode);

QStringList Symbols(const CAtomPicker& picker)
{
    QStringList out;
    for (int i = 0; i < CAtomPicker::kButtonCount; ++i)
        out << picker.Symbol(i);
    return out;
}

class AtomPickerTest : public ::testing::Test {
protected:
    void SetUp() override { g_pPreferences->AtomPickerElements.Set({}); }
    void TearDown() override { g_pPreferences->AtomPickerElements.Set({}); }
};

TEST_F(AtomPickerTest, FirstUseShowsTheDefaultSetWithCarbonPressed)
{
    EXPECT_EQ(CAtomPicker::GetSelectedElement(), CQNElement(QStringLiteral("C"))); // no palette yet
    CAtomPicker picker;
    picker.RefreshButtons();
    EXPECT_EQ(Symbols(picker), QStringList({"C", "H", "O", "P", "S", "N", " ", " ", " ", " "}));
    EXPECT_TRUE(picker.IsPressed(0));
    EXPECT_EQ(CAtomPicker::GetSelectedElement(), CQNElement(QStringLiteral("C")));
    EXPECT_EQ(g_pPreferences->AtomPickerElements.GetCount(), CAtomPicker::kButtonCount);

    picker.SelectButton(2);
    EXPECT_EQ(CAtomPicker::GetSelectedElement(), CQNElement(QStringLiteral("O")));
    picker.SelectButton(7); // a blank entry of the set: its " " reads as the unrecognised element
    EXPECT_EQ(CAtomPicker::GetSelectedElement(), kUnrecognised);
}

TEST_F(AtomPickerTest, ASetPressesItsFirstElementAndIsStored)
{
    CAtomPicker picker;
    picker.RefreshButtons();
    picker.SelectButton(4);
    picker.OnSetCommand(CommandIds::kElementSet5);
    EXPECT_EQ(Symbols(picker), QStringList({"Al", "Si", "O", "Na", "K", "Ca", "Fe", "Mg", " ", " "}));
    EXPECT_TRUE(picker.IsPressed(0));
    EXPECT_EQ(CAtomPicker::GetSelectedElement(), CQNElement(QStringLiteral("Al")));
    const std::vector<CQNElement> stored = g_pPreferences->AtomPickerElements.Get();
    ASSERT_EQ(stored.size(), 10u);
    EXPECT_EQ(stored[0], CQNElement(QStringLiteral("Al")));
}

TEST_F(AtomPickerTest, ButtonMenusPutAnElementOrEmptyTheButton)
{
    CAtomPicker picker;
    picker.RefreshButtons();
    picker.OnButtonMenu(1, 40000, QStringLiteral("Zn"));
    EXPECT_EQ(picker.Symbol(1), "Zn");
    picker.SetOtherElementPicker([] { return QStringLiteral("Cl"); });
    picker.OnButtonMenu(2, CAtomPicker::kOtherElementCommand, QString());
    EXPECT_EQ(picker.Symbol(2), "Cl");
    picker.SetOtherElementPicker([] { return QString(); }); // cancelled
    picker.OnButtonMenu(2, CAtomPicker::kOtherElementCommand, QString());
    EXPECT_EQ(picker.Symbol(2), "");
    picker.OnButtonMenu(0, CAtomPicker::kEmptyButtonCommand, QString());
    EXPECT_EQ(picker.Symbol(0), "");
    // A button emptied by its menu has no text at all, which falls back to carbon.
    EXPECT_EQ(CAtomPicker::GetSelectedElement(), CQNElement(QStringLiteral("C")));
}

TEST_F(AtomPickerTest, TheTenElementsSurviveSavingAndReopening)
{
    {
        CAtomPicker picker;
        picker.RefreshButtons();
        picker.OnButtonMenu(3, 40000, QStringLiteral("Zn"));
        picker.OnButtonMenu(0, CAtomPicker::kEmptyButtonCommand, QString());
        picker.SavePrefs();
    }
    const std::vector<CQNElement> stored = g_pPreferences->AtomPickerElements.Get();
    ASSERT_EQ(stored.size(), 10u);
    EXPECT_EQ(stored[0].Code(), CAtomPicker::kNoElementCode);
    EXPECT_EQ(stored[6].Code(), CAtomPicker::kNoElementCode);
    // The unrecognised element comes back as " ", which a pressed button hands on as itself.
    CAtomPicker reopened;
    reopened.RefreshButtons();
    EXPECT_EQ(Symbols(reopened), QStringList({" ", "H", "O", "Zn", "S", "N", " ", " ", " ", " "}));
    EXPECT_EQ(CAtomPicker::GetSelectedElement(), kUnrecognised);
}

class AtomPickerWindowTest : public StructureWindowFixture {
protected:
    void SetUp() override
    {
        StructureWindowFixture::SetUp();
        g_pPreferences->AtomPickerElements.Set({});
    }
};

TEST_F(AtomPickerWindowTest, ChoosingTheAddAtomToolShowsThePaletteWhoseButtonsPickTheElement)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Benzene.qnmf")), nullptr);
    frame_->GetImagingPane()->OnMessage(QNMsgNewTool, 0, LPARAM(ToolCode("aadd")));
    CAtomPickerView* view = CAtomPickerView::Instance();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->ElementButton(1)->Symbol(), "H");
    EXPECT_TRUE(view->ElementButton(0)->IsChecked());
    // A click on a blank button of the set gives the tool the unrecognised element.
    EXPECT_EQ(view->ElementButton(8)->Symbol(), " ");
    QTest::mouseClick(view->ElementButton(8), Qt::LeftButton);
    EXPECT_TRUE(view->ElementButton(8)->IsChecked());
    EXPECT_EQ(CAtomPicker::GetSelectedElement(), kUnrecognised);
    QTest::mouseClick(view->ElementButton(2), Qt::LeftButton);
    EXPECT_TRUE(view->ElementButton(2)->IsChecked());
    EXPECT_FALSE(view->ElementButton(0)->IsChecked());
    EXPECT_EQ(CAtomPicker::GetSelectedElement(), CQNElement(QStringLiteral("O")));
    // Clicking the pressed button again leaves it pressed, as the tool keeps its element.
    QTest::mouseClick(view->ElementButton(2), Qt::LeftButton);
    EXPECT_TRUE(view->ElementButton(2)->IsChecked());
    EXPECT_EQ(CAtomPicker::GetSelectedElement(), CQNElement(QStringLiteral("O")));
    // Carbon's disc takes the colour of the structure's carbon sphere.
    const StructureRec* s = frame_->GetStructure();
    for (int k = 0; k < s->numSpheres; ++k) {
        if (s->spheres[k].element == CQNElement(QStringLiteral("C"))) {
            EXPECT_EQ(view->Picker().Colour(0), s->spheres[k].color.GetValue());
            break;
        }
    }
    // The disc in the element's colour sits at the button's right edge, as high as its text rectangle allows.
    CAtomButton* carbon = view->ElementButton(0);
    const QImage face = carbon->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect text(8, 0, carbon->width() - 12, carbon->height());
    const int d = text.height() - 4;
    const QRect disc(text.right() - d, text.top() + 4, d - 4, d - 4);
    ASSERT_GT(disc.width(), 4);
    EXPECT_EQ(face.pixel(disc.center()) | 0xFF000000u, view->Picker().Colour(0) | 0xFF000000u);
    EXPECT_NE(face.pixel(disc.left() - 2, disc.center().y()), face.pixel(disc.center()));
    // Held down, a button drops down its menu of elements, without check marks; the element chosen goes on the
    // button, which becomes the pressed one.
    CAtomButton* held = view->ElementButton(3);
    EXPECT_EQ(held->DropMode(), CAlphaButton::kMenuOnHold);
    QMenu* menu = held->GetDropMenu();
    ASSERT_NE(menu, nullptr);
    const auto* menuStyle = dynamic_cast<const CDropMenuStyle*>(menu->style());
    ASSERT_NE(menuStyle, nullptr);
    EXPECT_FALSE(menuStyle->CheckOrBitmap());
    bool chosen = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (chosen || !menu->isVisible())
            return;
        chosen = true;
        for (QAction* action : menu->actions())
            if (action->text() == "Zn")
                action->trigger();
        menu->close();
    });
    watch.start();
    QTest::mousePress(held, Qt::LeftButton, {}, held->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return chosen; }, 5000));
    QTest::mouseRelease(held, Qt::LeftButton, {}, held->rect().center());
    watch.stop();
    EXPECT_EQ(held->Symbol(), "Zn");
    EXPECT_TRUE(held->IsChecked());
    EXPECT_FALSE(view->ElementButton(2)->IsChecked());
    EXPECT_EQ(CAtomPicker::GetSelectedElement(), CQNElement(QStringLiteral("Zn")));
    view->Picker().OnSetCommand(CommandIds::kElementSet5);
    EXPECT_EQ(view->ElementButton(0)->Symbol(), "Al");
    EXPECT_TRUE(view->ElementButton(0)->IsChecked());
    view->close();
}

} // namespace
