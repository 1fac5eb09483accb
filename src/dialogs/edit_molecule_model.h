#pragma once

// The molecule editor, without widgets: a working copy of the structure's sites that the user extends, shortens,
// relabels and sorts, the texts of its list and the reading of a typed site occupancy. The editor never writes to
// the structure: OK only moves the document to the molecule kind.
#include "app/doc_kind.h"
#include "core/element.h"
#include "core/site_label.h"
#include "platform/command_names.h"

#include <QString>

#include <cstdint>
#include <vector>

struct StructureRec;

// One row of the working copy.
struct EditSiteRec {
    CSiteLabel label;
    // Fractional coordinates for a crystal; Angstrom (the atom's view coordinates) for a molecule.
    float x = 0, y = 0, z = 0;
    QNTypes::CQNElement elements[3];
    float occupancies[3] = {};
    int atomType = -1; // the structure's atom sphere, -1 for none
    int atomStyle = 0;
    int ellipsoidStyle = 0;
    int adpType = 0; // 0 none, 1 Uiso, 2 Uij, 3 Bij
    float U[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float Uiso = 0.1f;
};

class CEditMoleculeModel {
public:
    static constexpr uint32_t kEditStructureCommand = CommandIds::kEditStructure;
    static constexpr uint32_t kNewMoleculeCommand = CommandIds::kNewMolecule;
    static constexpr uint32_t kTemplateId = 5650;
    static constexpr int kSiteList = 3106;
    static constexpr int kAddButton = 3101;
    static constexpr int kDeleteButton = 3120;
    static constexpr int kButtonsRule = 3121;
    static constexpr int kWorkingCopyNote = 3122;
    static constexpr int kRelabelButton = 3107;
    // The columns of the list, from 0 (label, site occupancy, x, y, z).
    enum Column { kLabel = 0, kOccupancy = 1, kX = 2, kY = 3, kZ = 4 };

    virtual ~CEditMoleculeModel() = default;

    // Copies the structure's sites; a null structure gives an empty list.
    virtual void Load(const StructureRec* structure);
    // The document kind OK moves the document to.
    virtual int DocumentType() const { return DocKind::kMolecule; }

    int RowCount() const { return int(rows_.size()); }
    const EditSiteRec& Row(int row) const { return rows_[size_t(row)]; }
    EditSiteRec& Row(int row) { return rows_[size_t(row)]; }
    // OK is offered while there is at least one row.
    bool CanAccept() const { return !rows_.empty(); }

    virtual int ColumnCount() const { return 5; }
    // The text a cell shows.
    virtual QString CellText(int row, int column) const;
    // Takes `text` as the entry for a cell: the label, the site occupancy (see EnterSiteOccupancy) or a coordinate
    // (fractions allowed; a text that does not parse changes nothing). Returns whether the row changed.
    virtual bool StoreCellText(int row, int column, const QString& text);

    // A new last row "T<n>" at the origin, silicon, with the preferred atom and ellipsoid styles.
    void AddSite();
    // Removes the rows given (indices into the list as it stands).
    void DeleteSites(std::vector<int> rows);
    // Numbers the labels per element in list order: Fe, O, Fe gives Fe1, O1, Fe2.
    void RelabelSites();
    // Sorts the rows stably by a column; columns without an order leave the list.
    void Sort(int column, bool ascending);

    // Reads "Fe0.5Ni0.5" into the row's three occupants, largest occupancy first. Throws CQNXInvalidSiteOcc or
    // CQNXSiteOccSumNotOne and leaves the row when the text cannot be an occupancy.
    static void ParseSiteOccupancy(const QString& text, EditSiteRec& row);
    // ParseSiteOccupancy with its refusal reported; returns whether the row took the text.
    static bool EnterSiteOccupancy(const QString& text, EditSiteRec& row);

protected:
    // The coordinates and atom type a row takes from site `site`: each editor says which coordinates it shows.
    virtual void LoadCoordinates(const StructureRec* structure, int site, EditSiteRec& row) const;

private:
    std::vector<EditSiteRec> rows_;
};
