#pragma once

// Lets the 3-D export follow the picture's bond, ellipsoid, polyhedron and joint looks; start-up calls it once.
void InstallExportLook();
