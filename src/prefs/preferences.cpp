/*
 * Builds, swaps and tears down the preference set and moves display settings between it and the
 * structure model. In CreatePreferences the constructor makes the new set current and fills it,
 * the installed link supplies a default structure, and only then does ReplacePreferenceStore
 * destroy the old set. g_pPreferences is switched that early because NewStructure reads its
 * defaults through it, so both failure paths put the previous pointer back. Transfers to and from
 * a model go through gModelLink and do nothing without one, while the default structure stays with
 * the link that made it. gFastRotation lives outside the set and is copied in and out.
 */
#include "prefs/preferences.h"

#include "core/colour.h"
#include "core/mutex.h"
#include "core/system_colours.h"
#include "platform/messages/window.h"
#include "platform/strings/string_table.h"
#include "prefs/shell_services.h"

#include <memory>

using QNGraphics::CColor;

CPreferences* g_pPreferences = nullptr;

namespace {

constexpr uint32_t kElementsNoteStringId = 3808;

CPreferencesModelLink* gModelLink = nullptr;

// Does nothing when the shell has installed no callback. CreatePreferences calls it once before it
// builds the new set and once when it is done, on the failure path as well.
void SyncBackgroundThreads()
{
    if (const auto& sync = GetPrefsShellServices().syncBackgroundThreads)
        sync();
}

} // namespace

CPreferencesModelLink::~CPreferencesModelLink() = default;

void SetPreferencesModelLink(CPreferencesModelLink* link)
{
    // The current default structure is not affected: its set remembers the link that made it.
    gModelLink = link;
}

CPreferencesModelLink* GetPreferencesModelLink()
{
    return gModelLink;
}

CPreferences::CPreferences()
{
    // Every value of this set exists and has joined the list; the previous set stays until this one replaces it.
    CPreferences* const previous = g_pPreferences;
    // Assigned before any default is worked out, so code that reads g_pPreferences while the
    // defaults are being built finds this set and not the old one.
    g_pPreferences = this;
    try {
        // Goes first because SetDefaults asks IsMetric(), which returns the flag filled in here.
        ReadLocale();
        SetDefaults();
    } catch (...) {
        // The destructor will not run for a set whose construction failed: the previous set is current again.
        g_pPreferences = previous;
        throw;
    }
}

CPreferences::~CPreferences()
{
    // During a replacement the new set is already current when the old one is destroyed; clearing
    // the pointer without this test would lose the new set.
    if (g_pPreferences == this)
        g_pPreferences = nullptr;
    if (defaultStructure_ && structureOwner_)
        structureOwner_->DeleteStructure(defaultStructure_);
    defaultStructure_ = nullptr;
}

void CPreferences::CreatePreferences(bool skipModelDefaults)
{
    // Held until the function returns or throws, so the destruction of the old set and the
    // restoring of the pointer after a failure both happen under the lock.
    CQNMutexLock hold(PreferenceThreadLock());
    SyncBackgroundThreads();
    CPreferences* const previous = g_pPreferences;
    try {
        std::unique_ptr<CPreferences> set(new CPreferences);
        if (CPreferencesModelLink* link = gModelLink) {
            // The new set is already current here, so the structure takes its defaults from it. If
            // this call throws, defaultStructure_ is still null and the destructor of the set has
            // nothing to hand back.
            set->defaultStructure_ = link->NewStructure();
            set->structureOwner_ = link;
        }
        if (!skipModelDefaults) {
            // The order matters: the settings are applied while BackColor is still the 0xFF000000
            // from SetDefaults. Moving the BackColor line above this one would give the default
            // structure the light background too.
            if (set->defaultStructure_)
                set->ApplyToModel(*set->defaultStructure_);
            gFastRotation = set->RequestFastRotn.Get();
            // Structures made from now on get a light background; the default structure keeps the one it took.
            set->BackColor.Set(CColor(0xFFF7F7F7u));
            set->BackPicLayout.Set(QNTypes::BackPicLayout(2));
        }
        // When the call came from ResetToDefaults, the object it was made on is destroyed in here.
        // The function is static, so what follows needs no member of the old set.
        ReplacePreferenceStore(std::move(set));
    } catch (...) {
        // The new set is gone; the previous one, which nothing has replaced, is current again.
        g_pPreferences = previous;
        // Needed on this path too, since the rethrow below skips the call at the end of the
        // function.
        SyncBackgroundThreads();
        throw;
    }
    SyncBackgroundThreads();
}

void CPreferences::SaveMainFrameState()
{
    // The cast gives null both when there is no main window and when the window does not implement
    // CSavesWindowPlacement, so the one test covers both cases.
    if (auto* frame = dynamic_cast<CSavesWindowPlacement*>(GetThreadMainWindow()))
        frame->SaveWindowPlacement();
}

void CPreferences::SaveCurrentAsDefaults(bool takeCurrent)
{
    if (takeCurrent) {
        // Without a link or a current structure the look of the model is skipped, but the
        // fast-rotation flag below is still taken and the default structure is still refreshed.
        if (gModelLink)
            if (StructureRec* current = gModelLink->GetCurrentStructure())
                TakeFromModel(*current);
        RequestFastRotn.Set(gFastRotation);
    }
    RefreshDefaultStructure();
}

void CPreferences::RefreshDefaultStructure()
{
    // Goes to the link that made the structure, which need not be the one installed now.
    if (defaultStructure_ && structureOwner_)
        structureOwner_->ResetStructure(*defaultStructure_);
}

void CPreferences::ResetToDefaults()
{
    // Nothing may touch this object after the call: it is gone.
    CreatePreferences(false);
}

void CPreferences::ApplyToModel(StructureRec& structure) const
{
    if (gModelLink)
        gModelLink->ApplyToModel(*this, structure);
}

void CPreferences::TakeFromModel(const StructureRec& structure)
{
    if (gModelLink)
        gModelLink->TakeFromModel(*this, structure);
}

void CPreferences::SetDefaults()
{
    // Taken from the system theme when the defaults are set, and used for NoteWinTextColor, so
    // note text starts in the user's window text colour.
    const CColor windowText = CColor().SetThemeSysColor(kColorWindowText, nullptr);
    CQNPreferences::SetDefaults();
    // Comes after the base call, which gives the base keys their defaults, PrefsVersion among
    // them, and could otherwise overwrite the 25 written here.
    PrefsVersion.Set(kPrefsVersion);
    // Decides CopyGrfxOutputHUnits and CopyGrfxOutputWUnits together: centimetres for a metric
    // locale, inches otherwise. RulerUnits does not follow the locale and gets a fixed value.
    const QNTypes::Units outputUnits = IsMetric() ? QNTypes::kUnitsCentimetres : QNTypes::kUnitsInches;

    MainFrameRect.Set(CRect());
    MainFrameMaximized.Set(false);
    GraphWinVisible.Set(true);
    GraphWinMaximized.Set(false);
    GraphWinRect.Set(CRect());
    GraphWinFontName.Set(QStringLiteral("Arial"));
    RulerUnits.Set(QNTypes::Units(1));
    DrawCenteredRuler.Set(true);
    ShowAtomInfoTips.Set(true);
    ShowGrid.Set(false);
    ShowInfo.Set(true);
    ShowNotes.Set(true);
    ShowRulers.Set(true);
    ShowSidebar.Set(true);
    NoteWinFontName.Set(QStringLiteral("Arial"));
    NoteWinTextSize.Set(8.0f);
    NoteWinTextColor.Set(windowText);
    InfoPaneHeight.Set(0);
    SidebarWidth.Set(225);
    AtomPickerVisible.Set(false);
    AtomPickerRect.Set(CRect());
    AtomPickerElements.Clear(false);
    DistExpVisible.Set(false);
    DistExpRect.Set(CRect());
    DistExpBinSize.Set(0.1f);
    DistExpRangeMax.Set(4.0f);
    DistExpRangeMin.Set(0.0f);
    DistExpColorByElement.Set(true);
    DistExpGraphView.Set(true);
    DistExpGroupByElement.Set(true);
    DistExpPerUnitVolume.Set(true);
    DistExpShowGrids.Set(true);
    DistExpShowLabels.Set(false);
    DistExpUseShadows.Set(true);
    InfoWinVisible.Set(false);
    InfoWinRect.Set(CRect());
    InfoWinShowElements.Set(true);
    InfoWinColState.Clear(false);
    OverviewWinVisible.Set(false);
    OverviewWinRect.Set(CRect());
    CacheTabChoice.Set(0xFFFFFFFFu);
    CachePreviewHeight.Set(0);
    MaxRecentFiles.Set(20u);
    OutWinFontName.Set(QStringLiteral("Lucida Console"));
    OutWinTextSize.Set(8.0f);
    ToolWinVisible.Set(false);
    ToolWinRect.Set(CRect(35, 5, 0, 0));
    RotatorAngle.Set(1.0f);
    ModelOptionsWinVisible.Set(false);
    ModelOptionsWinRect.Set(CRect());
    ModelOptionsTabChoice.Set(5210);
    CalAngleWinVisible.Set(false);
    CalAngleWinRect.Set(CRect());
    CalAngleV0Lattice.Set(true);
    CalAngleV1Lattice.Set(true);
    RangeWinVisible.Set(false);
    RangeWinRect.Set(CRect());
    RangeWinLiveUpdate.Set(false);
    RangeWinAutoScale.Set(false);
    SymmetryBrowserWinVisible.Set(false);
    SymmetryBrowserWinRect.Set(CRect());
    SymmetryBrowserShowInfo.Set(true);
    EditElementsWinVisible.Set(false);
    EditElementsWinRect.Set(CRect());
    EditAnnotationWinVisible.Set(false);
    EditAnnotationWinRect.Set(CRect());
    ViewDirLatticePlane.Set(true);
    CellXformAdvanced.Set(false);
    COLLADAQuality.Set(15);
    ExportCOLLADAUseQNLighting.Set(true);
    CopyGrfxImageHUnits.Set(QNTypes::Units(6));
    CopyGrfxImageWUnits.Set(QNTypes::Units(6));
    CopyGrfxOutputHUnits.Set(outputUnits);
    CopyGrfxOutputWUnits.Set(outputUnits);
    CopyGrfxOutputResUnits.Set(QNTypes::Units(9));
    CopyGrfxOutputRes.Set(0);
    CopyGrfxTransparent.Set(false);
    ElementsNote.Set(LoadResString(kElementsNoteStringId));
    {
        // Nothing sizes Elements beforehand, so the loop relies on At giving a writable row for
        // each index, 0 to 91 for the table of 92 rows. The rows are assigned one by one and the
        // shared table is only read.
        const std::vector<ElementDataRec>& table = DefaultElementTable();
        for (unsigned row = 0; row < table.size(); ++row)
            Elements.At(row) = table[row];
    }
    InsertSpaceWidth.Set(5.0f);
    AtomStyle.Set(QNTypes::AtomStyle(14));
    MinBSSphereRadius.Set(0.2f);
    BSSphereRadFrac.Set(0.4f);
    EllipsoidStyle.Set(QNTypes::EllipsoidStyle(13));
    EllipsoidProbability.Set(0.5f);
    EllipsoidSphereRadius.Set(0.2f);
    DefaultUiso.Set(0.1f);
    PolyStyle.Set(QNTypes::PolyStyle(14));
    BondStyle.Set(QNTypes::BondStyle(1));
    BondColor1.Set(CColor(0xFFBBBBBBu));
    BondColor2.Set(CColor(0xFFBBBBBBu));
    BallStickRadFrac.Set(0.25f);
    StickRadFrac.Set(0.5f);
    CloudSphereType.Set(QNTypes::kSurfaceDotCircles);
    CloudSphereRadFrac.Set(1.0f);
    CloudSameSphereColor.Set(true);
    CloudSphereColor.Set(CColor(0xFFFFFF00u));
    CloudSphereTransparency.Set(0.4f);
    ShowUnitCell.Set(true);
    SingleUnitCell.Set(false);
    UnitCellSolidLines.Set(false);
    UnitCellOverlapCorrection.Set(true);
    ShowUnitCellLabels.Set(true);
    UnitCellLineWidth.Set(1.0f);
    UnitCellLineColor.Set(CColor(0xFF0000FFu));
    ShowAxes.Set(true);
    AxialVectorChoice.Set(QNTypes::AxialVectorType(1));
    // As with Elements, the list is not sized first; the three entries are written by index.
    AxisColor.At(0) = CColor(0xFFFF0000u);
    AxisColor.At(1) = CColor(0xFF008800u);
    AxisColor.At(2) = CColor(0xFF2222FFu);
    AtomLabelPos.Set(QNTypes::AtomLabelPosition(4));
    AtomLabelType.Set(QNTypes::AtomLabelType(1));
    AtomLabelAutoPos.Set(true);
    AtomLabelAutoScale.Set(true);
    FontName.Set(QStringLiteral("Arial"));
    FontSize.Set(8.0f);
    GridColor.Set(CColor(0xFFBBBBBBu));
    UseBackGradientFill.Set(false);
    // A starting value only: CreatePreferences(false) replaces it with 0xFFF7F7F7 once the default
    // structure has been filled, while CreatePreferences(true) leaves it as set here.
    BackColor.Set(CColor(0xFF000000u));
    BackGradientColorStart.Set(CColor(0xFFFFFFFFu));
    BackGradientColorStop.Set(CColor(0xFF000000u));
    BackGradientStyle.Set(QNTypes::GradientStyle(5));
    BackGradientAngle.Set(0.0f);
    BackGradientScale.Set(1.0f);
    BackPicLayout.Set(QNTypes::BackPicLayout(2));
    LatticePlaneColor.Set(CColor(0xFFFF0000u));
    LatticePlaneTransparency.Set(0.5f);
    PlayOptionsAutoPlay.Set(true);
    PlayOptionsBackForth.Set(false);
    PlayOptionsKiosk.Set(false);
    PlayOptionsLoop.Set(true);
    PlayOptionsRotate.Set(true);
    PlayOptionsTime.Set(10.0f);
    RequestFastRotn.Set(true);
    AtomAmbRefCoef.Set(0.25f);
    AtomDiffRefCoef.Set(0.75f);
    AtomSpecRefCoef.Set(1.0f);
    AtomNPhong.Set(int16_t(30));
    BondAmbRefCoef.Set(0.5f);
    BondDiffRefCoef.Set(0.9f);
    BondSpecRefCoef.Set(1.0f);
    BondNPhong.Set(int16_t(10));
    PolyAmbRefCoef.Set(0.5f);
    PolyDiffRefCoef.Set(0.9f);
    PolySpecRefCoef.Set(0.0f);
    PolyNPhong.Set(int16_t(1));
    PolyFrameStyle.Set(QNTypes::PolyFrameStyle(2));
    CloudAmbRefCoef.Set(0.5f);
    CloudDiffRefCoef.Set(1.0f);
    CloudSpecRefCoef.Set(0.0f);
    CloudNPhong.Set(int16_t(1));
    // The three components form a vector of nearly unit length: 0.25 + 0.25 + 0.49999 = 0.99999.
    // Changing one of them alone would alter the length as well as the direction.
    LightDn.At(0) = -0.5f;
    LightDn.At(1) = 0.5f;
    LightDn.At(2) = 0.7071f;
    IntAmbient.Set(1.0f);
    IntPtSource.Set(1.0f);
    ShineFollowsLight.Set(false);
    DepthEndLower.Set(0.0f);
    DepthEndUpper.Set(1.0f);
    DepthBaseLower.Set(0.0f);
    DepthBaseUpper.Set(1.0f);
    DepthOpacityLower.Set(0.0f);
    DepthOpacityUpper.Set(1.0f);
    DepthPlateauLower.Set(0.8f);
    DepthPlateauUpper.Set(1.0f);
    UseDepthCueing.Set(false);
    ViewDistance.Set(50.0f);
    UsePerspective.Set(false);
    StereoSeparation.Set(4.0f);
    StereoStandout.Set(0.0f);
    SyncTarget.Set(QNTypes::SyncTarget(1));
    SyncAtomStyles.Set(true);
    SyncBondSpecs.Set(false);
    SyncModelOpts.Set(true);
    SyncRange.Set(true);
    SyncRenderOpts.Set(true);
    SyncScale.Set(true);
    SyncSiteVis.Set(true);
    SyncViewDir.Set(true);
    SyncWindows.Set(true);
    TextBoxBackColor.Set(CColor(0xFF000000u));
    TextBoxForeColor.Set(CColor(0xFF0000FFu));
    TextBoxTextSize.Set(8.0f);
    TextBoxTextStyle.Set(0u);
    TextBoxLineAnchor.Set(QNTypes::LineAnchor(1));
    TextBoxHasFrame.Set(false);
    TextBoxHasShadow.Set(false);
    TextBoxIsOpaque.Set(false);
    TextBoxOpacity.Set(100);
    TextBoxHasLine.Set(false);
    TextBoxLineThrough.Set(false);
    TextBoxNumArrows.Set(0);
    TextBoxFont.Set(QStringLiteral("Arial"));
    GenerateBondsOnImport.Set(true);
    HelperAppPowderPath.Set(QString());
    HelperAppSinglePath.Set(QString());
    AutoRotateFrameRate.Set(30);
    VectorColor.Set(CColor(0xFFFF0000u));
    VectorStyle.Set(QNTypes::AtomVectorStyle(2));
    VideoWinVisible.Set(false);
    VideoType.Set(QNTypes::kVideoTypeAvi);
    VideoDisplayBGColor.Set(CColor(0xFF000000u));
    VideoDisplayColor.Set(CColor(0xFF66CCFFu));
    VideoWinRect.Set(CRect());
    // These defaults agree with VideoNumFrames below: 36 columns times 1 row is 36 frames.
    // Changing one of the three calls for a look at the other two.
    VideoNumCols.Set(36);
    VideoNumRows.Set(1);
    VideoEndPan.Set(360.0f);
    VideoEndTilt.Set(0.0f);
    VideoFrameRate.Set(12.0f);
    VideoStartPan.Set(0.0f);
    VideoStartTilt.Set(0.0f);
    VideoNumFrames.Set(36);
    DontShowAutoGenerate.Set(false);
    DontShowAutoGenColors.Set(false);
    DontShowAutoGenEColours.Set(false);
    DontShowAutoGenLabels.Set(false);
    DontShowCrystalToMolecule.Set(false);
    DontShowDiscardSymmetry.Set(false);
    DontShowApplyDefaultColours.Set(false);
    AutoRotatePerfTest.Set(false);
    COLLADADebugResolution.Set(false);
    DisableHistoryCache.Set(false);
}
