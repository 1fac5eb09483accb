#include "model/preferences_transfer.h"

#include "model/model_preferences.h"
#include "model/rebuild_pipeline.h"
#include "model/structure_rec.h"
#include "prefs/preferences.h"

#include <utility>

namespace {

std::function<StructureRec*()> gActiveStructure;

// The preferences as the model sees them, and the model as the preferences see it. Every call reads
// g_pPreferences afresh: the set can be replaced between any two calls.
class CPreferencesModelBridge final : public CModelPreferences, public CPreferencesModelLink {
public:
    // CModelPreferences
    void CreatePreferences() override { CPreferences::CreatePreferences(false); }

    void ApplyToModel(StructureRec& structure) override
    {
        if (const CPreferences* preferences = g_pPreferences) {
            ApplyPreferencesToDisplay(*preferences, structure.display);
        } else {
            structure.display = DisplaySettingsRec();
            structure.display.contrastColor = ContrastColorFor(structure.display.backColor);
        }
    }

    void GetDefaultRecordSettings(DefaultRecordSettings& out) override
    {
        const CPreferences* preferences = g_pPreferences;
        if (!preferences)
            return;
        out.atomStyle = preferences->AtomStyle.Get();
        out.ellipsoidStyle = preferences->EllipsoidStyle.Get();
        out.bondStyle = preferences->BondStyle.Get();
        out.bondColor1 = preferences->BondColor1.Get();
        out.bondColor2 = preferences->BondColor2.Get();
        out.vectorColor = preferences->VectorColor.Get();
        out.vectorStyle = preferences->VectorStyle.Get();
    }

    void GetTextBoxStyle(TextBoxStyleRec& out) override
    {
        const CPreferences* preferences = g_pPreferences;
        if (!preferences)
            return;
        out.fontName = preferences->TextBoxFont.Get();
        out.backColor = preferences->TextBoxBackColor.Get();
        out.textColor = preferences->TextBoxForeColor.Get();
        out.textSize = preferences->TextBoxTextSize.Get();
        out.textStyle = int32_t(preferences->TextBoxTextStyle.Get());
        out.lineAnchor = preferences->TextBoxLineAnchor.Get();
        out.hasFrame = preferences->TextBoxHasFrame.Get();
        out.hasShadow = preferences->TextBoxHasShadow.Get();
        out.isOpaque = preferences->TextBoxIsOpaque.Get();
        out.opacity = preferences->TextBoxOpacity.Get();
        out.hasLine = preferences->TextBoxHasLine.Get();
        out.lineThrough = preferences->TextBoxLineThrough.Get();
        out.numArrows = preferences->TextBoxNumArrows.Get();
    }

    StructureRec* GetDefaultStructure() override
    {
        const CPreferences* preferences = g_pPreferences;
        return preferences ? preferences->GetDefaultStructure() : nullptr;
    }

    // CPreferencesModelLink
    StructureRec* NewStructure() override { return new StructureRec; }
    void DeleteStructure(StructureRec* structure) override { delete structure; }
    void ResetStructure(StructureRec& structure) override { structure.Reset(true); }
    void ApplyToModel(const CPreferences& preferences, StructureRec& structure) override
    {
        ApplyPreferencesToDisplay(preferences, structure.display);
    }
    void TakeFromModel(CPreferences& preferences, const StructureRec& structure) override
    {
        TakePreferencesFromDisplay(preferences, structure.display);
    }
    StructureRec* GetCurrentStructure() override { return ::GetCurrentStructure(); }
};

CPreferencesModelBridge gBridge;

// The "Elements" list, copied under its lock; empty while there is no preference set.
std::vector<ElementDataRec> PreferenceElements()
{
    const CPreferences* preferences = g_pPreferences;
    return preferences ? preferences->Elements.Get() : std::vector<ElementDataRec>();
}

} // namespace

void InstallPreferencesModelLink()
{
    SetModelPreferences(&gBridge);
    SetPreferencesModelLink(&gBridge);
    SetElementListSource(&PreferenceElements);
}

void RemovePreferencesModelLink()
{
    SetModelPreferences(nullptr);
    SetPreferencesModelLink(nullptr);
    SetElementListSource(nullptr);
}

void SetActiveStructureProvider(std::function<StructureRec*()> provider)
{
    gActiveStructure = std::move(provider);
}

StructureRec* GetCurrentStructure()
{
    if (gActiveStructure)
        if (StructureRec* active = gActiveStructure())
            return active;
    return gBridge.GetDefaultStructure();
}

void ApplyPreferencesToDisplay(const CPreferences& p, DisplaySettingsRec& d)
{
    d.showGrid = p.ShowGrid.Get();
    d.rulerUnits = p.RulerUnits.Get();
    d.atomStyle = p.AtomStyle.Get();
    d.minBSSphereRadius = p.MinBSSphereRadius.Get();
    d.bsSphereRadFrac = p.BSSphereRadFrac.Get();
    d.ellipsoidStyle = p.EllipsoidStyle.Get();
    d.ellipsoidProbability = p.EllipsoidProbability.Get();
    d.ellipsoidSphereRadius = p.EllipsoidSphereRadius.Get();
    d.polyStyle = p.PolyStyle.Get();
    d.polyFrameStyle = p.PolyFrameStyle.Get();
    d.bondStyle = p.BondStyle.Get();
    d.bondColor1 = p.BondColor1.Get();
    d.bondColor2 = p.BondColor2.Get();
    d.ballStickRadFrac = p.BallStickRadFrac.Get();
    d.stickRadFrac = p.StickRadFrac.Get();
    d.cloudSphereType = p.CloudSphereType.Get();
    d.cloudSphereRadFrac = p.CloudSphereRadFrac.Get();
    d.cloudSameSphereColor = p.CloudSameSphereColor.Get();
    d.cloudSphereColor = p.CloudSphereColor.Get();
    d.cloudSphereTransparency = p.CloudSphereTransparency.Get();
    d.showUnitCell = p.ShowUnitCell.Get();
    d.singleUnitCell = p.SingleUnitCell.Get();
    d.unitCellSolidLines = p.UnitCellSolidLines.Get();
    d.unitCellOverlapCorrection = p.UnitCellOverlapCorrection.Get();
    d.showUnitCellLabels = p.ShowUnitCellLabels.Get();
    d.showAxes = p.ShowAxes.Get();
    d.unitCellLineWidth = p.UnitCellLineWidth.Get();
    d.unitCellLineColor = p.UnitCellLineColor.Get();
    d.axialVectorChoice = p.AxialVectorChoice.Get();
    for (unsigned axis = 0; axis < 3; ++axis)
        d.axisColor[axis] = p.AxisColor.At(axis);
    d.atomLabelPos = p.AtomLabelPos.Get();
    d.atomLabelType = p.AtomLabelType.Get();
    d.atomLabelAutoPos = p.AtomLabelAutoPos.Get();
    d.atomLabelAutoScale = p.AtomLabelAutoScale.Get();
    d.fontName = p.FontName.Get();
    d.fontSize = p.FontSize.Get();
    d.useBackGradientFill = p.UseBackGradientFill.Get();
    d.backColor = p.BackColor.Get();
    d.backGradientColorStart = p.BackGradientColorStart.Get();
    d.backGradientColorStop = p.BackGradientColorStop.Get();
    d.backGradientStyle = p.BackGradientStyle.Get();
    d.backGradientAngle = p.BackGradientAngle.Get();
    d.backGradientScale = p.BackGradientScale.Get();
    d.backPicLayout = p.BackPicLayout.Get();
    d.contrastColor = ContrastColorFor(d.backColor);
    d.latticePlaneColor = p.LatticePlaneColor.Get();
    d.latticePlaneTransparency = p.LatticePlaneTransparency.Get();
    d.diffuse[kReflectAtom] = p.AtomDiffRefCoef.Get();
    d.diffuse[kReflectBond] = p.BondDiffRefCoef.Get();
    d.diffuse[kReflectPoly] = p.PolyDiffRefCoef.Get();
    d.diffuse[kReflectCloud] = p.CloudDiffRefCoef.Get();
    d.ambient[kReflectAtom] = p.AtomAmbRefCoef.Get();
    d.ambient[kReflectBond] = p.BondAmbRefCoef.Get();
    d.ambient[kReflectPoly] = p.PolyAmbRefCoef.Get();
    d.ambient[kReflectCloud] = p.CloudAmbRefCoef.Get();
    d.specular[kReflectAtom] = p.AtomSpecRefCoef.Get();
    d.specular[kReflectBond] = p.BondSpecRefCoef.Get();
    d.specular[kReflectPoly] = p.PolySpecRefCoef.Get();
    d.specular[kReflectCloud] = p.CloudSpecRefCoef.Get();
    d.phong[kReflectAtom] = p.AtomNPhong.Get();
    d.phong[kReflectBond] = p.BondNPhong.Get();
    d.phong[kReflectPoly] = p.PolyNPhong.Get();
    d.phong[kReflectCloud] = p.CloudNPhong.Get();
    for (unsigned axis = 0; axis < 3; ++axis)
        d.lightDn[axis] = p.LightDn.At(axis);
    d.intAmbient = p.IntAmbient.Get();
    d.intPtSource = p.IntPtSource.Get();
    d.depthCue.depthEndUpper = p.DepthEndUpper.Get();
    d.depthCue.depthOpacityUpper = p.DepthOpacityUpper.Get();
    d.depthCue.depthBaseUpper = p.DepthBaseUpper.Get();
    d.depthCue.depthPlateauUpper = p.DepthPlateauUpper.Get();
    d.depthCue.depthPlateauLower = p.DepthPlateauLower.Get();
    d.depthCue.depthBaseLower = p.DepthBaseLower.Get();
    d.depthCue.depthOpacityLower = p.DepthOpacityLower.Get();
    d.depthCue.depthEndLower = p.DepthEndLower.Get();
    d.useDepthCueing = p.UseDepthCueing.Get();
    d.viewDistance = p.ViewDistance.Get();
    d.usePerspective = p.UsePerspective.Get();
    d.stereoSeparation = p.StereoSeparation.Get();
    d.stereoStandout = p.StereoStandout.Get();
}

void TakePreferencesFromDisplay(CPreferences& p, const DisplaySettingsRec& d)
{
    p.ShowGrid.Set(d.showGrid != 0);
    p.RulerUnits.Set(QNTypes::Units(d.rulerUnits));
    p.AtomStyle.Set(QNTypes::AtomStyle(d.atomStyle));
    p.MinBSSphereRadius.Set(d.minBSSphereRadius);
    p.BSSphereRadFrac.Set(d.bsSphereRadFrac);
    p.EllipsoidStyle.Set(QNTypes::EllipsoidStyle(d.ellipsoidStyle));
    p.EllipsoidProbability.Set(d.ellipsoidProbability);
    p.EllipsoidSphereRadius.Set(d.ellipsoidSphereRadius);
    p.PolyStyle.Set(QNTypes::PolyStyle(d.polyStyle));
    p.PolyFrameStyle.Set(QNTypes::PolyFrameStyle(d.polyFrameStyle));
    p.BondStyle.Set(QNTypes::BondStyle(d.bondStyle));
    p.BondColor1.Set(d.bondColor1);
    p.BondColor2.Set(d.bondColor2);
    p.BallStickRadFrac.Set(d.ballStickRadFrac);
    p.StickRadFrac.Set(d.stickRadFrac);
    p.CloudSphereType.Set(QNTypes::SurfaceStyle(d.cloudSphereType));
    p.CloudSphereRadFrac.Set(d.cloudSphereRadFrac);
    p.CloudSameSphereColor.Set(d.cloudSameSphereColor != 0);
    p.CloudSphereColor.Set(d.cloudSphereColor);
    p.CloudSphereTransparency.Set(d.cloudSphereTransparency);
    p.ShowUnitCell.Set(d.showUnitCell != 0);
    p.SingleUnitCell.Set(d.singleUnitCell != 0);
    p.UnitCellSolidLines.Set(d.unitCellSolidLines != 0);
    p.UnitCellOverlapCorrection.Set(d.unitCellOverlapCorrection != 0);
    p.ShowUnitCellLabels.Set(d.showUnitCellLabels != 0);
    p.ShowAxes.Set(d.showAxes != 0);
    p.UnitCellLineWidth.Set(d.unitCellLineWidth);
    p.UnitCellLineColor.Set(d.unitCellLineColor);
    p.AxialVectorChoice.Set(QNTypes::AxialVectorType(d.axialVectorChoice));
    for (unsigned axis = 0; axis < 3; ++axis) {
        CPrefValue::CMutexLock hold(p.AxisColor);
        p.AxisColor.At(axis) = d.axisColor[axis];
    }
    p.AtomLabelPos.Set(QNTypes::AtomLabelPosition(d.atomLabelPos));
    p.AtomLabelType.Set(QNTypes::AtomLabelType(d.atomLabelType));
    p.AtomLabelAutoPos.Set(d.atomLabelAutoPos != 0);
    p.AtomLabelAutoScale.Set(d.atomLabelAutoScale != 0);
    p.FontName.Set(d.fontName);
    p.FontSize.Set(d.fontSize);
    p.UseBackGradientFill.Set(d.useBackGradientFill != 0);
    p.BackColor.Set(d.backColor);
    p.BackGradientColorStart.Set(d.backGradientColorStart);
    p.BackGradientColorStop.Set(d.backGradientColorStop);
    p.BackGradientStyle.Set(QNTypes::GradientStyle(d.backGradientStyle));
    p.BackGradientAngle.Set(d.backGradientAngle);
    p.BackGradientScale.Set(d.backGradientScale);
    p.BackPicLayout.Set(QNTypes::BackPicLayout(d.backPicLayout));
    p.LatticePlaneColor.Set(d.latticePlaneColor);
    p.LatticePlaneTransparency.Set(d.latticePlaneTransparency);
    p.AtomDiffRefCoef.Set(d.diffuse[kReflectAtom]);
    p.BondDiffRefCoef.Set(d.diffuse[kReflectBond]);
    p.PolyDiffRefCoef.Set(d.diffuse[kReflectPoly]);
    p.CloudDiffRefCoef.Set(d.diffuse[kReflectCloud]);
    p.AtomAmbRefCoef.Set(d.ambient[kReflectAtom]);
    p.BondAmbRefCoef.Set(d.ambient[kReflectBond]);
    p.PolyAmbRefCoef.Set(d.ambient[kReflectPoly]);
    p.CloudAmbRefCoef.Set(d.ambient[kReflectCloud]);
    p.AtomSpecRefCoef.Set(d.specular[kReflectAtom]);
    p.BondSpecRefCoef.Set(d.specular[kReflectBond]);
    p.PolySpecRefCoef.Set(d.specular[kReflectPoly]);
    p.CloudSpecRefCoef.Set(d.specular[kReflectCloud]);
    p.AtomNPhong.Set(d.phong[kReflectAtom]);
    p.BondNPhong.Set(d.phong[kReflectBond]);
    p.PolyNPhong.Set(d.phong[kReflectPoly]);
    p.CloudNPhong.Set(d.phong[kReflectCloud]);
    for (unsigned axis = 0; axis < 3; ++axis) {
        CPrefValue::CMutexLock hold(p.LightDn);
        p.LightDn.At(axis) = d.lightDn[axis];
    }
    p.IntAmbient.Set(d.intAmbient);
    p.IntPtSource.Set(d.intPtSource);
    p.DepthEndUpper.Set(d.depthCue.depthEndUpper);
    p.DepthOpacityUpper.Set(d.depthCue.depthOpacityUpper);
    p.DepthBaseUpper.Set(d.depthCue.depthBaseUpper);
    p.DepthPlateauUpper.Set(d.depthCue.depthPlateauUpper);
    p.DepthPlateauLower.Set(d.depthCue.depthPlateauLower);
    p.DepthBaseLower.Set(d.depthCue.depthBaseLower);
    p.DepthOpacityLower.Set(d.depthCue.depthOpacityLower);
    p.DepthEndLower.Set(d.depthCue.depthEndLower);
    p.UseDepthCueing.Set(d.useDepthCueing != 0);
    p.ViewDistance.Set(d.viewDistance);
    p.UsePerspective.Set(d.usePerspective != 0);
    p.StereoSeparation.Set(d.stereoSeparation);
    p.StereoStandout.Set(d.stereoStandout);
}
