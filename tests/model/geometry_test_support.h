#pragma once

// Crystals and molecules built atom by atom for the geometry, bond and polyhedron tests, a reporter that
// keeps what the model logs, and the alerts the model reports, written out instead of shown.
#include "../core/stderr_capture.h"
#include "core/console_mode.h"
#include "core/linear_algebra.h"
#include "model/model_report.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <vector>

namespace geometry_test {

inline QNTypes::CQNElement El(const char* symbol)
{
    return QNTypes::CQNElement(QString::fromLatin1(symbol));
}

// Keeps log lines while installed.
class RecordingReporter : public CModelReporter {
public:
    RecordingReporter() { previous_ = SetModelReporter(this); }
    ~RecordingReporter() override { SetModelReporter(previous_); }

    void LogLine(const QString& text, uint32_t argb) override
    {
        lines << text;
        colours.push_back(argb);
    }

    bool Logged(const QString& fragment) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(fragment); });
    }

    QStringList lines;
    std::vector<uint32_t> colours;

private:
    CModelReporter* previous_ = nullptr;
};

// While it lives, alerts are written to standard error as one line each (nobody is there to answer a dialog)
// and collected.
class ConsoleAlerts {
public:
    ConsoleAlerts()
        : saved_(gConsoleMode)
    {
        gConsoleMode = true;
    }
    ~ConsoleAlerts() { gConsoleMode = saved_; }
    // The alerts so far; ends the collection.
    QStringList Take() { return capture_.Take().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

private:
    bool saved_;
    StderrCapture capture_;
};

struct SiteSpec {
    const char* element;
    std::vector<Vector3> positions; // fractional, the site's atoms in the unit cell
    float radius = 1.0f;
};

// Site `index` of one element with its own sphere, holding the atoms first..first+count-1.
inline void FillSite(StructureRec& s, int index, const char* element, float radius, int first, int count)
{
    SiteRec& site = s.sites[index];
    site.elements[0] = El(element);
    site.occupancies[0] = 1.0f;
    site.sphere = index;
    site.label = QString::fromLatin1(element) + QString::number(index + 1);
    site.numInCell = count;
    site.firstAtom = first;
    site.lastAtom = first + count - 1;
    s.spheres[index].element = site.elements[0];
    s.spheres[index].radius = radius;
    for (int i = first; i < first + count; ++i)
        s.atoms[i].site = s.atoms[i].sphere = index;
}

struct CellSpec {
    float a = 5, b = 5, c = 5;
    float alpha = 90, beta = 90, gamma = 90;
};

// The view position of a fractional position.
inline void ApplyOrientation(const StructureRec& s, const float fract[3], float view[3])
{
    for (int r = 0; r < 3; ++r)
        view[r] = s.orientation[3 * r] * fract[0] + s.orientation[3 * r + 1] * fract[1]
            + s.orientation[3 * r + 2] * fract[2];
}

// A crystal of one unit cell whose orientation is the cell matrix; one sphere per site.
inline std::unique_ptr<StructureRec> MakeCrystal(const CellSpec& cell, std::initializer_list<SiteSpec> sites)
{
    auto s = std::make_unique<StructureRec>();
    s->isMolecule = 0;
    s->a = cell.a;
    s->b = cell.b;
    s->c = cell.c;
    s->alpha = cell.alpha;
    s->beta = cell.beta;
    s->gamma = cell.gamma;
    Matrix3x3 m;
    MakeCellMatrix(m, cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma);
    std::copy(m.m, m.m + 9, s->orientation);
    int atoms = 0;
    for (const SiteSpec& site : sites)
        atoms += static_cast<int>(site.positions.size());
    s->numSites = static_cast<int>(sites.size());
    s->sites = NewSiteArray(s->numSites);
    s->numSpheres = s->numSites;
    s->spheres = NewSphereArray(s->numSpheres);
    int count = 0;
    s->atoms = NewAtomArray(atoms, 0, 0, 0, count);
    s->numAtoms = count;
    s->numAtomsInCell = count;
    int next = 0;
    int index = 0;
    for (const SiteSpec& spec : sites) {
        FillSite(*s, index, spec.element, spec.radius, next, static_cast<int>(spec.positions.size()));
        SiteRec& site = s->sites[index];
        if (!spec.positions.empty()) {
            site.fract[0] = spec.positions[0].x;
            site.fract[1] = spec.positions[0].y;
            site.fract[2] = spec.positions[0].z;
        }
        for (const Vector3& p : spec.positions) {
            AtomRec& atom = s->atoms[next++];
            atom.fract[0] = p.x;
            atom.fract[1] = p.y;
            atom.fract[2] = p.z;
            ApplyOrientation(*s, atom.fract, atom.view);
        }
        ++index;
    }
    s->numCells[0] = s->numCells[1] = s->numCells[2] = 1;
    return s;
}

// Rock salt: Na at the face-centred positions from the origin, Cl shifted by half an edge.
inline std::unique_ptr<StructureRec> MakeRockSalt(float edge = 5.64f)
{
    const std::vector<Vector3> fcc = {{0, 0, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}};
    std::vector<Vector3> cl;
    for (const Vector3& p : fcc)
        cl.push_back({p.x + 0.5f >= 1 ? p.x - 0.5f : p.x + 0.5f, p.y, p.z});
    CellSpec cell{edge, edge, edge, 90, 90, 90};
    return MakeCrystal(cell, {SiteSpec{"Na", fcc, 1.4f}, SiteSpec{"Cl", cl, 1.4f}});
}

struct AtomSpec {
    const char* element;
    Vector3 view;
    float radius = 1.0f;
};

// A molecule: atom i is site i with a sphere of its own.
inline std::unique_ptr<StructureRec> MakeMolecule(std::initializer_list<AtomSpec> atoms)
{
    auto s = std::make_unique<StructureRec>();
    s->isMolecule = 1;
    const int n = static_cast<int>(atoms.size());
    s->numSites = n;
    s->sites = NewSiteArray(n);
    s->numSpheres = n;
    s->spheres = NewSphereArray(n);
    int count = 0;
    s->atoms = NewAtomArray(n, 0, 0, 0, count);
    s->numAtoms = count;
    s->numAtomsInCell = count;
    int i = 0;
    for (const AtomSpec& spec : atoms) {
        FillSite(*s, i, spec.element, spec.radius, i, 1);
        AtomRec& atom = s->atoms[i];
        atom.view[0] = spec.view.x;
        atom.view[1] = spec.view.y;
        atom.view[2] = spec.view.z;
        ++i;
    }
    return s;
}

inline std::vector<int> BondList(const AtomRec& atom)
{
    return std::vector<int>(atom.bonds, atom.bonds + atom.numBonds);
}

inline void SetSpec(StructureRec& s, int index, const char* from, const char* to, float bmin, float bmax)
{
    s.bondSpecs[index].elementFrom = El(from);
    s.bondSpecs[index].elementTo = El(to);
    s.bondSpecs[index].Bmin = bmin;
    s.bondSpecs[index].Bmax = bmax;
    s.numBondSpecs = std::max(s.numBondSpecs, index + 1);
}

} // namespace geometry_test
