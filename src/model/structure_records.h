#pragma once

// The companion records of a structure: sites, generated atoms, atom spheres, bond specifications, custom
// bonds, unit-cell points, the depth-sort list, vectors, polyhedra, annotations and the lattice plane. They are
// plain records; the structure that holds them owns the blocks they point to.
#include "model/bulk_memory.h"
#include "model/model_cache.h"
#include "model/model_core_types.h"
#include "model/polyhedron_style.h"

#include <QString>

#include <cstdint>

// Colours that a new record holds before its defaults are copied in.
constexpr uint32_t kOpaqueBlackArgb = 0xFF000000u;
// The grey of a sphere whose element has no colour of its own.
constexpr uint32_t kDefaultSphereArgb = 0xFF888888u;

// Polyhedron style whose centre atom is drawn at stick size and whose atoms keep spheres of their own.
constexpr int32_t kPolyStyleStickCentre = PolyhedronStyle::kStickCentre;

// One site of the asymmetric unit.
struct SiteRec {
    QNTypes::CQNElement elements[3];
    float occupancies[3] = {};
    int32_t sphere = -1;
    int32_t pstyl = -1; // QNTypes::PolyStyle, -1 none
    int32_t atomStyle = 0; // QNTypes::AtomStyle
    int32_t ellipsoidStyle = 0; // QNTypes::EllipsoidStyle
    CSiteLabel label;
    int32_t CN = 0; // coordination number
    uint8_t visible = 1;
    float fract[3] = {};
    float fractSU[3] = {};
    uint8_t ellipsoidAsSphere = 0;
    // 1 isotropic (Uiso), 2 anisotropic U, 3 anisotropic beta (both in U); anything else: isotropic default.
    int32_t adpType = 0;
    float U[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}; // row by row: 11, 12, 13, 21, ... 33
    float Uiso = 1.0f;
    // The atoms generated from the site; first > last is an empty range.
    int32_t firstAtom = 1;
    int32_t lastAtom = 0;
    int32_t numInCell = 0;
};

// One face of a polyhedron: the atoms at its corners, owned.
struct PolyFaceRec {
    int32_t numVertices = 0;
    int32_t* vertices = nullptr;
};

// A coordination polyhedron: the head and its faces live in one block, each face's vertex list in an array of its
// own (NewPolyhedron, FreePolyhedron).
struct PolyhedronRec {
    int32_t centreAtom = 0;
    int32_t style = 0; // the centre site's pstyl
    int32_t nVert = 0;
    int32_t nFaces = 0;

    PolyFaceRec* Faces() { return reinterpret_cast<PolyFaceRec*>(this + 1); }
    const PolyFaceRec* Faces() const { return reinterpret_cast<const PolyFaceRec*>(this + 1); }
};
static_assert(sizeof(PolyhedronRec) % alignof(PolyFaceRec) == 0, "faces follow the head without padding");

// One atom generated from a site.
struct AtomRec {
    int32_t site = -1;
    int32_t sphere = -1;
    uint8_t visible = 1;
    uint8_t selected = 0;
    uint8_t labelShown = 0;
    uint8_t hasVectors = 0; // a vector starts at this atom
    PolyhedronRec* polyPtr = nullptr; // the polyhedron centred on this atom, owned
    // Fractional end points of the displacement ellipsoid's three axes, one point per row.
    float ellipsoidAxes[9] = {};
    float fract[3] = {};
    float view[3] = {}; // orthogonal, Angstrom
    int32_t pixelX = 0;
    int32_t pixelY = 0;
    int32_t numBonds = 0;
    int32_t* bonds = nullptr; // indices of the bonded atoms, owned
    int32_t labelAngle = 0; // whole degrees, chosen by the automatic label placement

    // Atom arrays run to a hundred megabytes: they come from the bulk memory (bulk_memory.h).
    static void* operator new[](size_t bytes) { return AllocateBulk(bytes); }
    static void operator delete[](void* block) noexcept { FreeBulk(block); }
};

// One appearance class of atoms (same element, style, radius and colour) with the renderer's sprite cache.
// Copying copies every member as it is, so both records then hold the same cache entries.
struct AtomSphereRec {
    QNTypes::CQNElement element;
    int32_t style = 0; // QNTypes::AtomStyle
    float radius = 1.0f;
    float displayRadius = 1.0f; // the radius used for drawing in the current model
    QNGraphics::CColor color{kDefaultSphereArgb};
    // Renderer's cache.
    SpriteCacheHandle offAtom;
    SpriteCacheHandle offAtom2;
    int32_t atomRect[4] = {}; // x, y, width, height
    SpriteCacheHandle atomRgn;
    SpriteCacheHandle offCloud;
    SpriteCacheHandle offCloud2;
    int32_t cloudRect[4] = {};
    SpriteCacheHandle cloudRgn;
    // What the sprites above were shaded for (render/sprite_inputs.h); dropped with them.
    SpriteCacheHandle shadedFor;
};

// Accepted bond lengths between two elements and how such bonds look.
struct BondSpecRec {
    QNTypes::CQNElement elementFrom;
    QNTypes::CQNElement elementTo;
    float Bmin = 0;
    float Bmax = 0;
    int32_t style = 0; // QNTypes::BondStyle
    QNGraphics::CColor color1{kOpaqueBlackArgb};
    QNGraphics::CColor color2{kOpaqueBlackArgb};
};

// A bond between two given atoms.
struct CustomBondRec {
    int32_t atomFrom = -1;
    int32_t atomTo = -1;
    int32_t style = 0;
    QNGraphics::CColor color1{kOpaqueBlackArgb};
    QNGraphics::CColor color2{kOpaqueBlackArgb};
};

// A corner of the unit-cell outline.
struct CellPointRec {
    float view[3] = {};
    int32_t pixelX = 0;
    int32_t pixelY = 0;
    uint8_t labelFlag = 0; // an axis label is drawn here
    uint8_t numLinks = 0; // 0..2
    int32_t links[2] = {};
};

// Kinds of depth-sort entries. A scoped type, so that a kind spelt as a number does not compile.
enum class ZSortKind : uint8_t { Atom = 1, CellPoint = 2 };
inline constexpr ZSortKind kZSortAtom = ZSortKind::Atom;
inline constexpr ZSortKind kZSortCellPoint = ZSortKind::CellPoint;

struct ZSortItemRec {
    int32_t index = 0;
    ZSortKind kind{};
};

// A vector drawn from an atom.
struct VectorRec {
    QNGraphics::CColor color{kOpaqueBlackArgb};
    int32_t atom = 0;
    uint8_t selected = 0;
    int32_t style = 0;
    float UVW[3] = {}; // components along the cell axes
    float arrowSize = 0;
    float tipFract[3] = {};
    float tipView[3] = {};
    int32_t tipPixelX = 0;
    int32_t tipPixelY = 0;
};

// Where an annotation sits: pixel positions of the last screen drawing and view-normalised positions.
struct TextBoxPlacementRec {
    uint8_t keptByte = 0; // stored with the annotation, not interpreted
    float keptFloat = 0; // likewise
    int32_t leaderPixel[2] = {};
    float leaderPos[2] = {};
    int32_t secondPixel[2] = {};
    float secondPos[2] = {};
    int32_t boxRect[4] = {}; // x, y, width, height
    float boxCentre[2] = {};
};

// Annotation kinds.
enum TextBoxType : int32_t { kTextBoxText = 1, kTextBoxLine = 2, kTextBoxScaleBar = 3 };

// The text-box style in the form of the preferences ("TextBoxFont", "TextBoxBackColor", "TextBoxForeColor",
// "TextBoxTextSize", "TextBoxTextStyle", "TextBoxLineAnchor", "TextBoxHasFrame", "TextBoxHasShadow",
// "TextBoxIsOpaque", "TextBoxOpacity", "TextBoxHasLine", "TextBoxLineThrough", "TextBoxNumArrows").
struct TextBoxStyleRec {
    QString fontName;
    QNGraphics::CColor backColor{kOpaqueBlackArgb};
    QNGraphics::CColor textColor{kOpaqueBlackArgb};
    float textSize = 0; // points
    // Bits 0-3 bold, italic, underline, strikeout; 0x100 right-aligned, 0x200 centred.
    int32_t textStyle = 0;
    int32_t lineAnchor = 0; // QNTypes::LineAnchor
    uint8_t hasFrame = 0;
    uint8_t hasShadow = 0;
    uint8_t isOpaque = 0;
    int32_t opacity = 0;
    uint8_t hasLine = 0;
    uint8_t lineThrough = 0;
    int32_t numArrows = 0;
};

// One annotation: its kind and state, its style, and where it sits.
struct TextBoxRec : TextBoxStyleRec {
    int32_t type = 0;
    uint8_t selected = 0;
    uint8_t visible = 0;
    TextBoxPlacementRec placement;
    int32_t nChars = 0;
    QString text;
};

// A corner of the lattice-plane polygon.
struct PlaneVertexRec {
    float fract[3] = {};
    float view[3] = {};
    int32_t pixelX = 0;
    int32_t pixelY = 0;
};

struct LatticePlaneRec {
    float normalFract[3] = {};
    float normalView[3] = {}; // unit normal facing the viewer
    int32_t storedValues[2] = {}; // kept with the plane in documents, not interpreted
    PlaneVertexRec vertices[6];
};

// Sets a colour to opaque black.
inline void InitOpaqueBlack(QNGraphics::CColor& color)
{
    color = QNGraphics::CColor(kOpaqueBlackArgb);
}
