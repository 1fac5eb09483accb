#pragma once

// The QuickTime codec dialog: the thin face of CQtCompressionModel, run by the QuickTime recorders for their
// compression options.
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "dialogs/qt_compression_model.h"
#include "ui/qn_dialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class CQtCompression : private CModelHolder<CQtCompressionModel>,
                       public CToolTipDialog,
                       private CLayoutTextsOf<CQtCompression> {
public:
    static constexpr uint32_t kTemplateId = CQtCompressionModel::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kCodecLabel = 1,
        kQualityLabel = 4,
        kFrameRateLabel = 10,
        kKeyFrameLabel = 11,
        kKeyFrameUnits = 12,
        kCancelCaption = 13,
        kOkCaption = 14,
        kCount = 15
    };

    CQtCompression(const QtCompressionSettings& settings, QWidget* parent);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    CQtCompressionModel& Model() { return *held_; }
    QComboBox* Codecs() const { return codecs_; }
    QComboBox* Qualities() const { return qualities_; }
    QLineEdit* FrameRateEdit() const { return frameRate_; }
    QLineEdit* KeyFrameEdit() const { return keyFrames_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

    // Runs the dialog on `settings`; OK writes the edited settings back, Cancel leaves them.
    static bool Run(QtCompressionSettings& settings, QWidget* parent);

private:
    QComboBox* codecs_ = nullptr;
    QComboBox* qualities_ = nullptr;
    QLineEdit* frameRate_ = nullptr;
    QLineEdit* keyFrames_ = nullptr;
    QPushButton* ok_ = nullptr;
};
