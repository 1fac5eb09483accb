/*
 * Connects the dialogs to the code that opens them, so that the callers need not know the dialog
 * classes. Menu commands are objects registered as command groups; the movie recorders and the
 * atom picker are reached through function hooks that are filled in here. A hook or command is
 * without its dialog until InstallDialogs has run, so the call belongs before the first use.
 */
#include "dialogs/install_dialogs.h"

#include "dialogs/angle_calculator_command.h"
#include "dialogs/atom_picker_model.h"
#include "dialogs/atom_picker_view.h"
#include "dialogs/avi_compression_view.h"
#include "dialogs/bend_radius_command.h"
#include "dialogs/bond_style_command.h"
#include "dialogs/cell_transform_command.h"
#include "dialogs/cluster_command.h"
#include "dialogs/copy_graphics_command.h"
#include "dialogs/duplicate_atoms_command.h"
#include "dialogs/edit_bonding_command.h"
#include "dialogs/edit_structure_command.h"
#include "dialogs/export_picture_command.h"
#include "dialogs/insert_space_command.h"
#include "dialogs/lattice_plane_command.h"
#include "dialogs/origin_shift_command.h"
#include "dialogs/plot_range_command.h"
#include "dialogs/plot_scale_command.h"
#include "dialogs/plot_size_command.h"
#include "dialogs/polyhedron_generation_command.h"
#include "dialogs/qt_compression_view.h"
#include "dialogs/qtvr_options_view.h"
#include "dialogs/rotation_movie_command.h"
#include "dialogs/selection_coordinates_command.h"
#include "dialogs/site_specification_command.h"
#include "dialogs/slice_command.h"
#include "dialogs/sync_settings_command.h"
#include "dialogs/vector_command.h"
#include "dialogs/view_direction_command.h"
#include "ui/report_guard.h"
#include "window/imaging_pane_host.h"

#include <initializer_list>

void InstallDialogs()
{
    // The commands are static because their addresses are handed out below and must stay valid
    // after this function returns. They are built on the first call; a further call would register
    // the same objects again.
    static CViewDirectionCommand viewDirection;
    static CPlotScaleCommand plotScale;
    static CPlotSizeCommand plotSize;
    static CPlotRangeCommand plotRange;
    static CCalcAngleCommand angleCalculator;
    static CBendRadiusCommand bendRadius;
    static CMoveOriginCommand moveOrigin;
    static CInsertSpaceCommand insertSpace;
    static CGenPolyhedronCommand polyhedron;
    static CLatticePlaneCommand latticePlane;
    static CSliceCommand slice;
    static CTransformCellCommand transformCell;
    static CBondStyleCommand bondStyle;
    static CDefVectorCommand defineVector;
    static CEditVectorCommand editVector;
    static CSelCoordsCommand selectionCoordinates;
    static CSiteSpecsCommand siteSpecification;
    static CClusterCommand cluster;
    static CDupAtomsCommand duplicateAtoms;
    static CEditStructureCommand editStructure;
    static CNewMoleculeCommand newMolecule;
    static CNewCrystalCommand newCrystal;
    static CEditBondingCommand editBonding;
    static CExportPictureCommand exportPicture;
    static CCopyGraphicsCommand copyGraphics;
    static CRotationMovieCommand rotationMovie;
    static CSyncSettingsCommand syncSettings;
    // The element type is spelled out because the pointers are of different classes and a plain
    // braced list could not deduce a common one. A new command needs both its static object above
    // and its entry here; without the entry it is built but never registered. Registration follows
    // the order of this list.
    for (CCommandGroup* group : std::initializer_list<CCommandGroup*>{&viewDirection, &plotScale, &plotSize, &plotRange,
             &angleCalculator, &bendRadius, &moveOrigin, &insertSpace, &polyhedron, &latticePlane, &slice,
             &transformCell, &bondStyle, &defineVector, &editVector, &selectionCoordinates, &siteSpecification,
             &cluster, &duplicateAtoms, &editStructure, &newMolecule, &newCrystal, &editBonding, &exportPicture,
             &copyGraphics, &rotationMovie, &syncSettings})
        RegisterCommandGroup(group);
    // Each of these calls returns a reference to a stored hook, and the assignment replaces what
    // it held.
    CMovieRecorderAVI::CompressionDialogRunner() = &CAviCompression::Run;
    CMovieRecorderQTVR::OptionsDialog() = &CQTVROptions::Run;
    CMovieRecorderQT::CodecDialogRunner() = &CQtCompression::Run;
    // The palette is shown inside RunReported, as it is called from outside the dialogs' own code.
    SetAtomPickerShower([] { RunReported([] { CAtomPickerView::ShowPalette(); }); });
    SetAtomPickerElementSource(&CAtomPicker::GetSelectedElement);
}
