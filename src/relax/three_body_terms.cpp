/*
 * Builds the angle terms of a molecule and sums their energy. FindThrees walks the neighbour pairs
 * of each atom, appends a term for each and has ThreePotentialSelection fill in its natural angle
 * and force constant, using ThreeChoice to pick them by element, neighbour count and end atoms.
 * ThreeBodyEnergy then only reads the finished list and the current positions. The atoms'
 * neighbours, radii, Z1 values, table cosines and special flags must be in place before the list
 * is built; changing them later does not update the terms.
 */
#include "relax/three_body_terms.h"

#include "relax/relax_geometry.h"
#include "relax/relax_parameters.h"
#include "relax/relax_text.h"
#include "relax/term_list.h"

#include <cmath>
#include <optional>

namespace {

// Natural angles of the rules that differ from the element table's stored values.
constexpr double kCos109_5 = -0.333806859;
// The same angle as kCos109_5 with two more digits. The generic rule uses the shorter value and
// carbon this one, so merging them shifts energies slightly.
constexpr double kCos109_5Sp3Carbon = -0.33380685923;
constexpr double kCos141 = -0.7771459614;
constexpr double kCos83_5 = 0.11320321376;
constexpr double kCos104_45 = -0.2495350406;
constexpr double kCos94_8 = -0.08367784334;
constexpr double kCos103_0006 = -0.2249610544;
constexpr double kCos146 = -0.82903757255;
constexpr double kCos109 = -0.3255682545;
constexpr double kCos171 = -0.9876883406;
constexpr double kCos111_2 = -0.36162457008;
constexpr double kCos107_8 = -0.3056953049;
constexpr double kCos106_4 = -0.28234145684;
constexpr double kCos92_1Dihydride = -0.03664370872;
constexpr double kCos173_1 = -0.99275734192;
constexpr double kCos89 = 0.01745240643;
constexpr double kCos101_6 = -0.20107792114;
constexpr double kCos91_8 = -0.03141075905;
constexpr double kCos90_48 = -0.00837748241;
constexpr double kCos91 = -0.01745240642;

// Two levels of absence: no AngleChoice at all keeps the table angle and the computed constant,
// while one without K changes the angle only.
struct AngleChoice {
    double cosTheta0;
    std::optional<float> K; // replaces the computed constant
};

// Picks the parameters of one angle term. It keeps references into data.atoms, so that list must
// not change size while an instance lives, and the term's three indices must be valid.
class ThreeChoice {
public:
    ThreeChoice(const RelaxMoleculeData& data, const RelaxThreeRec& term)
        : data_(data)
        , centre_(data.atoms[term.centre])
        , end1_(data.atoms[term.end1])
        , end2_(data.atoms[term.end2])
    {
    }

    float ForceConstant() const;
    // The natural angle by the rules; nothing keeps the centre's own table value.
    std::optional<AngleChoice> Angle() const;

private:
    bool BothEnds(bool (*test)(const RelaxAtomRec&)) const { return test(end1_) && test(end2_); }
    // One end passes `one` and the other `other`.
    bool OneAndOther(bool (*one)(const RelaxAtomRec&), bool (*other)(const RelaxAtomRec&)) const
    {
        // The ends stand in neighbour-list order, which means nothing chemically, so H-O-Cl and
        // Cl-O-H have to match the same rule.
        return (one(end1_) && other(end2_)) || (one(end2_) && other(end1_));
    }
    // Whether the first three neighbours of the centre are all hydrogen.
    bool FirstThreeHydrogen() const;
    // The neighbour of a three-coordinate centre that is neither end.
    const RelaxAtomRec* ThirdNeighbour() const;

    std::optional<AngleChoice> Carbon(int32_t n) const;
    std::optional<AngleChoice> Oxygen() const;
    std::optional<AngleChoice> Nitrogen(int32_t n) const;
    std::optional<AngleChoice> SeeSaw() const;
    std::optional<AngleChoice> Generic(int32_t n) const;

    const RelaxMoleculeData& data_;
    const RelaxAtomRec& centre_;
    const RelaxAtomRec& end1_;
    const RelaxAtomRec& end2_;
};

bool IsH(const RelaxAtomRec& a)
{
    return a.IsHydrogen();
}
bool IsC(const RelaxAtomRec& a)
{
    // One-letter symbols are padded with a space, which keeps carbon apart from "Cl".
    return a.Is("C ");
}
bool IsN(const RelaxAtomRec& a)
{
    return a.Is("N ");
}
bool IsO(const RelaxAtomRec& a)
{
    return a.Is("O ");
}
bool IsS(const RelaxAtomRec& a)
{
    return a.Is("S ");
}
bool IsAl(const RelaxAtomRec& a)
{
    return a.Is("Al");
}
bool IsSi(const RelaxAtomRec& a)
{
    return a.Is("Si");
}
bool IsCl(const RelaxAtomRec& a)
{
    return a.Is("Cl");
}
bool IsAnything(const RelaxAtomRec&)
{
    return true;
}
bool IsAxialHalogen(const RelaxAtomRec& a)
{
    return a.IsHalogen() && a.specialFlag == 1;
}
bool IsEquatorialHalogen(const RelaxAtomRec& a)
{
    return a.IsHalogen() && a.specialFlag == 2;
}

// Uses the centre's table cosine, not the one Angle picks, so changing a rule's angle leaves this
// constant alone. The factor ra * rb cancels out: with ra = rb = 1 and a cosine of 0, rab squared
// is 2 and the result is about 15.27 times both Z1 values. The radius sums must not be 0, since
// their product is a divisor.
float ThreeChoice::ForceConstant() const
{
    // The angle constant of the force field (664.12 kcal/mol in eV), with the bonds shortened to 0.8 of the
    // summed radii.
    const double c = centre_.cosTheta0;
    const float sumA = end1_.r1 + centre_.r1;
    const float sumB = end2_.r1 + centre_.r1;
    const double ra = 0.8 * sumA;
    const double rb = 0.8 * sumB;
    const double rab = std::sqrt(ra * ra + rb * rb - 2 * ra * rb * c);
    const double K = end1_.Z1 * static_cast<double>(end2_.Z1) * (28.79898 / (ra * rb)) * (1 / std::pow(rab, 5))
        * (ra * rb) * (3 * ra * rb * (1 - c * c) - rab * rab * c);
    return static_cast<float>(K);
}

bool ThreeChoice::FirstThreeHydrogen() const
{
    if (centre_.NeighbourCount() < 3)
        return false;
    for (int k = 0; k < 3; ++k) {
        const RelaxAtomRec* n = data_.FindAtom(centre_.neighbours[k]);
        if (!n || !n->IsHydrogen())
            return false;
    }
    return true;
}

const RelaxAtomRec* ThreeChoice::ThirdNeighbour() const
{
    for (int32_t id : centre_.neighbours) {
        if (id != end1_.id && id != end2_.id)
            return data_.FindAtom(id);
    }
    return nullptr;
}

std::optional<AngleChoice> ThreeChoice::Carbon(int32_t n) const
{
    if (n == 2)
        return AngleChoice{kCos180, {}};
    if (n == 3)
        return AngleChoice{kCos120, 3.148f};
    if (n == 4)
        return AngleChoice{kCos109_5Sp3Carbon, 8.364f};
    return Generic(n);
}

std::optional<AngleChoice> ThreeChoice::Oxygen() const
{
    if (BothEnds(IsH))
        return AngleChoice{kCos104_45, {}};
    if (OneAndOther(IsH, IsO))
        return AngleChoice{kCos94_8, {}};
    if (OneAndOther(IsH, IsCl))
        return AngleChoice{kCos103_0006, {}};
    // Has to follow the special hydrogen pairs, which it would swallow, and precede the silicon
    // test: H-O-Si ends here with kCos104_51, while C-O-Si goes on to kCos146.
    if (OneAndOther(IsH, IsAnything))
        return AngleChoice{kCos104_51, {}};
    if (IsSi(end1_) || IsSi(end2_))
        return AngleChoice{kCos146, {}};
    return AngleChoice{kCos104_51, {}};
}

std::optional<AngleChoice> ThreeChoice::Nitrogen(int32_t n) const
{
    if (n == 2) {
        if (OneAndOther(IsH, IsN))
            return AngleChoice{kCos109, {}};
        if (IsN(end1_) && !IsH(end2_)) {
            const bool twoCoordinate = end1_.NeighbourCount() == 2 || end2_.NeighbourCount() == 2;
            return AngleChoice{twoCoordinate ? kCos171 : kCos180, {}};
        }
        return AngleChoice{kCos111_2, {}};
    }
    if (n == 3) {
        // Ammonia gets kCos107_8 for its three pairs. In an R-NH2 group only the H-N-H pair gets
        // kCos106_4 and the fixed 7.552; its two R-N-H pairs take kCos120.
        if (BothEnds(IsH)) {
            const RelaxAtomRec* third = ThirdNeighbour();
            if (third && third->IsHydrogen())
                return AngleChoice{kCos107_8, {}};
            return AngleChoice{kCos106_4, 7.552f};
        }
        return AngleChoice{kCos120, {}};
    }
    return Generic(n);
}

std::optional<AngleChoice> ThreeChoice::SeeSaw() const
{
    // With two axial and two equatorial halogens the six pairs split into one kCos173_1, four
    // kCos89 and one kCos101_6. A pair with any other end takes the four-neighbour generic angle.
    if (BothEnds(IsAxialHalogen))
        return AngleChoice{kCos173_1, {}};
    if (OneAndOther(IsAxialHalogen, IsEquatorialHalogen))
        return AngleChoice{kCos89, {}};
    if (BothEnds(IsEquatorialHalogen))
        return AngleChoice{kCos101_6, {}};
    return Generic(4);
}

std::optional<AngleChoice> ThreeChoice::Generic(int32_t n) const
{
    switch (n) {
    case 2:
        return AngleChoice{kCos180, {}};
    case 3:
        return AngleChoice{kCos120, {}};
    case 4:
        return AngleChoice{kCos109_5, {}};
    case 6:
        return AngleChoice{kCos90, {}};
    default: // 5, 7 or more
        return std::nullopt;
    }
}

std::optional<AngleChoice> ThreeChoice::Angle() const
{
    const int32_t n = centre_.NeighbourCount();
    // Carbon and nitrogen leave here for every neighbour count, the other elements only for the
    // counts named; what falls through ends in Generic.
    if (IsC(centre_))
        return Carbon(n);
    if (IsH(centre_) && n == 2)
        return AngleChoice{BothEnds(IsAl) ? kCos141 : kCos83_5, {}};
    if (IsO(centre_) && n == 2)
        return Oxygen();
    if (IsN(centre_))
        return Nitrogen(n);
    if (centre_.Is("P ") && n == 2)
        return AngleChoice{kCos180, {}};
    if (centre_.Is("P ") && n == 3)
        return AngleChoice{kCos93_8, {}};
    if (IsS(centre_) && n == 2) {
        if (BothEnds(IsS))
            return AngleChoice{kCos109_5, {}};
        return AngleChoice{BothEnds(IsH) ? kCos92_1Dihydride : kCos92_1, {}};
    }
    if ((IsS(centre_) || centre_.Is("Se") || centre_.Is("Te")) && n == 4)
        return SeeSaw();
    if (centre_.Is("As") && n == 3)
        return AngleChoice{FirstThreeHydrogen() ? kCos91_8 : kCos92_1, {}};
    if (centre_.Is("Sb") && n == 3)
        return AngleChoice{kCos91_6, {}};
    if (centre_.Is("Bi") && n == 3) {
        if (FirstThreeHydrogen())
            return AngleChoice{kCos90_48, {}};
        // Returning here keeps the table angle; falling through would impose kCos120.
        return std::nullopt;
    }
    if (centre_.Is("Se") && n == 2)
        return AngleChoice{BothEnds(IsH) ? kCos91 : kCos90_6, {}};
    if (centre_.Is("Te") && n == 2)
        return AngleChoice{BothEnds(IsH) ? kCos90 : kCos90_25, {}};
    // Without this test four-coordinate aluminium would get kCos109_5 from Generic instead of its
    // table angle.
    if (IsAl(centre_) && n == 4)
        return std::nullopt;
    return Generic(n);
}

} // namespace

bool ThreePotentialSelection(RelaxMoleculeData& data, int32_t term)
{
    RelaxThreeRec& three = data.threes[term];
    const RelaxAtomRec& centre = data.atoms[three.centre];
    if (centre.NeighbourCount() < 2)
        return false;
    const ThreeChoice choice(data, three);
    // Table angle and computed constant go in first; a rule then overrides only what it specifies.
    three.cosTheta0 = centre.cosTheta0;
    three.K = choice.ForceConstant();
    if (const std::optional<AngleChoice> angle = choice.Angle()) {
        three.cosTheta0 = angle->cosTheta0;
        if (angle->K)
            three.K = *angle->K;
    }
    return true;
}

bool FindThrees(RelaxMoleculeData& data)
{
    data.threes.clear();
    int32_t count = 0;
    for (const RelaxAtomRec& atom : data.atoms) {
        const int32_t n = atom.NeighbourCount();
        // Each unordered pair of neighbours is one term: four neighbours give 4 * 3 / 2 = 6, one
        // gives 0, so methane has 6 in all.
        count += n * (n - 1) / 2;
    }
    if (!ReserveTermList(data, data.threes, count,
            FormatRelaxText(QStringLiteral("Number of three-body angles: %d"), count),
            QStringLiteral("malloc failed at FindThrees()")))
        return false;
    for (int32_t c = 0; c < data.AtomCount(); ++c) {
        const RelaxAtomRec& centre = data.atoms[c];
        for (int32_t a = 0; a < centre.NeighbourCount(); ++a) {
            for (int32_t b = a + 1; b < centre.NeighbourCount(); ++b) {
                RelaxThreeRec three;
                three.idCentre = centre.id;
                three.idEnd1 = centre.neighbours[a];
                three.idEnd2 = centre.neighbours[b];
                three.centre = c;
                three.end1 = data.FindAtomIndex(three.idEnd1);
                three.end2 = data.FindAtomIndex(three.idEnd2);
                // A neighbour id without an atom, or one listed twice, makes the whole build fail,
                // and the list is emptied so that no partial set is evaluated.
                if (three.end1 < 0 || three.end2 < 0 || three.end1 == three.end2) {
                    PostRelaxText(data, QStringLiteral("Failed at ThreePotentialSelection()"));
                    PostRelaxText(data, QStringLiteral("Cannot identify atoms in three-body term."));
                    data.threes.clear();
                    return false;
                }
                // Goes into the list unfinished, since the selection finds the term by its index
                // and fills it there.
                data.threes.push_back(three);
                if (!ThreePotentialSelection(data, static_cast<int32_t>(data.threes.size()) - 1)) {
                    PostRelaxText(data, QStringLiteral("potential search failed at ThreePotentialSelection()"));
                    data.threes.clear();
                    return false;
                }
            }
        }
    }
    return true;
}

double ThreeBodyEnergy(const RelaxMoleculeData& data)
{
    double energy = 0;
    for (const RelaxThreeRec& three : data.threes) {
        const RelaxAtomRec& centre = data.atoms[three.centre];
        const double cosTheta
            = RelaxCosine(RelaxBond(centre, data.atoms[three.end1]), RelaxBond(centre, data.atoms[three.end2]));
        // For a straight natural angle the squared form would be nearly flat around 180 degrees.
        // This one is 0 there and 500 at 120 degrees, and ignores K.
        if (three.cosTheta0 == -1) {
            energy += 1000 * (1 + cosTheta);
        } else {
            const double deviation = cosTheta - three.cosTheta0;
            // With K = 8.364 and a cosine 0.1 off, this adds 500 * 8.364 * 0.01 = 41.82.
            energy += 500 * static_cast<double>(three.K) * deviation * deviation;
        }
    }
    return energy;
}
