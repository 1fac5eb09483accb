// A 21-atom structure at plot scale 10000 in a 1280 x 800 view, where each atom's sprite is some 10,000 pixels
// across and at most a corner of a few of them meets the view: the sprites of every type are made again and
// every atom is drawn, as a change of scale does. The floor is one clear of the same picture, measured in the same
// run; the frame reports its time as a multiple of it ("x_floor"). Peak memory is read from outside (the
// process's maximum resident size).
#include <benchmark/benchmark.h>

#include <memory>

#include "render/atom_sprite_drawing.h"
#include "render/sphere_shading.h"
#include "render_bench_support.h"

using namespace Gdiplus;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kAtoms = 21;
constexpr int kTypes = 3;
constexpr float kScale = 10000;

struct Scene : renderbench::PictureScene {
    Scene()
        : PictureScene(kWidth, kHeight)
    {
        StructureRec& s = structure;
        renderbench::SetUpSpriteScene(s, kTypes, kAtoms, kScale, kWidth, kHeight);
        const float radii[kTypes] = {0.5f, 0.35f, 0.25f};
        for (int i = 0; i < kTypes; ++i) {
            s.spheres[i].radius = s.spheres[i].displayRadius = radii[i];
            s.spheres[i].color = QNGraphics::CColor(0xFF000000u | (0x305070u * uint32_t(i + 1)));
        }
        // Atoms 1.5 A apart on a 7 x 3 grid, the first one's centre at the middle of the view.
        for (int i = 0; i < kAtoms; ++i) {
            AtomRec& atom = s.atoms[i];
            atom.sphere = atom.site = i % kTypes;
            atom.pixelX = kWidth / 2 + int(1.5f * kScale) * (i % 7);
            atom.pixelY = kHeight / 2 + int(1.5f * kScale) * (i / 7);
        }
        graphics->SetClip(Rect(0, 0, kWidth, kHeight));
    }

    void Frame()
    {
        for (int i = 0; i < kTypes; ++i)
            ShadeAtomSprite(graphics.get(), &structure, structure.spheres[i]);
        for (int i = 0; i < kAtoms; ++i)
            DrawAtomSprite(graphics.get(), &structure, 0.5f, i, nullptr);
        graphics->Flush();
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

double FloorSeconds()
{
    static const double seconds = renderbench::MeanSeconds(20, [] {
        TheScene().graphics->Clear(Color(0xFFFFFFFF));
        TheScene().graphics->Flush();
    });
    return seconds;
}

void BM_HugeScaleFrame(benchmark::State& state)
{
    Scene& scene = TheScene();
    renderbench::RunAgainstFloor(state, "x_floor", FloorSeconds(), kAtoms, [&] { scene.Frame(); });
}

} // namespace

BENCHMARK(BM_HugeScaleFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
