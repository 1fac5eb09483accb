/*
 * Declares a modal dialog whose widgets only display and edit a model held in a base class.
 * Callers normally go through Run, which builds the dialog, waits for it and hands back the
 * result; the accessors expose the model and widgets for direct use.
 */
#pragma once

// The AVI compression dialog: the thin face of CAviCompressionModel, run by the AVI recorder for its
// compression options.
#include "dialogs/avi_compression_model.h"
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// The model holder comes first among the bases, so it is built before QDialog and destroyed after
// it; the child widgets, deleted by QDialog's base, never outlive the model.
class CAviCompression : private CModelHolder<CAviCompressionModel>,
                        public QDialog,
                        private CLayoutTextsOf<CAviCompression> {
public:
    static constexpr uint32_t kTemplateId = CAviCompressionModel::kTemplateId;
    // Number 1 is skipped because the model itself loads that text, for the uncompressed entry.
    // kCount stays one above the highest number.
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kCompressorLabel = 2,
        kConfigureCaption = 3,
        kAboutCaption = 4,
        kQualityLabel = 5,
        kDataRateCaption = 6,
        kKeyFramesCaption = 7,
        kFrameRateLabel = 8,
        kCancelCaption = 9,
        kOkCaption = 10,
        kCount = 11
    };

    CAviCompression(const AviCompVars& settings, int width, int height, QWidget* parent);

    CAviCompressionModel& Model() { return *held_; }
    QComboBox* Compressors() const { return compressors_; }
    QSlider* Quality() const { return quality_; }
    QLabel* QualityLabel() const { return qualityLabel_; }
    QCheckBox* UseDataRate() const { return useDataRate_; }
    QCheckBox* UseKeyFrames() const { return useKeyFrames_; }
    QLineEdit* DataRateEdit() const { return dataRate_; }
    QLineEdit* KeyFrameEdit() const { return keyFrames_; }
    QLineEdit* FrameRateEdit() const { return frameRate_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

    // Runs the dialog on a copy of `settings`; OK writes the edited settings back.
    static bool Run(AviCompVars& settings, int width, int height, QWidget* parent);

private:
    // The model sends no notice of changes, so this must follow each call that alters its control
    // states.
    void ShowStates();

    QComboBox* compressors_ = nullptr;
    QPushButton* configure_ = nullptr;
    QPushButton* about_ = nullptr;
    QSlider* quality_ = nullptr;
    QLabel* qualityLabel_ = nullptr;
    QCheckBox* useDataRate_ = nullptr;
    QCheckBox* useKeyFrames_ = nullptr;
    QLineEdit* dataRate_ = nullptr;
    QLineEdit* keyFrames_ = nullptr;
    QLineEdit* frameRate_ = nullptr;
    QPushButton* ok_ = nullptr;
};
