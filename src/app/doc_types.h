#pragma once

// The program's document types: the constant table the application is built with, and the registry file-type
// ids of their templates.
#include "app/command_line_info.h"

#include <QString>

#include <cstdint>
#include <vector>

struct DocTemplateInfoRec {
    uint32_t resourceId = 0; // the template's resource (and document string) id
    int kind = 0; // the document kind
    uint8_t registrable = 0; // registered with the desktop and offered for association
    uint8_t isDefault = 0; // kept by the application; one of the "&" types
};

// The rows in template order: crystal (1001, kind 1), molecule (1002, kind 2).
const std::vector<DocTemplateInfoRec>& DocTemplateTable();

// Part `index` (0 to 6) of a template's newline-separated document string; empty when missing.
QString DocumentStringPart(uint32_t resourceId, int index);

// The table as the command line sees it: kind, registry file-type id (document string part 5), default flag.
std::vector<DocTypeEntry> DocTypeEntries();

// A registry file-type id without its version suffix ("." and digits at the end): "RorEV.Crystal.1" gives
// "RorEV.Crystal".
QString StripVersionSuffix(const QString& progId);
