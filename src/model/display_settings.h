#pragma once

// The look of one structure: the settings that new structures take from the preferences and that the
// preferences can take back. They form one block so that the transfer in either direction reads or writes it as
// a whole; the members keep the order in which the preferences list them.
#include "core/colour.h"
#include "prefs/pref_types.h"

#include <QString>

#include <cstdint>

// The depth-cueing ramp: the upper half first, the lower half in reverse order.
struct DepthCueRec {
    float depthEndUpper = 0;
    float depthOpacityUpper = 0;
    float depthBaseUpper = 0;
    float depthPlateauUpper = 0;
    float depthPlateauLower = 0;
    float depthBaseLower = 0;
    float depthOpacityLower = 0;
    float depthEndLower = 0;

    bool operator==(const DepthCueRec&) const = default;
};

// Index of each kind in the lighting arrays (`diffuse`, `ambient`, `specular`, `phong`).
enum ReflectanceKind : int {
    kReflectAtom = 0,
    kReflectBond = 1,
    kReflectPoly = 2,
    kReflectCloud = 3,
    kReflectKinds = 4
};

// Stereo presentations of `stereoMode`.
enum StereoMode : int32_t { kStereoAnaglyph = 2, kStereoSideBySide = 3 };

// A structure's display settings. Every colour starts opaque black and every string empty; the values a new
// structure really starts with come from the preferences. `ellipsoidScale`, `stickCentreRadFrac`,
// `backPictureKey`, `contrastColor`, `stereoEnabled` and `stereoMode` are the structure's own and are not
// preferences (the contrast colour follows from `backColor`).
struct DisplaySettingsRec {
    static constexpr uint32_t kOpaqueBlack = 0xFF000000u;

    static constexpr int32_t kRulerAngstroms = 1;
    static constexpr int32_t kRulerNanometres = 2;

    uint8_t showGrid = 0;
    int32_t rulerUnits = 0; // QNTypes::Units
    // Lengths on the screen, on the ruler and in the measuring reports: nanometres only for that one code, any
    // other value (a record that holds 0 included) is Angstrom.
    bool LengthsInNanometres() const { return rulerUnits == kRulerNanometres; }

    int32_t atomStyle = 0; // QNTypes::AtomStyle
    float minBSSphereRadius = 0;
    float bsSphereRadFrac = 0;
    int32_t ellipsoidStyle = 0; // QNTypes::EllipsoidStyle
    float ellipsoidProbability = 0;
    float ellipsoidSphereRadius = 0;
    float ellipsoidScale = 0; // from ellipsoidProbability, see EllipsoidScaleForProbability
    int32_t polyStyle = 0; // QNTypes::PolyStyle
    int32_t polyFrameStyle = 0; // QNTypes::PolyFrameStyle
    int32_t bondStyle = 0; // QNTypes::BondStyle
    QNGraphics::CColor bondColor1{kOpaqueBlack};
    QNGraphics::CColor bondColor2{kOpaqueBlack};
    float ballStickRadFrac = 0;
    float stickRadFrac = 0;
    // A polyhedron centre drawn at stick size has the radius stickCentreRadFrac x stickRadFrac x minAtomRadius.
    float stickCentreRadFrac = 1.1f;
    int32_t cloudSphereType = QNTypes::kSurfaceShaded; // a QNTypes::SurfaceStyle
    float cloudSphereRadFrac = 0;
    uint8_t cloudSameSphereColor = 0;
    QNGraphics::CColor cloudSphereColor{kOpaqueBlack};
    float cloudSphereTransparency = 0;
    uint8_t showUnitCell = 0;
    uint8_t singleUnitCell = 0;
    uint8_t unitCellSolidLines = 0;
    uint8_t unitCellOverlapCorrection = 0;
    uint8_t showUnitCellLabels = 0;
    uint8_t showAxes = 0;
    float unitCellLineWidth = 0; // points
    QNGraphics::CColor unitCellLineColor{kOpaqueBlack};
    int32_t axialVectorChoice = 0; // QNTypes::AxialVectorType
    QNGraphics::CColor axisColor[3] = {QNGraphics::CColor(kOpaqueBlack), QNGraphics::CColor(kOpaqueBlack),
        QNGraphics::CColor(kOpaqueBlack)}; // a, b, c
    int32_t atomLabelPos = 0; // QNTypes::AtomLabelPosition
    int32_t atomLabelType = 0; // QNTypes::AtomLabelType
    uint8_t atomLabelAutoPos = 0;
    uint8_t atomLabelAutoScale = 0;
    QString fontName;
    float fontSize = 0;
    uint8_t useBackGradientFill = 0;
    QNGraphics::CColor backColor{kOpaqueBlack};
    QNGraphics::CColor backGradientColorStart{kOpaqueBlack};
    QNGraphics::CColor backGradientColorStop{kOpaqueBlack};
    int32_t backGradientStyle = 0; // QNTypes::GradientStyle
    float backGradientAngle = 0;
    float backGradientScale = 0;
    QString backPictureKey; // names the background picture; the cached picture itself is the structure's
    int32_t backPicLayout = 0; // QNTypes::BackPicLayout
    QNGraphics::CColor contrastColor{kOpaqueBlack};
    QNGraphics::CColor latticePlaneColor{kOpaqueBlack};
    float latticePlaneTransparency = 0;
    uint8_t stereoEnabled = 0;
    int32_t stereoMode = kStereoAnaglyph;
    float diffuse[kReflectKinds] = {};
    float ambient[kReflectKinds] = {};
    float specular[kReflectKinds] = {};
    int16_t phong[kReflectKinds] = {};
    float lightDn[3] = {};
    float intAmbient = 0;
    float intPtSource = 0;
    DepthCueRec depthCue;
    uint8_t useDepthCueing = 0;
    float viewDistance = 0;
    uint8_t usePerspective = 0;
    float stereoSeparation = 0;
    float stereoStandout = 0;

    bool operator==(const DisplaySettingsRec&) const = default;
};

// Black text on a light background, white on a dark one: the Rec. 709 luminance of the background's red, green
// and blue (alpha ignored), quantised to a byte, decides; above one half gives black.
// Kept inline so that the preferences can fill this block without linking the model.
inline QNGraphics::CColor ContrastColorFor(QNGraphics::CColor background)
{
    return QNGraphics::CColor(background.GetLuminance() > 0.5f ? 0xFF000000u : 0xFFFFFFFFu);
}

// Whether the settings show the side-by-side stereo pair, each eye's picture at half the view's width.
inline bool ShowsSideBySideStereo(const DisplaySettingsRec& display)
{
    return display.stereoEnabled && display.stereoMode == kStereoSideBySide;
}
