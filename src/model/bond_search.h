#pragma once

// Bonds from bond specifications: the built-in table of typical bond lengths, automatic specifications from
// the atom positions, the atoms' bond lists, the sites' coordination numbers, counting searches for the
// bonding editor and the neighbours of a site. Every search works on view coordinates through CSpatialIndex;
// a crystal's searches see periodic images, so bonds across cell faces are found.
#include "core/core_exceptions.h"
#include "model/structure_rec.h"

#include <cstdint>
#include <vector>

QN_DECLARE_EXCEPTION(CQNXBondSearchTimedOut, CQNXGraphicsWnd, 23144);

constexpr float kBondRadiusFactor = 1.15f; // bonds between elements not in the table
constexpr float kSameCoordinatesSquared = 0.001f; // Angstrom^2
constexpr float kBondLengthMargin = 0.001f; // added to a found bond length
constexpr double kBondCountTimeLimit = 3.0; // seconds
constexpr float kSameCentreSquared = 1.21e-8f; // Angstrom^2

// The rows of typical bond lengths (Bmin 0, style 0, opaque black), in their fixed order.
const std::vector<BondSpecRec>& DefaultBondTable();

// A run of consecutive sites whose first occupant is the same element.
struct ElementRunRec {
    QNTypes::CQNElement element;
    int firstSite = 0;
    int lastSite = 0;
};
std::vector<ElementRunRec> GetElementRuns(const StructureRec* structure);
// The first run of the element.
bool FindElementRun(const std::vector<ElementRunRec>& runs, QNTypes::CQNElement element, int& firstSite, int& lastSite);

// Appends a specification of the pair or widens the existing one (either order) to `length`; -1, with nothing
// changed, when the table is full.
int AddBondSpec(StructureRec* structure, QNTypes::CQNElement from, QNTypes::CQNElement to, float length);

// Frees every atom's polyhedron and bond list.
void ClearBondsAndPolyhedra(StructureRec* structure);

// Rebuilds the bond specifications from the atom positions (the table's rows, else 1.15 x the sum of the sphere
// radii), the sites' coordination numbers and the bonds. Throws CQNXDegenerateCell or
// CQNXSearchDistanceTooLarge for a crystal whose cell or radii cannot be searched.
void AutoGenerateBonds(StructureRec* structure);
// AutoGenerateBonds, then the polyhedra.
void AutoBondsAndPolyhedra(StructureRec* structure);
// The atoms' bond lists from the bond specifications (a crystal: between atoms inside the plot range). Throws
// CQNXSearchDistanceTooLarge when a specification would bond so many pairs that the lists would not fit.
void SearchAllBonds(StructureRec* structure);
// Every site's coordination number from the bond specifications. `nothingFound` is set when some specification
// counted nothing; returns whether any specification counted something.
bool SearchCoordination(StructureRec* structure, bool& nothingFound);

// Neighbour counts between two elements for the bonding editor: the least and most B atoms within
// [minimum, maximum] of an A atom, and the least and most A atoms around a B atom. Returns false when the
// search ran past the time limit (then the counts, B's too, are those found so far and the time-out is reported).
struct BondCountsRec {
    int minA = 0x7FFFFFFF;
    int maxA = 0;
    int minB = 0x7FFFFFFF;
    int maxB = 0;
};
bool SearchBondsBetween(const StructureRec* structure, QNTypes::CQNElement a, QNTypes::CQNElement b, float maximum,
    float minimum, BondCountsRec& out, double timeLimitSeconds = kBondCountTimeLimit);
bool SearchMoleculeBondsBetween(const StructureRec* structure, QNTypes::CQNElement a, QNTypes::CQNElement b,
    float maximum, float minimum, BondCountsRec& out, double timeLimitSeconds = kBondCountTimeLimit);

// A neighbour of a site: the site, the image's fractional position, the distance and its uncertainty.
struct NeighbourRec {
    int32_t site = 0;
    int32_t reserved = 0;
    float fract[3] = {};
    float distance = 0;
    float su = 0;
};
// The neighbours of the site's first atom within [minimum, maximum], over all periodic images, nearest first
// (at most maxCount); `filter` (no element: all) limits them to sites of one element. Throws
// CQNXDegenerateCell or CQNXSearchDistanceTooLarge when the cell or the distance cannot be searched.
int FindSiteNeighbours(const StructureRec* structure, int site, QNTypes::CQNElement filter, float maximum,
    float minimum, std::vector<NeighbourRec>& out, int maxCount);
