/*
 * Fades a colour by its depth, from 0 at the back to 1 at the front, along the structure's
 * normalised ramp. Behind the lower plateau the colour is mixed with the background and stays
 * opaque, beyond the upper one it keeps its hue and loses opacity, and between them it is
 * unchanged. The overload for plain integers wraps the one for CColor.
 */
#include "render/depth_cueing.h"

#include "model/depth_cue_ramp.h"
#include "model/structure_rec.h"

#include <algorithm>
#include <cmath>

namespace {

float Channel(uint8_t byte)
{
    return static_cast<float>(byte) / 255.0f;
}

// A weight quantised to whole 255ths, as the blend of two colour bytes is.
float ByteWeight(float w)
{
    // Truncates rather than rounds: 0.5 becomes 127 / 255, about 0.498.
    return std::trunc(255.0f * w) / 255.0f;
}

} // namespace

void ApplyDepthCueing(
    const StructureRec* structure, QNGraphics::CColor* out, float depth, float* opacityFactor, QNGraphics::CColor in)
{
    // The input's own alpha is dropped. Without depth cueing this opaque colour is the result,
    // with a factor of 1.
    QNGraphics::CColor result(in.GetValue() | 0xFF000000u);
    float factor = 1;
    if (structure && structure->display.useDepthCueing) {
        const float d = std::clamp(depth, 0.0f, 1.0f);
        const DepthCueRec ramp = NormaliseDepthCueRamp(structure->display.depthCue);
        if (d < ramp.depthPlateauLower) {
            // Back zone: towards the background colour, weighted by the background's own alpha.
            const QNGraphics::CColor back = structure->display.backColor;
            const float l = ByteWeight(ramp.depthOpacityLower);
            // With an opaque background the two weights add up to 1; a transparent one adds
            // nothing, so the colour only darkens.
            const float m = Channel(back.GetA()) * (1 - l);
            QNGraphics::CColor faded;
            PackColor(faded, 1, Channel(in.GetR()) * l + Channel(back.GetR()) * m,
                Channel(in.GetG()) * l + Channel(back.GetG()) * m, Channel(in.GetB()) * l + Channel(back.GetB()) * m);
            if (d < ramp.depthBaseLower) {
                result = faded;
            } else {
                // Reached only with base <= d < plateau, so the divisor is above zero. The weight
                // runs from 0 at the base, the faded colour, to 1 at the plateau, the full colour,
                // and so no step shows at either end.
                const float w = std::clamp(
                    (d - ramp.depthBaseLower) / (ramp.depthPlateauLower - ramp.depthBaseLower), 0.0f, 1.0f);
                const float c = ByteWeight(w);
                PackColor(result, 1, Channel(in.GetR()) * c + Channel(faded.GetR()) * (1 - c),
                    Channel(in.GetG()) * c + Channel(faded.GetG()) * (1 - c),
                    Channel(in.GetB()) * c + Channel(faded.GetB()) * (1 - c));
            }
        } else if (d > ramp.depthPlateauUpper) {
            // Front zone: the colour stays, its opacity falls.
            if (d > ramp.depthBaseUpper) {
                factor = ramp.depthOpacityUpper;
            } else {
                const float l = std::clamp(
                    (d - ramp.depthPlateauUpper) / (ramp.depthBaseUpper - ramp.depthPlateauUpper), 0.0f, 1.0f);
                // With an upper opacity of 0.4, halfway along the ramp gives 0.2 + 0.5 = 0.7 and
                // an alpha of 178.
                factor = ramp.depthOpacityUpper * l + (1 - l);
            }
            const uint32_t alpha = static_cast<uint32_t>(std::clamp(std::trunc(255.0f * factor), 0.0f, 255.0f));
            result = QNGraphics::CColor((in.GetValue() & 0x00FFFFFFu) | (alpha << 24));
        }
    }
    if (out)
        *out = result;
    // The fall in opacity is reported twice, in the colour's alpha and here; either output may be
    // null.
    if (opacityFactor)
        *opacityFactor = factor;
}

void ApplyDepthCueing(const StructureRec* structure, uint32_t* out, float depth, float* opacityFactor, uint32_t in)
{
    QNGraphics::CColor result;
    ApplyDepthCueing(structure, &result, depth, opacityFactor, QNGraphics::CColor(in));
    if (out)
        *out = result.GetValue();
}
