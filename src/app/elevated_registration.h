#pragma once

// Registering the document types for every user needs the administrator. The program starts a copy of itself
// through the desktop's elevation helper (pkexec, found on the PATH), which asks for the password; the copy is a
// registration run that registers the chosen kinds for every user. The asking program itself writes nothing.
#include <QString>
#include <QStringList>

#include <vector>

struct ElevationResult {
    enum Outcome { kRegistered, kRefused, kFailed };
    Outcome outcome = kFailed;
    // Behind a failure: the errno value of what could not be started, or the exit status of what ran.
    int code = 0;
};

// The elevation helper's exit status when the user dismissed its password dialog.
constexpr int kElevationDismissed = 126;

// The elevated copy's arguments: "-Register", then "-DefTypes=" with the kinds' type-list text when there are
// kinds (without kinds none of the types becomes the default).
QStringList ElevatedRegistrationArguments(const std::vector<int>& kinds);

// Runs `executable` with `arguments` through the elevation helper and waits for it to end; meanwhile the
// windows keep painting but take no input.
ElevationResult RunElevated(const QString& executable, const QStringList& arguments);

// Registers every type, `kinds` as defaults, for every user through an elevated copy of the program. A refusal
// is reported as "File Association Cancelled", any other failure as "File Association Failed" with its code.
// True when the copy registered.
bool RegisterForEveryUser(const std::vector<int>& kinds);
