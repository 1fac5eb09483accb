#pragma once

// What the passes of a frame read of an atom's bonded neighbours (whether it is shown, its view position, its type
// and its own bonds), packed close by atom. The depth-sorted walk visits each atom's neighbours all over the large atom
// records; this copy of a few bytes each is made once before the frame's bands start and only read by them.
#include <cstdint>
#include <vector>

#include "model/record_array_checks.h"
#include "model/structure_rec.h"

struct FrameAtomRec {
    float view[3] = {};
    int32_t sphere = -1;
    int32_t numBonds = 0;
    bool shown = false;
    bool hasVectors = false; // as the frame started: its passes may clear an atom's flag, never set it
    const int32_t* bonds = nullptr;
};

struct FrameAtomsRec {
    const StructureRec* structure = nullptr; // the structure the copy was made of
    std::vector<FrameAtomRec> atoms;
};

// Makes `frame` the copy of every atom of the structure, in pieces on the band workers.
void BuildFrameAtoms(const StructureRec* structure, FrameAtomsRec& frame);

// The frame's copy the band painting on this thread reads, or null outside a frame's passes (or when it does not
// match the structure's atoms): the callers then read the atom records.
const FrameAtomRec* CurrentFrameAtoms(const StructureRec* structure);

// An atom's shown flag, view position and type from the frame's copy when the band painting on this thread has
// one, else from the atom records; the same answers either way. Atoms asked for by all but Shown must be valid.
class CFrameAtomReader {
public:
    explicit CFrameAtomReader(const StructureRec* structure)
        : structure_(structure)
        , frame_(CurrentFrameAtoms(structure))
    {
    }
    bool Shown(int atom) const
    {
        if (frame_)
            return atom >= 0 && atom < structure_->numAtoms && frame_[atom].shown;
        return model_records::ValidAtom(structure_, atom)
            && model_records::AtomShown(structure_, structure_->atoms[atom]);
    }
    const float* View(int atom) const { return frame_ ? frame_[atom].view : structure_->atoms[atom].view; }
    float Z(int atom) const { return View(atom)[2]; }
    int NumBonds(int atom) const
    {
        const int32_t* bonds = frame_ ? frame_[atom].bonds : structure_->atoms[atom].bonds;
        return bonds ? (frame_ ? frame_[atom].numBonds : structure_->atoms[atom].numBonds) : 0;
    }
    // False when no vector starts at the atom; true when one may (the record then tells).
    bool MayHaveVectors(int atom) const
    {
        return frame_ ? frame_[atom].hasVectors : structure_->atoms[atom].hasVectors != 0;
    }
    const int32_t* Bonds(int atom) const { return frame_ ? frame_[atom].bonds : structure_->atoms[atom].bonds; }
    // The atom's type, -1 when it has none.
    int Sphere(int atom) const
    {
        if (frame_)
            return frame_[atom].sphere;
        const int sphere = structure_->atoms[atom].sphere;
        return model_records::ValidSphere(structure_, sphere) ? sphere : -1;
    }

private:
    const StructureRec* structure_;
    const FrameAtomRec* frame_;
};
