// The whole-structure edits of the atom types that palettes and the site browser ask for: colours per site, per
// element or by coordination, grey colours, site labels, types by element, types from the saved element settings,
// and an element table. Each that replaces the user's own looks asks first.
#include "core/app_messages.h"
#include "model/rebuild_pipeline.h"
#include "model/record_arrays.h"
#include "model/site_appearance.h"
#include "model/sphere_types.h"
#include "model/structure_rec.h"
#include "prefs/preferences.h"
#include "window/atom_info_changes.h"
#include "window/imaging_pane.h"
#include "window/window_exceptions.h"

namespace {

// The question of `Question`, with its don't-show-again box kept in `dontShow` (none without one). Whether the
// user agreed.
template <class Question> bool UserAgrees(CPrefBool CPreferences::*dontShow, int line)
{
    // Without preferences the box starts unticked and its state is not kept. A null `dontShow` is
    // tested first each time, so the member pointer is not applied then.
    CPreferences* preferences = g_pPreferences;
    bool dontShowAgain = dontShow && preferences && (preferences->*dontShow).Get();
    Question question(kExceptionQuestion, 0, line);
    // The question gets the address of a local, which therefore has to live until ReportException
    // has returned.
    if (dontShow)
        question.SetDontShowAgain(&dontShowAgain);
    // The box is stored after either answer, so a tick made while declining is remembered too.
    const bool agreed = question.ReportException();
    // The answer may have rebuilt the preferences.
    if (dontShow && (preferences = g_pPreferences))
        (preferences->*dontShow).Set(dontShowAgain);
    return agreed;
}

} // namespace

// The structure is tested before the question, so a window without one asks nothing. The other
// commands here that ask keep the same order, and they all change the types first, then redraw,
// then announce the change.
void CImagingPane::OnDoGenSiteColors()
{
    StructureRec* structure = GetStructure();
    if (!structure || !UserAgrees<CQNXAutoGenerateColors>(&CPreferences::DontShowAutoGenColors, 38))
        return;
    GenerateSiteColours(structure);
    ModelChanged(true);
    NotifyAtomInfoChanged(structure, AtomInfoChange::kColours);
}

void CImagingPane::OnDoGenElementColours()
{
    StructureRec* structure = GetStructure();
    if (!structure || !UserAgrees<CQNXAutoGenerateElemColours>(&CPreferences::DontShowAutoGenEColours, 48))
        return;
    GenerateElementColours(structure);
    ModelChanged(true);
    NotifyAtomInfoChanged(structure, AtomInfoChange::kColours);
}

// This shares its question and the DontShowAutoGenEColours preference with the colours by element,
// so a box ticked in one carries over to the other.
void CImagingPane::OnDoGenCoordColours()
{
    StructureRec* structure = GetStructure();
    if (!structure || !UserAgrees<CQNXAutoGenerateElemColours>(&CPreferences::DontShowAutoGenEColours, 58))
        return;
    GenerateCoordinationColours(structure);
    ModelChanged(true);
    NotifyAtomInfoChanged(structure, AtomInfoChange::kColours);
}

void CImagingPane::OnDoConvertColoursToGreyscale()
{
    StructureRec* structure = GetStructure();
    // With no sphere types there is nothing to turn grey, and the document stays unmodified.
    if (!structure || structure->numSpheres <= 0)
        return;
    ConvertColoursToGreyscale(structure);
    ModelChanged(true);
    NotifyAtomInfoChanged(structure, AtomInfoChange::kColours);
}

void CImagingPane::OnDoGenSiteLabels()
{
    StructureRec* structure = GetStructure();
    if (!structure || !UserAgrees<CQNXAutoGenerateLabels>(&CPreferences::DontShowAutoGenLabels, 78))
        return;
    GenerateSiteLabels(structure);
    ModelChanged(true);
    // Site labels are announced with a flag of their own, apart from kLabels, which the labels of
    // selected atoms use.
    NotifyAtomInfoChanged(structure, AtomInfoChange::kSiteLabels);
}

void CImagingPane::OnDoSetSitesByElement()
{
    StructureRec* structure = GetStructure();
    // The null pointer leaves out the don't-show-again box, so no preference is read or written
    // for this question.
    if (!structure || !UserAgrees<CQNXDoSetSitesByElement>(nullptr, 88))
        return;
    SetSphereTypesByElementRuns(structure);
    ModelChanged(true);
    NotifyAtomInfoChanged(structure, AtomInfoChange::kTypesReset);
}

void CImagingPane::OnDoSetSitesToDefault()
{
    StructureRec* structure = GetStructure();
    if (!structure || !UserAgrees<CQNXDoSetSitesToDefault>(&CPreferences::DontShowApplyDefaultColours, 98))
        return;
    // ElementList copies the saved settings under their lock.
    SetSphereTypesToElementTable(structure, ElementList());
    ModelChanged(true);
    // The same flag as for types by element: both commands replace the sphere types as a whole,
    // where the colour commands announce kColours.
    NotifyAtomInfoChanged(structure, AtomInfoChange::kTypesReset);
}

// The table comes from the caller and no question is asked. When ApplyElementTable returns false,
// nothing is redrawn or announced.
void CImagingPane::OnElementTable(const std::vector<ElementDataRec>& table)
{
    StructureRec* structure = GetStructure();
    if (!structure || !ApplyElementTable(structure, table))
        return;
    ModelChanged(true);
    NotifyAtomInfoChanged(structure, AtomInfoChange::kElementTable);
}

// Maps the sent and the posted form of a request to the same handler, so both behave alike.
// OnElementTable is not reached from here, because it needs a table and the handlers take no
// arguments.
bool CImagingPane::OnAtomTypesMessage(uint32_t message)
{
    using Handler = void (CImagingPane::*)();
    // A new request needs one row with both of its identifiers; a handler has to match the Handler
    // type, without arguments or result.
    const struct {
        uint32_t sent;
        uint32_t posted;
        Handler handler;
    } handlers[] = {
        {QNMsgDoGenSiteColors, QNMsgDoGenSiteColorsAsync, &CImagingPane::OnDoGenSiteColors},
        {QNMsgDoGenElementColours, QNMsgDoGenElementColoursAsync, &CImagingPane::OnDoGenElementColours},
        {QNMsgDoGenCoordColours, QNMsgDoGenCoordColoursAsync, &CImagingPane::OnDoGenCoordColours},
        {QNMsgDoConvertColoursToGreyscale, QNMsgDoConvertColoursToGreyscaleAsync,
            &CImagingPane::OnDoConvertColoursToGreyscale},
        {QNMsgDoGenSiteLabels, QNMsgDoGenSiteLabelsAsync, &CImagingPane::OnDoGenSiteLabels},
        {QNMsgDoSetSitesByElement, QNMsgDoSetSitesByElementAsync, &CImagingPane::OnDoSetSitesByElement},
        {QNMsgDoSetSitesToDefault, QNMsgDoSetSitesToDefaultAsync, &CImagingPane::OnDoSetSitesToDefault},
    };
    for (const auto& entry : handlers) {
        if (message == entry.sent || message == entry.posted) {
            (this->*entry.handler)();
            // True says that the message was recognised, not that anything changed: the user may
            // have declined or the window may have no structure. False leaves the message to the
            // caller.
            return true;
        }
    }
    return false;
}
