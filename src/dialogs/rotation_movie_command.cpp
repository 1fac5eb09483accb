#include "dialogs/rotation_movie_command.h"

#include "dialogs/rotation_movie_view.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/graphics_wnd.h"
#include "window/window_video.h"

CRotationMovieCommand::CRotationMovieCommand()
    : CDialogCommand(CRotationMovieModel::kCommand)
{
}

void CRotationMovieCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    // Withheld while a movie records, although a structure alone would offer it: starting another resets the
    // controller and closes its recorder, which deletes the file being written without a word, and the flags the
    // first recording raised are never given back (its renders stay off the screen when the dialog is cancelled,
    // and the busy flag stays raised after the second movie ends).
    cmdUI.Enable(window.HasStructure() && !window.IsRecordingMovie());
}

void CRotationMovieCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    CMovieRecorder& recorder = window.Video().PrepareRotationMovie();
    CRotationMovie dialog(&window, &recorder);
    if (dialog.exec() == QDialog::Accepted)
        window.Video().StartRotationMovie();
}
