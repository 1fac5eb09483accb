#pragma once

// The encoders and decoders of the records of a native document, one pair per record tag. Each writer begins
// its record and writes the payload from the structure; each reader starts just after the tag and fills the
// structure, checking every count and index it takes from the file before use.
#include "core/element.h"
#include "files/qn_file.h"

#include <QString>

#include <cstdint>

class CQNCrystalFile;
struct SiteRec;
struct StructureRec;

namespace NativeRecords {

// Record tags.
inline constexpr uint32_t kATO7 = FourCC("ATO7");
inline constexpr uint32_t kATEL = FourCC("ATEL");
inline constexpr uint32_t kAUN7 = FourCC("AUN7");
inline constexpr uint32_t kAUEL = FourCC("AUEL");
inline constexpr uint32_t kAUES = FourCC("AUES");
inline constexpr uint32_t kSPH7 = FourCC("SPH7");
inline constexpr uint32_t kBON7 = FourCC("BON7");
inline constexpr uint32_t kCBO7 = FourCC("CBO7");
inline constexpr uint32_t kPOL7 = FourCC("POL7");
inline constexpr uint32_t kCELL = FourCC("CELL");
inline constexpr uint32_t kERR7 = FourCC("ERR7");
inline constexpr uint32_t kSYMM = FourCC("SYMM");
inline constexpr uint32_t kSYMX = FourCC("SYMX");
inline constexpr uint32_t kSYST = FourCC("SYST");
inline constexpr uint32_t kDENS = FourCC("DENS");
inline constexpr uint32_t kCVOL = FourCC("CVOL");
inline constexpr uint32_t kCFOR = FourCC("CFOR");
inline constexpr uint32_t kRAN7 = FourCC("RAN7");
inline constexpr uint32_t kAVE7 = FourCC("AVE7");
inline constexpr uint32_t kMODL = FourCC("MODL");
inline constexpr uint32_t kREND = FourCC("REND");
inline constexpr uint32_t kSURF = FourCC("SURF");
inline constexpr uint32_t kDCUE = FourCC("DCUE");
inline constexpr uint32_t kDOPC = FourCC("DOPC");
inline constexpr uint32_t kDPRX = FourCC("dprx");
inline constexpr uint32_t kPRSP = FourCC("PRSP");
inline constexpr uint32_t kSTER = FourCC("STER");
inline constexpr uint32_t kBSSR = FourCC("BSSR");
inline constexpr uint32_t kBRAD = FourCC("BRAD");
inline constexpr uint32_t kBDEF = FourCC("BDEF");
inline constexpr uint32_t kELPR = FourCC("ELPR");
inline constexpr uint32_t kELSR = FourCC("ELSR");
inline constexpr uint32_t kUCEL = FourCC("UCEL");
inline constexpr uint32_t kAXES = FourCC("AXES");
inline constexpr uint32_t kLABL = FourCC("LABL");
inline constexpr uint32_t kLABX = FourCC("LABX");
inline constexpr uint32_t kBACK = FourCC("BACK");
inline constexpr uint32_t kBAKG = FourCC("BAKG");
inline constexpr uint32_t kBCOL = FourCC("BCOL");
inline constexpr uint32_t kBPTH = FourCC("BPTH");
inline constexpr uint32_t kBPIC = FourCC("BPIC");
inline constexpr uint32_t kBURL = FourCC("BURL");
inline constexpr uint32_t kLATP = FourCC("LATP");
inline constexpr uint32_t kGRID = FourCC("GRID");
inline constexpr uint32_t kSCAL = FourCC("SCAL");
inline constexpr uint32_t kSCA8 = FourCC("SCA8");
inline constexpr uint32_t kVIEW = FourCC("VIEW");
inline constexpr uint32_t kPRVW = FourCC("PRVW");

// ---- Structure ----
// A document must open again, and the readers refuse a coordinate that is not finite or lies beyond
// RecordIO::kMaxModelValue: such a structure is refused before anything is written.
void RefuseUnreadableCoordinates(const StructureRec& s);
void WriteAtoms(CQNCrystalFile& file, const StructureRec& s);
void ReadAtoms(CQNCrystalFile& file, StructureRec& s);
void WriteAtomEllipsoids(CQNCrystalFile& file, const StructureRec& s);
void ReadAtomEllipsoids(CQNCrystalFile& file, StructureRec& s);
void WriteSites(CQNCrystalFile& file, const StructureRec& s);
void ReadSites(CQNCrystalFile& file, StructureRec& s);
// A count byte and that many element-occupancy pairs, packed to the front (pairs after the third are read and
// dropped); a site without any warns and gets `noOccupant` at full occupancy.
void ReadSiteOccupants(CQNCrystalFile& file, SiteRec& site, int index, QNTypes::CQNElement noOccupant);
void WriteSiteDisplacements(CQNCrystalFile& file, const StructureRec& s);
void ReadSiteDisplacements(CQNCrystalFile& file, StructureRec& s);
void WriteEllipsoidSpheres(CQNCrystalFile& file, const StructureRec& s);
void ReadEllipsoidSpheres(CQNCrystalFile& file, StructureRec& s);
void WriteSpheres(CQNCrystalFile& file, const StructureRec& s);
void ReadSpheres(CQNCrystalFile& file, StructureRec& s);
// The entries after the count, which the older forms store in 16 bits.
void ReadSphereEntries(CQNCrystalFile& file, StructureRec& s, uint32_t n);
void WriteBondSpecs(CQNCrystalFile& file, const StructureRec& s);
void ReadBondSpecs(CQNCrystalFile& file, StructureRec& s);
void ReadBondSpecEntries(CQNCrystalFile& file, StructureRec& s, uint32_t n);
void WriteCustomBonds(CQNCrystalFile& file, const StructureRec& s);
void ReadCustomBonds(CQNCrystalFile& file, StructureRec& s);
void WritePolyhedra(CQNCrystalFile& file, const StructureRec& s);
void ReadPolyhedra(CQNCrystalFile& file, StructureRec& s);
void WriteCell(CQNCrystalFile& file, const StructureRec& s);
void ReadCell(CQNCrystalFile& file, StructureRec& s);
void WriteUncertainties(CQNCrystalFile& file, const StructureRec& s);
void ReadUncertainties(CQNCrystalFile& file, StructureRec& s);
// SYMM, and SYMX beside it for a group whose operators the packed codes of SYMM cannot hold exactly.
void WriteSpacegroup(CQNCrystalFile& file, const StructureRec& s);
void ReadSpacegroup(CQNCrystalFile& file, StructureRec& s);
void ReadExactOperators(CQNCrystalFile& file, StructureRec& s);
// SYST, DENS, CVOL and CFOR: derived values that are written for other programs and never read.
void WriteCrystalSystem(CQNCrystalFile& file, const StructureRec& s);
void WriteDensity(CQNCrystalFile& file, const StructureRec& s);
void WriteFormula(CQNCrystalFile& file, const StructureRec& s);
void WriteRange(CQNCrystalFile& file, const StructureRec& s);
void ReadRange(CQNCrystalFile& file, StructureRec& s);
void WriteVectors(CQNCrystalFile& file, const StructureRec& s);
void ReadVectors(CQNCrystalFile& file, StructureRec& s);

// The origin choice (0, 1 or 2) of a table symbol with a stored origin shift; the shift may be corrected.
int ResolveOriginChoice(const QString& symbol, float alpha, float beta, float gamma, float shift[3]);
// Rebuilds the cell repeats of a crystal whose stored repeats multiply to 0, from the atoms as read (entry i
// with its saved index). False when the atoms do not tell, also when the counts it would divide by are 0; the
// caller then warns of a corrupted cell range and rebuilds the atoms from the sites.
struct ReadAtomEntry {
    int32_t index = 0;
    int32_t site = 0;
    float fract[3] = {};
};
bool RecoverCellCounts(StructureRec& s, const ReadAtomEntry* entries, int count, int cells[3]);

// ---- Display settings ----
void WriteShading(CQNCrystalFile& file, const StructureRec& s);
void ReadShading(CQNCrystalFile& file, StructureRec& s);
void WriteDepthCue(CQNCrystalFile& file, const StructureRec& s);
void ReadDepthCue(CQNCrystalFile& file, StructureRec& s);
void WriteDepthOpacity(CQNCrystalFile& file, const StructureRec& s);
void ReadDepthOpacity(CQNCrystalFile& file, StructureRec& s);
void WriteDepthRamp(CQNCrystalFile& file, const StructureRec& s);
void ReadDepthRamp(CQNCrystalFile& file, StructureRec& s);
void WritePerspective(CQNCrystalFile& file, const StructureRec& s);
void ReadPerspective(CQNCrystalFile& file, StructureRec& s);
void WriteModel(CQNCrystalFile& file, const StructureRec& s);
void ReadModel(CQNCrystalFile& file, StructureRec& s);
void WriteSphereSizes(CQNCrystalFile& file, const StructureRec& s);
void ReadSphereSizes(CQNCrystalFile& file, StructureRec& s);
void WriteBondRadii(CQNCrystalFile& file, const StructureRec& s);
void ReadBondRadii(CQNCrystalFile& file, StructureRec& s);
void WriteBondDefaults(CQNCrystalFile& file, const StructureRec& s);
void ReadBondDefaults(CQNCrystalFile& file, StructureRec& s);
void WriteSurface(CQNCrystalFile& file, const StructureRec& s);
void ReadSurface(CQNCrystalFile& file, StructureRec& s);
void WriteUnitCell(CQNCrystalFile& file, const StructureRec& s);
void ReadUnitCell(CQNCrystalFile& file, StructureRec& s);
void WriteAxes(CQNCrystalFile& file, const StructureRec& s);
void ReadAxes(CQNCrystalFile& file, StructureRec& s);
void WriteLabels(CQNCrystalFile& file, const StructureRec& s);
void ReadLabels(CQNCrystalFile& file, StructureRec& s);
void WriteLabelsExtra(CQNCrystalFile& file, const StructureRec& s);
void ReadLabelsExtra(CQNCrystalFile& file, StructureRec& s);
void WriteBackground(CQNCrystalFile& file, const StructureRec& s);
void ReadBackground(CQNCrystalFile& file, StructureRec& s);
void WriteBackgroundGradient(CQNCrystalFile& file, const StructureRec& s);
void ReadBackgroundGradient(CQNCrystalFile& file, StructureRec& s);
void WriteBackgroundColour(CQNCrystalFile& file, const StructureRec& s);
void ReadBackgroundColour(CQNCrystalFile& file, StructureRec& s);
void WriteBackgroundPicture(CQNCrystalFile& file, const StructureRec& s);
void ReadBackgroundPicture(CQNCrystalFile& file, StructureRec& s);
// Older forms: a picture named by URL, and a picture reference of another platform that is skipped.
void ReadBackgroundPictureUrl(CQNCrystalFile& file, StructureRec& s);
void ReadMacBackgroundPicture(CQNCrystalFile& file, StructureRec& s);
void WriteEllipsoidProbability(CQNCrystalFile& file, const StructureRec& s);
void ReadEllipsoidProbability(CQNCrystalFile& file, StructureRec& s);
void WriteEllipsoidSphereRadius(CQNCrystalFile& file, const StructureRec& s);
void ReadEllipsoidSphereRadius(CQNCrystalFile& file, StructureRec& s);
void WriteLatticePlane(CQNCrystalFile& file, const StructureRec& s);
void ReadLatticePlane(CQNCrystalFile& file, StructureRec& s);
void WriteGrid(CQNCrystalFile& file, const StructureRec& s);
void ReadGrid(CQNCrystalFile& file, StructureRec& s);
void WriteStereo(CQNCrystalFile& file, const StructureRec& s);
void ReadStereo(CQNCrystalFile& file, StructureRec& s);
void WriteScale(CQNCrystalFile& file, const StructureRec& s);
void ReadScale(CQNCrystalFile& file, StructureRec& s);
// Written only when the file knows a view size (see CQNCrystalFile::ViewSizeForWriting).
void WriteViewSize(CQNCrystalFile& file, const StructureRec& s);
void ReadViewSize(CQNCrystalFile& file, StructureRec& s);
void WriteView(CQNCrystalFile& file, const StructureRec& s);
void ReadView(CQNCrystalFile& file, StructureRec& s);
void WritePreview(CQNCrystalFile& file, const StructureRec& s);

} // namespace NativeRecords
