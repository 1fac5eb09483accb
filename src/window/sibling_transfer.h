#pragma once

// Handing a crystal to one of the sibling diffraction programs: the structure is written into a fresh private
// transfer folder and the sibling is started with it and a new synchronisation session, after which the two
// windows keep their views in step.
#include "core/core_exceptions.h"
#include "platform/command_names.h"

#include <QString>

QN_DECLARE_EXCEPTION(CQNXFilePrismetXferFind, CQNXFile, 22842);
QN_DECLARE_EXCEPTION(CQNXFilePrismetXferNoApp, CQNXFile, 22843);
QN_DECLARE_EXCEPTION(CQNXFilePrismetXferNoFile, CQNXFile, 22844);
QN_DECLARE_EXCEPTION(CQNXFilePrismetXferNoLaunch, CQNXFile, 22845);
QN_DECLARE_EXCEPTION(CQNXFilePrismetXferNoWrite, CQNXFile, 22847);

struct SiblingProgram {
    uint32_t command;
    const char16_t* name;
    const char16_t* executable;
    const char16_t* windowClass; // of its main window, for linking to it while it runs
};

constexpr uint32_t kCmdTransferPowder = CommandIds::kTransferPowder;
constexpr uint32_t kCmdTransferSingle = CommandIds::kTransferSingle;

// The sibling that `command` hands over to, or null.
const SiblingProgram* FindSiblingProgram(uint32_t command);

// The sibling's executable: the stored path when it still names a program file, else the first on PATH, else the
// one installed beside this program (FindSiblingBesideInstallation); empty when none does.
QString FindSiblingExecutable(const SiblingProgram& sibling, const QString& storedPath);

// The sibling installed beside this program, whose executable is in `programFolder` (<prefix>/bin): its program
// file in the same folder, else in the sibling's own installation next to ours, <prefix>/../<name>/bin or
// <prefix>/../<name>, the name as the sibling spells it or in lower case. Only the sibling's own file name is
// looked for; empty when none of these is a program file.
QString FindSiblingBesideInstallation(const SiblingProgram& sibling, const QString& programFolder);

// Where the running sibling process `processId` names its main window: a file in this user's private runtime
// folder named after the window's class and the process ("Monolite-MainWindow.1234"), holding the window's
// synchronisation id as eight hex digits. The sibling writes it; empty without a runtime folder.
QString SiblingWindowNotePath(const SiblingProgram& sibling, uint32_t processId);

// The main window of the running sibling process `processId`, as its synchronisation id: the window its note
// names, provided the process itself listens for that window; 0 otherwise (no note, or a stale one).
uint32_t FindSiblingWindow(const SiblingProgram& sibling, uint32_t processId);

// The filter of the dialog that asks where a sibling program is: the program's own file, which has no extension
// here.
QString SiblingProgramFilter(const SiblingProgram& sibling);

// The name a structure is written under: the title, else the path, else "Untitled", reduced to its file name,
// with the crystal extension added when it has none.
QString TransferFileName(const QString& title, const QString& path);

// The user's own private (0700) folder under the temporary folder that every transfer goes under, made when
// missing; empty when it cannot be made safely.
QString TransferBaseFolder();

// A new private (0700) folder for one transfer in the transfer folder under `base`, named by `folderName`; empty
// when any part of it cannot be made safely.
QString MakeTransferFolder(const QString& base, const QString& folderName);

// Removes a transfer folder and what it holds; links inside it are removed themselves, never followed.
void RemoveTransferFolder(const QString& folder);
