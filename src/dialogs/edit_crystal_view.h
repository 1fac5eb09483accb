#pragma once

// The "Edit Crystal" dialog: the molecule editor's face with the crystal's space group, origin and cell above
// the list of the asymmetric unit. As in its layout, the symbol and the six cell values are shown, not typed.
#include "dialogs/edit_crystal_model.h"
#include "dialogs/edit_molecule_view.h"

#include <array>

class QLabel;
class QPushButton;

class CEditCrystal : public CEditMolecule, private CLayoutTextsOf<CEditCrystal> {
public:
    static constexpr uint32_t kTemplateId = CEditCrystalModel::kTemplateId;
    // The crystal layout's own texts, after those it shares with the molecule editor's numbering.
    enum class TextNumber : uint32_t {
        kLatticeLabel = static_cast<uint32_t>(CEditMolecule::TextNumber::kCount),
        kCaptionA, // then b and c
        kSymmetryOptionsCaption = kCaptionA + 3,
        kBrowserCaption,
        kFitColumnsCaption,
        kCount
    };
    // The molecule editor's list with the displacement and Type columns.
    class CSiteList;

    explicit CEditCrystal(CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    uint32_t GetHelpCommand(LPARAM) const override { return CommandIds::kHelpCrystalEditor; }
    CEditCrystalModel& CrystalModel() { return static_cast<CEditCrystalModel&>(Model()); }

    QLabel* SpacegroupCaption() const { return caption_; }
    QLabel* SymbolField() const { return symbol_; }
    QLabel* OriginText() const { return origin_; }
    QLabel* WarningIcon() const { return warning_; }
    QLabel* LatticeField(int index) const { return fields_[size_t(index)]; }
    QLabel* LatticeCaption(int index) const { return captions_[size_t(index)]; }
    QPushButton* SymmetryOptionsButton() const { return options_; }
    QPushButton* BrowserButton() const { return browser_; }
    QPushButton* FitColumnsButton() const { return fitColumns_; }

    // The symbol shown and the origin choice and setting code of the editor's group, for the space-group browser.
    SpaceGroupChoiceRec GetSpaceGroupChoice() { return CrystalModel().GetSpaceGroupChoice(); }
    // A group chosen in the space-group browser becomes the editor's.
    void SetSpaceGroup(const CSpacegroup& group);

    // The space group, origin and cell shown as the model has them.
    void ShowCrystal();

protected:
    CEditMolecule::CSiteList* CreateSiteList() override;
    void InitSiteList() override;
    // "FindSGSymbol" in either form (a posted record is the editor's to free).
    LRESULT OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam) override;

private:
    // Widens the dialog until every column of the list shows, and centres it on its owner.
    void OnFitColumns();
    // Runs the symmetry options dialog on the editor's settings; OK takes them back.
    void OnSymmetryOptions();
    // Runs the space-group browser; each group chosen there becomes the editor's at once.
    void OnBrowser();

    QLabel* caption_ = nullptr;
    QLabel* symbol_ = nullptr;
    QLabel* origin_ = nullptr;
    QLabel* warning_ = nullptr;
    QPushButton* options_ = nullptr;
    QPushButton* browser_ = nullptr;
    QPushButton* fitColumns_ = nullptr;
    std::array<QLabel*, 6> fields_{};
    std::array<QLabel*, 6> captions_{};
};
