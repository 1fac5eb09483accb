#pragma once

#include <QString>

// The build number of the program's file version (its fourth number); 0 when the version resource has none.
int GetFileBuildNumber();

// The line the about box shows under the product's name: "version 1.3.6 (300)"; empty when the version
// resource cannot be read.
QString AppVersionLine();
