#pragma once

// The values of the plot range palette, without widgets: for x, y and z the smallest and largest fractional
// coordinate of the box in which a crystal is generated, the one-click changes of the box, the count of the atoms
// it holds and the cells along each axis. A minimum typed above its maximum is taken back with a message.
#include "core/number_field.h"
#include "platform/command_names.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

struct StructureRec;

class CPlotRangeModel {
public:
    static constexpr uint32_t kTemplateId = 5730;
    // The edits and spinners of x minimum, x maximum, y minimum, y maximum, z minimum, z maximum.
    static constexpr std::array<int, 6> kEdits = {4813, 4807, 4815, 4809, 4817, 4811};
    static constexpr std::array<int, 6> kSpinners = {4814, 4808, 4816, 4810, 4818, 4812};
    static constexpr std::array<int, 3> kCellCountButtons = {4822, 4823, 4824};
    static constexpr std::array<int, 3> kCellCountMenus = {144, 145, 146};
    static constexpr int kExpandCell = 4801;
    static constexpr int kContractCell = 4819;
    static constexpr int kExpandTenth = 4805;
    static constexpr int kContractTenth = 4804;
    static constexpr int kResetRange = 4820;
    static constexpr int kOneCell = 4821;
    static constexpr int kAutoScale = 4803;
    static constexpr int kLiveUpdate = 4806;
    static constexpr int kAtomCount = 4802;
    // The range commands of the cell-count menus, x, y, z in each group of three: maximum + 1, centred on 0.5,
    // 0 to 1, minimum 0.
    static constexpr uint32_t kFirstRangeCommand = CommandIds::kRangeAddCellX;
    static constexpr uint32_t kLastRangeCommand = CommandIds::kRangeStartAtZeroZ;
    static constexpr float kMinimum = -1.0f;
    static constexpr float kMaximum = 1000000.0f;
    static constexpr int kSpinnerSteps = 10000010;

    CPlotRangeModel();

    // The structure the values belong to (null for none), asked whenever the box or the counts need it; and the
    // structure whose range a reload shows (the target's, or the default settings' without one).
    void SetTarget(std::function<const StructureRec*()> target, std::function<const StructureRec*()> rangeSource)
    {
        target_ = std::move(target);
        rangeSource_ = std::move(rangeSource);
    }
    // Runs `changed` whenever what the palette shows changed.
    void OnChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    // Runs `focus` with the index of an edit whose entry was taken back, so that the user corrects it there.
    void OnRefused(std::function<void(int edit)> focus) { refused_ = std::move(focus); }
    // Runs `pending` with whether the palette has changes to apply (the box changed, or the target can take one).
    void OnPending(std::function<void(bool pending)> pending) { pending_ = std::move(pending); }
    // Whether the box is being refreshed from its structure: what it then says is pending is no change of the user's.
    bool IsRefreshing() const { return refreshing_; }

    CNumberField<float>& Edit(int index) { return edits_[index]; }
    float Minimum(int axis) const { return edits_[axis * 2].GetValue(); }
    float Maximum(int axis) const { return edits_[axis * 2 + 1].GetValue(); }
    bool IsEnabled() const { return enabled_; }
    const QString& AtomCountText() const { return atomCount_; }
    const QString& CellCountText(int axis) const { return cellCounts_[axis]; }

    // The values follow the target from now on (before, a refresh reads nothing and a check refuses nothing).
    void StartFollowing() { initialising_ = false; }
    // The buttons 4801, 4819, 4805, 4804, 4820 and 4821.
    void OnButton(int control);
    // A range command of the cell-count menus.
    void OnRangeCommand(uint32_t id);
    // A minimum or maximum was entered: a minimum above its maximum is taken back to the maximum with a message.
    void CheckMinMax();
    // What the palette shows, from the target; with `reload` the target's range is read first, moved by whole
    // cells so that each minimum lies in [0, 1].
    void Refresh(bool reload);
    // Writes an axis's pair; a negative minimum moves the pair up by whole cells.
    void SetRangePair(int axis, float minimum, float maximum);
    // Grows (or shrinks) each axis by `step`: a fraction of the shortest cell edge below 1, else half cells.
    void ExpandContract(float step, bool expand);
    // Generates `structure` in the box (`rescale`: the picture is fitted anew); a range the structure refuses is
    // put back as it was.
    void ApplyTo(StructureRec* structure, bool rescale) const;

private:
    const StructureRec* Target() const { return target_ ? target_() : nullptr; }
    void CountAtoms(const StructureRec* structure);
    void UpdateCellCounts();
    void Changed();
    void Pending(bool pending);
    // The change of one of the box's buttons, axis by axis.
    void ChangeRange(int control);

    std::array<CNumberField<float>, 6> edits_;
    std::array<QString, 3> cellCounts_;
    QString atomCount_;
    bool enabled_ = false;
    bool initialising_ = true;
    bool checkingMinMax_ = false;
    bool writingPair_ = false;
    bool refreshing_ = false;
    bool batching_ = false;
    std::function<const StructureRec*()> target_;
    std::function<const StructureRec*()> rangeSource_;
    std::function<void()> changed_;
    std::function<void(int edit)> refused_;
    std::function<void(bool pending)> pending_;
};
