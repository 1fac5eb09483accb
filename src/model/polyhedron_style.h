#pragma once

#include <cstdint>

// A site's polyhedron style (`pstyl`, a 32-bit code in documents; -1 while the site has none): whether its atoms
// are drawn as polyhedra, and how their faces, bonds and centre atom look.
namespace PolyhedronStyle {

inline constexpr int32_t kNone = 0; // neither the atom nor a polyhedron
inline constexpr int32_t kAtom = 1; // the atom alone
inline constexpr int32_t kAtomLineBonds = 5; // the atom, its bonds as lines
inline constexpr int32_t kStickAtom = 6; // the atom at stick size
inline constexpr int32_t kLineBonds = 10; // bonds as lines without the atom
inline constexpr int32_t kStickCentre = 11; // the centre at stick size, its atoms keep spheres of their own
inline constexpr int32_t kFlatFaces = 12;
inline constexpr int32_t kHatchedFaces = 13;
inline constexpr int32_t kShadedFaces = 14;

} // namespace PolyhedronStyle

// Styles whose faces are drawn see-through (each with its own opacity and edges).
constexpr bool IsTranslucentPolyhedronStyle(int32_t style)
{
    return (style >= 2 && style <= 4) || (style >= 7 && style <= 9);
}

// Styles drawn with opaque faces: flat, hatched or shaded.
constexpr bool IsOpaquePolyhedronStyle(int32_t style)
{
    return style >= PolyhedronStyle::kFlatFaces && style <= PolyhedronStyle::kShadedFaces;
}

// Styles that draw the centre at stick size.
constexpr bool IsStickPolyhedronStyle(int32_t style)
{
    return style == PolyhedronStyle::kStickAtom || style == PolyhedronStyle::kStickCentre;
}
