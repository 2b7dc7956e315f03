// load_bench.cpp: reading a 60000-triangle 3DS file and computing its vertex normals, with
// our reader and with lib3ds, in one run; prints how many times slower ours is.
#include <benchmark/benchmark.h>
#include <lib3ds/file.h>
#include <lib3ds/mesh.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "model/model.h"
#include "tds_writer.h"

namespace {

// Path of the model both benchmarks read; main sets it and writes the file before any benchmark
// runs, and deletes the file at the end.
std::string BenchFile;

// A gently curved grid of 151 x 201 vertices: 60000 triangles, one smoothing group.
void WriteBenchModel(const std::string& path)
{
    // 150 x 200 cells of two triangles give the 60000 faces, and 151 * 201 = 30351 vertices still
    // fit the 16-bit face indices.
    constexpr int kWide = 151, kDeep = 201;
    tds::Object grid;
    grid.name = "terrain";
    for (int z = 0; z < kDeep; ++z)
        for (int x = 0; x < kWide; ++x) {
            grid.vertices.insert(grid.vertices.end(),
                                 {x * 10.0f, 20.0f * std::sin(x * 0.1f) * std::cos(z * 0.07f), z * 10.0f});
            grid.texCoords.insert(grid.texCoords.end(), {x / float(kWide - 1), z / float(kDeep - 1)});
        }
    for (int z = 0; z + 1 < kDeep; ++z)
        for (int x = 0; x + 1 < kWide; ++x) {
            // Vertices lie row by row along x, so from x = 0, z = 0 the corner at(1, 1) is 1 * 151
            // + 1 = 152.
            const auto at = [&](int dx, int dz) { return static_cast<std::uint16_t>((z + dz) * kWide + x + dx); };
            // The two triangles share the diagonal from at(0, 0) to at(1, 1) and wind the same
            // way, so their normals agree in side.
            grid.faces.insert(grid.faces.end(), {at(0, 0), at(0, 1), at(1, 1), at(0, 0), at(1, 1), at(1, 0)});
        }
    // Three indices make a face, so this is one entry per triangle, all in the same group so that
    // normals are smoothed across the whole grid.
    grid.smoothing.assign(grid.faces.size() / 3, 1);
    grid.UseMaterial("ground");
    tds::Scene scene;
    scene.materials = {{"ground", {120, 160, 80}, "ground.jpg", ""}};
    scene.objects = {grid};
    if (!tds::SaveScene(scene, path)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void BM_NorvexLoadAndNormals(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh model each iteration, so its construction and destruction are timed too, as
        // lib3ds's allocation and free are below.
        Model model;
        model.Load(BenchFile.c_str());
        // Without this check a failed load would count as a very fast one.
        if (model.objectCount != 1 || model.objects[0].faceCount != 60000)
            state.SkipWithError("the benchmark model did not load");
        benchmark::DoNotOptimize(model.objects[0].normals.data());
    }
}

void BM_Lib3dsLoadAndNormals(benchmark::State& state)
{
    for (auto _ : state) {
        Lib3dsFile* file = lib3ds_file_load(BenchFile.c_str());
        if (!file || !file->meshes) {
            state.SkipWithError("lib3ds did not load the benchmark model");
            // SkipWithError does not leave the loop by itself, and the code below needs a loaded
            // file.
            break;
        }
        for (Lib3dsMesh* mesh = file->meshes; mesh; mesh = mesh->next) {
            // lib3ds writes one normal per face corner: 180000 for this model.
            std::vector<Lib3dsVector> normals(3 * mesh->faces);
            lib3ds_mesh_calculate_normals(mesh, normals.data());
            benchmark::DoNotOptimize(normals.data());
        }
        lib3ds_file_free(file);
    }
}

BENCHMARK(BM_NorvexLoadAndNormals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lib3dsLoadAndNormals)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
            {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
                cpuTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, double> cpuTimes;
};

}  // namespace

int main(int argc, char** argv)
{
    BenchFile = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/norvex_bench_60000.3ds";
    WriteBenchModel(BenchFile);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark excluded by a filter has no entry, so operator[] yields 0 and the check below
    // drops the ratio instead of dividing by it.
    const double ours = reporter.times["BM_NorvexLoadAndNormals"];
    const double theirs = reporter.times["BM_Lib3dsLoadAndNormals"];
    const double oursCpu = reporter.cpuTimes["BM_NorvexLoadAndNormals"];
    const double theirsCpu = reporter.cpuTimes["BM_Lib3dsLoadAndNormals"];
    if (ours > 0 && theirs > 0 && oursCpu > 0 && theirsCpu > 0)
        std::printf("norvex / lib3ds: %.3f of the wall time, %.3f of the CPU time (goal: at most 1.0)\n",
                    ours / theirs, oursCpu / theirsCpu);
    std::remove(BenchFile.c_str());
    return 0;
}
