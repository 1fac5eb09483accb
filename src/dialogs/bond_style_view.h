#pragma once

// The bond style dialog: the thin face of CBondStyleModel. It opens on the first selected bond (refusing when
// no bond joins two selected atoms); OK closes it and then styles every bond between the selected atoms.
#include "dialogs/bond_style_model.h"
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "ui/id_combo.h"
#include "ui/qn_dialog.h"

class CColorButton;
class CGraphicsWnd;
class QLabel;
class QPushButton;

class CBondStyle : private CModelHolder<CBondStyleModel>, public CToolTipDialog, private CLayoutTextsOf<CBondStyle> {
public:
    static constexpr uint32_t kTemplateId = CBondStyleModel::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kStyleLabel = 1,
        kColoursLabel = 2,
        kCancelCaption = 3,
        kOkCaption = 4,
        kCount = 5
    };

    // Throws CQNXBondStyleBadSelection when the window has no selected bond.
    explicit CBondStyle(CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    CBondStyleModel& Model() { return *held_; }

    CIDCombo<QNTypes::BondStyle>* StyleCombo() const { return style_; }
    CColorButton* Colour1Button() const { return colour1_; }
    CColorButton* Colour2Button() const { return colour2_; }
    QLabel* ColourNote() const { return note_; }
    QLabel* StylePicture() const { return picture_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

private:
    // Shows the colour buttons or the note the chosen style asks for.
    void StyleChanged();

    CGraphicsWnd* window_;
    CIDCombo<QNTypes::BondStyle>* style_ = nullptr;
    CColorButton* colour1_ = nullptr;
    CColorButton* colour2_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* picture_ = nullptr;
    QPushButton* ok_ = nullptr;
};
