/*
 * Copies the few atom fields that drawing reads most into a compact array, split over the band
 * workers, and hands it to a painting thread only while it still matches the structure asked
 * about.
 */
#include "render/frame_atoms.h"

#include <algorithm>

#include "model/record_array_checks.h"
#include "render/band_painting.h"
#include "render/render_context.h"

void BuildFrameAtoms(const StructureRec* structure, FrameAtomsRec& frame)
{
    const int count = structure && structure->atoms ? std::max(structure->numAtoms, 0) : 0;
    frame.structure = structure;
    frame.atoms.resize(size_t(count));
    const int pieces = WorkerPiecesFor(count);
    // The array got its full size above, so the workers just assign elements and none can
    // reallocate it under another.
    RunOnBandWorkers(pieces, [&](int piece) {
        const auto [first, end] = PieceOfRange(count, piece, pieces);
        for (int i = first; i < end; ++i) {
            const AtomRec& a = structure->atoms[i];
            FrameAtomRec& f = frame.atoms[size_t(i)];
            std::copy(a.view, a.view + 3, f.view);
            f.sphere = model_records::ValidSphere(structure, a.sphere) ? a.sphere : -1;
            f.shown = model_records::AtomShown(structure, a);
            f.hasVectors = a.hasVectors != 0;
            f.numBonds = a.numBonds;
            f.bonds = a.bonds;
        }
    });
}

const FrameAtomRec* CurrentFrameAtoms(const StructureRec* structure)
{
    const FrameAtomsRec* frame = CurrentRenderContext().bandFrameAtoms;
    // With 120 atoms copied and 121 now in the structure the answer is null, so atom 120 is not
    // looked up past the copy's end.
    if (!frame || !structure || frame->structure != structure || !structure->atoms
        || frame->atoms.size() != size_t(std::max(structure->numAtoms, 0)))
        return nullptr;
    return frame->atoms.data();
}
