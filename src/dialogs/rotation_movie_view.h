/*
 * Joins the model, the dialog window and the layout's texts in one class, so that whoever creates
 * the dialog has a single object to run and question. The widgets are made once in the constructor
 * and kept as plain pointers. ShowModel is the way back from the model to the screen, while accept
 * and reject carry the user's decision to the model.
 */
#pragma once

// The rotation movie dialog: the thin face of CRotationMovieModel. OK stores the movie's settings; the command
// then arms the recording.
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "dialogs/rotation_movie_model.h"
#include "ui/qn_dialog.h"

class CGraphicsWnd;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

// The holder stands first among the bases, so the model is built before the dialog and destroyed
// after it; callbacks of the child widgets can rely on held_ throughout.
class CRotationMovie : private CModelHolder<CRotationMovieModel>,
                       public CToolTipDialog,
                       private CLayoutTextsOf<CRotationMovie> {
public:
    static constexpr uint32_t kTemplateId = CRotationMovieModel::kTemplateId;
    // The numbers pick the layout's texts; kCount is one past the last and has to grow with the
    // list.
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kFramesLabel = 1,
        kDurationLabel = 2,
        kDegreesCaption = 3,
        kRateCaption = 4,
        kLoopCaption = 5,
        kAutoPlayCaption = 6,
        kOptionsCaption = 7,
        kCancelCaption = 8,
        kOkCaption = 9,
        kCount = 10
    };

    CRotationMovie(CGraphicsWnd* window, CMovieRecorder* recorder);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    CRotationMovieModel& Model() { return *held_; }
    QLineEdit* FramesEdit() const { return frames_; }
    QLineEdit* DurationEdit() const { return duration_; }
    QLabel* DegreesLabel() const { return degrees_; }
    QLabel* RateLabel() const { return rate_; }
    QCheckBox* Loop() const { return loop_; }
    QCheckBox* AutoPlay() const { return autoPlay_; }
    QPushButton* OptionsButton() const { return options_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;
    void reject() override;

private:
    void ShowModel();

    // The widgets are children of the dialog, and Qt deletes them with it.
    QLineEdit* frames_ = nullptr;
    QScrollBar* framesSpin_ = nullptr;
    QLineEdit* duration_ = nullptr;
    QScrollBar* durationSpin_ = nullptr;
    QLabel* degrees_ = nullptr;
    QLabel* rate_ = nullptr;
    QCheckBox* loop_ = nullptr;
    QCheckBox* autoPlay_ = nullptr;
    QPushButton* options_ = nullptr;
    QPushButton* ok_ = nullptr;
};
