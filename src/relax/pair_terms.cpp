/*
 * Treats each bond as a spring whose rest length, depth and width are chosen once from the two
 * elements and their surroundings. FindPairs walks the neighbour lists, stores one term per bond
 * and has PairPotentialSelection fill in its constants through a short-lived PairChoice.
 * PairEnergy then needs only the stored indices and the current positions. The atom with the lower
 * id comes first in a term, so the same two elements can arrive in either order, and the rules
 * have to allow for that.
 */
#include "relax/pair_terms.h"

#include "relax/relax_text.h"
#include "relax/term_list.h"

#include <cmath>

namespace {

// The depth and width that every measured bond with a depth of its own takes.
constexpr double kDefaultDepth = 3.04; // 70 kcal/mol
constexpr double kMeasuredAlpha2 = 6.5025; // a width of 2.55 per Angstrom

// Holds references to one term and its two atoms, so it must not outlive a change to data.pairs or
// data.atoms. The term's indexA and indexB must be set before it is made.
class PairChoice {
public:
    PairChoice(const RelaxMoleculeData& data, RelaxPairRec& term)
        : data_(data)
        , term_(term)
        , a_(data.atoms[term.indexA])
        , b_(data.atoms[term.indexB])
    {
    }

    void Choose();

private:
    // Leaves D and alpha2 as they are, so a rule that calls only this keeps the default depth and
    // the width worked out from the table length.
    void Length(double r0) { term_.r0 = static_cast<float>(r0); }
    // Replaces all three constants, so nothing of the table defaults remains in the term.
    void LengthAndDepth(double r0, double D)
    {
        Length(r0);
        term_.D = D;
        term_.alpha2 = kMeasuredAlpha2;
    }
    // The element pair in this order, or (both) in either order.
    bool Ordered(const char* first, const char* second) const { return a_.Is(first) && b_.Is(second); }
    // For rules that read the same both ways. Where a rule depends on which atom has which
    // neighbours, the caller must first find out which of a_ and b_ is which.
    bool Either(const char* one, const char* other) const { return Ordered(one, other) || Ordered(other, one); }
    bool OrderedH(const char* second) const { return a_.IsHydrogen() && b_.Is(second); }
    bool EitherH(const char* other) const { return OrderedH(other) || (a_.Is(other) && b_.IsHydrogen()); }
    const RelaxAtomRec* Neighbour(int32_t id) const { return data_.FindAtom(id); }
    int CountNeighbours(const RelaxAtomRec& atom, const char* symbol) const;
    bool HasNeighbour(const RelaxAtomRec& atom, bool (*test)(const RelaxAtomRec&)) const;

    void OxygenHydrogen(const RelaxAtomRec& oxygen, const RelaxAtomRec& hydrogen);
    void OxygenOxygen();

    const RelaxMoleculeData& data_;
    RelaxPairRec& term_;
    const RelaxAtomRec& a_;
    const RelaxAtomRec& b_;
};

// Ids that match no atom are passed over, not counted.
int PairChoice::CountNeighbours(const RelaxAtomRec& atom, const char* symbol) const
{
    int count = 0;
    for (int32_t id : atom.neighbours) {
        const RelaxAtomRec* n = Neighbour(id);
        count += n && n->Is(symbol) ? 1 : 0;
    }
    return count;
}

bool PairChoice::HasNeighbour(const RelaxAtomRec& atom, bool (*test)(const RelaxAtomRec&)) const
{
    for (int32_t id : atom.neighbours) {
        const RelaxAtomRec* n = Neighbour(id);
        if (n && test(*n))
            return true;
    }
    return false;
}

// The length depends on what else the oxygen is bonded to, so it must have exactly two neighbours:
// this hydrogen and one other. With another count, or a partner not named below, the term keeps
// its defaults.
void PairChoice::OxygenHydrogen(const RelaxAtomRec& oxygen, const RelaxAtomRec& hydrogen)
{
    if (oxygen.NeighbourCount() != 2)
        return;
    const RelaxAtomRec* other = nullptr;
    for (int32_t id : oxygen.neighbours) {
        if (id != hydrogen.id) {
            other = Neighbour(id);
            break;
        }
    }
    if (!other)
        return;
    if (other->Is("C "))
        LengthAndDepth(0.95, 3.662);
    else if (other->IsHydrogen())
        Length(0.9584); // water
    else if (other->Is("O "))
        Length(0.95);
    else if (other->Is("N "))
        Length(0.964);
    else if (other->Is("Cl") || other->Is("B "))
        Length(0.97);
}

// Reads the surroundings of the first atom only. Carbon is looked for before hydrogen, so an
// oxygen bonded to a carbon takes 1.45 and a depth of its own, while hydrogen peroxide takes
// 1.474.
void PairChoice::OxygenOxygen()
{
    const int32_t nA = a_.NeighbourCount();
    if (nA == 1) {
        Length(1.21);
    } else if (nA == 2) {
        if (HasNeighbour(a_, [](const RelaxAtomRec& n) { return n.Is("C "); }))
            LengthAndDepth(1.45, 1.896);
        else if (HasNeighbour(a_, [](const RelaxAtomRec& n) { return n.IsHydrogen(); }))
            Length(1.474);
    }
}

// Sets the defaults, then lets the first matching element pair override them. Once an element pair
// has matched, the later ones are not tried: if none of its inner conditions holds, the defaults
// stay.
void PairChoice::Choose()
{
    const int32_t nA = a_.NeighbourCount();
    const int32_t nB = b_.NeighbourCount();

    // Defaults from the table: the stretching constant 664.12 Z1 Z1 / r0^3 in eV, over twice the depth. This
    // width stays when a rule below sets only the length.
    term_.r0 = a_.r1 + b_.r1;
    term_.D = kDefaultDepth;
    // Read back from the term, so the width is worked out from the length as rounded to float.
    const double r0 = term_.r0;
    // As 6.08 is twice kDefaultDepth, D * alpha2 comes to half the stretching constant whatever
    // the depth; change one without the other and these bonds change stiffness. With a length of
    // 1.5 and Z1 of 2 and 2: 28.79898 * 4 / 3.375 = 34.13, and over 6.08 a width of 5.61.
    term_.alpha2 = 28.79898 * a_.Z1 * b_.Z1 / (r0 * r0 * r0) / 6.08;

    // Neighbour counts stand in for the bond order: the carbons of ethene have three each and get
    // 1.33, those of ethane four each and get 1.52.
    if (Ordered("C ", "C ")) {
        if (nA == 3) {
            if (nB == 2)
                LengthAndDepth(1.31, 5.375);
            else if (nB == 3)
                LengthAndDepth(1.33, 3.6);
            else
                LengthAndDepth(1.50, 3.024);
        } else if (nB == 2) {
            LengthAndDepth(1.47, 2.64);
        } else if (nB == 3) {
            LengthAndDepth(1.50, 3.024);
        } else {
            LengthAndDepth(1.52, 2.155);
        }
    } else if (a_.Is("C ") && b_.IsHydrogen()) {
        if (nA == 3)
            LengthAndDepth(1.10, 2.472);
        else
            LengthAndDepth(1.11, 2.275);
    } else if (OrderedH("C ")) {
        if (nB == 2)
            LengthAndDepth(1.08, 2.865);
        else if (nB == 3)
            LengthAndDepth(1.10, 2.472);
        else
            LengthAndDepth(1.11, 2.275);
    } else if (Ordered("C ", "O ")) {
        // An oxygen with no other neighbour marks a double bond. In acetic acid the C=O bond gets
        // 1.21 and the C-OH bond 1.35; the four-coordinate carbon of methanol gets 1.41.
        if (nA == 3 && nB == 1)
            LengthAndDepth(1.21, 4.847);
        else if (nA == 3)
            LengthAndDepth(1.35, 2.88);
        else
            LengthAndDepth(1.41, 2.736);
    } else if (Ordered("O ", "C ")) {
        if (nA == 1)
            LengthAndDepth(1.21, 4.847);
        else if (nA == 2 && nB == 3)
            LengthAndDepth(1.35, 2.88);
        else if (nA == 2)
            LengthAndDepth(1.41, 2.736);
    } else if (Ordered("C ", "Al")) {
        if (nA != 3)
            Length(CountNeighbours(a_, "Al") == 2 ? 2.14 : 1.97);
    } else if (Ordered("Al", "C ")) {
        // A carbon bonded to two aluminium atoms forms a bridge, as the methyl groups between the
        // metals in trimethylaluminium dimer do, and its bonds are longer.
        Length(CountNeighbours(b_, "Al") == 2 ? 2.14 : 1.97);
    } else if (a_.Is("O ") && b_.IsHydrogen()) {
        OxygenHydrogen(a_, b_);
    } else if (a_.IsHydrogen() && b_.Is("O ")) {
        OxygenHydrogen(b_, a_);
    } else if (Ordered("O ", "O ")) {
        OxygenOxygen();
    } else if (EitherH("N ")) {
        const RelaxAtomRec& nitrogen = a_.Is("N ") ? a_ : b_;
        Length(nitrogen.NeighbourCount() == 2 ? 1.02 : 1.017);
    } else if (Either("N ", "O ")) {
        // Only the oxygen's count matters: 1.205 for a terminal oxygen, as in a nitro group, and
        // 1.406 for one that is bonded further.
        const int32_t nO = (a_.Is("O ") ? a_ : b_).NeighbourCount();
        if (nO == 1)
            Length(1.205);
        else if (nO == 2)
            Length(1.406);
    } else if (Ordered("N ", "N ")) {
        // From triple to single bond: molecular nitrogen, with one neighbour each, gets 1.13, an
        // azo group with two each 1.24 and hydrazine with three each 1.45.
        if (nA == 1 || (nA == 2 && nB == 1))
            Length(1.13);
        else if (nA == 2 && nB == 2)
            Length(1.24);
        else if (nA >= 3)
            Length(1.45);
    } else if (Ordered("O ", "Cl")) {
        if (nA == 2)
            Length(1.693);
    } else if (Ordered("Cl", "O ")) {
        Length(1.693);
    } else if (Ordered("O ", "B ")) {
        if (nA == 2)
            Length(1.36);
    } else if (Ordered("B ", "O ")) {
        Length(1.36);
    } else if (Either("O ", "Si")) {
        Length(1.60);
    } else if (Ordered("P ", "P ")) {
        Length(2.219);
    } else if (Either("S ", "F ")) {
        // The fluorine's flag tells two kinds of S-F bond apart, so it must be set before
        // FindPairs runs. Values other than 1 and 2 keep the table length.
        const int32_t flag = (a_.Is("F ") ? a_ : b_).specialFlag;
        if (flag == 1)
            Length(1.646);
        else if (flag == 2)
            Length(1.545);
    } else if (Either("F ", "Si")) {
        Length(1.71);
    } else if (Either("F ", "Al")) {
        Length(1.63);
    } else if (Either("I ", "Al")) {
        const RelaxAtomRec& iodine = a_.Is("I ") ? a_ : b_;
        const RelaxAtomRec& aluminium = a_.Is("I ") ? b_ : a_;
        // At a four-coordinate aluminium, a terminal iodine sits closer than one shared between
        // metals, as in the dimer of aluminium iodide: 2.4566 against 2.6708.
        if (aluminium.NeighbourCount() == 4 && iodine.NeighbourCount() == 1)
            Length(2.4566);
        else if (aluminium.NeighbourCount() == 4 && iodine.NeighbourCount() > 1)
            Length(2.6708);
        else
            Length(2.4486);
    } else if (EitherH("S ")) {
        Length(1.336);
    } else if (OrderedH("Se")) {
        Length(1.46);
    } else if (a_.Is("Se") && b_.IsHydrogen()) {
        Length(1.336);
    } else if (EitherH("F ")) {
        Length(0.917);
    } else if (EitherH("Cl")) {
        Length(1.274);
    } else if (EitherH("Br")) {
        Length(1.414);
    } else if (EitherH("I ")) {
        Length(1.609);
    } else if (EitherH("Al")) {
        Length(1.72);
    } else if (EitherH("Be")) {
        // Only a two-coordinate beryllium, as in BeH2, gets this length; others keep the sum of
        // the table radii.
        if ((a_.Is("Be") ? a_ : b_).NeighbourCount() == 2)
            Length(1.33376);
    } else if (EitherH("Ga")) {
        Length(1.572);
    } else if (EitherH("Ge")) {
        Length(1.5251);
    } else if (EitherH("As")) {
        Length(1.519);
    } else if (EitherH("Te")) {
        Length(1.69);
    } else if (EitherH("Bi")) {
        Length(1.7759);
    }
}

} // namespace

void PairPotentialSelection(RelaxMoleculeData& data, int32_t term)
{
    PairChoice(data, data.pairs[term]).Choose();
}

bool FindPairs(RelaxMoleculeData& data)
{
    data.pairs.clear();
    int32_t count = 0;
    for (const RelaxAtomRec& atom : data.atoms) {
        // Both atoms list the bond, and it is taken only from the one with the lower id: atoms 3
        // and 7 give one term, counted at atom 3. The second loop applies the same test, so the
        // two agree.
        for (int32_t id : atom.neighbours)
            count += id > atom.id ? 1 : 0;
    }
    if (!ReserveTermList(data, data.pairs, count, FormatRelaxText(QStringLiteral("Number of bonded pairs: %d"), count),
            QStringLiteral("malloc failed at FindPairs()")))
        return false;
    for (int32_t a = 0; a < data.AtomCount(); ++a) {
        const RelaxAtomRec& atom = data.atoms[a];
        for (int32_t id : atom.neighbours) {
            if (id <= atom.id)
                continue;
            int32_t b = data.FindAtomIndex(id);
            if (b == a)
                b = -1;
            // A bond to an id without an atom fails the whole build; the terms made so far are
            // dropped, so no partial list is left.
            if (b < 0) {
                PostRelaxText(data, QStringLiteral("Failed at PairPotentialSelection()"));
                PostRelaxText(data, QStringLiteral("Cannot find second atom in bonded pair."));
                data.pairs.clear();
                return false;
            }
            RelaxPairRec pair;
            pair.idA = atom.id;
            pair.idB = id;
            pair.indexA = a;
            pair.indexB = b;
            data.pairs.push_back(pair);
            // Called after the push because it writes into the stored term, found by its position
            // in the list.
            PairPotentialSelection(data, static_cast<int32_t>(data.pairs.size()) - 1);
        }
    }
    return true;
}

double PairEnergy(const RelaxMoleculeData& data)
{
    double energy = 0;
    for (const RelaxPairRec& pair : data.pairs) {
        const RelaxAtomRec& a = data.atoms[pair.indexA];
        const RelaxAtomRec& b = data.atoms[pair.indexB];
        // Differences and squares are taken in float and only the sum in double; other precision
        // would alter the energies slightly, and with them the course of a seeded run.
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float dz = b.z - a.z;
        const float dx2 = dx * dx;
        const float dy2 = dy * dy;
        const float dz2 = dz * dz;
        const double r = std::sqrt(static_cast<double>(dx2) + dy2 + dz2);
        const double stretch = r - pair.r0;
        // Harmonic, so stretching and squeezing by the same amount cost the same. A C-C bond with
        // D = 2.155 and alpha2 = 6.5025, stretched by 0.01, costs 1000 * 2.155 * 6.5025 * 0.0001,
        // about 1.40.
        energy += 1000.0 * pair.D * pair.alpha2 * stretch * stretch;
    }
    return energy;
}
