#pragma once

// The choice after the atoms on one side of the lattice plane have been selected: keep the selected side
// (kKeepSelected) or the other side (kKeepOther); Cancel keeps both.
#include "dialogs/layout_texts.h"

#include <QDialog>

class QPushButton;

class CSliceModel : public QDialog, private CLayoutTextsOf<CSliceModel> {
public:
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kQuestion = 1,
        kKeepSelectedCaption = 2,
        kKeepOtherCaption = 3,
        kCancelCaption = 4,
        kCount = 5
    };

    static constexpr uint32_t kTemplateId = 5800;
    static constexpr int kKeepSelected = 5700;
    static constexpr int kKeepOther = 5701;

    explicit CSliceModel(QWidget* parent);

    QPushButton* Button(int id) const { return id == kKeepSelected ? keepSelected_ : keepOther_; }

private:
    QPushButton* keepSelected_ = nullptr;
    QPushButton* keepOther_ = nullptr;
};
