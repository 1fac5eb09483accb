#pragma once

// Qt's own dialogs keep what the user chose in them (the file dialog its history, last folder and view; the colour
// dialog its custom colours) in a settings file of the user's configuration folder that every Qt program shares.
// This program keeps nothing across runs: from this call on, Qt keeps those choices for the run only, in a folder of
// the private runtime folder that goes when the process ends.
void KeepQtSettingsForTheRunOnly();
