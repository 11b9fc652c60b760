// What the first frame of a level pays for its terrain before it draws anything: the
// chunks and their levels of detail, built from the level's own terrain grid (read from
// its scene file as the game reads it). No window needed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <variant>

#include "engine/core/scene_desc.h"
#include "engine/gl/terrain_lod.h"

using namespace eng;

namespace {

std::shared_ptr<const MeshData> levelTerrain(const std::string& scene, std::string& error) {
    auto reader = createJsonSceneReader(FG_SOURCE_DIR "/content");
    auto desc = reader->readScene(scene, error);
    if (!desc) return nullptr;
    for (const ObjectDesc& o : desc->objects)
        for (const ComponentDesc& c : o.components)
            for (const FieldValue& v : c.values)
                if (auto* m = std::get_if<MeshDesc>(&v.data); m && m->shape == MeshDesc::Shape::Terrain)
                    return buildMesh(*m);
    error = scene + " has no terrain";
    return nullptr;
}

void BM_Level01TerrainLodBuild(benchmark::State& state) {
    std::string error;
    auto mesh = levelTerrain("Level_01", error);
    if (!mesh) {
        state.SkipWithError(error.c_str());
        return;
    }
    size_t indices = 0;
    for (auto _ : state) {
        TerrainLod lod = buildTerrainLod(*mesh, 16);
        indices = lod.indices.size();
        benchmark::DoNotOptimize(lod.indices.data());
    }
    state.counters["grid"] = double(mesh->grid);
    state.counters["indices"] = double(indices);
}
BENCHMARK(BM_Level01TerrainLodBuild)->Unit(benchmark::kMillisecond);

}  // namespace
