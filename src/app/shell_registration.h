#pragma once

// The application's side of the registration of its document types: which types to register as default,
// asking the user when the command line says so, and the registration and unregistration runs of
// "-Register" and "-Unregister".
#include "app/shell_registrar.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CQNCommandLineInfo;

// Asks the user which types the program is to handle by default (`types` checked, or with none given the
// current defaults); nothing when the user cancelled.
using FileTypeAsker = std::function<std::optional<std::vector<int>>(const std::vector<int>* types)>;

// The kinds that become defaults. Without asking (or in console mode): with "DefTypes=" and nothing after it
// the kinds whose default handler the program is now, otherwise the command line's DefTypes list. Asking: the
// user's choice, starting from the DefTypes list (or the current defaults when the list is empty); none when the
// user cancelled, so that every type is registered without becoming the default.
std::vector<int> GetTypesToRegister(
    const IShellRegistrar& registrar, const CQNCommandLineInfo& info, bool ask, const FileTypeAsker& askUser);

// The registrar the command line chooses: the current user's folders with the per-user switch, otherwise every
// user's. A user named with "SID=" (a user name or number) must be the user running the program: registration
// writes as this process's user, and files in another user's folders would belong to the wrong owner. Null,
// with the reason in `refusal`, when the named user does not exist or is another one.
std::unique_ptr<IShellRegistrar> MakeShellRegistrar(const CQNCommandLineInfo& info, QString* refusal);

// A registration or unregistration run: does what the command line asks and writes what it did to standard
// output and what failed to standard error. Returns the process's exit code (0 when everything was done).
int RunShellRegistration(const CQNCommandLineInfo& info);

// The register command: every type for the user or users the command line names, the defaults as
// GetTypesToRegister gives them. A registration that could not be completed says what failed on standard error
// and is reported as "File Association Failed". True when everything was registered.
bool RegisterFileTypesFromProgram(const CQNCommandLineInfo& info);

// The registration for every user: the user chooses the defaults in the file association dialog, then an
// elevated copy of the program registers (RegisterForEveryUser). Cancel in the dialog does nothing. True when
// the types were registered.
bool RegisterFileTypesForEveryUser();

// A registration run needs no screen, and the elevated copy gets none (the elevation helper gives it a bare
// environment): without a display and without a platform of the user's choice, such a run uses Qt's offscreen
// platform. Called before the application object is made.
void PrepareRegistrationRunWithoutDisplay(int argc, char** argv);
