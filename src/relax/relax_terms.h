#pragma once

#include <cstdint>

// The energy terms of a relaxation, built once from the starting molecule and evaluated after every move.

// A bond: a harmonic well around the natural length. A is the atom with the smaller id.
struct RelaxPairRec {
    double D = 0; // well depth, eV
    double alpha2 = 0; // square of the Morse width, per square Angstrom
    float r0 = 0; // natural bond length, Angstrom
    int32_t idA = 0, idB = 0;
    int32_t indexA = 0, indexB = 0;
};

// Two bonds meeting at an atom.
struct RelaxThreeRec {
    float K = 0; // force constant, eV
    double cosTheta0 = 0; // cosine of the natural angle
    int32_t idCentre = 0, idEnd1 = 0, idEnd2 = 0;
    int32_t centre = 0, end1 = 0, end2 = 0;
};

// Keeps a centre planar: three of its neighbours, in ascending index order.
struct RelaxInversionRec {
    float K = 0;
    double s0 = 0; // target cosine
    int32_t centre = 0;
    int32_t neighbourA = 0, neighbourB = 0, neighbourC = 0;
};

// A torsion i-j-k-l (bonds i-j, j-k, k-l).
struct RelaxDihedralRec {
    float V = 0; // barrier, eV
    double phi0 = 0; // phase, radians
    int32_t n = 0; // multiplicity
    int32_t i = 0, j = 0, k = 0, l = 0;
};

// Two atoms that are not bonded to each other; i < j.
struct RelaxNonBondedRec {
    double x = 0; // combined non-bonded distance, Angstrom
    double D = 0; // combined well depth, eV
    int32_t i = 0, j = 0;
};
