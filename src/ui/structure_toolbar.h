#pragma once

#include "ui/qn_toolbar.h"

#include <array>

// What the structure-window toolbar asks of the window it serves. The structure window implements it; the bar
// has none before it is attached and then leaves its buttons as they are.
class CToolbarStructureLink {
public:
    virtual ~CToolbarStructureLink();
    // The structure window itself, the target of the bar's messages.
    virtual CWnd* StructureWnd() = 0;
    virtual bool HasStructure() const = 0;
    virtual bool IsMolecule() const = 0;
    virtual bool HasSelectedAtoms() const = 0;
    // Whether some shown atom has its label off.
    virtual bool HasUnlabelledAtoms() const = 0;
    virtual bool IsSpinning() const = 0;
    virtual bool IsRelaxing() const = 0;
    // Whether the main frame shows full screen.
    virtual bool IsFullScreen() const = 0;
    virtual void ViewAlongAxis(float u, float v, float w, bool latticePlane) = 0;
};

// The toolbar of every structure window: the program's table of 47 tools and commands, its default layout,
// the button kind of each item, which items are enabled and what choosing each one does.
class CWinQNToolbar : public CQNToolbar {
public:
    static constexpr int kToolCount = 47;
    static constexpr int kDefaultLayoutCount = 23;
    static constexpr uint32_t kBarId = 5840;

    static const std::array<ToolDesc, kToolCount>& ToolTable();
    static const std::array<InitRec, kDefaultLayoutCount>& DefaultLayout();

    CWinQNToolbar();
    ~CWinQNToolbar() override;

    bool Create(CWnd* frame, QWidget* parentWidget) override;
    uint32_t GetBarId() const override { return kBarId; }
    bool GetLabelText(uint32_t code, QString& out) const override;
    bool OnToolChosen(uint32_t code) override;
    void SendCommand(uint32_t commandId) override;
    void UpdateButtons() override;

    void SetStructureLink(CToolbarStructureLink* link) { link_ = link; }
    CToolbarStructureLink* GetStructureWindow() const { return link_; }

    // Whether Shift is held when a command goes out (kSynchroniseSettings and kPlaySlideshow then become
    // kSynchroniseAllWindows and kPlaySlideshowAlternate); tests set it, the program reads the keyboard.
    void SetShiftOverride(int state) { shiftOverride_ = state; }

    // Commands of the structure range the toolbar carries out itself (view along an axis, its own layout and
    // display commands); any other it hands to the structure window, so a window routing its commands must not
    // offer it those.
    static bool CarriesOut(uint32_t id);
    void OnStructureCommand(uint32_t id);
    void OnUpdateCommandRange(CCmdUI* cmdUI);
    LRESULT OnAlphaButtonChanged(uint32_t controlId);

protected:
    CAlphaButton* CreateToolButton(uint32_t code, CAlphaButton* button) override;
    LRESULT OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam) override;

private:
    bool ShiftHeld() const;

    CToolbarStructureLink* link_ = nullptr;
    bool updating_ = false;
    int shiftOverride_ = -1;
};

// The process-wide menu of the loaded element tables (ids from kElementTableFirst, at most 100); false when no table
// can be loaded.
bool BuildElementTableMenu();
QMenu* ElementTableMenu();
