#pragma once

// The space-group browser: the thin face of CSymBrowserModel, opened from the crystal editor. Three lists narrow
// the table by crystal system, lattice letter and group; a typed symbol is found in them and Enter applies it; a
// chosen group goes to the editor at once. The keys move across the three lists; the browser reopens where it
// was left and is resized only in height.
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "dialogs/space_group_choice.h"
#include "dialogs/symmetry_browser_model.h"
#include "ui/qn_dialog.h"

#include <array>
#include <functional>
#include <vector>

class CGroupInfoPane;
class QCheckBox;
class QLineEdit;
class QFrame;
class QListWidget;
class CAlphaButton;

class CSymBrowser : private CModelHolder<CSymBrowserModel>, public CToolTipDialog, private CLayoutTextsOf<CSymBrowser> {
public:
    static constexpr uint32_t kTemplateId = CSymBrowserModel::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kNonStandardCaption = 1,
        kCloseCaption = 2,
        kInfoCaption = 3,
        kCount = 4
    };

    // `choice` is the editor's symbol, origin choice and setting code, `angles` its cell angles (they tell the
    // rhombohedral axes from the hexagonal ones); `chosen` receives each group the user selects or applies.
    CSymBrowser(const SpaceGroupChoiceRec& choice, const std::array<float, 3>& angles,
        std::function<void(const CSpacegroup&)> chosen, QWidget* parent);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    CSymBrowserModel& Model() { return *held_; }

    QListWidget* SystemList() const { return lists_[kSystems]; }
    QListWidget* LatticeList() const { return lists_[kLattices]; }
    QListWidget* GroupList() const { return lists_[kGroups]; }
    QLineEdit* SymbolEdit() const { return symbol_; }
    QCheckBox* NonStandardBox() const { return nonStandard_; }
    CAlphaButton* InfoToggle() const { return infoToggle_; }
    CGroupInfoPane* InfoPane() const { return infoPane_; }
    // The frame drawn around the three lists and the information pane under them.
    QFrame* ListsFrame() const { return listsFrame_; }
    // Shows or hides the information pane under the lists.
    void SetInfoShown(bool shown);

    // Enter does not close the browser; Escape and Close keep its place and the pane's state for next time.
    void accept() override { }
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum List { kSystems = 0, kLattices = 1, kGroups = 2 };
    static constexpr int kToggleHiddenBitmap = 3008;
    static constexpr int kToggleShownBitmap = 3010;

    void FillLattices();
    void FillGroups();
    void OnGroupSelected();
    // The selected group goes into the symbol edit and to the editor.
    void ApplySelection();
    // Selects the symbol's system, lattice and group; false when it names none.
    bool FindSymbol(const QString& text, bool useOrigin);
    void OnShowNonStandard(bool on);
    // A key in one of the lists; true when the browser moved the selection itself.
    bool OnListKey(List list, int key);
    // Up or down one item; at a list's end the previous list steps and this one starts again from its other end.
    // Whether anything moved.
    bool Step(List list, int delta);
    void Select(List list, int row);
    void UpdateSizeLimits();

    std::function<void(const CSpacegroup&)> chosen_;
    std::array<QListWidget*, 3> lists_{};
    QLineEdit* symbol_ = nullptr;
    QCheckBox* nonStandard_ = nullptr;
    CAlphaButton* infoToggle_ = nullptr;
    CGroupInfoPane* infoPane_ = nullptr;
    QFrame* listsFrame_ = nullptr;
    // The entries of SpacegroupList that the group list shows.
    int groupCount_ = 0;
    int originChoice_ = 0;
    int settingCode_ = 0;
    int fixedWidth_ = 0;
    bool symbolValid_ = false;
    bool updating_ = false;
};
