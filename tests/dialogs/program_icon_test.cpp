// The structure dialogs wear the program's icon, not the document icon of the window that opens them, which a
// dialog without an icon of its own would show.
#include "app/doc_kind.h"
#include "app/document_icon.h"
#include "dialogs/bend_radius_view.h"
#include "dialogs/bond_style_view.h"
#include "dialogs/cell_transform_view.h"
#include "dialogs/cluster_view.h"
#include "dialogs/duplicate_atoms_view.h"
#include "dialogs/insert_space_view.h"
#include "dialogs/lattice_plane_view.h"
#include "dialogs/origin_shift_view.h"
#include "dialogs/other_element_view.h"
#include "dialogs/plot_scale_view.h"
#include "dialogs/plot_size_view.h"
#include "dialogs/polyhedron_generation_view.h"
#include "dialogs/selection_coordinates_view.h"
#include "dialogs/site_specification_view.h"
#include "dialogs/symmetry_options_view.h"
#include "dialogs/sync_settings_view.h"
#include "dialogs/vector_view.h"
#include "dialogs/view_direction_view.h"
#include "document_icon_check.h"
#include "model/structure_rec.h"
#include "window/structure_window_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using ProgramIconTest = StructureWindowFixture;

// Each dialog is constructed on the same structure window and checked without being shown, so the
// icon has to be in place once the constructor returns.
TEST_F(ProgramIconTest, EveryStructureDialogWearsTheProgramsIcon)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(s, nullptr);
    // Every atom selected: the dialogs that work on a selection, or on the bonds between selected atoms, open.
    for (int i = 0; i < s->numAtoms; ++i)
        s->atoms[i].selected = 1;
    // The window is given a document icon that differs from the program's, 1001 against 1000. With
    // the same icon on both, a dialog that merely took over its window's icon would pass
    // unnoticed.
    SetDocumentIcon(frame_, DocKind::kCrystal);
    ASSERT_TRUE(WearsIcon(*frame_, 1001));
    // The symmetry options entry captures this by reference, so it is declared ahead of the table
    // and outlives the dialog made from it.
    SymmetrySettingsRec symmetry;
    struct Case {
        const char* dialog;
        // The constructors take different arguments, so each entry wraps its own in a lambda with
        // one common signature. std::function also accepts the one lambda that captures, which a
        // plain function pointer would not.
        std::function<QWidget*(CGraphicsWnd*)> make;
    };
    // A new structure dialog needs an entry here to be covered; nothing gathers them
    // automatically. The text only names the case in a failure message.
    const Case cases[] = {
        {"view direction", [](CGraphicsWnd* w) { return new CViewDirSimpleDlg(w); }},
        {"plot scale", [](CGraphicsWnd* w) { return new CPlotScale(w); }},
        {"plot size", [](CGraphicsWnd* w) { return new CPlotSize(w); }},
        {"symmetry options", [&](CGraphicsWnd* w) { return new CSymmOptions(symmetry, w); }},
        {"bond style", [](CGraphicsWnd* w) { return new CBondStyle(w); }},
        {"cluster", [](CGraphicsWnd* w) { return new CDefCluster(w); }},
        {"duplicate atoms", [](CGraphicsWnd* w) { return new CDupAtoms(w); }},
        {"cell transformation", [](CGraphicsWnd* w) { return new CTransformCell(u'P', w); }},
        {"origin shift", [](CGraphicsWnd* w) { return new CMoveOrigin(0.0f, 0.0f, 0.0f, w); }},
        {"insert space", [](CGraphicsWnd* w) { return new CInsertSpaceDlg(1.0f, 0.0f, 10.0f, w); }},
        {"bend radius", [](CGraphicsWnd* w) { return new CBendRadius(5.0f, w, nullptr); }},
        {"lattice plane", [](CGraphicsWnd* w) { return new CLatticePlane(w); }},
        {"new vector", [](CGraphicsWnd* w) { return new CDefVector(w); }},
        {"vector editor", [](CGraphicsWnd* w) { return new CEditVector(w); }},
        {"selection coordinates", [](CGraphicsWnd* w) { return new CEditSelCoords(w); }},
        {"selected sites", [](CGraphicsWnd* w) { return new CEditSelSpecs(w); }},
        {"polyhedron generation", [](CGraphicsWnd* w) { return new CGenPolyhedron(w); }},
        {"other element", [](CGraphicsWnd* w) { return new COtherPicker(w); }},
        {"synchronisation settings", [](CGraphicsWnd* w) { return new CSynchronizeDlg(w); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // The dialog is deleted at the end of each pass, before the next is made and while the
        // window still exists. Deleting a Qt child first also takes it off its parent's list, so
        // it is not deleted twice.
        const std::unique_ptr<QWidget> dialog(c.make(frame_));
        EXPECT_TRUE(WearsIcon(*dialog, 1000));
    }
}

} // namespace
