#pragma once

// What the reader does once every record is in: the repairs that older or damaged documents need, the checks
// that tie the records together, and the rebuild of the model.
class CQNCrystalFile;
struct StructureRec;

void RebuildReadStructure(CQNCrystalFile& file, StructureRec& structure);
