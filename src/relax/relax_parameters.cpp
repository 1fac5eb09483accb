/*
 * Gives each atom its relaxation parameters, first from a table keyed by two-character symbols and
 * then from the atom's bonding. AssignElementParameters writes defaults or a table row,
 * AssignSpecialBonding flags halogens around certain four-coordinate centres, and
 * AssignNonBondedParameters replaces the non-bonded distance and depth where one of its bonding
 * rules matches. The order matters, because the first pass overwrites the very fields that the
 * other two set. The later passes read the neighbour lists, which must therefore be filled
 * beforehand, and change none of them.
 */
#include "relax/relax_parameters.h"

// clang-format off
const RelaxElementRec gRelaxElements[kRelaxElementCount] = {
    {"C ", 0.757f, kCos109_47, 3.851f, 0.105 * kEvPerKcal, 1.912f},
    {"H ", 0.354f, kCos180, 2.886f, 0.044 * kEvPerKcal, 0.712f},
    {"D ", 0.354f, kCos180, 2.886f, 0.044 * kEvPerKcal, 0.712f},
    {"O ", 0.658f, kCos104_51, 3.5f, 0.06 * kEvPerKcal, 2.3f},
    {"N ", 0.7f, kCos106_7, 3.66f, 0.069 * kEvPerKcal, 2.544f},
    {"P ", 1.101f, kCos93_8, 4.147f, 0.305 * kEvPerKcal, 2.863f},
    {"S ", 1.064f, kCos92_1, 4.035f, 0.274 * kEvPerKcal, 2.703f},
    {"F ", 0.668f, kCos180, 3.364f, 0.05 * kEvPerKcal, 1.735f},
    {"Cl", 1.044f, kCos180, 3.947f, 0.227 * kEvPerKcal, 2.348f},
    {"Br", 1.192f, kCos180, 4.189f, 0.251 * kEvPerKcal, 2.519f},
    {"I ", 1.382f, kCos180, 4.5f, 0.339 * kEvPerKcal, 2.65f},
    {"Si", 1.117f, kCos109_47, 4.295f, 0.402 * kEvPerKcal, 2.323f},
    {"Al", 1.244f, kCos109_47, 4.499f, 0.505 * kEvPerKcal, 1.792f},
    {"Fe", 1.27f, kCos109_47, 2.912f, 0.013 * kEvPerKcal, 2.43f},
    {"Ca", 1.761f, kCos90, 3.399f, 0.238 * kEvPerKcal, 2.141f},
    {"Na", 1.539f, kCos180, 2.983f, 0.03 * kEvPerKcal, 1.081f},
    {"He", 0.849f, kCos90, 2.362f, 0.056 * kEvPerKcal, 0.098f},
    {"Li", 1.336f, kCos180, 2.451f, 0.025 * kEvPerKcal, 1.026f},
    {"Be", 1.074f, kCos109_47, 2.745f, 0.085 * kEvPerKcal, 1.565f},
    {"B ", 0.838f, kCos109_47, 4.083f, 0.18 * kEvPerKcal, 1.755f},
    {"Ne", 0.92f, kCos90, 3.243f, 0.042 * kEvPerKcal, 0.194f},
    {"Mg", 1.421f, kCos109_47, 3.021f, 0.111 * kEvPerKcal, 1.787f},
    {"Ar", 1.032f, kCos90, 3.868f, 0.185 * kEvPerKcal, 0.3f},
    {"K ", 1.953f, kCos180, 3.812f, 0.035 * kEvPerKcal, 1.165f},
    {"Sc", 1.513f, kCos109_47, 3.295f, 0.019 * kEvPerKcal, 2.141f},
    {"Ti", 1.412f, kCos109_47, 3.175f, 0.017 * kEvPerKcal, 2.592f},
    {"V ", 1.402f, kCos109_47, 3.144f, 0.016 * kEvPerKcal, 2.679f},
    {"Cr", 1.345f, kCos90, 3.023f, 0.015 * kEvPerKcal, 2.463f},
    {"Mn", 1.382f, kCos90, 2.961f, 0.013 * kEvPerKcal, 2.43f},
    {"Co", 1.241f, kCos109_47, 2.872f, 0.014 * kEvPerKcal, 2.43f},
    {"Ni", 1.164f, kCos90, 2.834f, 0.015 * kEvPerKcal, 2.43f},
    {"Cu", 1.302f, kCos109_47, 3.495f, 0.005 * kEvPerKcal, 1.756f},
    {"Zn", 1.193f, kCos109_47, 2.763f, 0.124 * kEvPerKcal, 1.308f},
    {"Ga", 1.26f, kCos109_47, 4.383f, 0.415 * kEvPerKcal, 1.821f},
    {"Ge", 1.197f, kCos109_47, 4.28f, 0.379 * kEvPerKcal, 2.789f},
    {"As", 1.211f, kCos92_1, 4.23f, 0.309 * kEvPerKcal, 2.864f},
    {"Se", 1.19f, kCos90_6, 4.205f, 0.291 * kEvPerKcal, 2.764f},
    {"Kr", 1.147f, kCos90, 4.141f, 0.22 * kEvPerKcal, 0.452f},
    {"Rb", 2.26f, kCos180, 4.114f, 0.04 * kEvPerKcal, 1.592f},
    {"Sr", 2.052f, kCos90, 3.641f, 0.235 * kEvPerKcal, 2.449f},
    {"Y ", 1.698f, kCos109_47, 3.345f, 0.072 * kEvPerKcal, 3.257f},
    {"Zr", 1.564f, kCos109_47, 3.124f, 0.069 * kEvPerKcal, 3.667f},
    {"Nb", 1.473f, kCos109_47, 3.165f, 0.059 * kEvPerKcal, 3.618f},
    {"Mo", 1.467f, kCos90, 3.052f, 0.056 * kEvPerKcal, 3.4f},
    {"Tc", 1.322f, kCos90, 2.998f, 0.048 * kEvPerKcal, 3.4f},
    {"Ru", 1.478f, kCos90, 2.963f, 0.056 * kEvPerKcal, 3.4f},
    {"Rh", 1.332f, kCos90, 2.929f, 0.053 * kEvPerKcal, 3.508f},
    {"Pd", 1.338f, kCos90, 2.899f, 0.048 * kEvPerKcal, 3.21f},
    {"Ag", 1.386f, kCos180, 3.148f, 0.036 * kEvPerKcal, 1.956f},
    {"Cd", 1.403f, kCos109_47, 2.848f, 0.228 * kEvPerKcal, 1.65f},
    {"In", 1.459f, kCos109_47, 4.463f, 0.599 * kEvPerKcal, 2.07f},
    {"Sn", 1.398f, kCos109_47, 4.392f, 0.567 * kEvPerKcal, 2.961f},
    {"Sb", 1.407f, kCos91_6, 4.42f, 0.449 * kEvPerKcal, 2.704f},
    {"Te", 1.386f, kCos90_25, 4.47f, 0.398 * kEvPerKcal, 2.882f},
    {"Xe", 1.267f, kCos90, 4.404f, 0.332 * kEvPerKcal, 0.556f},
    {"Cs", 2.57f, kCos180, 4.517f, 0.045 * kEvPerKcal, 1.573f},
    {"Ba", 2.277f, kCos90, 3.703f, 0.364 * kEvPerKcal, 2.727f},
    {"La", 1.943f, kCos109_47, 3.522f, 0.017 * kEvPerKcal, 3.3f},
    {"Ce", 1.841f, kCos90, 3.556f, 0.013 * kEvPerKcal, 3.3f},
    {"Pr", 1.823f, kCos90, 3.606f, 0.01 * kEvPerKcal, 3.3f},
    {"Nd", 1.816f, kCos90, 3.575f, 0.01 * kEvPerKcal, 3.3f},
    {"Pm", 1.801f, kCos90, 3.547f, 0.009 * kEvPerKcal, 3.3f},
    {"Sm", 1.78f, kCos90, 3.52f, 0.008 * kEvPerKcal, 3.3f},
    {"Eu", 1.771f, kCos90, 3.493f, 0.008 * kEvPerKcal, 3.3f},
    {"Gd", 1.735f, kCos90, 3.368f, 0.008 * kEvPerKcal, 3.3f},
    {"Tb", 1.732f, kCos90, 3.451f, 0.007 * kEvPerKcal, 3.3f},
    {"Dy", 1.71f, kCos90, 3.428f, 0.007 * kEvPerKcal, 3.3f},
    {"Ho", 1.696f, kCos90, 3.409f, 0.007 * kEvPerKcal, 3.416f},
    {"Er", 1.673f, kCos90, 3.391f, 0.007 * kEvPerKcal, 3.3f},
    {"Tm", 1.66f, kCos90, 3.374f, 0.006 * kEvPerKcal, 3.3f},
    {"Yb", 1.637f, kCos90, 3.355f, 0.228 * kEvPerKcal, 2.618f},
    {"Lu", 1.671f, kCos90, 3.64f, 0.041 * kEvPerKcal, 3.271f},
    {"Hf", 1.611f, kCos109_47, 3.141f, 0.072 * kEvPerKcal, 3.921f},
    {"Ta", 1.511f, kCos109_47, 3.17f, 0.081 * kEvPerKcal, 4.075f},
    {"W ", 1.392f, kCos90, 3.069f, 0.067 * kEvPerKcal, 3.7f},
    {"Re", 1.372f, kCos90, 2.954f, 0.066 * kEvPerKcal, 3.7f},
    {"Os", 1.372f, kCos90, 3.12f, 0.037 * kEvPerKcal, 3.7f},
    {"Ir", 1.371f, kCos90, 2.84f, 0.073 * kEvPerKcal, 3.731f},
    {"Pt", 1.364f, kCos90, 2.754f, 0.08 * kEvPerKcal, 3.382f},
    {"Au", 1.262f, kCos90, 3.293f, 0.039 * kEvPerKcal, 2.625f},
    {"Hg", 1.34f, kCos180, 2.705f, 0.385 * kEvPerKcal, 1.75f},
    {"Tl", 1.518f, kCos120, 4.347f, 0.68 * kEvPerKcal, 2.068f},
    {"Pb", 1.459f, kCos109_47, 4.297f, 0.663 * kEvPerKcal, 2.846f},
    {"Bi", 1.512f, kCos90, 4.37f, 0.518 * kEvPerKcal, 2.47f},
    {"Po", 1.5f, kCos90, 4.709f, 0.325 * kEvPerKcal, 2.33f},
    {"At", 1.545f, kCos180, 4.75f, 0.284 * kEvPerKcal, 2.24f},
    {"Rn", 1.42f, kCos90, 4.765f, 0.248 * kEvPerKcal, 0.583f},
    {"Fr", 2.88f, kCos180, 4.9f, 0.05 * kEvPerKcal, 1.847f},
    {"Ra", 2.512f, kCos90, 3.677f, 0.404 * kEvPerKcal, 2.92f},
    {"Ac", 1.983f, kCos90, 3.478f, 0.033 * kEvPerKcal, 3.9f},
    {"Th", 1.721f, kCos90, 3.396f, 0.026 * kEvPerKcal, 4.202f},
    {"Pa", 1.711f, kCos90, 3.424f, 0.022 * kEvPerKcal, 3.9f},
    {"U ", 1.684f, kCos90, 3.395f, 0.022 * kEvPerKcal, 3.9f},
    {"Np", 1.666f, kCos90, 3.424f, 0.019 * kEvPerKcal, 3.9f},
    {"Pu", 1.657f, kCos90, 3.424f, 0.016 * kEvPerKcal, 3.9f},
    {"Am", 1.66f, kCos90, 3.381f, 0.014 * kEvPerKcal, 3.9f},
    {"Cm", 1.801f, kCos90, 3.326f, 0.013 * kEvPerKcal, 3.9f},
    {"Bk", 1.761f, kCos90, 3.339f, 0.013 * kEvPerKcal, 3.9f},
    {"Cf", 1.75f, kCos90, 3.313f, 0.013 * kEvPerKcal, 3.9f},
    {"Es", 1.724f, kCos90, 3.299f, 0.012 * kEvPerKcal, 3.9f},
    {"Fm", 1.712f, kCos90, 3.286f, 0.012 * kEvPerKcal, 3.9f},
    {"Md", 1.689f, kCos90, 3.274f, 0.011 * kEvPerKcal, 3.9f},
    {"No", 1.679f, kCos90, 3.248f, 0.011 * kEvPerKcal, 3.9f},
    {"Lw", 1.698f, kCos90, 3.236f, 0.011 * kEvPerKcal, 3.9f},
};
// clang-format on

const RelaxElementRec* FindRelaxElement(const char* symbol)
{
    // The scan runs from the top, and the table begins with C, H, D, O and N, so these are found
    // within five rows. Both characters must match: "C " does not find "Cl", and a one-letter
    // symbol that ends in NUL instead of a space finds nothing.
    for (const RelaxElementRec& row : gRelaxElements) {
        if (row.symbol[0] == symbol[0] && row.symbol[1] == symbol[1])
            return &row;
    }
    return nullptr;
}

void AssignElementParameters(RelaxMoleculeData& data)
{
    for (RelaxAtomRec& atom : data.atoms) {
        // The defaults go in first, so an atom without a row ends with a complete set: radius 1.0,
        // the 109.47 degree cosine and a well depth of 0. Writing every field also removes what an
        // earlier run left behind.
        atom.r1 = kRelaxDefaultR1;
        atom.cosTheta0 = kCos109_47;
        atom.Z1 = kRelaxDefaultZ1;
        atom.x1 = kRelaxDefaultX1;
        atom.D1 = 0;
        // No table row carries this flag, so it is cleared here for all atoms; running this pass
        // after AssignSpecialBonding would lose the flags.
        atom.specialFlag = 0;
        if (const RelaxElementRec* row = FindRelaxElement(atom.symbol)) {
            atom.r1 = row->r1;
            atom.cosTheta0 = row->cosTheta0;
            atom.x1 = row->x1;
            atom.D1 = row->D1;
            atom.Z1 = row->Z1;
        }
    }
}

// Works from the central atom outwards and writes to its neighbours, not to the centre itself. A
// halogen bonded to two such centres keeps the flag of the centre that comes later in the atom
// list. The list is never resized here, so the reference held by the loop stays valid while other
// elements are written.
void AssignSpecialBonding(RelaxMoleculeData& data)
{
    for (const RelaxAtomRec& atom : data.atoms) {
        // The count of exactly four also keeps the fixed-size array and the neighbour indices
        // below within bounds.
        if (!(atom.Is("S ") || atom.Is("Se") || atom.Is("Te")) || atom.NeighbourCount() != 4)
            continue;
        // Indices rather than pointers, because FindAtom gives only const access and the flags
        // have to be written.
        int32_t halogens[4];
        bool allHalogens = true;
        // Stops at the first neighbour that does not qualify, so the array is completely filled
        // only when allHalogens is still true.
        for (int k = 0; k < 4 && allHalogens; ++k) {
            halogens[k] = data.FindAtomIndex(atom.neighbours[k]);
            // The sign is tested first, since an id that belongs to no atom gives -1, which must
            // not be used as an index.
            allHalogens = halogens[k] >= 0 && data.atoms[halogens[k]].IsHalogen();
        }
        // Nothing has been written up to this point, so a centre with, say, three F and one C
        // leaves its halogens at 0.
        if (!allHalogens)
            continue;
        // A see-saw: the first two are axial, the last two equatorial.
        for (int k = 0; k < 4; ++k)
            data.atoms[halogens[k]].specialFlag = k < 2 ? 1 : 2;
    }
}

namespace {

void SetNonBonded(RelaxAtomRec& atom, float x1, double D1)
{
    atom.x1 = x1;
    atom.D1 = D1;
}

// A carbon of an alcohol or acid: one O and three of C, H or D, or two O and one of C, H or D, counted over
// its whole neighbour list.
bool IsHydroxylCarbon(const RelaxMoleculeData& data, const RelaxAtomRec& carbon)
{
    // The oxygen that led here is counted too, as it is one of the carbon's neighbours.
    int oxygens = 0;
    int others = 0;
    for (int32_t id : carbon.neighbours) {
        const RelaxAtomRec* n = data.FindAtom(id);
        // Ids without an atom, like neighbours of other elements, add to neither count.
        if (!n)
            continue;
        if (n->Is("O "))
            ++oxygens;
        else if (n->Is("C ") || n->IsHydrogen())
            ++others;
    }
    // Methanol's carbon (O, H, H, H) gives 1 and 3, and acetic acid's carboxyl carbon (O, O, C)
    // gives 2 and 1, so both match. An aromatic carbon with O, C, C gives 1 and 2 and does not.
    return (oxygens == 1 && others == 3) || (oxygens == 2 && others == 1);
}

// The hydrogen of a hydroxyl group: its O has two neighbours, one of them a carbon of an alcohol or acid.
bool IsHydroxylHydrogen(const RelaxMoleculeData& data, const RelaxAtomRec& oxygen)
{
    // Called with whatever atom the hydrogen is bonded to, so other elements are turned away here
    // before their neighbours are looked at.
    if (!oxygen.Is("O ") || oxygen.NeighbourCount() != 2)
        return false;
    for (int32_t id : oxygen.neighbours) {
        const RelaxAtomRec* n = data.FindAtom(id);
        // The other neighbour is normally the hydrogen itself, which fails the carbon test. In
        // water neither neighbour is a carbon, so the result is false.
        if (n && n->Is("C ") && IsHydroxylCarbon(data, *n))
            return true;
    }
    return false;
}

} // namespace

// Refines the distance and depth by neighbour count and partner element. An atom that matches no
// case keeps what AssignElementParameters gave it, so that pass must have run before this one.
// Only these two fields change, and the tests read only symbols and neighbour lists, so the order
// of the atoms does not affect the result.
void AssignNonBondedParameters(RelaxMoleculeData& data)
{
    for (RelaxAtomRec& atom : data.atoms) {
        const int32_t n = atom.NeighbourCount();
        if (atom.Is("C ")) {
            // A three-coordinate carbon goes from the table's 3.851 to 3.92 Angstrom; one with 0,
            // 1 or more than 4 neighbours stays at 3.851.
            if (n == 2)
                SetNonBonded(atom, 4.01f, 0.002093528);
            else if (n == 3)
                SetNonBonded(atom, 3.92f, 0.002777552);
            else if (n == 4)
                SetNonBonded(atom, 3.83f, 0.0018137);
        } else if (atom.IsHydrogen()) {
            // Only a hydrogen with exactly one neighbour has a definite partner. A free or
            // bridging hydrogen gets null here and keeps its table values.
            const RelaxAtomRec* partner = n == 1 ? data.FindAtom(atom.neighbours[0]) : nullptr;
            if (!partner)
                continue;
            // The three outcomes are a partner carbon, a nitrogen or hydroxyl oxygen, where the
            // depth becomes 0, and any other partner, where the table values stay. A water
            // hydrogen belongs to the last group and keeps 2.886 Angstrom.
            if (partner->Is("C "))
                SetNonBonded(atom, 3.26f, 0.001150404);
            else if (partner->Is("N ") || IsHydroxylHydrogen(data, *partner))
                SetNonBonded(atom, 2.866f, 0);
        } else if (atom.Is("O ")) {
            // With no neighbours or more than two, the oxygen keeps the table's 3.5 Angstrom.
            if (n == 1)
                SetNonBonded(atom, 3.37f, 0.0049229);
            else if (n == 2)
                SetNonBonded(atom, 3.45f, 0.004466884);
        } else if (atom.Is("N ")) {
            if (n == 1) {
                SetNonBonded(atom, 3.68f, 0.003129928);
                // Without this the hydrogen count below would replace the values just set: a
                // nitrile nitrogen has no hydrogen and would end at 3.72 instead of 3.68.
                continue;
            }
            // From here the number of bonded H or D atoms decides, not the number of neighbours. A
            // nitrogen without neighbours also arrives here and counts 0.
            int hydrogens = 0;
            for (int32_t id : atom.neighbours) {
                const RelaxAtomRec* partner = data.FindAtom(id);
                hydrogens += partner && partner->IsHydrogen() ? 1 : 0;
            }
            // Every count has a case, so no nitrogen keeps its table values: a tertiary amine
            // takes 3.72, a secondary one 3.78, and a primary one or ammonia 3.71.
            if (hydrogens == 0)
                SetNonBonded(atom, 3.72f, 0.002933012);
            else if (hydrogens == 1)
                SetNonBonded(atom, 3.78f, 0.004591252);
            else
                SetNonBonded(atom, 3.71f, 0.011991148);
        }
    }
}
