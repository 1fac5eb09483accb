#pragma once

#include "pane_host_fake.h"
#include "prefs/preferences.h"
#include "render/render_state.h"
#include "support/fresh_render_context.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A preference set with its defaults, in a private configuration folder, for the whole run.
inline void EnsurePreferences()
{
    static QTemporaryDir config;
    if (g_pPreferences)
        return;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    CPreferences::CreatePreferences(true);
}

// Each test starts from the renderer's resting state.
class PaneToolsTest : public ::testing::Test {
protected:
    void SetUp() override { EnsurePreferences(); }

    testsupport::FreshRenderContext render_;
};
