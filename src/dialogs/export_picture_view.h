#pragma once

// The picture export dialog: the thin face of CExportPictureModel. OK asks for the picture file and closes; the
// command then has the window render and save the picture.
#include "dialogs/export_picture_model.h"
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "ui/id_combo.h"
#include "ui/qn_dialog.h"

class CGraphicsWnd;
class CIllustration;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CExportPicture : private CModelHolder<CExportPictureModel>,
                       public CToolTipDialog,
                       private CLayoutTextsOf<CExportPicture> {
public:
    static constexpr uint32_t kTemplateId = CExportPictureModel::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kImageSizeLabel = 1,
        kOutputSizeLabel = 2,
        kWidthLabel = 3,
        kHeightLabel = 4,
        kResolutionLabel = 5,
        kTransparentCaption = 6,
        kCancelCaption = 7,
        kOkCaption = 8,
        kCount = 9
    };

    explicit CExportPicture(CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    uint32_t GetHelpCommand(LPARAM) const override { return CExportPictureModel::kHelpCommand; }
    CExportPictureModel& Model() { return *held_; }
    QLineEdit* Edit(CExportPictureModel::Field field) const { return edits_[field]; }
    QLineEdit* ResolutionEdit() const { return resolution_; }
    CIDCombo<QNTypes::Units>* UnitCombo(CExportPictureModel::Field field) const { return units_[field]; }
    CIDCombo<QNTypes::Units>* ResolutionUnits() const { return resolutionUnits_; }
    QCheckBox* Transparent() const { return transparent_; }
    // The illustrations beside the image size (0) and the output size (1).
    CIllustration* Picture(int which) const { return pictures_[which]; }
    QPushButton* OkButton() const { return ok_; }
    bool WarningShown() const;

    // After OK: the picture file and what the window renders.
    const QString& FilePath() const { return path_; }
    const CExportPictureModel::Result& Result() const { return result_; }

    void accept() override;

private:
    void ShowWarning();

    CGraphicsWnd* window_;
    QLineEdit* edits_[4] = {};
    CIDCombo<QNTypes::Units>* units_[4] = {};
    QLineEdit* resolution_ = nullptr;
    CIDCombo<QNTypes::Units>* resolutionUnits_ = nullptr;
    QLabel* warnings_[2] = {};
    CIllustration* pictures_[2] = {};
    QCheckBox* transparent_ = nullptr;
    QPushButton* ok_ = nullptr;
    QString path_;
    CExportPictureModel::Result result_;
};
