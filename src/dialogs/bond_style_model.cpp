/*
 * Reads one bond's look from a structure and writes the edited look back to many. Load picks the
 * first bond between two selected visible atoms and keeps its style and colours; the dialog
 * changes them through SetStyle and SetColours; Apply then gives them to each such bond as a
 * custom bond record and marks the host modified. LookOf and NoteText are lookups that tell the
 * dialog which picture, buttons or note suit a style.
 */
#include "dialogs/bond_style_model.h"

#include "app/dialog_host.h"
#include "dialogs/dialog_exceptions.h"
#include "model/custom_bonds.h"
#include "model/structure_rec.h"
#include "platform/strings/string_table.h"
#include "render/bond_style.h"

namespace {

constexpr int kLineBadSelection = 458;
constexpr uint32_t kAtomColoursNote = 2800;
constexpr uint32_t kHighlightNote = 2801;
constexpr uint32_t kNoColourNote = 2802;
constexpr int kBlankIcon = 1300;

bool IsPicked(const AtomRec& atom)
{
    return atom.visible && atom.selected;
}

// Calls f(i, j) for every bond between selected visible atoms, once each (j > i), until f returns false.
template <typename F> void ForEachSelectedBond(const StructureRec* structure, F&& f)
{
    if (!structure || !structure->atoms)
        return;
    for (int i = 0; i < structure->numAtoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        if (!IsPicked(atom) || !atom.bonds)
            continue;
        for (int k = 0; k < atom.numBonds; ++k) {
            const int j = atom.bonds[k];
            // A bond between atoms 2 and 5 is visited from atom 2 and skipped from atom 5, so the
            // lower-numbered atom must list it. As i starts at 0, j > i also rules out negative
            // indices.
            if (j > i && j < structure->numAtoms && IsPicked(structure->atoms[j]) && !f(i, j))
                return;
        }
    }
}

} // namespace

CBondStyleModel::StyleLook CBondStyleModel::LookOf(int style)
{
    switch (style) {
    case 1:
        return {1305, ColourMode::kOne};
    case 2:
        return {1308, ColourMode::kOne};
    case 3:
        return {1306, ColourMode::kAtomColours};
    case 4:
        return {1301, ColourMode::kOne};
    case 5:
        return {1304, ColourMode::kTwo};
    case 6:
        return {1302, ColourMode::kOne};
    case 9:
        return {1307, ColourMode::kOne};
    case 10:
        return {1310, ColourMode::kAtomColours};
    case 11:
        return {1303, ColourMode::kTwo};
    case 12:
        return {1309, ColourMode::kHighlight};
    // Numbers without a case, such as 0, 7 and 8, get the blank picture and no colour buttons.
    default:
        return {kBlankIcon, ColourMode::kNone};
    }
}

QString CBondStyleModel::NoteText(ColourMode mode)
{
    switch (mode) {
    case ColourMode::kAtomColours:
        return LoadResString(kAtomColoursNote);
    case ColourMode::kHighlight:
        return LoadResString(kHighlightNote);
    case ColourMode::kNone:
        return LoadResString(kNoColourNote);
    default:
        return QString();
    }
}

void CBondStyleModel::Load(const StructureRec* structure)
{
    // from doubles as the found flag: it ends the outer loop, and if it is still -1 afterwards the
    // throw comes before the held style and colours change.
    int from = -1;
    int to = -1;
    // The first selected bond: the atoms in order, each one's bonded atoms in order.
    if (structure && structure->atoms)
        for (int i = 0; i < structure->numAtoms && from < 0; ++i) {
            const AtomRec& atom = structure->atoms[i];
            if (!IsPicked(atom) || !atom.bonds)
                continue;
            for (int k = 0; k < atom.numBonds; ++k) {
                const int j = atom.bonds[k];
                if (j >= 0 && j < structure->numAtoms && IsPicked(structure->atoms[j])) {
                    from = i;
                    to = j;
                    break;
                }
            }
        }
    if (from < 0)
        throw CQNXBondStyleBadSelection(kExceptionMessage, 0, kLineBadSelection);
    style_ = GetBondStyleColors(structure, from, to, colour1_, colour2_);
}

void CBondStyleModel::SetColours(QNGraphics::CColor colour1, QNGraphics::CColor colour2)
{
    colour1_ = colour1;
    colour2_ = colour2;
}

int CBondStyleModel::ApplyTo(StructureRec* structure) const
{
    int styled = 0;
    ForEachSelectedBond(structure, [&](int i, int j) {
        int index = -1;
        if (!FindCustomBond(structure, i, j, index)) {
            structure->AddCustomBond();
            // The new record is taken to be the last one: with 3 custom bonds before, the count
            // becomes 4 and the index 3.
            index = structure->numCustomBonds - 1;
            structure->customBonds[index].atomFrom = i;
            structure->customBonds[index].atomTo = j;
        }
        // Looked up after any addition, so the reference is to the array as it then stands.
        CustomBondRec& bond = structure->customBonds[index];
        bond.style = style_;
        bond.color1 = colour1_;
        bond.color2 = colour2_;
        ++styled;
        return true;
    });
    return styled;
}

int CBondStyleModel::Apply(CDialogHost& host) const
{
    const int styled = ApplyTo(host.GetStructure());
    // Runs even when no bond was styled.
    host.MarkModified();
    return styled;
}
