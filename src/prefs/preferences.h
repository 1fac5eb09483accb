/*
 * Declares one typed member for each entry of QN_PREFERENCE_KEYS, so a single list fixes the type,
 * name, flag word and order of the values that follow the base keys. CPreferencesModelLink keeps
 * the dependency pointing one way: the set calls the model through it and knows StructureRec by
 * name only. Control starts in CreatePreferences, passes through the private constructor and the
 * link, and ends with the old set being destroyed. A link has to be installed before
 * CreatePreferences runs for the set to get a default structure; installing one later does not add
 * a structure to the set that already exists.
 */
#pragma once

// The application's preference set: every setting of the application as a typed value with its key and flag
// word, the defaults they start from, and the default structure whose display settings are the preferences
// applied to a model. There is one set at a time; a reset replaces the whole set, so callers reach it through
// g_pPreferences every time and keep no pointer or reference into it across a call that can replace it.
#include "prefs/preference_store.h"

#include <vector>

// Only pointers and references to it are used here, so the declaration is enough and the headers
// of the structure model stay out of this one. While the type is incomplete, code that sees just
// this header can neither read its members nor delete it properly, so a structure is made, reset
// and freed through CPreferencesModelLink.
struct StructureRec;
// Named ahead of its definition because the link interface below takes it by reference, while the
// class itself holds a pointer to a link. The two types refer to each other, so one of them has to
// be declared first.
class CPreferences;

// What the preference set needs of the structure model above it. The model installs an implementation at
// start-up; without one the set has no default structure and the transfers do nothing.
class CPreferencesModelLink {
public:
    // Virtual, so an implementation can be deleted through a pointer to this base, although the
    // preference set does not do so: SetPreferencesModelLink stores a plain pointer and leaves the
    // object to whoever installed it. A link has to outlive each set that got its default
    // structure from it, because the destructor of such a set calls back into the link. Installing
    // another link, or null, does not end that obligation.
    virtual ~CPreferencesModelLink();
    // A new structure with its defaults, which it takes from g_pPreferences.
    virtual StructureRec* NewStructure() = 0;
    // Receives a structure that NewStructure of the same link returned, and not null, since
    // ~CPreferences tests the pointer first. It runs inside a destructor, so an exception that
    // leaves it ends the program. By then g_pPreferences no longer names the dying set: after a
    // normal replacement it names the new one, and after a failed CreatePreferences, or when the
    // current set is destroyed without a successor, it is null. An implementation that reads the
    // pointer here has to allow for that null.
    virtual void DeleteStructure(StructureRec* structure) = 0;
    // Frees what the structure holds and gives it its defaults again.
    virtual void ResetStructure(StructureRec& structure) = 0;
    // Reads from the set passed in, which is the one whose settings are wanted. In
    // CreatePreferences the call comes before the set reaches ReplacePreferenceStore, while the
    // previous set still exists, so the argument is a surer source than the store pointer. The
    // preferences are const; the structure is the side that changes. An exception thrown here
    // during CreatePreferences destroys the new set with its default structure and makes the
    // previous set current again.
    virtual void ApplyToModel(const CPreferences& preferences, StructureRec& structure) = 0;
    // The structure passed in may be the default structure itself, when no structure window is
    // active, and SaveCurrentAsDefaults has that one reset straight afterwards. What is written
    // into the preferences must therefore stand on its own and not point into the structure,
    // because the reset frees what the structure holds while the set lives on.
    virtual void TakeFromModel(CPreferences& preferences, const StructureRec& structure) = 0;
    // The structure of the active structure window, else the default structure (may be null).
    virtual StructureRec* GetCurrentStructure() = 0;
};

// Not owned; null removes the link.
void SetPreferencesModelLink(CPreferencesModelLink* link);
// Null until a link is installed, and again after SetPreferencesModelLink(nullptr). The result is
// the link used for the next transfer and the next new set, which may differ from the one behind
// the current default structure. For example, if one link made that structure and a second link is
// installed afterwards, this returns the second, while resetting and deleting the structure still
// go to the first.
CPreferencesModelLink* GetPreferencesModelLink();

// The keys of the set in declaration order: X(value type, key, flag word).
#define QN_PREFERENCE_KEYS(X)                                                                                          \
    X(CPrefRect, MainFrameRect, 72)                                                                                    \
    X(CPrefBool, MainFrameMaximized, 72)                                                                               \
    X(CPrefBool, GraphWinVisible, 72)                                                                                  \
    X(CPrefBool, GraphWinMaximized, 72)                                                                                \
    X(CPrefRect, GraphWinRect, 72)                                                                                     \
    X(CPrefString, GraphWinFontName, 72)                                                                               \
    X(CPrefUnits, RulerUnits, 8)                                                                                       \
    X(CPrefBool, DrawCenteredRuler, 8)                                                                                 \
    X(CPrefBool, ShowAtomInfoTips, 72)                                                                                 \
    X(CPrefBool, ShowGrid, 72)                                                                                         \
    X(CPrefBool, ShowInfo, 72)                                                                                         \
    X(CPrefBool, ShowNotes, 72)                                                                                        \
    X(CPrefBool, ShowRulers, 72)                                                                                       \
    X(CPrefBool, ShowSidebar, 72)                                                                                      \
    X(CPrefString, NoteWinFontName, 24)                                                                                \
    X(CPrefFloat, NoteWinTextSize, 88)                                                                                 \
    X(CPrefColor, NoteWinTextColor, 88)                                                                                \
    X(CPrefInt, InfoPaneHeight, 72)                                                                                    \
    X(CPrefInt, SidebarWidth, 72)                                                                                      \
    X(CPrefBool, AtomPickerVisible, 72)                                                                                \
    X(CPrefRect, AtomPickerRect, 72)                                                                                   \
    X(CPrefElementVector, AtomPickerElements, 72)                                                                      \
    X(CPrefBool, DistExpVisible, 72)                                                                                   \
    X(CPrefRect, DistExpRect, 72)                                                                                      \
    X(CPrefFloat, DistExpBinSize, 72)                                                                                  \
    X(CPrefFloat, DistExpRangeMax, 72)                                                                                 \
    X(CPrefFloat, DistExpRangeMin, 72)                                                                                 \
    X(CPrefBool, DistExpColorByElement, 72)                                                                            \
    X(CPrefBool, DistExpGraphView, 72)                                                                                 \
    X(CPrefBool, DistExpGroupByElement, 72)                                                                            \
    X(CPrefBool, DistExpPerUnitVolume, 72)                                                                             \
    X(CPrefBool, DistExpShowGrids, 72)                                                                                 \
    X(CPrefBool, DistExpShowLabels, 72)                                                                                \
    X(CPrefBool, DistExpUseShadows, 72)                                                                                \
    X(CPrefBool, InfoWinVisible, 72)                                                                                   \
    X(CPrefRect, InfoWinRect, 72)                                                                                      \
    X(CPrefBool, InfoWinShowElements, 88)                                                                              \
    X(CPrefColumnStateVector, InfoWinColState, 88)                                                                     \
    X(CPrefBool, OverviewWinVisible, 72)                                                                               \
    X(CPrefRect, OverviewWinRect, 72)                                                                                  \
    X(CPrefUnsigned, CacheTabChoice, 88)                                                                               \
    X(CPrefInt, CachePreviewHeight, 88)                                                                                \
    X(CPrefUnsigned, MaxRecentFiles, 8)                                                                                \
    X(CPrefString, OutWinFontName, 88)                                                                                 \
    X(CPrefFloat, OutWinTextSize, 88)                                                                                  \
    X(CPrefBool, ToolWinVisible, 72)                                                                                   \
    X(CPrefRect, ToolWinRect, 72)                                                                                      \
    X(CPrefFloat, RotatorAngle, 8)                                                                                     \
    X(CPrefBool, ModelOptionsWinVisible, 72)                                                                           \
    X(CPrefRect, ModelOptionsWinRect, 72)                                                                              \
    X(CPrefInt, ModelOptionsTabChoice, 88)                                                                             \
    X(CPrefBool, CalAngleWinVisible, 72)                                                                               \
    X(CPrefRect, CalAngleWinRect, 72)                                                                                  \
    X(CPrefBool, CalAngleV0Lattice, 88)                                                                                \
    X(CPrefBool, CalAngleV1Lattice, 88)                                                                                \
    X(CPrefBool, RangeWinVisible, 72)                                                                                  \
    X(CPrefRect, RangeWinRect, 72)                                                                                     \
    X(CPrefBool, RangeWinLiveUpdate, 88)                                                                               \
    X(CPrefBool, RangeWinAutoScale, 88)                                                                                \
    X(CPrefBool, SymmetryBrowserWinVisible, 72)                                                                        \
    X(CPrefRect, SymmetryBrowserWinRect, 72)                                                                           \
    X(CPrefBool, SymmetryBrowserShowInfo, 88)                                                                          \
    X(CPrefBool, EditElementsWinVisible, 72)                                                                           \
    X(CPrefRect, EditElementsWinRect, 72)                                                                              \
    X(CPrefBool, EditAnnotationWinVisible, 72)                                                                         \
    X(CPrefRect, EditAnnotationWinRect, 72)                                                                            \
    X(CPrefBool, ViewDirLatticePlane, 88)                                                                              \
    X(CPrefBool, CellXformAdvanced, 88)                                                                                \
    X(CPrefInt, COLLADAQuality, 40)                                                                                    \
    X(CPrefBool, ExportCOLLADAUseQNLighting, 40)                                                                       \
    X(CPrefUnits, CopyGrfxImageHUnits, 24)                                                                             \
    X(CPrefUnits, CopyGrfxImageWUnits, 24)                                                                             \
    X(CPrefUnits, CopyGrfxOutputHUnits, 24)                                                                            \
    X(CPrefUnits, CopyGrfxOutputWUnits, 24)                                                                            \
    X(CPrefUnits, CopyGrfxOutputResUnits, 24)                                                                          \
    X(CPrefInt, CopyGrfxOutputRes, 24)                                                                                 \
    X(CPrefBool, CopyGrfxTransparent, 24)                                                                              \
    X(CPrefString, ElementsNote, 32)                                                                                   \
    X(CPrefElementDataVector, Elements, 32)                                                                            \
    X(CPrefFloat, InsertSpaceWidth, 40)                                                                                \
    X(CPrefAtomStyle, AtomStyle, 40)                                                                                   \
    X(CPrefFloat, MinBSSphereRadius, 40)                                                                               \
    X(CPrefFloat, BSSphereRadFrac, 40)                                                                                 \
    X(CPrefEllipsoidStyle, EllipsoidStyle, 40)                                                                         \
    X(CPrefFloat, EllipsoidProbability, 40)                                                                            \
    X(CPrefFloat, EllipsoidSphereRadius, 40)                                                                           \
    X(CPrefFloat, DefaultUiso, 8)                                                                                      \
    X(CPrefPolyStyle, PolyStyle, 40)                                                                                   \
    X(CPrefBondStyle, BondStyle, 40)                                                                                   \
    X(CPrefColor, BondColor1, 40)                                                                                      \
    X(CPrefColor, BondColor2, 40)                                                                                      \
    X(CPrefFloat, BallStickRadFrac, 40)                                                                                \
    X(CPrefFloat, StickRadFrac, 40)                                                                                    \
    X(CPrefSurfaceStyle, CloudSphereType, 40)                                                                          \
    X(CPrefFloat, CloudSphereRadFrac, 40)                                                                              \
    X(CPrefBool, CloudSameSphereColor, 40)                                                                             \
    X(CPrefColor, CloudSphereColor, 40)                                                                                \
    X(CPrefFloat, CloudSphereTransparency, 40)                                                                         \
    X(CPrefBool, ShowUnitCell, 8)                                                                                      \
    X(CPrefBool, SingleUnitCell, 40)                                                                                   \
    X(CPrefBool, UnitCellSolidLines, 40)                                                                               \
    X(CPrefBool, UnitCellOverlapCorrection, 40)                                                                        \
    X(CPrefBool, ShowUnitCellLabels, 40)                                                                               \
    X(CPrefFloat, UnitCellLineWidth, 40)                                                                               \
    X(CPrefColor, UnitCellLineColor, 40)                                                                               \
    X(CPrefBool, ShowAxes, 8)                                                                                          \
    X(CPrefAxialVectorType, AxialVectorChoice, 40)                                                                     \
    X(CPrefColorDeque, AxisColor, 40)                                                                                  \
    X(CPrefAtomLabelPosition, AtomLabelPos, 40)                                                                        \
    X(CPrefAtomLabelType, AtomLabelType, 40)                                                                           \
    X(CPrefBool, AtomLabelAutoPos, 40)                                                                                 \
    X(CPrefBool, AtomLabelAutoScale, 40)                                                                               \
    X(CPrefString, FontName, 40)                                                                                       \
    X(CPrefFloat, FontSize, 40)                                                                                        \
    X(CPrefColor, GridColor, 8)                                                                                        \
    X(CPrefBool, UseBackGradientFill, 40)                                                                              \
    X(CPrefColor, BackColor, 40)                                                                                       \
    X(CPrefColor, BackGradientColorStart, 40)                                                                          \
    X(CPrefColor, BackGradientColorStop, 40)                                                                           \
    X(CPrefGradientStyle, BackGradientStyle, 40)                                                                       \
    X(CPrefFloat, BackGradientAngle, 40)                                                                               \
    X(CPrefFloat, BackGradientScale, 40)                                                                               \
    X(CPrefBackPicLayout, BackPicLayout, 40)                                                                           \
    X(CPrefColor, LatticePlaneColor, 40)                                                                               \
    X(CPrefFloat, LatticePlaneTransparency, 40)                                                                        \
    X(CPrefBool, PlayOptionsAutoPlay, 56)                                                                              \
    X(CPrefBool, PlayOptionsBackForth, 56)                                                                             \
    X(CPrefBool, PlayOptionsKiosk, 56)                                                                                 \
    X(CPrefBool, PlayOptionsLoop, 56)                                                                                  \
    X(CPrefBool, PlayOptionsRotate, 56)                                                                                \
    X(CPrefFloat, PlayOptionsTime, 56)                                                                                 \
    X(CPrefPathList, RecentFiles, 16)                                                                                  \
    X(CPrefPathList, FavouriteFiles, 16)                                                                               \
    X(CPrefBool, RequestFastRotn, 8)                                                                                   \
    X(CPrefFloat, AtomAmbRefCoef, 40)                                                                                  \
    X(CPrefFloat, AtomDiffRefCoef, 40)                                                                                 \
    X(CPrefFloat, AtomSpecRefCoef, 40)                                                                                 \
    X(CPrefShort, AtomNPhong, 40)                                                                                      \
    X(CPrefFloat, BondAmbRefCoef, 40)                                                                                  \
    X(CPrefFloat, BondDiffRefCoef, 40)                                                                                 \
    X(CPrefFloat, BondSpecRefCoef, 40)                                                                                 \
    X(CPrefShort, BondNPhong, 40)                                                                                      \
    X(CPrefFloat, PolyAmbRefCoef, 40)                                                                                  \
    X(CPrefFloat, PolyDiffRefCoef, 40)                                                                                 \
    X(CPrefFloat, PolySpecRefCoef, 40)                                                                                 \
    X(CPrefShort, PolyNPhong, 40)                                                                                      \
    X(CPrefPolyFrameStyle, PolyFrameStyle, 40)                                                                         \
    X(CPrefFloat, CloudAmbRefCoef, 40)                                                                                 \
    X(CPrefFloat, CloudDiffRefCoef, 40)                                                                                \
    X(CPrefFloat, CloudSpecRefCoef, 40)                                                                                \
    X(CPrefShort, CloudNPhong, 40)                                                                                     \
    X(CPrefFloatDeque, LightDn, 40)                                                                                    \
    X(CPrefFloat, IntAmbient, 40)                                                                                      \
    X(CPrefFloat, IntPtSource, 8)                                                                                      \
    X(CPrefBool, ShineFollowsLight, 8)                                                                                 \
    X(CPrefFloat, DepthEndLower, 40)                                                                                   \
    X(CPrefFloat, DepthEndUpper, 40)                                                                                   \
    X(CPrefFloat, DepthBaseLower, 40)                                                                                  \
    X(CPrefFloat, DepthBaseUpper, 40)                                                                                  \
    X(CPrefFloat, DepthOpacityLower, 40)                                                                               \
    X(CPrefFloat, DepthOpacityUpper, 40)                                                                               \
    X(CPrefFloat, DepthPlateauLower, 40)                                                                               \
    X(CPrefFloat, DepthPlateauUpper, 40)                                                                               \
    X(CPrefBool, UseDepthCueing, 40)                                                                                   \
    X(CPrefFloat, ViewDistance, 40)                                                                                    \
    X(CPrefBool, UsePerspective, 40)                                                                                   \
    X(CPrefFloat, StereoSeparation, 40)                                                                                \
    X(CPrefFloat, StereoStandout, 40)                                                                                  \
    X(CPrefSyncTarget, SyncTarget, 24)                                                                                 \
    X(CPrefBool, SyncAtomStyles, 24)                                                                                   \
    X(CPrefBool, SyncBondSpecs, 24)                                                                                    \
    X(CPrefBool, SyncModelOpts, 24)                                                                                    \
    X(CPrefBool, SyncRange, 24)                                                                                        \
    X(CPrefBool, SyncRenderOpts, 24)                                                                                   \
    X(CPrefBool, SyncScale, 24)                                                                                        \
    X(CPrefBool, SyncSiteVis, 24)                                                                                      \
    X(CPrefBool, SyncViewDir, 24)                                                                                      \
    X(CPrefBool, SyncWindows, 24)                                                                                      \
    X(CPrefColor, TextBoxBackColor, 8)                                                                                 \
    X(CPrefColor, TextBoxForeColor, 8)                                                                                 \
    X(CPrefFloat, TextBoxTextSize, 8)                                                                                  \
    X(CPrefUnsigned, TextBoxTextStyle, 8)                                                                              \
    X(CPrefLineAnchor, TextBoxLineAnchor, 8)                                                                           \
    X(CPrefBool, TextBoxHasFrame, 8)                                                                                   \
    X(CPrefBool, TextBoxHasShadow, 8)                                                                                  \
    X(CPrefBool, TextBoxIsOpaque, 8)                                                                                   \
    X(CPrefInt, TextBoxOpacity, 8)                                                                                     \
    X(CPrefBool, TextBoxHasLine, 8)                                                                                    \
    X(CPrefBool, TextBoxLineThrough, 8)                                                                                \
    X(CPrefInt, TextBoxNumArrows, 8)                                                                                   \
    X(CPrefString, TextBoxFont, 8)                                                                                     \
    X(CPrefBool, GenerateBondsOnImport, 24)                                                                            \
    X(CPrefPath, HelperAppPowderPath, 16)                                                                              \
    X(CPrefPath, HelperAppSinglePath, 16)                                                                              \
    X(CPrefInt, AutoRotateFrameRate, 8)                                                                                \
    X(CPrefColor, VectorColor, 8)                                                                                      \
    X(CPrefAtomVectorStyle, VectorStyle, 8)                                                                            \
    X(CPrefBool, VideoWinVisible, 72)                                                                                  \
    X(CPrefVideoType, VideoType, 88)                                                                                   \
    X(CPrefColor, VideoDisplayBGColor, 88)                                                                             \
    X(CPrefColor, VideoDisplayColor, 88)                                                                               \
    X(CPrefRect, VideoWinRect, 72)                                                                                     \
    X(CPrefInt, VideoNumCols, 88)                                                                                      \
    X(CPrefInt, VideoNumRows, 88)                                                                                      \
    X(CPrefFloat, VideoEndPan, 88)                                                                                     \
    X(CPrefFloat, VideoEndTilt, 88)                                                                                    \
    X(CPrefFloat, VideoFrameRate, 88)                                                                                  \
    X(CPrefFloat, VideoStartPan, 88)                                                                                   \
    X(CPrefFloat, VideoStartTilt, 88)                                                                                  \
    X(CPrefInt, VideoNumFrames, 88)                                                                                    \
    X(CPrefBool, DontShowAutoGenerate, 16)                                                                             \
    X(CPrefBool, DontShowAutoGenColors, 16)                                                                            \
    X(CPrefBool, DontShowAutoGenEColours, 16)                                                                          \
    X(CPrefBool, DontShowAutoGenLabels, 16)                                                                            \
    X(CPrefBool, DontShowCrystalToMolecule, 16)                                                                        \
    X(CPrefBool, DontShowDiscardSymmetry, 16)                                                                          \
    X(CPrefBool, DontShowApplyDefaultColours, 16)                                                                      \
    X(CPrefBool, AutoRotatePerfTest, 0x8000)                                                                           \
    X(CPrefBool, COLLADADebugResolution, 0x8000)                                                                       \
    X(CPrefBool, DisableHistoryCache, 0x8000)

// The base is constructed first, so values_ and the base keys exist before the first value
// declared here is given the address of the list, and the constructor body runs once all the
// values are in place. Destruction goes the other way: the destructor body, which hands back the
// default structure, runs while the values still exist. The base forbids copying, and that has to
// stay so, because each value is tied through that address to the list of one particular object.
class CPreferences : public CQNPreferences {
public:
    // SetDefaults writes this number into the PrefsVersion value, so a fresh set carries 25. The
    // constant belongs to the class, while the value belongs to one set and can be changed later,
    // so the two need not stay equal during the life of a set.
    static constexpr unsigned kPrefsVersion = 25;
    // Kept apart from kPrefsVersion: raising the version to 26 leaves the limit at 20 unless this
    // line is changed too. SetDefaults does not write it into a value of the set, so it cannot be
    // found through Values() or FindValue.
    static constexpr unsigned kPrefsVersionLimit = 20;
    // The number of entries in QN_PREFERENCE_KEYS, from MainFrameRect to DisableHistoryCache,
    // without the base keys. It is not derived from the list, so adding or removing an X line
    // means changing this number by hand. The base declares 23 values ahead of these, so Values()
    // holds 23 + 220 = 243 for a complete set.
    static constexpr int kKeyCount = 220;

    // Clears g_pPreferences only if it still names this set, then gives the default structure back
    // to its link. Pointers obtained from FindValue or GetDefaultStructure, and references to the
    // members, are invalid from here on. The base destructor is virtual, so this one also runs
    // when the set is destroyed as a CQNPreferences, which is how ReplacePreferenceStore holds it.
    ~CPreferences() override;

    // Builds a new set with its defaults and a new default structure and makes them current; the previous set
    // and its default structure are destroyed. Unless `skipModelDefaults`, the fast-rotation flag follows
    // "RequestFastRotn" and the background of structures made from now on becomes a light grey. Runs under the
    // preference thread lock with the background threads held.
    static void CreatePreferences(bool skipModelDefaults);

    // Answers from the class constant, whatever the PrefsVersion member of the set currently
    // holds. The base declares it pure virtual, so code that has only a CQNPreferences can ask for
    // the version without knowing this class.
    unsigned GetPrefsVersion() const override { return kPrefsVersion; }
    // Gives a caller that holds only the base class access to the constant; the result does not
    // depend on the state of the set.
    unsigned GetPrefsVersionLimit() const override { return kPrefsVersionLimit; }
    // The set keeps no window pointer: the main window of the thread is looked up at the time of
    // the call and does the saving itself. With no main window, or one of another kind, nothing is
    // saved and no error is reported, so a caller cannot tell the difference. SaveAll runs this
    // after the palettes and before the document window.
    void SaveMainFrameState() override;
    // With `takeCurrent`, the current structure's look and the fast-rotation flag become the defaults; in every
    // case the default structure is refreshed.
    void SaveCurrentAsDefaults(bool takeCurrent) override;
    // Resets the default structure, which takes the current preferences again.
    void RefreshDefaultStructure() override;
    // CreatePreferences(false): this object is destroyed during the call.
    void ResetToDefaults() override;
    // Runs from the constructor, where the virtual call already resolves to this class, and needs
    // ReadLocale to have run because the metric flag picks the output units. It can also be called
    // on a live set. It then puts BackColor back to 0xFF000000, not to the light grey that
    // CreatePreferences sets afterwards, and leaves RecentFiles and FavouriteFiles as they are.
    // The default structure does not follow until RefreshDefaultStructure is called.
    void SetDefaults() override;
    // Has to be called on its own: neither the constructor nor CreatePreferences calls it. A fresh
    // set already carries 25 in PrefsVersion, so a caller dealing with an older version has to
    // pass that number in and cannot rely on the new set to know it.
    bool UpdateOldPrefs(unsigned version, bool skip) override;

    // The display settings of a structure from the preferences, and back.
    void ApplyToModel(StructureRec& structure) const;
    // Overwrites values of this set through the installed link and changes nothing when there is
    // none. It is not const, unlike ApplyToModel, because here the set is the side being written.
    // The default structure is not brought into line by this call: SaveCurrentAsDefaults follows
    // it with RefreshDefaultStructure, and another caller that wants the same effect has to do
    // that too.
    void TakeFromModel(const StructureRec& structure);
    // Moves the recent files that old versions kept as numbered registry values into "RecentFiles" and deletes
    // those values.
    void MigrateRecentFiles();

    // Owned by the set; null when no model link was installed.
    StructureRec* GetDefaultStructure() const { return defaultStructure_; }

// Turns one X entry into a member with its initialiser: X(CPrefInt, SidebarWidth, 72) becomes a
// CPrefInt named SidebarWidth, built from the text "SidebarWidth", 72 and the address of values_.
// The key text comes from the member name through #Key, so renaming a member renames its key as
// well, and FindValue no longer finds the old one. A type with a comma in it cannot be passed to X
// directly, because the preprocessor would split it into two arguments; it needs an alias first.
#define QN_DECLARE_PREFERENCE(Type, Key, Flags) Type Key{QStringLiteral(#Key), Flags, &values_};
    // C++ constructs members in declaration order, so the order of the X lines is the order of the
    // values in the list. MainFrameRect comes directly after DontInitPalettes, the last base
    // value, and moving an X line moves its value for everyone who walks Values(). A new key also
    // needs a line in SetDefaults; without one, a new set keeps whatever its value type starts
    // with.
    QN_PREFERENCE_KEYS(QN_DECLARE_PREFERENCE)
#undef QN_DECLARE_PREFERENCE

private:
    // Private, so code outside the class has to go through CreatePreferences, which adds the lock,
    // the default structure and the hand-over to the store. std::make_unique could not reach this
    // constructor, hence the plain new there, placed in a unique_ptr at once. Constructing a set
    // has an effect outside the object: g_pPreferences names it from the start of the body, and
    // the constructor puts the old pointer back only when it throws.
    CPreferences();

    // Null throughout the constructor; CreatePreferences fills it afterwards. Null is also a
    // normal lasting state, met when no link is installed or the link returns none, and the
    // destructor and RefreshDefaultStructure both test for it. The structure is freed only by the
    // destructor, through the link, so assigning a second structure here without handing back the
    // first would leak the first.
    StructureRec* defaultStructure_ = nullptr;
    // Recorded when the structure is made, because the installed link can change later and a
    // structure has to go back to the link that allocated it. It is set even when NewStructure
    // returned null, so it does not show by itself that a structure exists. Only resetting and
    // deleting the default structure go through this pointer; ApplyToModel and TakeFromModel use
    // the installed link.
    CPreferencesModelLink* structureOwner_ = nullptr; // the link that made the default structure
};

// The one preference set, or null before start-up and while the set is being replaced.
extern CPreferences* g_pPreferences;

// The default element table: 92 rows of element, colour and ionic radius, ordered by symbol.
const std::vector<ElementDataRec>& DefaultElementTable();
