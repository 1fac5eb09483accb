/*
 * Relaxes a molecule by simulated annealing. RelaxMolecule assigns the per-atom parameters, builds
 * the five term lists, takes the starting energy and hands over to MonteCarloRelax. There each
 * pass that is not stopped or skipped shifts one random movable atom, recalculates the total
 * energy and keeps or undoes the shift. Temperature and shift size follow from the step number
 * alone, so jumping ahead in steps also cools the run. The energy history tells the loop when such
 * a jump is due.
 */
#include "relax/monte_carlo.h"

#include "relax/dihedral_terms.h"
#include "relax/energy_history.h"
#include "relax/inversion_terms.h"
#include "relax/non_bonded_terms.h"
#include "relax/pair_terms.h"
#include "relax/relax_parameters.h"
#include "relax/relax_plot.h"
#include "relax/relax_random.h"
#include "relax/relax_text.h"
#include "relax/three_body_terms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <new>

namespace {

// A skip ahead moves the schedule on by this many passes.
constexpr int32_t kSkipAhead = 500001;

void Post(const RelaxMoleculeData& data, const QString& text)
{
    PostRelaxText(data, text);
}

// A given seed makes the run's random sequence repeatable; without one the start is a value from 0
// to 32767.
double StartingSeed(const RelaxRunOptions& options)
{
    if (options.seed)
        return static_cast<double>(*options.seed);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return static_cast<double>(std::rand() % 0x8000);
}

} // namespace

double RelaxTotalEnergy(const RelaxMoleculeData& data)
{
    const double pair = PairEnergy(data);
    const double three = ThreeBodyEnergy(data);
    const double inversion = InversionEnergy(data);
    const double dihedral = DihedralEnergy(data);
    const double nonBonded = NonBondedEnergy(data);
    // The order of this sum affects its rounding, and with it which moves are accepted: changing
    // it can send a run with the same seed down another path.
    return three + pair + inversion + dihedral + nonBonded;
}

int RelaxMolecule(RelaxMoleculeData& data, const RelaxRunOptions& options)
{
    double seed = StartingSeed(options);
    // FindPairs and FindNonBonded work out their constants from per-atom values such as r1, Z1, x1
    // and D1, so the assignments come before the lists.
    AssignElementParameters(data);
    AssignSpecialBonding(data);
    AssignNonBondedParameters(data);
    Post(data, QStringLiteral("Applying potentials"));
    if (!FindPairs(data)) {
        Post(data, QStringLiteral("malloc failed at FindPairs()"));
        return -1;
    }
    if (!FindThrees(data)) {
        Post(data, QStringLiteral("FindThrees failed"));
        return -1;
    }
    if (!FindInversions(data)) {
        Post(data, QStringLiteral("malloc failed at FindInversions()"));
        return -1;
    }
    if (!FindDihedrals(data)) {
        Post(data, QStringLiteral("malloc failed at FindDihedrals()"));
        return -1;
    }
    if (!FindNonBonded(data)) {
        Post(data, QStringLiteral("malloc failed at FindNonBonded()"));
        return -1;
    }
    double energy = RelaxTotalEnergy(data);
    Post(data, QStringLiteral("Starting Monte Carlo relaxation"));
    if (MonteCarloRelax(data, energy, seed, options.stepLimit, options.passHook) != 0) {
        Post(data, QStringLiteral("Unable to run Monte Carlo routine."));
        return -1;
    }
    return 0;
}

int MonteCarloRelax(RelaxMoleculeData& data, double& energy, double& seed, int32_t stepLimit,
    const std::function<void(RelaxMoleculeData&)>& passHook)
{
    const int32_t n = data.AtomCount();
    // The window grows with the square of the atom count: 50 atoms give 2500 + 10000 = 12500
    // passes. The cast comes before the product, which would overflow 32 bits from 46341 atoms on.
    const int64_t size = static_cast<int64_t>(n) * n + 10000;
    // With every atom fixed no move can be made: the atom choice below would never end.
    if (std::none_of(data.atoms.begin(), data.atoms.end(), [](const RelaxAtomRec& atom) { return !atom.fixed; }))
        return 0;
    // The history is made whole before the first move: memory cannot run out once moves have been made.
    std::optional<CEnergyHistory> history;
    try {
        history.emplace(size);
    } catch (const std::bad_alloc&) {
        Post(data, QStringLiteral("malloc failed at FindPairs()"));
        return -1;
    }
    CRelaxRandom random(seed);
    const int32_t last = std::min(stepLimit, kMonteCarloSteps);
    int32_t s = 0;
    int64_t filled = 0;
    while (s < last) {
        ++filled;
        const int32_t remaining = kMonteCarloSteps - 1 - s;
        const int32_t plotStep = s + 1;
        const int32_t countdown = kMonteCarloSteps - s;
        if (passHook)
            passHook(data);
        if (data.stopFlag && data.stopFlag->load(std::memory_order_relaxed)) {
            Post(data, FormatRelaxText(QStringLiteral("Run terminated at Step %ld."), s));
            break;
        }
        data.statusText.Format(u"Plotting structure at step %ld...", plotStep);
        // Atoms at one point give an energy that is no number: no move could be judged against it, and the
        // skip-ahead test would compare nothing. Nothing can be relaxed from there.
        if (!std::isfinite(energy)) {
            Post(data, QStringLiteral("Run stopped: the energy cannot be calculated (atoms may share a position)."));
            break;
        }
        history->Record(s, energy);
        if (energy <= kRelaxedEnergy) {
            Post(data, QStringLiteral("Molecule fully relaxed."));
            break;
        }
        // Judged only from the pass after the window has filled, so the sums always cover exactly
        // `size` energies here.
        if (filled > size) {
            double sum = 0;
            double sumOfSquares = 0;
            history->Sums(sum, sumOfSquares);
            const double count = static_cast<double>(size);
            const double mean = sum / count;
            const double sd = std::sqrt((sumOfSquares - count * mean * mean) / (count - 1));
            const double ratio = sd / mean;
            bool skip = false;
            // The spread relative to the mean decides. The lower bound shrinks with the steps
            // left: 0.0045 at the start, 0.00225 at step 5000000, so a colder run may be quieter
            // before it counts as stuck.
            if (ratio > 2) {
                Post(data, QStringLiteral("Too many moves being accepted - skipping ahead"));
                skip = true;
            } else if (ratio < countdown * 0.0045 / kMonteCarloSteps) {
                Post(data, QStringLiteral("Too few moves being accepted - skipping ahead"));
                skip = true;
            }
            if (skip) {
                // Lowers the temperature by about 0.005 without making a move. The window must
                // start again, because Record finds the oldest energy by step modulo size, which
                // holds only for steps that follow one another. `continue` passes over the ++s
                // below and lets the loop test the new step against the limit.
                s += kSkipAhead;
                filled = 0;
                history->Restart();
                continue;
            }
        }
        // Falls linearly from about 0.1 at step 0 to 0.00001 at the last step of the full
        // schedule.
        const double temperature = (remaining * 0.1 + plotStep * 0.00001) / kMonteCarloSteps;
        int32_t l = 0;
        do {
            // Drawn again until a movable atom comes up; the check before the loop guarantees that
            // there is one. The clamp keeps the index in range should the product reach n.
            l = static_cast<int32_t>(std::floor(random.Next() * n));
            if (l > n - 1)
                l = n - 1;
        } while (data.atoms[l].fixed);
        // The largest shift along each axis, falling from about 0.005 to 0.000000001. Each
        // coordinate gets its own draw, scaled from 0..1 to -w..w.
        const double w = (remaining * 0.005 + plotStep * 0.000000001) / kMonteCarloSteps;
        RelaxAtomRec& atom = data.atoms[l];
        const double saved[3] = {atom.x, atom.y, atom.z};
        for (float* coordinate : {&atom.x, &atom.y, &atom.z}) {
            const double old = *coordinate;
            *coordinate = static_cast<float>(old + (random.Next() * 2 * w - w));
        }
        const double trial = RelaxTotalEnergy(data);
        // Lower energy is accepted at once, without a draw. Otherwise a rise equal to the
        // temperature passes with probability exp(-1), about 0.37. A trial that is not a number
        // fails both comparisons, so the move is undone.
        if (energy > trial) {
            energy = trial;
        } else {
            if (std::exp(-(trial - energy) / temperature) > random.Next()) {
                energy = trial;
            } else {
                // The floats went to double and come back unchanged, so `energy` still belongs to
                // the restored positions.
                atom.x = static_cast<float>(saved[0]);
                atom.y = static_cast<float>(saved[1]);
                atom.z = static_cast<float>(saved[2]);
            }
            RequestRelaxPlot(&data);
        }
        ++s;
    }
    // Handed back so that a caller can carry on the same random sequence.
    seed = random.Seed();
    return 0;
}
