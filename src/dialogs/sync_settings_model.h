#pragma once

// What the synchronisation settings dialog shows and stores, without widgets: which of nine kinds of settings are
// kept in step, and whether between all windows or the views of the active window. The target is fixed when only
// one of the two makes sense.
#include "platform/command_names.h"

#include <QString>

#include <array>
#include <cstdint>

class CSyncSettingsModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kSynchroniseSettings;
    static constexpr uint32_t kTemplateId = 5830;
    static constexpr uint32_t kHelpCommand = CommandIds::kHelpSynchronise;
    // The nine check boxes, in the order of the preferences they stand for: view direction, plot range, scale,
    // atom styles, site visibility, bond specifications, rendering options, model options, windows.
    static constexpr std::array<int, 9> kBoxes = {6016, 6011, 6013, 6003, 6014, 6004, 6012, 6009, 6017};
    static constexpr int kCheckAllButton = 6005;
    static constexpr int kAllWindowsRadio = 6001;
    static constexpr int kActiveViewsRadio = 6002;
    // Values of the preference SyncTarget.
    static constexpr int kTargetAllWindows = 1;
    static constexpr int kTargetActiveViews = 2;

    // Reads the preferences; `linkedViews`: the views linked to the active window, `windows`: the structure
    // windows open.
    void Load(int linkedViews, int windows);

    bool Checked(int box) const { return checked_[size_t(box)]; }
    void SetChecked(int box, bool on) { checked_[size_t(box)] = on; }
    bool AnyChecked() const;
    // OK needs at least one box checked.
    bool OkEnabled() const { return AnyChecked(); }
    // "Uncheck All" while any box is checked, else "Check All".
    QString CheckAllCaption() const;
    // Clears every box when any is checked, else checks all nine.
    void CheckAll();

    // The target: kTargetAllWindows, kTargetActiveViews, or 0 for neither radio.
    int Target() const { return target_; }
    bool TargetChoosable() const { return targetChoosable_; }
    void SetTarget(int target);

    // Every preference takes its box; the target only when a radio is chosen.
    void Apply() const;

private:
    std::array<bool, 9> checked_{};
    int target_ = kTargetAllWindows;
    bool targetChoosable_ = false;
};
