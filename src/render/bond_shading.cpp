/*
 * Computes Phong lighting channel by channel: a diffuse and an ambient term scaled by the object's
 * colour, plus a highlight added equally to red, green and blue, so it shifts the colour towards
 * white. The normal and the light direction have to be given in the same view space.
 */
#include "render/bond_shading.h"

#include <algorithm>
#include <cmath>

using QNGraphics::CColor;

CColor ShadeBondPoint(const StructureRec* structure, const Vector3& normal, int samples, CColor colour)
{
    if (!structure || samples <= 2)
        return colour;
    const DisplaySettingsRec& d = structure->display;
    const float kd = d.diffuse[kReflectBond];
    const float ka = d.ambient[kReflectBond];
    const float ks = d.specular[kReflectBond];
    const int p = d.phong[kReflectBond];
    const float ia = d.intAmbient;
    const float ip = d.intPtSource;
    const Vector3 light(d.lightDn[0], d.lightDn[1], d.lightDn[2]);

    const float nl = std::clamp(normal.Dot(light), 0.0f, 1.0f);
    // The z component of the light mirrored about the normal, 2(N·L)N - L. With the viewer along
    // +z this is the cosine that Phong raises to the exponent.
    const float rv = std::clamp(2.0f * normal.z * nl - light.z, 0.0f, 1.0f);
    float spec = 0;
    // The cut-off 10^(-37/p) keeps rv^p above the smallest float; an exponent of 0 has no highlight at all.
    if (p != 0) {
        const int q = -37 / p;
        if (rv >= std::pow(10.0f, static_cast<float>(q)))
            spec = std::pow(rv, static_cast<float>(p)) * ks * ip;
    }
    auto channel = [&](uint8_t byte) {
        const float c = static_cast<float>(byte) / 255.0f;
        return c * kd * ip * nl + c * ka * ia + spec;
    };
    CColor out;
    PackColor(out, 1.0f, channel(colour.GetR()), channel(colour.GetG()), channel(colour.GetB()));
    return out;
}
