#pragma once

#include <QString>

#include <cstdint>

// The program's help pages and guides among its data folders, and the help commands that open them.

// The folder of the help pages ("Lumenic Help" among the data folders, per-user ones included) with a trailing
// "/". False when there is none.
bool IsHelpFolder(QString& path);

// The folder the program's own data was installed in: beside the executable when the build tree's data is
// there, else <prefix>/share/lumenic; with a trailing "/". Example and welcome documents are found here, never
// relative to the working directory.
QString GetInstallFolder();

// Opens help for command `id`: the guides with the desktop's opener, pages of the help folder in the help viewer,
// web pages with the desktop's opener. A request while another one runs is ignored. Raises CQNXNoHelp when there
// is no help for the id, CQNXUserGuideNotFound / CQNXTutorialNotFound when a guide is missing;
// reports CQNXUserGuideCantOpen / CQNXTutorialCantOpen when a guide cannot be opened.
void OpenHelp(uint32_t id);
