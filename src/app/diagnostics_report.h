#pragma once

// The plain-text report of a structure window's structure for support: program flags, structure, rendering and
// model settings, symmetry, and every table of the structure with its internal values.
#include <QString>

#include <array>

class QIODevice;
struct StructureRec;

// What the report tells besides the structure: the window's and the program's state. Rectangles are left, top,
// right, bottom; zeros when unknown.
struct DiagnosticsFacts {
    QString windowText;
    QString versionText;
    bool directOpen = false;
    bool consoleMode = false;
    int plotMethod = 0;
    bool previewing = false;
    bool printing = false;
    bool recordingMovie = false;
    bool fastRotationRequested = false;
    bool trackingUserAction = false;
    bool fastRotationInUse = false;
    int plotResolution = 0;
    int screenResolution = 0;
    // The window's main image buffer, when it exists.
    const void* imageBuffer = nullptr;
    std::array<int, 4> offBounds = {};
    std::array<int, 4> imageRect = {};
};

// A window whose structure the report can describe: it readies its image buffers and fills in what it knows of
// itself (window text, image buffer, image rectangle, printing and preview). Null when it shows no structure.
class IDiagnosticsWindow {
public:
    virtual const StructureRec* PrepareDiagnostics(DiagnosticsFacts& facts) = 0;

protected:
    ~IDiagnosticsWindow() = default;
};

// Writes the report as UTF-8 lines, flushing after each table row. Objects the structure refers to by address
// (sprite images and regions, polyhedra, the image buffer) appear as their addresses in hexadecimal, 0 for none, so
// entries that share an object show the same value.
void WriteDiagnosticsReport(QIODevice& out, const DiagnosticsFacts& facts, const StructureRec& structure);
