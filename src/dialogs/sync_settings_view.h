#pragma once

// The synchronisation settings dialog: the thin face of CSyncSettingsModel, opened for the active structure
// window. OK stores the settings; Cancel changes nothing.
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "dialogs/sync_settings_model.h"
#include "ui/qn_dialog.h"

#include <array>

class CGraphicsWnd;
class QCheckBox;
class QPushButton;
class QRadioButton;

class CSynchronizeDlg : private CModelHolder<CSyncSettingsModel>,
                        public CToolTipDialog,
                        private CLayoutTextsOf<CSynchronizeDlg> {
public:
    static constexpr uint32_t kTemplateId = CSyncSettingsModel::kTemplateId;
    // The nine boxes' captions follow kFirstBoxCaption.
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kFirstBoxCaption = 1,
        kAllWindowsCaption = 10,
        kActiveViewsCaption = 11,
        kCancelCaption = 13,
        kOkCaption = 14,
        kCount = 15
    };

    explicit CSynchronizeDlg(CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    uint32_t GetHelpCommand(LPARAM) const override { return CSyncSettingsModel::kHelpCommand; }
    CSyncSettingsModel& Model() { return *held_; }

    QCheckBox* Box(int index) const { return boxes_[size_t(index)]; }
    QPushButton* CheckAllButton() const { return checkAll_; }
    QRadioButton* AllWindowsRadio() const { return allWindows_; }
    QRadioButton* ActiveViewsRadio() const { return activeViews_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

private:
    // The boxes, radios, OK and the check-all caption as the model says.
    void UpdateButtons();

    std::array<QCheckBox*, 9> boxes_{};
    QPushButton* checkAll_ = nullptr;
    QRadioButton* allWindows_ = nullptr;
    QRadioButton* activeViews_ = nullptr;
    QPushButton* ok_ = nullptr;
};
