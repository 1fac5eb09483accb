/*
 * Finds which atoms are bonded, by distance and element pair, and counts neighbours.
 * GetElementRuns groups consecutive sites of one element; the indexed searches turn those runs
 * into atom or site ranges, put one side into a CSpatialIndex, sort it and test the candidates
 * around each atom of the other side. AutoGenerateBonds derives the structure's bond
 * specifications from a default table and the sphere radii, and SearchAllBonds applies such
 * specifications to the atoms. Links are gathered in a CBondListBuilder and written to the atoms
 * at the end. The coordination and neighbour searches leave the bond lists untouched.
 */
#include "model/bond_search.h"

#include "core/element.h"
#include "core/status.h"
#include "model/crystal_geometry.h"
#include "model/model_report.h"
#include "model/polyhedra.h"
#include "model/record_arrays.h"
#include "model/spatial_index.h"

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace {

using QNTypes::CQNElement;

constexpr uint32_t kStrSameCoordinatesPair = 2706;
constexpr uint32_t kStrSameCoordinates = 2707;
constexpr uint32_t kStrPreparingBonds = 2708;
constexpr uint32_t kStrBondsFromElement = 2709;
constexpr uint32_t kStrTooManySpecs = 2710;
constexpr uint32_t kStrSpecSummary = 2711;
constexpr uint32_t kStrBondsTotal = 2712;
constexpr uint32_t kStrSearchTerminated = 2713;
constexpr uint32_t kStrAutoBondSearch = 6501;
constexpr uint32_t kStrCoordinationPair = 6504;
constexpr uint32_t kStrGeneratingPolyhedra = 6520;
constexpr uint32_t kStrPreparingAutoBonds = 6539;
constexpr uint32_t kStrPreparingBondSearch = 6540;
constexpr uint32_t kStrPreparingCoordination = 6541;
constexpr uint32_t kStrSearchingBondPair = 6594;
constexpr uint32_t kStrSortingAtoms = 6603;

CQNElement El(const char* symbol)
{
    return CQNElement(QString::fromLatin1(symbol));
}

bool SamePair(const BondSpecRec& spec, CQNElement e, CQNElement f)
{
    return (spec.elementFrom == e && spec.elementTo == f) || (spec.elementFrom == f && spec.elementTo == e);
}

// Clamped, so that loops over bondSpecs stay inside the array whatever count the structure
// carries.
int SpecCount(const StructureRec* structure)
{
    return std::clamp(structure->numBondSpecs, 0, StructureRec::kMaxBondSpecs);
}

// Null when the atom's sphere index is out of range or there are no spheres; AutoGenerateBonds
// then goes on with the empty element and radius 0.
const AtomSphereRec* SphereOf(const StructureRec* structure, const AtomRec& atom)
{
    return structure->spheres && atom.sphere >= 0 && atom.sphere < structure->numSpheres
        ? &structure->spheres[atom.sphere]
        : nullptr;
}

SiteRec* SiteOf(StructureRec* structure, const AtomRec& atom)
{
    return structure->sites && atom.site >= 0 && atom.site < structure->numSites ? &structure->sites[atom.site]
                                                                                 : nullptr;
}

float DistanceSquared(const CSpatialIndex::Entry& e, const float p[3])
{
    const float dx = e.x - p[0], dy = e.y - p[1], dz = e.z - p[2];
    return dx * dx + dy * dy + dz * dz;
}

// The atoms of every run of the element, as ranges clamped to the atom array. Every run, not only the first: an
// element whose sites are not next to each other (O, Si, O) would otherwise get no bonds for its later sites.
std::vector<std::pair<int, int>> AtomRangesOf(
    const StructureRec* structure, const std::vector<ElementRunRec>& runs, CQNElement element)
{
    std::vector<std::pair<int, int>> ranges;
    for (const ElementRunRec& run : runs) {
        if (run.element != element)
            continue;
        // Takes the atoms to lie in site order, so that a run of sites covers one unbroken stretch
        // from the first site's first atom to the last site's last. The clamps keep both ends
        // inside the array, and an empty stretch adds no range.
        const int first = std::max(structure->sites[run.firstSite].firstAtom, 0);
        const int last = std::min(structure->sites[run.lastSite].lastAtom, structure->numAtoms - 1);
        if (first <= last)
            ranges.emplace_back(first, last);
    }
    return ranges;
}

// The sites of every run of the element.
std::vector<std::pair<int, int>> SiteRangesOf(const std::vector<ElementRunRec>& runs, CQNElement element)
{
    std::vector<std::pair<int, int>> ranges;
    for (const ElementRunRec& run : runs) {
        if (run.element == element)
            ranges.emplace_back(run.firstSite, run.lastSite);
    }
    return ranges;
}

// The atoms (or sites) of the first element of every searchable specification, summed: the length of a
// search's progress bar.
int64_t CountFirstElementItems(const StructureRec* structure, const std::vector<ElementRunRec>& runs, bool sites)
{
    int64_t total = 0;
    for (int k = 0; k < SpecCount(structure); ++k) {
        const BondSpecRec& spec = structure->bondSpecs[k];
        // Written as a negation so that a NaN Bmax is skipped along with a negative one. The
        // searches use the same test, which keeps the bar's length in step with what they visit.
        if (!(spec.Bmax >= 0))
            continue;
        for (const auto& [first, last] :
            sites ? SiteRangesOf(runs, spec.elementFrom) : AtomRangesOf(structure, runs, spec.elementFrom))
            total += last - first + 1;
    }
    return total;
}

// Both directions of every bond found by one search: about 100 bonds per atom for 100,000 atoms.
constexpr int64_t kMaxBondLinks = int64_t(1) << 24;

// Bond lists gathered as links and written once at the end, each atom's list in the order its links came
// and without repeats, as adding them one by one would give.
class CBondListBuilder {
public:
    // Keeps the pointer, so the structure must outlive the builder, and its atom count must not
    // change before Apply.
    explicit CBondListBuilder(StructureRec* structure)
        : structure_(structure)
    {
    }

    // Refuses at once a search that is sure to make `links` more links than Link would accept.
    void Expect(int64_t links, float reach) const
    {
        if (count_ + links > kMaxBondLinks)
            throw CQNXSearchDistanceTooLarge(kExceptionMessage, 0, 132, double(reach));
    }

    // Refuses (before memory runs out) a search that would link more pairs than any structure needs.
    void Link(int a, int b, float reach)
    {
        // count_ grows by two per bond, so it meets the even limit exactly: 2^24 links hold
        // 8,388,608 bonds, and the next one throws.
        if (count_ >= kMaxBondLinks)
            throw CQNXSearchDistanceTooLarge(kExceptionMessage, 0, 139, double(reach));
        Push(a, b);
        Push(b, a);
    }

    // Sorts the links by their `from` atom in linear time, then writes each atom's new partners in
    // one go. For 3 atoms and the bonds 0-1 and 0-2, `start` holds 0, 2, 1, 1 after counting and
    // 0, 2, 3, 4 after summing, so atom 0 owns targets 0 and 1, atom 1 target 2 and atom 2 target
    // 3.
    void Apply()
    {
        const int n = structure_->numAtoms;
        BulkVector<int32_t> start(static_cast<size_t>(n) + 1, 0);
        ForEachLink([&](int32_t from, int32_t) { ++start[static_cast<size_t>(from) + 1]; });
        for (int i = 0; i < n; ++i)
            start[i + 1] += start[i];
        BulkVector<int32_t> targets(static_cast<size_t>(count_));
        // A second copy of the starts serves as write positions, because `start` is still needed
        // afterwards to find each atom's range.
        BulkVector<int32_t> next(start.begin(), start.end() - 1);
        ForEachLink([&](int32_t from, int32_t to) { targets[static_cast<size_t>(next[from]++)] = to; });
        // The links are all in `targets` now. Dropping the blocks here keeps them from using
        // memory alongside the new lists, and a second Apply finds nothing to add.
        blocks_.clear();
        count_ = 0;

        // seenBy[t] == i means that t is already a partner of i. As i differs for each atom, the
        // marks need no clearing in between.
        BulkVector<int32_t> seenBy(static_cast<size_t>(n), -1);
        std::vector<int32_t> fresh;
        // Room for every new list at once (repeated links make the sum an upper bound).
        CListStore* store = structure_->BondListStore();
        size_t room = 0;
        for (int i = 0; i < n; ++i) {
            const int links = start[i + 1] - start[i];
            // Rounded up to whole 16-byte units, so 20 bytes take 32. Atoms that already hold
            // bonds are left out, since their lists do not come from the store.
            if (links > 0 && !(structure_->atoms[i].bonds && structure_->atoms[i].numBonds > 0))
                room += (sizeof(ListBlockHeader) + sizeof(int32_t) * size_t(links) + 15) / 16 * 16;
        }
        store->Reserve(room);
        for (int i = 0; i < n; ++i) {
            if (start[i] == start[i + 1])
                continue;
            AtomRec& atom = structure_->atoms[i];
            const int old = atom.bonds ? std::max(atom.numBonds, 0) : 0;
            for (int k = 0; k < old; ++k) {
                if (atom.bonds[k] >= 0 && atom.bonds[k] < n)
                    seenBy[atom.bonds[k]] = i;
            }
            fresh.clear();
            for (int k = start[i]; k < start[i + 1]; ++k) {
                const int32_t to = targets[static_cast<size_t>(k)];
                if (seenBy[to] != i) {
                    seenBy[to] = i;
                    fresh.push_back(to);
                }
            }
            // A new list comes from the structure's store; one that already holds bonds grows on the heap.
            if (old == 0)
                SetBondList(atom, fresh.data(), static_cast<int>(fresh.size()), store);
            else
                AppendBonds(atom, fresh.data(), static_cast<int>(fresh.size()));
        }
    }

private:
    using LinkBlock = BulkVector<std::pair<int32_t, int32_t>>;
    // Links go into blocks of one size: growing copies nothing, and each block fits the memory that a block of
    // the last search left behind. A little under 4 MiB, so that with its header a block fills one mapping.
    static constexpr size_t kLinksPerBlock = (size_t(1) << 19) - 8;

    void Push(int32_t from, int32_t to)
    {
        // A full block is left as it is and a new one is reserved whole: 524,280 pairs of 8 bytes
        // take 4,194,240 bytes, 64 short of 4 MiB.
        if (blocks_.empty() || blocks_.back().size() == kLinksPerBlock) {
            blocks_.emplace_back();
            blocks_.back().reserve(kLinksPerBlock);
        }
        blocks_.back().emplace_back(from, to);
        ++count_;
    }

    template <class F> void ForEachLink(F&& f) const
    {
        for (const LinkBlock& block : blocks_)
            for (const auto& [from, to] : block)
                f(from, to);
    }

    StructureRec* structure_;
    std::vector<LinkBlock> blocks_;
    int64_t count_ = 0;
};

// Elements numbered densely, with the table's bond length of every pair of them (-1: not in the table).
class CPairLengths {
public:
    // Gives a new element the next free number and a known one its old number. All elements must
    // be numbered before Finish, which sizes the table by them.
    int IndexOf(CQNElement element)
    {
        auto [it, added] = index_.try_emplace(element.Code(), static_cast<int>(index_.size()));
        return it->second;
    }

    void Finish(const std::vector<BondSpecRec>& rows)
    {
        size_ = static_cast<int>(index_.size());
        // A square table stored row by row: with 3 elements the pair (2, 1) sits at 2 * 3 + 1 = 7.
        // Each length is written both ways round, so Length takes the two indices in either order.
        lengths_.assign(static_cast<size_t>(size_) * static_cast<size_t>(size_), -1.0f);
        for (const BondSpecRec& row : rows) {
            const auto from = index_.find(row.elementFrom.Code());
            const auto to = index_.find(row.elementTo.Code());
            if (from == index_.end() || to == index_.end())
                continue;
            lengths_[static_cast<size_t>(from->second * size_ + to->second)] = row.Bmax;
            lengths_[static_cast<size_t>(to->second * size_ + from->second)] = row.Bmax;
        }
    }

    float Length(int i, int j) const { return lengths_[static_cast<size_t>(i * size_ + j)]; }

private:
    std::unordered_map<uint16_t, int> index_;
    std::vector<float> lengths_;
    int size_ = 0;
};

struct SpecStatsRec {
    double sum = 0;
    float minimum = FLT_MAX;
    float maximum = 0;
    int32_t count = 0;
};

QString SymbolOf(CQNElement element)
{
    return ElementSymbolText(element);
}

void LogCoincidentAtoms(const StructureRec* structure, int a, int b)
{
    auto labelOf = [structure](int atom) {
        const int site = structure->atoms[atom].site;
        return site >= 0 && site < structure->numSites ? structure->sites[site].label.GetText() : QString();
    };
    auto symbolOf = [structure](int atom) {
        const AtomSphereRec* sphere = SphereOf(structure, structure->atoms[atom]);
        return sphere ? SymbolOf(sphere->element) : QString();
    };
    ModelLogRes(kStrSameCoordinates, kLogWarningArgb);
    ModelLogRes(kStrSameCoordinatesPair, kLogWarningArgb, int32_t(a), qUtf16Printable(labelOf(a)),
        qUtf16Printable(symbolOf(a)), int32_t(b), qUtf16Printable(labelOf(b)), qUtf16Printable(symbolOf(b)));
}

// Rounds a found bond length up by the margin to whole thousandths of an Angstrom.
float SpecLength(float d, float cap)
{
    const double rounded = std::round((double(d) + kBondLengthMargin) * 1000.0) / 1000.0;
    // The cap is the limit that admitted the pair; a length raised past it would let
    // SearchAllBonds take pairs that AutoGenerateBonds turned down.
    return std::min(static_cast<float>(rounded), cap);
}

class CDeadline {
public:
    explicit CDeadline(double seconds)
        : seconds_(seconds)
        , start_(std::chrono::steady_clock::now())
    {
    }
    bool Passed() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() > seconds_;
    }

private:
    double seconds_;
    std::chrono::steady_clock::time_point start_;
};

void ReportTimeOut(int searched, int total)
{
    // Widened before the multiplication, as searched * 100 can pass the int range. The division
    // cuts down, so 3 of 8 steps show as 37.
    const int percent = total > 0 ? static_cast<int>(int64_t(searched) * 100 / total) : 0;
    ModelLogRes(kStrSearchTerminated, kLogWarningArgb, int32_t(searched), int32_t(total), int32_t(percent));
    // Shown, not thrown: the caller keeps the counts found so far.
    CQNXBondSearchTimedOut timedOut(kExceptionMessage, 0, 308);
    timedOut.ReportException();
}

void UpdateCounts(int count, int& minimum, int& maximum)
{
    minimum = std::min(minimum, count);
    maximum = std::max(maximum, count);
}

// The counting searches of the bonding editor: B atoms indexed (periodic images for a crystal), A atoms
// visited in steps, with the time limit checked after every step.
class CNeighbourCounter {
public:
    // The caller fills `index` and `bAtoms`, sorts the index with the same maximum, and then calls
    // Run. `same` says that both elements are one, which lets the counts of the A side serve for
    // both.
    CNeighbourCounter(const StructureRec* structure, bool same, float minimum, float maximum, bool periodic)
        : structure_(structure)
        , same_(same)
        , min2_(minimum * minimum)
        , max2_(maximum * maximum)
        , maximum_(maximum)
        , periodic_(periodic)
        , bCounters_(static_cast<size_t>(std::max(structure->numAtoms, 0)), 0)
    {
    }

    void AddCellAtomsOf(int s, std::vector<int>& atoms) const
    {
        const SiteRec& site = structure_->sites[s];
        const int count = CellAtomCount(structure_, site);
        for (int k = 0; k < count; ++k)
            atoms.push_back(site.firstAtom + k);
    }

    bool Run(const std::vector<std::vector<int>>& steps, const CDeadline& deadline, BondCountsRec& out)
    {
        const int total = static_cast<int>(steps.size());
        bool finished = true;
        for (int step = 0; step < total && finished; ++step) {
            for (int atom : steps[static_cast<size_t>(step)])
                UpdateCounts(Count(atom), out.minA, out.maxA);
            // The last step is timed too: a search that ran past the limit reports it, however far it got.
            if (deadline.Passed()) {
                ReportTimeOut(step + 1, total);
                finished = false;
            }
        }
        // A search cut short still gives the B counts it made so far.
        if (same_) {
            out.minB = out.minA;
            out.maxB = out.maxA;
        } else {
            // Goes over the B atoms rather than over the hits, so that a B atom which met no A
            // atom enters with a count of 0.
            for (int atom : bAtoms)
                UpdateCounts(bCounters_[static_cast<size_t>(atom)], out.minB, out.maxB);
        }
        return finished;
    }

    CSpatialIndex index;
    std::vector<int> bAtoms;

private:
    // The B atoms within range of the A atom; for A = B the atom itself (a zero distance in a crystal) is not
    // its own neighbour.
    int Count(int atom)
    {
        // In a crystal the atom is taken to the central cell, around which the images lie; its own
        // view position may be in another cell.
        float p[3];
        if (periodic_)
            index.CentralViewPosition(structure_, structure_->atoms[atom].fract, p);
        else
            std::copy(structure_->atoms[atom].view, structure_->atoms[atom].view + 3, p);
        int count = 0;
        index.ForEachCandidate(p, maximum_, [&](int position) {
            const CSpatialIndex::Entry& e = index.EntryAt(position);
            const float d2 = DistanceSquared(e, p);
            // In a crystal the atom's images in other cells are neighbours in their own right
            // though they carry the same atom index, so the centre is told by its zero distance.
            // In a molecule the index decides, and another atom at the same place still counts if
            // the minimum allows it.
            if (same_ && (periodic_ ? d2 < kSameCentreSquared : e.atom == atom))
                return;
            if (d2 >= min2_ && d2 <= max2_) {
                ++count;
                // Images count towards the atom they copy: if one A atom has B at +d and at -d,
                // the B atom gets 2, which is the number of A images around it.
                if (!same_)
                    ++bCounters_[static_cast<size_t>(e.atom)];
            }
        });
        return count;
    }

    const StructureRec* structure_;
    bool same_;
    float min2_, max2_, maximum_;
    bool periodic_;
    std::vector<int32_t> bCounters_;
};

} // namespace

// Built on the first call and kept, so the reference stays good for the rest of the run. The order
// within a pair is of no account, since CPairLengths enters each row both ways.
const std::vector<BondSpecRec>& DefaultBondTable()
{
    static const std::vector<BondSpecRec> table = [] {
        const struct {
            const char* from;
            const char* to;
            float length;
        } rows[] = {{"C", "C", 1.69f}, {"C", "H", 1.21f}, {"C", "N", 1.60f}, {"C", "O", 1.57f}, {"C", "P", 2.02f},
            {"C", "S", 2.00f}, {"C", "Cl", 1.95f}, {"C", "F", 1.52f}, {"C", "Si", 2.06f}, {"H", "O", 1.05f},
            {"H", "N", 1.10f}, {"N", "N", 1.60f}, {"N", "O", 1.50f}, {"O", "O", 1.63f}, {"S", "S", 2.26f},
            {"Si", "O", 1.73f}, {"Al", "O", 1.82f}, {"Na", "O", 3.00f}, {"Mg", "O", 2.00f}, {"K", "O", 3.40f},
            {"Ti", "O", 2.00f}};
        std::vector<BondSpecRec> out;
        for (const auto& row : rows) {
            BondSpecRec spec;
            spec.elementFrom = El(row.from);
            spec.elementTo = El(row.to);
            spec.Bmin = 0;
            spec.Bmax = row.length;
            out.push_back(spec);
        }
        return out;
    }();
    return table;
}

// Runs follow the site order and go by the first element of a site. Sites O, Si, Si, O give O 0-0,
// Si 1-2 and O 3-3, so an element can have several runs.
std::vector<ElementRunRec> GetElementRuns(const StructureRec* structure)
{
    std::vector<ElementRunRec> runs;
    if (!structure || !structure->sites)
        return runs;
    CQNElement previous;
    for (int s = 0; s < structure->numSites; ++s) {
        const CQNElement element = structure->sites[s].elements[0];
        // The test for no runs comes first, so that a first site whose element equals the default
        // `previous` still opens a run.
        if (runs.empty() || element != previous) {
            if (!runs.empty())
                runs.back().lastSite = s - 1;
            runs.push_back(ElementRunRec{element, s, s});
            previous = element;
        }
    }
    if (!runs.empty())
        runs.back().lastSite = structure->numSites - 1;
    return runs;
}

// Gives the first run alone, and leaves both outputs as they were when the element has none.
bool FindElementRun(const std::vector<ElementRunRec>& runs, CQNElement element, int& firstSite, int& lastSite)
{
    for (const ElementRunRec& run : runs) {
        if (run.element == element) {
            firstSite = run.firstSite;
            lastSite = run.lastSite;
            return true;
        }
    }
    return false;
}

// Returns the index of the pair's specification, or -1 without a structure or with a full table. A
// known pair, in either order, is widened: with Bmax 1.60, a length of 1.65 raises it to 1.65,
// while 1.55 leaves it alone. Bmin becomes 0 in both cases.
int AddBondSpec(StructureRec* structure, CQNElement from, CQNElement to, float length)
{
    if (!structure || structure->numBondSpecs >= StructureRec::kMaxBondSpecs)
        return -1;
    const int count = SpecCount(structure);
    for (int i = 0; i < count; ++i) {
        BondSpecRec& spec = structure->bondSpecs[i];
        if (SamePair(spec, from, to)) {
            spec.Bmax = std::max(spec.Bmax, length);
            spec.Bmin = 0;
            return i;
        }
    }
    BondSpecRec& spec = structure->bondSpecs[count];
    spec = BondSpecRec();
    spec.elementFrom = from;
    spec.elementTo = to;
    spec.Bmin = 0;
    spec.Bmax = length;
    spec.style = structure->display.bondStyle;
    spec.color1 = structure->display.bondColor1;
    spec.color2 = structure->display.bondColor2;
    structure->numBondSpecs = count + 1;
    return count;
}

void ClearBondsAndPolyhedra(StructureRec* structure)
{
    if (!structure || !structure->atoms)
        return;
    for (int i = 0; i < structure->numAtoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        FreePolyhedron(atom.polyPtr);
        atom.polyPtr = nullptr;
        FreeBondList(atom);
    }
}

// Tests each pair of indexed atoms once against the longest bond its elements allow and turns the
// hits into coordination numbers, specifications and statistics. A molecule gets its bonds from
// the links gathered on the way; for a crystal, whose index also holds periodic images,
// SearchAllBonds finds them again from the new specifications. Old bonds, polyhedra and
// specifications are replaced, but with fewer than two atoms the structure stays as it was.
void AutoGenerateBonds(StructureRec* structure)
{
    const auto started = std::chrono::steady_clock::now();
    if (!structure || !structure->atoms || structure->numAtoms < 2)
        return;
    CProgress<int> progress(kStrPreparingAutoBonds, 0, 0, 100);
    const bool crystal = !structure->isMolecule;
    for (int s = 0; s < structure->numSites && structure->sites; ++s) {
        structure->sites[s].CN = 0;
        structure->sites[s].pstyl = -1;
    }
    ClearBondsAndPolyhedra(structure);
    structure->numBondSpecs = 0;

    const std::vector<ElementRunRec> runs = GetElementRuns(structure);
    auto present = [&runs](CQNElement e) {
        return std::any_of(runs.begin(), runs.end(), [e](const ElementRunRec& run) { return run.element == e; });
    };
    std::vector<BondSpecRec> applicable;
    float reach = 0;
    for (const BondSpecRec& row : DefaultBondTable()) {
        if (present(row.elementFrom) && present(row.elementTo)) {
            applicable.push_back(row);
            reach = std::max(reach, row.Bmax);
        }
    }
    CPairLengths lengths;
    std::vector<int> sphereElement(static_cast<size_t>(std::max(structure->numSpheres, 0)), 0);
    for (int k = 0; k < structure->numSpheres && structure->spheres; ++k) {
        // The radius rule allows two atoms at most twice the larger radius times the factor: radii
        // 1.5 and 1.0 allow 2.5 factors, below the 3.0 taken here. So `reach` covers each limit
        // that bondLimit returns.
        reach = std::max(reach, 2 * kBondRadiusFactor * structure->spheres[k].radius);
        sphereElement[k] = lengths.IndexOf(structure->spheres[k].element);
    }
    // Atoms without a sphere use the number of the empty element, which must be taken before
    // Finish sizes the table.
    const int noElement = lengths.IndexOf(CQNElement());
    lengths.Finish(applicable);
    // The longest distance that bonds an atom of element index e and radius ra to b: the table's length for the
    // pair, else the two radii times the bond-radius factor.
    const auto bondLimit = [&](int e, float ra, const AtomRec& b) {
        const AtomSphereRec* sb = SphereOf(structure, b);
        const float length = lengths.Length(e, sb ? sphereElement[b.sphere] : noElement);
        return length >= 0 ? length : (ra + (sb ? sb->radius : 0.0f)) * kBondRadiusFactor;
    };

    StatusSetText(kStrSortingAtoms);
    CSpatialIndex index;
    if (crystal)
        index.BuildPeriodicIndex(structure, 0, structure->numSites - 1, reach);
    else
        index.BuildAtomIndex(structure);
    index.SortIndex(reach);
    StatusSetText(kStrPreparingBonds);

    // One counter per index entry, not per atom, because periodic images of one atom are separate
    // entries with neighbours of their own.
    std::vector<int32_t> counters(static_cast<size_t>(index.size()), 0);
    std::vector<SpecStatsRec> stats(StructureRec::kMaxBondSpecs);
    CBondListBuilder links(structure);
    struct Hit {
        float x;
        int position;
        float d2;
    };
    std::vector<Hit> hits;
    const float entries = static_cast<float>(index.size());
    int previousElement = -1;
    for (int i = 0; i < index.size(); ++i) {
        const CSpatialIndex::Entry& ei = index.EntryAt(i);
        const AtomRec& a = structure->atoms[ei.atom];
        const AtomSphereRec* sa = SphereOf(structure, a);
        const int e = sa ? sphereElement[a.sphere] : noElement;
        if (e != previousElement) {
            previousElement = e;
            StatusSetText(kStrBondsFromElement, qUtf16Printable(sa ? SymbolOf(sa->element) : QString()));
        }
        StatusSetValue(100.0f * static_cast<float>(i) / entries);
        const float ra = sa ? sa->radius : 0.0f;
        const float p[3] = {ei.x, ei.y, ei.z};
        hits.clear();
        index.ForEachCandidate(p, reach, [&](int k) {
            // A pair comes up from both its entries; taking it just from the earlier position
            // handles it once.
            if (k <= i)
                return;
            const CSpatialIndex::Entry& ek = index.EntryAt(k);
            const float limit = bondLimit(e, ra, structure->atoms[ek.atom]);
            const float d2 = DistanceSquared(ek, p);
            // Coincident atoms are kept whatever the limit, so that they can be reported below.
            if (d2 < kSameCoordinatesSquared || d2 <= limit * limit)
                hits.push_back(Hit{ek.x, k, d2});
        });
        // Ordered by x and then by position, so that the order in which specifications are created
        // does not hang on how the index hands out its candidates.
        std::sort(hits.begin(), hits.end(),
            [](const Hit& x, const Hit& y) { return x.x < y.x || (x.x == y.x && x.position < y.position); });
        for (const Hit& hit : hits) {
            const CSpatialIndex::Entry& ek = index.EntryAt(hit.position);
            const AtomRec& b = structure->atoms[ek.atom];
            if (hit.d2 < kSameCoordinatesSquared) {
                LogCoincidentAtoms(structure, ei.atom, ek.atom);
                continue;
            }
            const AtomSphereRec* sb = SphereOf(structure, b);
            const CQNElement elementA = sa ? sa->element : CQNElement();
            const CQNElement elementB = sb ? sb->element : CQNElement();
            const float limit = bondLimit(e, ra, b);
            const float d = std::sqrt(hit.d2);
            ++counters[i];
            ++counters[hit.position];
            SiteRec* s = SiteOf(structure, a);
            SiteRec* t = SiteOf(structure, b);
            // The site keeps the highest count among its entries, so one that met fewer neighbours
            // does not lower the number.
            if (s)
                s->CN = std::max(s->CN, counters[i]);
            if (t)
                t->CN = std::max(t->CN, counters[hit.position]);
            // In a crystal the two entries may be images, whose atom indices do not name the pair
            // that is this far apart.
            if (!crystal)
                links.Link(ei.atom, ek.atom, reach);
            // The specification grows with the distances met: 1.58 and then 1.61 for one pair end
            // with the length made from 1.61, at most `limit`.
            const int spec = AddBondSpec(structure, elementA, elementB, SpecLength(d, limit));
            if (spec < 0) {
                ModelLogRes(kStrTooManySpecs, kLogWarningArgb);
                break;
            }
            if (s && s == t)
                s->pstyl = 5;
            SpecStatsRec& stat = stats[spec];
            ++stat.count;
            stat.sum += d;
            stat.minimum = std::min(stat.minimum, d);
            stat.maximum = std::max(stat.maximum, d);
        }
    }
    index.Clear();
    if (crystal)
        SearchAllBonds(structure);
    else
        links.Apply();

    int64_t total = 0;
    for (int k = 0; k < SpecCount(structure); ++k) {
        const BondSpecRec& spec = structure->bondSpecs[k];
        const SpecStatsRec& stat = stats[k];
        total += stat.count;
        // The specifications were made by hits of this run, so each has at least one distance and
        // the FLT_MAX start does not show up here.
        ModelLogRes(kStrSpecSummary, 0, int32_t(stat.count), qUtf16Printable(SymbolOf(spec.elementFrom)),
            qUtf16Printable(SymbolOf(spec.elementTo)), double(stat.minimum), double(stat.maximum),
            stat.count > 0 ? stat.sum / stat.count : 0.0);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ModelLogRes(kStrBondsTotal, 0, int32_t(total), seconds, seconds > 0 ? double(total) / seconds : 0.0);
}

void AutoBondsAndPolyhedra(StructureRec* structure)
{
    // `status` lives until the polyhedra are done, so it spans both steps. The bonds come first
    // because AutoGenerateBonds frees the polyhedra that exist.
    CStatus status(kStrAutoBondSearch);
    AutoGenerateBonds(structure);
    StatusSetText(kStrGeneratingPolyhedra);
    DefinePolyhedra(structure);
}

// Rebuilds the bond lists from the specifications: for each one the elementTo atoms are indexed,
// and each elementFrom atom looks among them for partners between Bmin and Bmax. In a crystal just
// the atoms in the plot range take part. The old lists are cleared before the checks, so a
// structure without specifications ends up without bonds. If the builder refuses the search with
// an exception, no new list has been written yet.
void SearchAllBonds(StructureRec* structure)
{
    ClearBondsAndPolyhedra(structure);
    if (!structure || !structure->atoms || !structure->sites || structure->numAtoms < 2 || SpecCount(structure) == 0)
        return;
    const bool crystal = !structure->isMolecule;
    const std::vector<ElementRunRec> runs = GetElementRuns(structure);
    // The bar runs over the A atoms of every specification, whether or not they lie in the plot range.
    const int64_t total = CountFirstElementItems(structure, runs, false);
    CProgress<float> progress(kStrPreparingBondSearch, 0.0f, 0.0f, static_cast<float>(total));
    int64_t done = 0;
    CBondListBuilder links(structure);
    CSpatialIndex index;
    struct Hit {
        float x;
        int atom;
    };
    std::vector<Hit> hits;
    for (int k = 0; k < SpecCount(structure); ++k) {
        const BondSpecRec spec = structure->bondSpecs[k];
        if (!(spec.Bmax >= 0))
            continue;
        StatusSetText(kStrSearchingBondPair, qUtf16Printable(SymbolOf(spec.elementFrom)),
            qUtf16Printable(SymbolOf(spec.elementTo)));
        index.Clear();
        for (const auto& [first, last] : AtomRangesOf(structure, runs, spec.elementTo)) {
            for (int b = first; b <= last; ++b) {
                if (!crystal || AtomInPlotRange(structure, structure->atoms[b]))
                    index.Add(b, structure->atoms[b].view);
            }
        }
        index.SortIndex(spec.Bmax);
        const bool same = spec.elementFrom == spec.elementTo;
        const float min2 = spec.Bmin * spec.Bmin;
        const float max2 = spec.Bmax * spec.Bmax;
        // With a lower limit above 0 some entries within Bmax could be too close to bond, so the
        // estimate holds just for a Bmin of 0.
        if (min2 <= 0) {
            // Every pair within Bmax bonds: the cells wholly within reach tell at once whether the search would
            // outgrow the bond lists (each pair met from both atoms when the elements are the same).
            int64_t surely = 0, visited = 0;
            for (const auto& [first, last] : AtomRangesOf(structure, runs, spec.elementFrom)) {
                for (int a = first; a <= last; ++a) {
                    if (crystal && !AtomInPlotRange(structure, structure->atoms[a]))
                        continue;
                    surely += index.CountEntriesSurelyWithin(structure->atoms[a].view, spec.Bmax);
                    ++visited;
                }
            }
            // For one element, `surely` counts each atom itself and each pair twice: 4 atoms
            // within reach of each other give 16, less 4 visits is 12, which makes 6 pairs and 12
            // links. The floor at 0 covers atoms whose own entry was not among those counted.
            links.Expect(2 * (same ? std::max<int64_t>(surely - visited, 0) / 2 : surely), spec.Bmax);
        }
        for (const auto& [first, last] : AtomRangesOf(structure, runs, spec.elementFrom)) {
            for (int a = first; a <= last; ++a) {
                // Counted before the range test, because `total` includes the atoms outside the
                // plot range.
                StatusSetValue(static_cast<float>(++done));
                const AtomRec& atom = structure->atoms[a];
                if (crystal && !AtomInPlotRange(structure, atom))
                    continue;
                hits.clear();
                index.ForEachCandidate(atom.view, spec.Bmax, [&](int position) {
                    const CSpatialIndex::Entry& e = index.EntryAt(position);
                    // With one element a pair comes up from both atoms; keeping the partner with
                    // the lower index links it once and drops the atom itself.
                    if (same && e.atom >= a)
                        return;
                    const float d2 = DistanceSquared(e, atom.view);
                    if (d2 >= min2 && d2 <= max2)
                        hits.push_back(Hit{e.x, e.atom});
                });
                std::sort(hits.begin(), hits.end(),
                    [](const Hit& x, const Hit& y) { return x.x < y.x || (x.x == y.x && x.atom < y.atom); });
                for (const Hit& hit : hits)
                    links.Link(a, hit.atom, spec.Bmax);
            }
        }
    }
    links.Apply();
}

// Adds up each site's neighbours over the specifications into CN. The return value says that some
// specification found a pair, `nothingFound` that some specification found none, so both can be
// true, as with hits for Si-O and none for Na-O. CN is zeroed before the later checks, so that a
// structure with sites but too few atoms is left with zeros.
bool SearchCoordination(StructureRec* structure, bool& nothingFound)
{
    nothingFound = false;
    if (!structure || !structure->sites)
        return false;
    CStatus status(kStrPreparingCoordination);
    for (int s = 0; s < structure->numSites; ++s)
        structure->sites[s].CN = 0;
    if (!structure->atoms || structure->numAtoms < 2 || SpecCount(structure) == 0)
        return false;
    const bool crystal = !structure->isMolecule;
    const std::vector<ElementRunRec> runs = GetElementRuns(structure);
    // The bar runs over the A sites of every specification; the second pass of a pair leaves it where it is.
    const int64_t total = CountFirstElementItems(structure, runs, true);
    StatusRescaleTop(static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
    int64_t done = 0;
    bool anyFound = false;
    CSpatialIndex index;

    // Counts, for every site of `visited`, the neighbours among the indexed sites of `indexed`.
    auto pass = [&](const BondSpecRec& spec, CQNElement visited, CQNElement indexed, bool moveBar) {
        int counted = 0;
        index.Clear();
        if (crystal) {
            for (const auto& [first, last] : SiteRangesOf(runs, indexed))
                index.AddPeriodicImages(structure, first, last, spec.Bmax);
        } else {
            for (const auto& [first, last] : AtomRangesOf(structure, runs, indexed)) {
                for (int b = first; b <= last; ++b)
                    index.Add(b, structure->atoms[b].view);
            }
        }
        index.SortIndex(spec.Bmax);
        const float min2 = spec.Bmin * spec.Bmin;
        const float max2 = spec.Bmax * spec.Bmax;
        for (const auto& [first, last] : SiteRangesOf(runs, visited)) {
            for (int s = first; s <= last; ++s) {
                if (moveBar)
                    StatusSetValue(static_cast<float>(++done));
                SiteRec& site = structure->sites[s];
                // One position per site is enough in a crystal, since the site's other images have
                // the same surroundings. In a molecule the site's first atom stands for it.
                float p[3];
                if (crystal) {
                    index.CentralViewPosition(structure, site.fract, p);
                } else {
                    if (site.firstAtom < 0 || site.firstAtom >= structure->numAtoms)
                        continue;
                    std::copy(structure->atoms[site.firstAtom].view, structure->atoms[site.firstAtom].view + 3, p);
                }
                int count = 0;
                index.ForEachCandidate(p, spec.Bmax, [&](int position) {
                    const CSpatialIndex::Entry& e = index.EntryAt(position);
                    const float d2 = DistanceSquared(e, p);
                    // Leaves out the site's own atom at zero distance. A different site at the
                    // same place stays in and counts if Bmin allows it.
                    if (d2 < kSameCoordinatesSquared && structure->atoms[e.atom].site == s)
                        return;
                    if (d2 >= min2 && d2 <= max2)
                        ++count;
                });
                // Added rather than set, because a site can gain neighbours from several
                // specifications.
                site.CN += count;
                counted += count;
            }
        }
        return counted;
    };

    for (int k = 0; k < SpecCount(structure); ++k) {
        const BondSpecRec spec = structure->bondSpecs[k];
        if (!(spec.Bmax >= 0))
            continue;
        StatusSetText(kStrCoordinationPair, qUtf16Printable(SymbolOf(spec.elementFrom)),
            qUtf16Printable(SymbolOf(spec.elementTo)));
        int counted = pass(spec, spec.elementFrom, spec.elementTo, true);
        // With two elements the second pass gives the elementTo sites their counts. With one, the
        // first pass has already visited each site, and a second would double the numbers.
        if (spec.elementFrom != spec.elementTo)
            counted += pass(spec, spec.elementTo, spec.elementFrom, false);
        if (counted == 0)
            nothingFound = true;
        else
            anyFound = true;
    }
    return anyFound;
}

// Gives the lowest and highest neighbour counts of both elements in a crystal, without changing
// the structure. `maximum` comes before `minimum` here, but after it in the counter's constructor.
// True means that the search finished, which includes a structure with nothing to search; false
// means that the time ran out and `out` holds the counts so far.
bool SearchBondsBetween(const StructureRec* structure, CQNElement a, CQNElement b, float maximum, float minimum,
    BondCountsRec& out, double timeLimitSeconds)
{
    out = BondCountsRec();
    if (!structure || !structure->atoms || !structure->sites)
        return true;
    // Started before the index is built, so that building it uses up the time limit too.
    const CDeadline deadline(timeLimitSeconds);
    const std::vector<ElementRunRec> runs = GetElementRuns(structure);
    CNeighbourCounter counter(structure, a == b, minimum, maximum, true);
    for (const auto& [first, last] : SiteRangesOf(runs, b)) {
        counter.index.AddPeriodicImages(structure, first, last, maximum);
        for (int s = first; s <= last; ++s)
            counter.AddCellAtomsOf(s, counter.bAtoms);
    }
    counter.index.SortIndex(maximum);

    // One step per A site: its cell atoms, each in the central copy of the cell.
    std::vector<std::vector<int>> steps;
    for (const auto& [first, last] : SiteRangesOf(runs, a)) {
        for (int s = first; s <= last; ++s) {
            steps.emplace_back();
            counter.AddCellAtomsOf(s, steps.back());
        }
    }
    return counter.Run(steps, deadline, out);
}

// The same counts for a molecule: its atoms are taken at their view positions, without periodic
// images.
bool SearchMoleculeBondsBetween(const StructureRec* structure, CQNElement a, CQNElement b, float maximum, float minimum,
    BondCountsRec& out, double timeLimitSeconds)
{
    out = BondCountsRec();
    if (!structure || !structure->atoms || !structure->sites)
        return true;
    const CDeadline deadline(timeLimitSeconds);
    const std::vector<ElementRunRec> runs = GetElementRuns(structure);
    CNeighbourCounter counter(structure, a == b, minimum, maximum, false);
    for (const auto& [first, last] : AtomRangesOf(structure, runs, b)) {
        for (int atom = first; atom <= last; ++atom) {
            counter.index.Add(atom, structure->atoms[atom].view);
            counter.bAtoms.push_back(atom);
        }
    }
    counter.index.SortIndex(maximum);

    // One step per A atom.
    std::vector<std::vector<int>> steps;
    for (const auto& [first, last] : AtomRangesOf(structure, runs, a)) {
        for (int atom = first; atom <= last; ++atom)
            steps.push_back({atom});
    }
    return counter.Run(steps, deadline, out);
}

// Lists the atoms, periodic images included, between `minimum` and `maximum` from the site's first
// atom, nearest first, and returns their number. Sites are searched in order and the search stops
// at `maxCount`, before the sorting, so a full list holds the first ones found rather than the
// nearest. A default `filter` accepts any element.
int FindSiteNeighbours(const StructureRec* structure, int site, CQNElement filter, float maximum, float minimum,
    std::vector<NeighbourRec>& out, int maxCount)
{
    out.clear();
    if (!structure || !structure->sites || !structure->atoms || site < 0 || site >= structure->numSites
        || maxCount <= 0)
        return 0;
    const SiteRec& centreSite = structure->sites[site];
    if (centreSite.firstAtom < 0 || centreSite.firstAtom >= structure->numAtoms)
        return 0;
    double extent[3];
    PeriodicSearchExtents(structure, maximum, CountCellAtoms(structure), extent);

    const float* centre = structure->atoms[centreSite.firstAtom].fract;
    const float min2 = minimum * minimum;
    const float max2 = maximum * maximum;
    bool passes = true;
    CQNElement previous;
    for (int t = 0; t < structure->numSites && static_cast<int>(out.size()) < maxCount; ++t) {
        const SiteRec& other = structure->sites[t];
        // The filter is tested again just where the element differs from the site before; t == 0
        // forces the first test, as `previous` holds no site's element yet.
        if (t == 0 || other.elements[0] != previous) {
            previous = other.elements[0];
            passes = filter == CQNElement() || filter == previous;
        }
        if (!passes)
            continue;
        const int cellCount = CellAtomCount(structure, other);
        for (int k = 0; k < cellCount && static_cast<int>(out.size()) < maxCount; ++k) {
            const int atom = other.firstAtom + k;
            ForEachImageNear(structure, centre, structure->atoms[atom].fract, extent,
                [&](const float image[3], const float delta[3], float d2) {
                    // Returning true moves on to the next image. Images of the centre's own site
                    // in other cells pass; the one at zero distance is the centre itself.
                    if (d2 < min2 || d2 > max2 || (t == site && d2 < kSameCentreSquared))
                        return true;
                    NeighbourRec neighbour;
                    neighbour.site = t;
                    std::copy(image, image + 3, neighbour.fract);
                    neighbour.distance = std::sqrt(d2);
                    if (structure->hasCoordSU)
                        neighbour.su = DistanceSU(structure, site, t, delta, neighbour.distance);
                    out.push_back(neighbour);
                    // False ends the images of this atom once the list is full, and the loop
                    // conditions then end the rest.
                    return static_cast<int>(out.size()) < maxCount;
                });
        }
    }
    // Stable, so neighbours at equal distances stay in site order.
    std::stable_sort(
        out.begin(), out.end(), [](const NeighbourRec& x, const NeighbourRec& y) { return x.distance < y.distance; });
    return static_cast<int>(out.size());
}
