#pragma once

// The parts of lumenic-probe structure that its document form and lumenic-probe write share.
#include <QStringList>

#include <memory>

struct StructureRec;

// A crystal from the options --cell, --spacegroup, --site, --bond and --range; false, with a message printed in the
// name of the probe's `command`, when they do not describe one.
bool BuildStructureFromArguments(const char* command, const QStringList& args, StructureRec& s);

// Prints "atom", "bond" and "cn" lines for the visible atoms, their bonds and every site.
void PrintStructureModel(const StructureRec& s);

// lumenic-probe structure FILE: reads a document through the reader (which rebuilds it) and prints its model.
int RunStructureFileProbe(const QStringList& args);

// Reads a native document through the reader (which rebuilds it); null, with the reason printed, when it cannot.
// `warnings` receives the reader's warning count.
std::unique_ptr<StructureRec> ReadProbeDocument(const QString& path, int* warnings = nullptr);
