#pragma once

// The object movie options dialog: the thin face of CQTVROptionsModel, run by the object-movie recorder before
// the movie file is chosen. OK stores the settings from which the recorder reloads them.
#include "dialogs/model_holder.h"
#include "dialogs/qtvr_options_model.h"
#include "ui/qn_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class CQTVROptions : private CModelHolder<CQTVROptionsModel>, public CToolTipDialog {
public:
    CQTVROptions(CMovieRecorderQTVR* recorder, QWidget* parent);

    uint32_t GetTemplateID() const override { return CQTVROptionsModel::kTemplateId; }
    CQTVROptionsModel& Model() { return *held_; }
    QLineEdit* Edit(int controlId) const;
    QLabel* ViewsLabel() const { return views_; }
    QLabel* SizeLabel() const { return size_; }
    QWidget* GridPreview() const { return preview_; }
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
    QPushButton* ok_ = nullptr;
};
