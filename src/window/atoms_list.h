#pragma once

// The rows of the site browser: one group per element holding one entry per site of the asymmetric unit. The
// rows keep little of their own: every value shown is pulled from the structure when its cell is painted. A
// change made in the list is not applied here but announced to the structure window, whose answer comes back
// as a change notification (OnModelChanged).
#include "core/colour.h"
#include "core/element.h"
#include "platform/command_names.h"
#include "platform/messages/message_types.h"
#include "render/shadow.h"

#include <QString>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class CAtomsList;
class CAtomsListCtrl;
class CCmdUI;
class CGraphicsWnd;
class CWnd;
struct AtomSphereRec;
struct StructureRec;

// Bits of an entry's visibility and label states.
constexpr uint32_t kAtomStateOn = 1;
constexpr uint32_t kAtomStateMixed = 2;

// The site browser's commands.
enum AtomsListCommand : uint32_t {
    kCmdAtomsListFirst = CommandIds::kAtomsListFirst,
    kCmdShowElements = CommandIds::kShowElements,
    kCmdShowFlat = CommandIds::kShowFlat,
    kCmdExpandAll = CommandIds::kExpandAll,
    kCmdCollapseAll = CommandIds::kCollapseAll,
    kCmdGreyscaleColours = CommandIds::kGreyscaleColours,
    kCmdShowAllLabels = CommandIds::kShowAllLabels,
    kCmdHideAllLabels = CommandIds::kHideAllLabels,
    kCmdGenSiteLabels = CommandIds::kGenSiteLabels,
    kCmdGenElementColours = CommandIds::kGenElementColours,
    kCmdGenSiteColours = CommandIds::kGenSiteColours,
    kCmdSetSitesToDefault = CommandIds::kSetSitesToDefault,
    kCmdGenCoordColours = CommandIds::kGenCoordColours,
    kCmdAtomsListLast = CommandIds::kGenCoordColours,
    kCmdAtomsListHelp = CommandIds::kHelpSiteBrowser,
};

// What "AtomColorChanged" and "AtomRadiusChanged" carry (lParam points to it, sent synchronously).
struct AtomColourChangeRec {
    uint8_t isGroup = 0;
    uint32_t value = 0; // the ARGB colour, or the radius's float bits
    uint16_t element = 0; // for a group
    int32_t site = -1; // for a site
};

class CAtomInfoElmt;

// One site row.
class CAtomInfoSite {
public:
    virtual ~CAtomInfoSite() = default;

    QNGraphics::CColor colour{0xFF000000u};
    uint32_t visState = 0;
    uint32_t lblState = 0;
    int32_t row = -1;
    QNTypes::CQNElement element;
    float radius = 0;
    QString coordText;
    int32_t coordNum = 0;
    CAtomInfoElmt* parent = nullptr;
    CAtomsList* owner = nullptr;
    int32_t site = -1; // for a group, its first site

    bool IsGroup() const { return parent == nullptr; }
};

// One element group row with its sites.
class CAtomInfoElmt : public CAtomInfoSite {
public:
    std::vector<CAtomInfoSite> entries;
    bool expanded = true;
    bool pressed = false;
};

class CAtomsList {
public:
    // `window` may be null (a list without a structure); `control` is the list that shows the rows.
    CAtomsList(CWnd* pane, CAtomsListCtrl* control, CGraphicsWnd* window);
    virtual ~CAtomsList();
    CAtomsList(const CAtomsList&) = delete;
    CAtomsList& operator=(const CAtomsList&) = delete;

    // Empties the list and every group (groups keep their expanded flag); the flat sequence goes too.
    void Clear();
    // Under the list's redraw lock: takes the structure anew when asked, then numbers and counts the rows.
    void Rebuild(bool refreshModel);
    // A change notification about this window's structure (the what-changed mask; 0xFFFF: everything).
    void OnModelChanged(uint32_t changeMask);
    bool OnCommand(uint32_t id);
    // False when the command is left to further routing.
    bool OnUpdateCommand(CCmdUI* cmdUI);
    // The entry shown at `row`, or null.
    CAtomInfoSite* FindEntry(int row);

    // The values shown in a cell, pulled from the structure first.
    void RefreshEntry(CAtomInfoSite& entry, int column);
    QString CellText(CAtomInfoSite& entry, int column);
    // Stores of the editable cells: each announces the change to the structure window.
    void StoreState(CAtomInfoSite& entry, int column, uint32_t state);
    void StoreColour(CAtomInfoSite& entry, QNGraphics::CColor colour);
    void StoreText(CAtomInfoSite& entry, int column, const QString& text);
    void ToggleGroup(CAtomInfoElmt& group, int row);
    void ShowAllLabels(bool on);
    void Sort();

    bool IsFlatView() const { return flat_; }
    bool IsBusy() const { return busy_; }
    StructureRec* Structure() const { return structure_; }
    const std::list<CAtomInfoElmt>& Groups() const { return groups_; }
    // The atom type that gives an entry its colour and radius; null when there is none.
    const AtomSphereRec* AtomType(const CAtomInfoSite& entry) const;
    // More than one atom type shows the group's element.
    bool HasSeveralTypes(const CAtomInfoElmt& group) const;
    QNGraphics::CShadowEllipse& EllipseShadow() { return ellipseShadow_; }
    QNGraphics::CShadowPath& PathShadow() { return pathShadow_; }

private:
    void RefreshModel();
    void SendToWindow(uint32_t message, LPARAM lParam, WPARAM wParam);
    void RebuildRows();
    void RefreshVisibility(uint32_t changeMask);
    void TakeStructure();
    int SphereOfSite(int site) const;
    void RedrawEntry(const CAtomInfoSite& entry);
    // "AtomColorChanged" or "AtomRadiusChanged" for the entry with its new value, then the rows repainted.
    void AnnounceAppearance(CAtomInfoSite& entry, uint32_t message, uint32_t value);
    void RepaintList();

    CGraphicsWnd* window_;
    StructureRec* structure_ = nullptr;
    std::list<CAtomInfoElmt> groups_;
    bool flat_ = false;
    bool busy_ = false;
    CWnd* pane_;
    CAtomsListCtrl* control_;
    std::vector<CAtomInfoSite*> flatSequence_;
    int sortColumn_ = 1;
    bool sortAscending_ = true;
    QNGraphics::CShadowEllipse ellipseShadow_;
    QNGraphics::CShadowPath pathShadow_;
};
