#pragma once

#include "relax/relax_data.h"

#include <cstdint>
#include <functional>
#include <optional>

// The annealing schedule: at most this many passes, the temperature and the step size falling linearly.
constexpr int32_t kMonteCarloSteps = 10000000;
// A molecule at or below this energy (eV) is fully relaxed.
constexpr double kRelaxedEnergy = 0.00001;

struct RelaxRunOptions {
    // The generator's seed; none: one value of the standard generator seeded with the time, as a user's run.
    std::optional<uint32_t> seed;
    // The run ends quietly once the schedule reaches this step (skips ahead included); the schedule itself, and
    // so the temperature and step size of every pass, always spans kMonteCarloSteps.
    int32_t stepLimit = kMonteCarloSteps;
    // Runs on the relaxation thread at the start of every pass, before the stop request is read (a test makes a
    // pass as slow as it needs, or posts what it needs, with it).
    std::function<void(RelaxMoleculeData&)> passHook;
};

// The sum of the five energy terms (eV) at the current positions.
double RelaxTotalEnergy(const RelaxMoleculeData& data);

// The whole relaxation: parameters, term lists, starting energy and the Monte Carlo loop, posting its texts to
// the block's window. 0 on success (a stopped run included), -1 when a list or the history could not be made.
int RelaxMolecule(RelaxMoleculeData& data, const RelaxRunOptions& options = {});

// The annealing loop from `energy` with the generator at `seed`, both updated in place. -1 when the history
// cannot be allocated.
int MonteCarloRelax(RelaxMoleculeData& data, double& energy, double& seed, int32_t stepLimit = kMonteCarloSteps,
    const std::function<void(RelaxMoleculeData&)>& passHook = {});
