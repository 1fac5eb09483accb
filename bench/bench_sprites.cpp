// Atom sprites put on a full-HD picture, the hot path of every frame: 10,000 shaded sprites of 9 to 41 pixels
// through the sprite drawer's fast row copy and through the reference painter (clip region and cached bitmap),
// against the floor: a plain row copy of the same pixels with no drawing machinery at all, measured in the same
// run. Each benchmark reports its time as a multiple of the floor ("x_floor").
#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <cstring>
#include <memory>

#include "model/model_style.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "render/atom_sprite_drawing.h"
#include "render/atom_sprites.h"
#include "render/render_context.h"
#include "render/sphere_shading.h"
#include "render/sprite_blit.h"
#include "render/sprite_cache.h"
#include "render_bench_support.h"

using namespace Gdiplus;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kAtoms = 10000;
constexpr int kSizes = 17; // sprite sides 9, 11, ..., 41

struct Scene : renderbench::PictureScene {
    Scene()
        : PictureScene(kWidth, kHeight)
    {
        StructureRec& s = structure;
        renderbench::SetUpSpriteScene(s, kSizes, kAtoms, 1, kWidth, kHeight);
        for (int i = 0; i < kSizes; ++i) {
            s.spheres[i].radius = float(4 + i); // sprite side 2 (4 + i) + 1
            s.spheres[i].color = QNGraphics::CColor(0xFF000000u | (0x102030u * uint32_t(i + 1)));
        }
        QRandomGenerator random(42);
        for (int i = 0; i < kAtoms; ++i) {
            AtomRec& atom = s.atoms[i];
            atom.sphere = int(random.bounded(kSizes));
            atom.site = atom.sphere;
            atom.pixelX = random.bounded(-20, kWidth + 20);
            atom.pixelY = random.bounded(-20, kHeight + 20);
        }
        for (int i = 0; i < kSizes; ++i) {
            s.spheres[i].displayRadius = s.spheres[i].radius;
            ShadeAtomSprite(graphics.get(), &s, s.spheres[i]);
        }
        graphics->SetClip(Rect(0, 0, kWidth, kHeight));
    }

    void DrawAll()
    {
        for (int i = 0; i < kAtoms; ++i)
            DrawAtomSprite(graphics.get(), &structure, 0.5f, i, nullptr);
    }

    // The floor: the same sprite rows copied with nothing but the picture's edges checked.
    void CopyRows()
    {
        QImage& target = picture.Pixels();
        for (int i = 0; i < kAtoms; ++i) {
            const AtomRec& atom = structure.atoms[i];
            const AtomSphereRec& sphere = structure.spheres[atom.sphere];
            const QImage& sprite = std::as_const(*SpriteBitmap(sphere.offAtom)).Pixels();
            const int x0 = atom.pixelX - sphere.atomRect[2] / 2, y0 = atom.pixelY - sphere.atomRect[3] / 2;
            for (const SpriteSpanRec& span : SpriteDisc(sphere.atomRgn)->Spans()) {
                const int y = y0 + span.y;
                const int left = std::max(0, x0 + span.left), right = std::min(kWidth - 1, x0 + span.right);
                if (y < 0 || y >= kHeight || left > right)
                    continue;
                std::memcpy(reinterpret_cast<uint32_t*>(target.scanLine(y)) + left,
                    reinterpret_cast<const uint32_t*>(sprite.constScanLine(span.y)) + (left - x0),
                    size_t(right - left + 1) * 4);
            }
        }
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// Mean seconds per frame of the floor, measured once per run.
double FloorSeconds()
{
    static const double seconds = renderbench::MeanSeconds(40, [] { TheScene().CopyRows(); });
    return seconds;
}

void BM_Floor_PlainRowCopy(benchmark::State& state)
{
    Scene& scene = TheScene();
    renderbench::RunAgainstFloor(state, "x_floor", FloorSeconds(), kAtoms, [&] { scene.CopyRows(); });
}

template <bool kFast> void DrawSprites(benchmark::State& state)
{
    Scene& scene = TheScene();
    const double floor = FloorSeconds();
    CurrentRenderContext().paths.fastSpriteBlit = kFast;
    renderbench::RunAgainstFloor(state, "x_floor", floor, kAtoms, [&] {
        scene.DrawAll();
        scene.graphics->Flush();
    });
    CurrentRenderContext().paths.fastSpriteBlit = true;
}

void BM_FastSpriteBlit(benchmark::State& state)
{
    DrawSprites<true>(state);
}

void BM_ReferencePainter(benchmark::State& state)
{
    DrawSprites<false>(state);
}

} // namespace

BENCHMARK(BM_Floor_PlainRowCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastSpriteBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferencePainter)->Unit(benchmark::kMillisecond);
