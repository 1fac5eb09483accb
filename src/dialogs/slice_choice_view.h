#pragma once

// The choice after the atoms on one side of the lattice plane have been selected: keep the selected side
// (kKeepSelected) or the other side (kKeepOther); Cancel keeps both.
#include <QDialog>

class QPushButton;

class CSliceModel : public QDialog {
public:
    static constexpr uint32_t kTemplateId = 5800;
    static constexpr int kKeepSelected = 5700;
    static constexpr int kKeepOther = 5701;

    explicit CSliceModel(QWidget* parent);

    QPushButton* Button(int id) const { return id == kKeepSelected ? keepSelected_ : keepOther_; }

private:
    QPushButton* keepSelected_ = nullptr;
    QPushButton* keepOther_ = nullptr;
};
