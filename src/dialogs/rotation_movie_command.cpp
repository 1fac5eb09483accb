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
    cmdUI.Enable(window.HasStructure() && !window.IsRecordingMovie());
}

void CRotationMovieCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    CMovieRecorder& recorder = window.Video().PrepareRotationMovie();
    CRotationMovie dialog(&window, &recorder);
    if (dialog.exec() == QDialog::Accepted)
        window.Video().StartRotationMovie();
}
