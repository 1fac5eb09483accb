#pragma once

// A structure window test: no document open before or after, the product's command filter installed, the
// preferences a run keeps back at their defaults, the renderer back at rest afterwards, no zap animation left
// running, and no key left held.
#include "app/command_filter.h"
#include "app/doc_template.h"
#include "keyboard_state.h"
#include "platform_ui/commands/cmd_target.h"
#include "platform_ui/commands/cmd_ui.h"
#include "prefs/preferences.h"
#include "render/render_state.h"
#include "support/fresh_render_context.h"
#include "support/wait_for.h"
#include "ui/zapper.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/open_example.h"

#include <QApplication>

#include <gtest/gtest.h>

class StructureWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseAllDocuments();
        // The test program keeps one preference set for the whole run, as the program does, and the last window
        // an earlier test closed left its placement and panes there; a new window would open as that one was.
        if (g_pPreferences)
            g_pPreferences->SetDefaults();
        SetCommandFilter(&FilterCommandUI);
    }
    void TearDown() override
    {
        CloseAllDocuments();
        // An edit's zap runs on for a few ticks of its own after the edit; a test that began meanwhile would meet
        // a window of the program that comes and goes by itself.
        EXPECT_TRUE(WaitFor([] { return !ZapShowing(); })) << "a zap animation never ended";
        SetCommandFilter(nullptr);
        ExpectNoModifierKeyHeld();
    }

    testsupport::FreshRenderContext render_;

    // Opens an example in `frame_` and returns its structure, drawn once.
    StructureRec* OpenStructure(const QString& example)
    {
        frame_ = OpenExample(example);
        EXPECT_NE(frame_, nullptr);
        StructureRec* s = frame_ ? frame_->GetStructure() : nullptr;
        EXPECT_TRUE(s && s->numZSortItems > 0) << "the structure was drawn";
        return s;
    }
    // Through the imaging pane's own command map: the frame offers most structure commands disabled, as the
    // product's filter wants.
    bool RunOnPane(uint32_t id)
    {
        return frame_->GetImagingPane()->DispatchOwnCmdMsg(id, CCmdTarget::kCommandCode, nullptr);
    }

    CGraphicsWnd* frame_ = nullptr;

private:
    // Whether a zap animation is shown or still to show.
    static bool ZapShowing()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (const auto* zapper = dynamic_cast<const CZapper*>(window))
                if (zapper->isVisible() || zapper->IsTimerRunning())
                    return true;
        return false;
    }
};
