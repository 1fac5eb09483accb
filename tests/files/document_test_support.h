/*
 * Builds small crystal structures in memory and passes them through document files, so a test can
 * compare what was written with what comes back. The helpers share no state of their own: each
 * works on the StructureRec that the caller passes in. A round trip fills one record, writes it
 * with WriteDocumentFile and reads the same path into a second record with ReadDocumentFile.
 * Writing reports failure through gtest assertions, reading through exceptions.
 */
#pragma once

// Hand-built structures and document round trips for the reader and writer tests.
#include "files/crystal_file.h"
#include "files/file_test_support.h"
#include "model/model_globals.h"
#include "model/rebuild_pipeline.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "prefs/pref_types.h"
#include "spacegroup/spacegroup_parse.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace doctest {

inline void SetMetric(StructureRec& s)
{
    ComputeMetricTensor(&s);
}

// Multiplies the row-major 3x3 orientation by the atom's fract, so s.orientation must be set
// first. Row r starts at element 3 * r: view[1] uses elements 3, 4 and 5. With an identity matrix,
// view equals fract.
inline void SetView(const StructureRec& s, AtomRec& atom)
{
    for (int r = 0; r < 3; ++r)
        atom.view[r] = s.orientation[3 * r] * atom.fract[0] + s.orientation[3 * r + 1] * atom.fract[1]
            + s.orientation[3 * r + 2] * atom.fract[2];
}

inline void AddSite(StructureRec& s, const char* label, const char* element, float x, float y, float z, int sphere)
{
    // Starting from gDefaultSite leaves every field not set below at its default; only the first
    // element slot is filled, at full occupancy.
    SiteRec site = gDefaultSite;
    site.elements[0] = QNTypes::CQNElement(QString::fromLatin1(element));
    site.occupancies[0] = 1.0f;
    site.label = QString::fromLatin1(label);
    site.fract[0] = x;
    site.fract[1] = y;
    site.fract[2] = z;
    site.sphere = sphere;
    // The array is reallocated one longer on each call, so pointers into s.sites from before the
    // call must not be kept. The old sites are copied before FreeSiteArray releases them.
    const int n = s.numSites + 1;
    SiteRec* grown = NewSiteArray(n);
    std::copy(s.sites, s.sites + s.numSites, grown);
    grown[n - 1] = site;
    FreeSiteArray(&s);
    s.sites = grown;
    s.numSites = n;
}

// Gives every display setting a value of its own, so that a field the records drop shows up in a comparison.
inline void DistinctDisplaySettings(StructureRec& s)
{
    DisplaySettingsRec& d = s.display;
    d.showGrid = 1;
    d.rulerUnits = 2;
    d.minBSSphereRadius = 0.21f;
    d.bsSphereRadFrac = 0.33f;
    d.ellipsoidProbability = 0.5f;
    d.ellipsoidSphereRadius = 0.12f;
    d.polyFrameStyle = 3;
    d.bondStyle = 7;
    d.bondColor1 = QNGraphics::CColor(0xFF102030u);
    d.bondColor2 = QNGraphics::CColor(0xFF405060u);
    d.ballStickRadFrac = 0.17f;
    d.stickRadFrac = 0.29f;
    d.cloudSphereType = QNTypes::kSurfaceDotCircles;
    d.cloudSphereRadFrac = 1.5f;
    d.cloudSameSphereColor = 1;
    d.cloudSphereColor = QNGraphics::CColor(0xFF0A0B0Cu);
    d.cloudSphereTransparency = 0.4f;
    d.showUnitCell = 1;
    d.singleUnitCell = 1;
    d.unitCellSolidLines = 0;
    d.unitCellOverlapCorrection = 1;
    d.showUnitCellLabels = 1;
    d.showAxes = 1;
    d.unitCellLineWidth = 1.25f;
    d.unitCellLineColor = QNGraphics::CColor(0xFF445566u);
    d.axialVectorChoice = 2;
    d.atomLabelPos = 3;
    d.atomLabelType = 4;
    d.atomLabelAutoPos = 1;
    d.atomLabelAutoScale = 0;
    d.fontName = QStringLiteral("Times New Roman");
    d.fontSize = 10.5f;
    d.useBackGradientFill = 1;
    d.backColor = QNGraphics::CColor(0xFFF0F0F0u);
    d.backGradientColorStart = QNGraphics::CColor(0xFF111111u);
    d.backGradientColorStop = QNGraphics::CColor(0xFF222222u);
    d.backGradientStyle = 8;
    d.backGradientAngle = 45;
    d.backGradientScale = 1.5f;
    d.backPicLayout = 0;
    // Derived from backColor, so it has to come after that assignment.
    d.contrastColor = ContrastColorFor(d.backColor);
    d.latticePlaneColor = QNGraphics::CColor(0xFF00FF00u);
    d.latticePlaneTransparency = 0.6f;
    d.stereoEnabled = 1;
    d.stereoMode = kStereoSideBySide;
    // At the same k the four arrays differ, which exposes a mix-up between them: k = 1 gives 0.2,
    // 0.1, 0.4 and 11.
    for (int k = 0; k < kReflectKinds; ++k) {
        d.diffuse[k] = 0.1f * float(k + 1);
        d.ambient[k] = 0.05f * float(k + 1);
        d.specular[k] = 0.2f * float(k + 1);
        d.phong[k] = int16_t(10 + k);
    }
    d.lightDn[0] = 0.5f;
    d.lightDn[1] = -0.5f;
    d.lightDn[2] = 0.7f;
    d.intAmbient = 0.3f;
    d.intPtSource = 0.8f;
    d.depthCue = DepthCueRec{1.0f, 0.9f, 0.8f, 0.7f, 0.3f, 0.2f, 0.4f, 0.0f};
    d.useDepthCueing = 1;
    d.viewDistance = 12.5f;
    d.usePerspective = 1;
    d.stereoSeparation = 3.5f;
    d.stereoStandout = 0.25f;
}

// Writes the structure as a document at `path`; fails the test on any error.
inline void WriteDocumentFile(const QString& path, const StructureRec& s, CQNCrystalFile* configured = nullptr)
{
    // Type 2 is used for a molecule and 1 otherwise; a configured file keeps the type it was
    // constructed with.
    CQNCrystalFile local(s.isMolecule ? 2 : 1);
    CQNCrystalFile& file = configured ? *configured : local;
    // A failed ASSERT returns from this helper only, so the calling test goes on unless it checks
    // for a fatal failure.
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    ASSERT_TRUE(file.WriteDocument(&s));
    file.Close();
}

// Reads a document into `s`; the exception of a refused document passes to the caller.
inline void ReadDocumentFile(const QString& path, StructureRec& s, int type = 1)
{
    CQNCrystalFile file(type);
    // A file that can't be opened throws as well, so a test expecting a refusal should check which
    // exception it caught.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        throw CQNXFileNotOpen(kExceptionMessage, 0, 0);
    file.ReadDocumentOrThrow(&s, nullptr);
    file.Close();
}

} // namespace doctest
