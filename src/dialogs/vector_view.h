#pragma once

// The vector dialogs: the thin face of CVectorModel. "Define" adds a vector to every selected atom, "edit" changes
// the selected vectors; OK checks the typed numbers, closes the dialog and then applies. Cancel leaves the
// structure as it was; the edit dialog has already made the colour and style of the first selected vector the
// preferred ones as it opened, and they stay so.
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "dialogs/vector_model.h"
#include "ui/qn_dialog.h"

#include <array>

class CColorButton;
class CGraphicsWnd;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

class CDefVector : private CModelHolder<CVectorModel>, public CToolTipDialog, private CLayoutTextsOf<CDefVector> {
public:
    static constexpr uint32_t kTemplateId = CVectorModel::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kIndicesLabel = 1,
        kLengthLabel = 2,
        kOverrideCaption = 3,
        kUnitLabel = 4,
        kColourLabel = 5,
        kOutwardCaption = 6,
        kThroughCaption = 7,
        kCancelCaption = 8,
        kOkCaption = 9,
        kEditTitle = 10,
        kCount = 11
    };

    explicit CDefVector(CGraphicsWnd* window)
        : CDefVector(window, false)
    {
    }

    uint32_t GetTemplateID() const override { return kTemplateId; }
    CVectorModel& Model() { return *held_; }

    QLineEdit* IndexEdit(int index) const { return indices_[index]; }
    QLineEdit* LengthEdit() const { return length_; }
    QCheckBox* OverrideCheck() const { return override_; }
    QRadioButton* OutwardRadio() const { return outward_; }
    QRadioButton* ThroughRadio() const { return through_; }
    CColorButton* ColourButton() const { return colour_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

protected:
    CDefVector(CGraphicsWnd* window, bool editing);

private:
    // Programmatic writes into the edits are not taken for typing.
    template <typename F> void Updating(F&& f);
    void EnableLength();

    CGraphicsWnd* window_;
    std::array<QLineEdit*, 3> indices_{};
    QLineEdit* length_ = nullptr;
    QScrollBar* spinner_ = nullptr;
    QLabel* unit_ = nullptr;
    QCheckBox* override_ = nullptr;
    QRadioButton* outward_ = nullptr;
    QRadioButton* through_ = nullptr;
    CColorButton* colour_ = nullptr;
    QPushButton* ok_ = nullptr;
    bool updating_ = true;
};

// The same dialog opened on the selected vectors.
class CEditVector : public CDefVector {
public:
    explicit CEditVector(CGraphicsWnd* window)
        : CDefVector(window, true)
    {
    }
};
