#pragma once

// The bonding editor, without widgets: one row per pair of elements with the least and greatest bond distance,
// the coordination each row gives (searched at once), and on OK the structure's bond specifications written
// from the rows and the bonds rebuilt by the model.
#include "core/colour.h"
#include "core/element.h"
#include "platform/command_names.h"

#include <QString>

#include <cstdint>
#include <vector>

class CDialogHost;
struct StructureRec;

// A run of sites with the same first element, in site order: an element may have several.
struct EditBondingElmtRec {
    QNTypes::CQNElement element;
    float radius = 1.0f; // of the atom type of the run's first site
    int firstSite = 0;
    int lastSite = 0;
};

struct EditBondingRow {
    int serial = 0; // the row's own number for the dialog's life, whatever its place
    int number = 0; // shown plus one
    QNTypes::CQNElement from; // no element: none chosen
    QNTypes::CQNElement to;
    float Bmin = 0;
    float Bmax = 0;
    int style = 0;
    QNGraphics::CColor color1;
    QNGraphics::CColor color2;
    QString coordination;
};

class CEditBondingModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kEditBonding;
    static constexpr uint32_t kTemplateId = 5620;
    static constexpr int kAddButton = 3000;
    static constexpr int kDistanceExplorerButton = 3001;
    static constexpr int kList = 3002;
    static constexpr int kDeleteButton = 3003;
    static constexpr int kButtonsRule = 3004;
    static constexpr int kSelectionText = 3005;
    // The element lists of the row with serial n are controls kFirstFromCombo + kComboIdStep x n (From) and
    // kFirstToCombo + kComboIdStep x n (To).
    static constexpr int kFirstFromCombo = 3011;
    static constexpr int kFirstToCombo = 3012;
    static constexpr int kComboIdStep = 3;
    static constexpr int kMaxRows = 100;
    // The columns of the bond list (its column 0 is the list's hidden one).
    enum Column { kNumber = 1, kFrom = 2, kTo = 3, kBmin = 4, kBmax = 5, kCoordination = 6 };

    // Reads the structure's runs of elements and a row for each bond specification whose two elements some site
    // carries. The structure is kept for the coordination searches and OK.
    void Load(StructureRec* structure);

    const std::vector<EditBondingElmtRec>& ElementRecords() const { return elements_; }
    // The elements the structure's sites carry, sorted by symbol, one for each symbol.
    const std::vector<QNTypes::CQNElement>& ElementChoices() const { return choices_; }
    int RowCount() const { return int(rows_.size()); }
    const EditBondingRow& Row(int row) const { return rows_[size_t(row)]; }
    // The place of the row with that serial; -1 when it is gone.
    int FindRow(int serial) const;

    QString CellText(int row, int column) const;
    // "%i of %i selected".
    QString SelectionText(int selected) const;

    // (r(from) + r(to)) x 1.15, with the radius of the element's last run; 1 for a radius below 0.01 or none.
    float DefaultBmax(QNTypes::CQNElement from, QNTypes::CQNElement to) const;

    // A new row of the first element with itself, the preferred bond style and colours, first when the list is
    // sorted by number descending. Refused with CQNXTooManyBonds at the table's size, and with CQNXNoSitesToBond
    // in a structure without sites. Returns the new row's place.
    int AddRow(bool descendingByNumber);
    // Removes the rows given and numbers the rest in list order (from the top down when sorted descending).
    void DeleteRows(std::vector<int> rows, bool descendingByNumber);
    // A row's elements changed: its distances go back to 0 and the pair's default maximum.
    void SetElements(int row, QNTypes::CQNElement from, QNTypes::CQNElement to);
    // A typed distance (kBmin or kBmax); a text that is no number gives 0.
    void SetDistance(int row, int column, const QString& text);
    void Sort(int column, bool ascending);

    // Refuses a row without both elements (CQNXBondRowWithoutElement), naming nothing written.
    void Validate() const;
    // Validates, writes the rows as the structure's bond specifications (least distance first), rebuilds the
    // bonds, coordination and polyhedra, and tells the windows.
    void Apply(CDialogHost* host);

private:
    void UpdateCoordination(EditBondingRow& row) const;

    StructureRec* structure_ = nullptr;
    std::vector<EditBondingElmtRec> elements_;
    std::vector<QNTypes::CQNElement> choices_;
    std::vector<EditBondingRow> rows_;
    int nextSerial_ = 0;
};
