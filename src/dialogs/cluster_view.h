#pragma once

// The cluster dialog: the thin face of CClusterModel. Its two lists ask the model for their texts row by row;
// OK refuses a centre on a site with no site chosen while the dialog is still open, else closes it and then
// makes the cluster.
#include "dialogs/cluster_model.h"
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "ui/qn_dialog.h"

#include <memory>

class CGraphicsWnd;
class CListOwnerWnd;
class CSubEditList;
class QCheckBox;
class QGridLayout;
class QHeaderView;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

class CDefCluster : private CModelHolder<CClusterModel>, public CToolTipDialog, private CLayoutTextsOf<CDefCluster> {
public:
    static constexpr uint32_t kTemplateId = CClusterModel::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kSelectionCentreCaption = 1,
        kSiteCentreCaption = 2,
        kGroupCaption = 3,
        kInnerLabel = 4,
        kOuterLabel = 5,
        kUnitLabel = 6,
        kCancelCaption = 7,
        kOkCaption = 8,
        kRadiiHeading = 9,
        kCount = 10
    };

    class CElementList;
    class CSiteList;

    explicit CDefCluster(CGraphicsWnd* window);
    ~CDefCluster() override;

    uint32_t GetTemplateID() const override { return kTemplateId; }
    CClusterModel& Model() { return *held_; }

    QRadioButton* SelectionCentreRadio() const { return selectionCentre_; }
    QRadioButton* SiteCentreRadio() const { return siteCentre_; }
    QCheckBox* GroupCheck() const { return group_; }
    CSubEditList* ElementList() const;
    CSubEditList* SiteList() const;
    QHeaderView* ElementHeader() const;
    QLineEdit* InnerEdit() const { return inner_; }
    QLineEdit* OuterEdit() const { return outer_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

private:
    // The lists again from the model, then the enabled states.
    void Refill();
    void UpdateControls();
    // What the lists tell the dialog: a change of the selection.
    LRESULT OnListMessage(uint32_t message, WPARAM wParam, LPARAM lParam);
    void ElementSelected();
    void SiteSelected();

    CGraphicsWnd* window_;
    std::unique_ptr<CListOwnerWnd> listOwner_;
    QRadioButton* selectionCentre_ = nullptr;
    QRadioButton* siteCentre_ = nullptr;
    QCheckBox* group_ = nullptr;
    CElementList* elementList_ = nullptr;
    CSiteList* siteList_ = nullptr;
    QGridLayout* lists_ = nullptr;
    QLineEdit* inner_ = nullptr;
    QLineEdit* outer_ = nullptr;
    QScrollBar* innerSpinner_ = nullptr;
    QScrollBar* outerSpinner_ = nullptr;
    QPushButton* ok_ = nullptr;
};
