#pragma once

// Crystals built from a cell, a space-group symbol and a list of sites, for the tests of symmetry expansion,
// orientation, plot range and the rebuild pipeline.
#include "core/linear_algebra.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "spacegroup/spacegroup_parse.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

namespace crystal_fixture {

struct SiteInput {
    const char* label;
    const char* element;
    float x, y, z;
};

struct CellInput {
    float a, b, c, alpha, beta, gamma;
};

// The symbol may carry an origin suffix ("F d -3 m [2]"); the angles pick the axes of an R group.
inline void MakeCrystal(
    StructureRec& s, const CellInput& cell, const QString& symbol, const std::vector<SiteInput>& sites)
{
    s.Reset(false);
    s.a = cell.a;
    s.b = cell.b;
    s.c = cell.c;
    s.alpha = cell.alpha;
    s.beta = cell.beta;
    s.gamma = cell.gamma;
    // Looking down c, as the cell matrix places it.
    Matrix3x3 orientation;
    MakeCellMatrix(orientation, cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma);
    std::copy(orientation.m, orientation.m + 9, s.orientation);
    ASSERT_TRUE(ParseSpaceGroupSymbol(symbol, 0, cell.alpha, cell.beta, cell.gamma, 0, s.spacegroup))
        << qPrintable(symbol);
    FreeSiteArray(&s);
    s.numSites = static_cast<int>(sites.size());
    s.sites = NewSiteArray(s.numSites);
    for (int i = 0; i < s.numSites; ++i) {
        SiteRec& site = s.sites[i];
        site.label = QString::fromLatin1(sites[i].label);
        site.elements[0] = QNTypes::CQNElement(QString::fromLatin1(sites[i].element));
        site.occupancies[0] = 1.0f;
        site.fract[0] = sites[i].x;
        site.fract[1] = sites[i].y;
        site.fract[2] = sites[i].z;
        site.sphere = -1;
        site.visible = 1;
    }
}

inline std::vector<int> AtomsOfSite(const StructureRec& s, int site)
{
    std::vector<int> atoms;
    for (int i = s.sites[site].firstAtom; i <= s.sites[site].lastAtom; ++i)
        atoms.push_back(i);
    return atoms;
}

} // namespace crystal_fixture
