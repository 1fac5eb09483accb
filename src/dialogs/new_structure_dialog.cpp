#include "dialogs/new_structure_dialog.h"

#include "app/qn_app.h"
#include "app/win_qn_doc.h"
#include "dialogs/edit_crystal_view.h"
#include "window/graphics_wnd.h"

#include <memory>

bool NewStructureDialog(CGraphicsWnd& window, bool molecule)
{
    // What is still queued (a change to the structure among it) is handled before the editor copies the structure.
    if (CQNApp* app = CQNApp::Instance())
        app->PumpPendingMessages();
    // A close the user asked for before the command ran was handled there too: the window takes no editor, and is
    // deleted once the events are handled again.
    if (window.IsClosing())
        return false;
    const bool placeholder = window.IsEmpty();
    std::unique_ptr<CEditMolecule> dialog;
    if (molecule)
        dialog = std::make_unique<CEditMolecule>(&window);
    else
        dialog = std::make_unique<CEditCrystal>(&window);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    dialog->ApplyToStructure();
    if (CWinQNDoc* document = window.GetDocument())
        document->ChangeDocType(dialog->Model().DocumentType(), placeholder);
    return true;
}
