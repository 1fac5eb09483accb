#pragma once

// The preferences dialog's model: three mutually exclusive choices about the preference set, carried out by OK.
// Exactly one choice is checked once the dialog is initialised; cancelling changes nothing.
#include "platform/command_names.h"

#include <cstdint>

class CPreferencesDlg {
public:
    static constexpr int kTemplateId = 5760;
    static constexpr int kIdTakeCurrent = 5101; // the current window's look becomes the default (initial)
    static constexpr int kIdRestoreDefaults = 5100; // the default settings as at start-up
    static constexpr int kIdRestoreBare = 5102; // the default settings without the start-up adjustments
    // The frame command sent after a bare restore.
    static constexpr uint32_t kCommandAfterBareRestore = CommandIds::kAfterPreferencesRestore;

    // Checks the first choice unless it is checked. Returns true (the focus is the framework's to set).
    bool OnInitDialog();
    // A click on one of the three: it becomes checked and the others unchecked. Other ids are ignored.
    void OnButtonClicked(int controlId);
    bool IsChecked(int controlId) const;

    // Carries out the checked choice. The preference set may be replaced on the way: it is reached through
    // g_pPreferences afresh after every step.
    void OnOK();

private:
    int Index(int controlId) const;

    bool checked_[3] = {}; // 5101, 5100, 5102
};
