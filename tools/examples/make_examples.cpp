// lumenic-make-examples FOLDER: writes the example documents with our own writer. Each structure is built from
// its published cell and sites (or, for molecules, Cartesian coordinates), rebuilt by the model pipeline with the
// preferences' built-in defaults, and saved. The preferences live in a private temporary folder for the run, so
// the documents never depend on the settings of the person who makes them.
#include "core/exception.h"
#include "files/crystal_file.h"
#include "model/model_globals.h"
#include "model/preferences_transfer.h"
#include "model/rebuild_pipeline.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "prefs/preference_store.h"
#include "prefs/preferences.h"
#include "spacegroup/spacegroup_parse.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct SiteSpec {
    const char* label;
    const char* element;
    float x, y, z;
    // Anisotropic displacement parameters U11, U22, U33, U12, U13, U23 in square Angstrom; all zero for none.
    std::array<float, 6> u{};
};

struct BondSpec {
    const char* from;
    const char* to;
    float min, max;
};

struct CrystalSpec {
    const char* file;
    float cell[6];
    const char* spacegroup;
    std::vector<SiteSpec> sites;
    std::vector<BondSpec> bonds;
    int model = 1;
    float range[6] = {0, 1, 0, 1, 0, 1};
    // The direction the document is first seen along, in cell coordinates.
    float view[3] = {0, 0, 1};
};

struct AtomSpec {
    const char* element;
    float x, y, z; // Angstrom
};

QNTypes::CQNElement Element(const char* symbol)
{
    return QNTypes::CQNElement(QString::fromLatin1(symbol));
}

void AddBondSpecs(StructureRec& s, const std::vector<BondSpec>& bonds)
{
    for (const BondSpec& bond : bonds) {
        BondSpecRec& spec = s.bondSpecs[s.numBondSpecs++];
        spec.elementFrom = Element(bond.from);
        spec.elementTo = Element(bond.to);
        spec.Bmin = bond.min;
        spec.Bmax = bond.max;
        spec.style = s.display.bondStyle;
        spec.color1 = s.display.bondColor1;
        spec.color2 = s.display.bondColor2;
    }
}

void Write(const StructureRec& s, const QString& path)
{
    CQNCrystalFile file(s.isMolecule ? 2 : 1);
    QFile::remove(path);
    if (!file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary))
        throw CQNXFileNotOpen(kExceptionMessage, 0, 83);
    file.WriteDocument(&s);
    file.Close();
    std::printf("%s: %d sites, %d atoms\n", qPrintable(QDir::toNativeSeparators(path)), s.numSites, s.numAtoms);
}

void MakeCrystal(const CrystalSpec& spec, const QString& folder)
{
    auto s = std::make_unique<StructureRec>();
    s->a = spec.cell[0];
    s->b = spec.cell[1];
    s->c = spec.cell[2];
    s->alpha = spec.cell[3];
    s->beta = spec.cell[4];
    s->gamma = spec.cell[5];
    if (!ParseSpaceGroupSymbol(QString::fromLatin1(spec.spacegroup), 0, s->alpha, s->beta, s->gamma, 0, s->spacegroup))
        throw CQNXFileInvalid(kExceptionMessage, 0, 99);
    s->numSites = int(spec.sites.size());
    s->sites = NewSiteArray(s->numSites);
    for (int i = 0; i < s->numSites; ++i) {
        const SiteSpec& from = spec.sites[size_t(i)];
        SiteRec& site = s->sites[i];
        site.label = QString::fromLatin1(from.label);
        site.elements[0] = Element(from.element);
        site.occupancies[0] = 1.0f;
        site.fract[0] = from.x;
        site.fract[1] = from.y;
        site.fract[2] = from.z;
        site.sphere = -1;
        if (from.u[0] > 0) {
            const auto& u = from.u;
            const float matrix[9] = {u[0], u[3], u[4], u[3], u[1], u[5], u[4], u[5], u[2]};
            std::copy_n(matrix, 9, site.U);
            site.Uiso = (u[0] + u[1] + u[2]) / 3.0f;
            site.adpType = 2;
            s->hasADP = 1;
        }
    }
    AddBondSpecs(*s, spec.bonds);
    std::copy_n(spec.range, 6, s->range);
    std::copy_n(spec.view, 3, s->viewDirection);
    s->model = spec.model;
    s->awaitingFirstPlot = 0;
    const QString name = QFileInfo(QString::fromLatin1(spec.file)).completeBaseName();
    PlotStructure(s.get(), name, true, true, false, true, false);
    Write(*s, QDir(folder).filePath(QString::fromLatin1(spec.file)));
}

// A view stored with a document: the size of the picture it was seen in and the share of that picture's shorter
// side the model fills. A document opened into a view of another size keeps the model's size relative to it, never
// filling more of it than it filled of this one; a document without a view fills its first view edge to edge.
struct StoredView {
    int width = 0, height = 0;
    float fill = 0;
};

// A molecule's sites go in element order, one atom each, as the reader expects of a molecule.
void MakeMolecule(const char* file, std::vector<AtomSpec> atoms, const std::vector<BondSpec>& bonds,
    const QString& folder, const StoredView& view = {})
{
    std::stable_sort(atoms.begin(), atoms.end(),
        [](const AtomSpec& a, const AtomSpec& b) { return Element(a.element) < Element(b.element); });
    auto s = std::make_unique<StructureRec>();
    s->isMolecule = 1;
    s->numSites = int(atoms.size());
    s->sites = NewSiteArray(s->numSites);
    int made = 0;
    s->atoms = NewAtomArray(s->numSites, 0, 0, 0, made);
    s->numAtoms = made;
    s->numAtomsInCell = made;
    std::vector<int> perElement(256, 0);
    for (int i = 0; i < s->numSites; ++i) {
        SiteRec& site = s->sites[i];
        site.elements[0] = Element(atoms[size_t(i)].element);
        site.occupancies[0] = 1.0f;
        site.label.Format(QStringLiteral("%s%d"), qUtf16Printable(site.elements[0].GetSymbol()),
            ++perElement[site.elements[0].Code() >> 8]);
        site.firstAtom = site.lastAtom = i;
        site.numInCell = 1;
        site.sphere = -1;
        AtomRec& atom = s->atoms[i];
        atom.site = i;
        atom.view[0] = atoms[size_t(i)].x;
        atom.view[1] = atoms[size_t(i)].y;
        atom.view[2] = atoms[size_t(i)].z;
    }
    AddBondSpecs(*s, bonds);
    s->awaitingFirstPlot = 0;
    PlotMolecule(s.get(), QFileInfo(QString::fromLatin1(file)).completeBaseName(), false, true);
    if (view.width > 0 && view.height > 0) {
        // The molecule's extent reaches to its atoms' outer edges.
        s->viewWidth = view.width;
        s->viewHeight = view.height;
        s->plotScale = view.fill * float(std::min(view.width, view.height)) / s->maxDim;
    }
    Write(*s, QDir(folder).filePath(QString::fromLatin1(file)));
}

std::vector<AtomSpec> Benzene()
{
    std::vector<AtomSpec> atoms;
    for (int k = 0; k < 6; ++k) {
        const double angle = k * M_PI / 3.0;
        atoms.push_back({"C", float(1.39 * std::cos(angle)), float(1.39 * std::sin(angle)), 0.0f});
        atoms.push_back({"H", float(2.48 * std::cos(angle)), float(2.48 * std::sin(angle)), 0.0f});
    }
    return atoms;
}

// Buckminsterfullerene: the cyclic permutations of (0, +-1, +-3p), (+-1, +-(2+p), +-2p) and (+-p, +-2, +-p^3)
// with p the golden ratio give the 60 corners of a truncated icosahedron with edges of 2; scaled to 1.42 A.
std::vector<AtomSpec> Fullerene()
{
    const double p = (1.0 + std::sqrt(5.0)) / 2.0;
    const double scale = 1.42 / 2.0;
    const double bases[3][3] = {{0, 1, 3 * p}, {1, 2 + p, 2 * p}, {p, 2, p * p * p}};
    std::vector<AtomSpec> atoms;
    for (const auto& base : bases) {
        for (int signs = 0; signs < 8; ++signs) {
            double v[3];
            bool duplicate = false;
            for (int k = 0; k < 3; ++k) {
                const bool negative = (signs >> k) & 1;
                duplicate = duplicate || (negative && base[k] == 0);
                v[k] = negative ? -base[k] : base[k];
            }
            if (duplicate)
                continue;
            for (int shift = 0; shift < 3; ++shift) {
                atoms.push_back({"C", float(scale * v[shift % 3]), float(scale * v[(shift + 1) % 3]),
                    float(scale * v[(shift + 2) % 3])});
            }
        }
    }
    return atoms;
}

void MakeAll(const QString& folder)
{
    const std::vector<CrystalSpec> crystals = {
        {"RockSalt.qndf", {5.64f, 5.64f, 5.64f, 90, 90, 90}, "F m -3 m",
            {{"Na1", "Na", 0, 0, 0}, {"Cl1", "Cl", 0.5f, 0.5f, 0.5f}}, {{"Na", "Cl", 0, 3.0f}}},
        {"Rutile.qndf", {4.594f, 4.594f, 2.959f, 90, 90, 90}, "P 42/m n m",
            {{"Ti1", "Ti", 0, 0, 0}, {"O1", "O", 0.3048f, 0.3048f, 0}}, {{"Ti", "O", 0, 2.1f}}, 3},
        {"Quartz.qndf", {4.913f, 4.913f, 5.405f, 90, 90, 120}, "P 32 2 1",
            {{"Si1", "Si", 0.4697f, 0, 2.0f / 3.0f}, {"O1", "O", 0.4135f, 0.2669f, 0.7858f}}, {{"Si", "O", 0, 1.8f}}, 1,
            {0, 1.4f, 0, 1.4f, 0, 1.4f}},
        {"Calcite.qndf", {4.990f, 4.990f, 17.061f, 90, 90, 120}, "R -3 c",
            {{"Ca1", "Ca", 0, 0, 0}, {"C1", "C", 0, 0, 0.25f}, {"O1", "O", 0.2578f, 0, 0.25f}},
            {{"C", "O", 0, 1.4f}, {"Ca", "O", 0, 2.5f}}, 1, {-0.3f, 1.3f, -0.3f, 1.3f, -0.05f, 1.05f}, {2, 1, 0.3f}},
        {"RutileEllipsoids.qndf", {4.594f, 4.594f, 2.959f, 90, 90, 90}, "P 42/m n m",
            {{"Ti1", "Ti", 0, 0, 0, {0.0066f, 0.0066f, 0.0044f, -0.0002f, 0, 0}},
                {"O1", "O", 0.3048f, 0.3048f, 0, {0.0054f, 0.0054f, 0.0036f, -0.0023f, 0, 0}}},
            {{"Ti", "O", 0, 2.1f}}, 6},
    };
    for (const CrystalSpec& spec : crystals)
        MakeCrystal(spec, folder);
    MakeMolecule("Benzene.qnmf", Benzene(), {{"C", "C", 0, 1.6f}, {"C", "H", 0, 1.2f}}, folder);
    // The welcome molecule is first seen in the picture pane of the first structure window (640 x 480), the sidebar
    // beside it: whole, with a margin.
    MakeMolecule("Welcome.qnmf", Fullerene(), {{"C", "C", 0, 1.6f}}, folder, {410, 370, 0.85f});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: lumenic-make-examples FOLDER\n");
        return 2;
    }
    const QString folder = app.arguments().at(1);
    QTemporaryDir home;
    if (!home.isValid() || !QDir().mkpath(folder))
        return 1;
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = home.filePath(QString::fromLatin1(variable));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ::setenv(variable, QFile::encodeName(path).constData(), 1);
    }
    try {
        InstallPreferencesModelLink();
        InitialiseGlobals(false, 96);
        MakeAll(folder);
    } catch (const CQNException& e) {
        std::fprintf(stderr, "failed: %s %s\n", qPrintable(e.Headline()), qPrintable(e.Body()));
        return 1;
    }
    ReplacePreferenceStore(nullptr);
    RemovePreferencesModelLink();
    DeletePreferenceLocks();
    return 0;
}
