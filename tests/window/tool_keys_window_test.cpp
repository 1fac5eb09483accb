// The one-letter tool keys as the user types them into a structure window's picture: a key reaches only what the
// window's own toolbar offers. The key of a tool the toolbar holds no button for, or of one whose command this
// edition keeps disabled, does nothing: no tool is chosen, no lattice plane comes up in any window, no palette
// opens and the view stays as it was.
#include "tool_window_fixture.h"

#include "support/wait_for.h"
#include "window/imaging_pane_host.h"

#include <map>

namespace {

int gAtomPickerShown = 0;

void CountAtomPicker()
{
    ++gAtomPickerShown;
}

class ToolKeysWindowTest : public ToolWindowFixture {
protected:
    void OpenEarlierWindows() override
    {
        other_ = OpenExample(QStringLiteral("Benzene.qnmf"));
        ASSERT_NE(other_, nullptr);
    }
    void SetUp() override
    {
        gAtomPickerShown = 0;
        SetAtomPickerShower(&CountAtomPicker);
        ToolWindowFixture::SetUp();
        frame_->Toolbar()->UpdateButtons();
    }
    void TearDown() override
    {
        SetAtomPickerShower(nullptr);
        ToolWindowFixture::TearDown();
    }

    // The key typed in the picture, and what it posted carried out.
    void TypeKeyAndCarryOut(Qt::Key key, const QString& text)
    {
        TypeKey(key, text);
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
    }

    CGraphicsWnd* other_ = nullptr;
};

// What each key of the tool table does in this edition's window.
enum class Effect {
    kNothing, // not offered: nothing changes
    kChoosesTool, // the tool becomes the current one
    kFits, // Auto Scale: the magnified model is fitted to the view again
    kZoomsIn,
    kZoomsOut,
};

TEST_F(ToolKeysWindowTest, OnlyTheKeysOfWhatTheToolbarOffersAct)
{
    struct Case {
        int virtualKey;
        Qt::Key key;
        const char* text;
        Effect effect;
        const char* tool; // for kChoosesTool
    };
    const Case cases[] = {
        {'A', Qt::Key_A, "a", Effect::kChoosesTool, "arrw"},
        {'B', Qt::Key_B, "b", Effect::kNothing, nullptr}, // add bond: no button
        {'C', Qt::Key_C, "c", Effect::kNothing, nullptr}, // auto centre: no button
        {'D', Qt::Key_D, "d", Effect::kChoosesTool, "bdst"},
        {'G', Qt::Key_G, "g", Effect::kChoosesTool, "bang"},
        {'H', Qt::Key_H, "h", Effect::kChoosesTool, "rota"},
        {'K', Qt::Key_K, "k", Effect::kFits, nullptr},
        {'L', Qt::Key_L, "l", Effect::kNothing, nullptr}, // lasso: no button
        {'M', Qt::Key_M, "m", Effect::kNothing, nullptr}, // add atom: no button, its palette disabled
        {'N', Qt::Key_N, "n", Effect::kChoosesTool, "angl"}, // behind the right-click menu
        {'O', Qt::Key_O, "o", Effect::kNothing, nullptr}, // rotate all: no button
        {'P', Qt::Key_P, "p", Effect::kNothing, nullptr}, // plane: no button, Show Lattice Plane disabled
        {'R', Qt::Key_R, "r", Effect::kChoosesTool, "dist"}, // behind the right-click menu
        {'V', Qt::Key_V, "v", Effect::kNothing, nullptr}, // move: no button
        {'X', Qt::Key_X, "x", Effect::kNothing, nullptr}, // zapper: no button
        {'Y', Qt::Key_Y, "y", Effect::kNothing, nullptr}, // polygon: no button
        {'Z', Qt::Key_Z, "z", Effect::kChoosesTool, "magn"},
        {kVkOemPlus, Qt::Key_Plus, "+", Effect::kZoomsIn, nullptr},
        {kVkOemMinus, Qt::Key_Minus, "-", Effect::kZoomsOut, nullptr},
    };
    // Every key of the tool table has its case.
    std::map<int, const Case*> byKey;
    for (const Case& c : cases)
        byKey[c.virtualKey] = &c;
    for (const ToolDesc& desc : CWinQNToolbar::ToolTable()) {
        if (desc.key != 0) {
            EXPECT_EQ(byKey.count(desc.key), 1u) << "no case for the key " << desc.key;
        }
    }

    CWinQNToolbar* bar = frame_->Toolbar();
    StructureRec* benzene = other_->GetStructure();
    ASSERT_NE(benzene, nullptr);
    // Off the fitted view, so that centring or fitting again would show.
    const float fittedScale = structure_->plotScale;
    for (const Case& c : cases) {
        // Each key on its own: what an earlier one brought up is gone.
        gAtomPickerShown = 0;
        structure_->showLatticePlane = 0;
        benzene->showLatticePlane = 0;
        // A tool chosen by its key is another than the one chosen before.
        UseTool(c.tool && ToolCodeOf(c.tool) == ToolCode("rota") ? "arrw" : "rota");
        const float home[3] = {structure_->plotCentre[0], structure_->plotCentre[1], structure_->plotCentre[2]};
        structure_->plotScale = fittedScale * 2;
        structure_->plotCentre[0] += 1.5f;
        const float scale = structure_->plotScale;
        const float centre[3] = {structure_->plotCentre[0], structure_->plotCentre[1], structure_->plotCentre[2]};
        const uint32_t toolBefore = bar->GetSelectedTool();
        TypeKeyAndCarryOut(c.key, QString::fromLatin1(c.text));
        const std::string what = std::string("key ") + c.text;

        EXPECT_FALSE(structure_->showLatticePlane) << what << ": a lattice plane in this window";
        EXPECT_FALSE(benzene->showLatticePlane) << what << ": a lattice plane in the other window";
        EXPECT_EQ(gAtomPickerShown, 0) << what << ": the atom picker opened";
        switch (c.effect) {
        case Effect::kNothing:
            EXPECT_EQ(bar->GetSelectedTool(), toolBefore) << what;
            EXPECT_EQ(structure_->plotScale, scale) << what;
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_EQ(structure_->plotCentre[axis], centre[axis]) << what << ", axis " << axis;
            break;
        case Effect::kChoosesTool:
            EXPECT_EQ(bar->GetSelectedTool(), ToolCodeOf(c.tool)) << what;
            break;
        case Effect::kFits:
            // Fitted again: the doubled scale comes back down.
            EXPECT_TRUE(WaitFor([&] { return structure_->plotScale < scale * 0.75f; }))
                << what << ": scale " << structure_->plotScale << ", doubled " << scale;
            break;
        case Effect::kZoomsIn:
            EXPECT_TRUE(WaitFor([&] { return structure_->plotScale > scale; })) << what;
            break;
        case Effect::kZoomsOut:
            EXPECT_TRUE(WaitFor([&] { return structure_->plotScale < scale; })) << what;
            break;
        }
        structure_->plotScale = fittedScale;
        std::copy(home, home + 3, structure_->plotCentre);
    }
}

// A tool put on the bar by a layout of the user's own still keeps its key away while this edition keeps its
// command disabled: the plane tool's key shows no plane.
TEST_F(ToolKeysWindowTest, AToolOnTheBarWhoseCommandIsDisabledIgnoresItsKey)
{
    const ToolbarInitRec layout[] = {{ToolCode("rota"), true}, {ToolCode("plan"), true}};
    CWinQNToolbar* bar = frame_->Toolbar();
    bar->SetLayout(layout, 2, false);
    bar->UpdateButtons();
    UseTool("rota");
    CQNToolbar::ToolItemRec* plane = bar->FindTool(ToolCode("plan"));
    ASSERT_TRUE(plane && plane->window && plane->window->isEnabled()) << "the plane tool's button is on the bar";
    TypeKeyAndCarryOut(Qt::Key_P, QStringLiteral("p"));
    EXPECT_EQ(bar->GetSelectedTool(), ToolCode("rota"));
    EXPECT_FALSE(structure_->showLatticePlane);
    EXPECT_FALSE(other_->GetStructure()->showLatticePlane);
}

} // namespace
