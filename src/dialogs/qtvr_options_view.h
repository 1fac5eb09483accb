#pragma once

// The object movie options dialog: the thin face of CQTVROptionsModel, run by the object-movie recorder before
// the movie file is chosen. OK stores the settings from which the recorder reloads them.
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "dialogs/qtvr_options_model.h"
#include "ui/qn_dialog.h"

class CIllustration;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class CQTVROptions : private CModelHolder<CQTVROptionsModel>,
                     public CToolTipDialog,
                     private CLayoutTextsOf<CQTVROptions> {
public:
    static constexpr uint32_t kTemplateId = CQTVROptionsModel::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kStartPanLabel = 1,
        kEndPanLabel = 2,
        kColumnsLabel = 3,
        kStartTiltLabel = 4,
        kEndTiltLabel = 5,
        kRowsLabel = 6,
        kViewsLabel = 7,
        kSizeLabel = 8,
        kCancelCaption = 9,
        kOkCaption = 10,
        kCount = 11
    };

    CQTVROptions(CMovieRecorderQTVR* recorder, QWidget* parent);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    CQTVROptionsModel& Model() { return *held_; }
    QLineEdit* Edit(int controlId) const;
    QLabel* ViewsLabel() const { return views_; }
    QLabel* SizeLabel() const { return size_; }
    QWidget* GridPreview() const { return preview_; }
    CIllustration* Illustration() const { return illustration_; }
    QFrame* IllustrationFrame() const { return illustrationFrame_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

    // The recorder's options dialog: true on OK.
    static bool Run(CMovieRecorderQTVR& recorder, QWidget* parent);

private:
    void UpdateEstimate();

    QLineEdit* edits_[6] = {};
    QLabel* views_ = nullptr;
    QLabel* size_ = nullptr;
    QWidget* preview_ = nullptr;
    QFrame* illustrationFrame_ = nullptr;
    CIllustration* illustration_ = nullptr;
    QPushButton* ok_ = nullptr;
};
