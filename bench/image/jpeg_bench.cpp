// jpeg_bench.cpp: decoding speed of our JPEG decoder next to libjpeg-turbo and stb_image.
//
// Goal: no slower than stb_image, within 1.5x of libjpeg-turbo with its float IDCT (for
// the progressive picture: within 1.5x of libjpeg-turbo). All
// three decode to RGBA; libjpeg-turbo replicates chroma like our decoder (no fancy
// upsampling). The pictures are synthetic photo-like ones encoded once at start-up.
// Times are CPU times: the decoders are single-threaded and the machine is shared.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <stb_image.h>

#include "image/jpeg_decoder.h"
#include "libjpeg_oracle.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Picture {
    const char* name;
    int size;
    int luma;  // luma sampling factor in both directions
    int quality;
    bool progressive;
};
const Picture kPictures[] = {
    {"texture_256_420", 256, 2, 75, false},
    {"photo_2048_420", 2048, 2, 85, false},
    {"photo_4096_444", 4096, 1, 90, false},
    {"progressive_2048_420", 2048, 2, 85, true},  // libjpeg's standard progression
};
constexpr int kPictureCount = static_cast<int>(sizeof kPictures / sizeof kPictures[0]);

const Bytes& Encoded(int which)
{
    static std::map<int, Bytes> cache;
    auto found = cache.find(which);
    if (found == cache.end()) {
        const Picture& p = kPictures[which];
        EncodeOptions o;
        o.quality = p.quality;
        o.lumaH = o.lumaV = p.luma;
        o.progressive = p.progressive;
        found = cache.emplace(which, EncodeJpeg(MakePhotoLike(p.size, p.size, 42), o)).first;
    }
    return found->second;
}

void Ours(benchmark::State& state)
{
    const Bytes& jpeg = Encoded(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Image image;
        DecodeJpegImage(image, jpeg.data(), jpeg.size());
        benchmark::DoNotOptimize(image.pixels.data());
    }
}

void LibjpegTurbo(benchmark::State& state)
{
    const Bytes& jpeg = Encoded(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr error;
        cinfo.err = jpeg_std_error(&error);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.dct_method = JDCT_FLOAT;
        cinfo.do_fancy_upsampling = FALSE;
        cinfo.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&cinfo);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_height * 4);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * cinfo.output_width * 4;
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void StbImage(benchmark::State& state)
{
    const Bytes& jpeg = Encoded(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        stbi_uc* pixels = stbi_load_from_memory(jpeg.data(), static_cast<int>(jpeg.size()), &w, &h, &n, 4);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

BENCHMARK(Ours)->DenseRange(0, kPictureCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(LibjpegTurbo)->DenseRange(0, kPictureCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(StbImage)->DenseRange(0, kPictureCount - 1)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps the time per iteration of every run for the ratio table.
// With repetitions (best with --benchmark_enable_random_interleaving=true) the fastest
// repetition counts: on a shared machine the others mostly measure the neighbours.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations <= 0)
                continue;
            const double perIteration = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            auto found = seconds.find(run.benchmark_name());
            if (found == seconds.end() || perIteration < found->second)
                seconds[run.benchmark_name()] = perIteration;
        }
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (int i = 0; i < kPictureCount; ++i)
        Encoded(i);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-22s %12s %12s %12s %14s %14s\n", "picture", "ours ms", "turbo ms", "stb ms",
                "ours/turbo", "ours/stb");
    for (int i = 0; i < kPictureCount; ++i) {
        const std::string suffix = "/" + std::to_string(i) + "";
        const double ours = reporter.seconds["Ours" + suffix];
        const double turbo = reporter.seconds["LibjpegTurbo" + suffix];
        const double stb = reporter.seconds["StbImage" + suffix];
        if (ours <= 0 || turbo <= 0 || stb <= 0)
            continue;
        std::printf("%-22s %12.2f %12.2f %12.2f %13.2fx %13.2fx\n", kPictures[i].name, ours * 1e3,
                    turbo * 1e3, stb * 1e3, ours / turbo, ours / stb);
    }
    std::printf("goal: ours/turbo <= 1.5 and ours/stb <= 1.0 (progressive: ours/turbo <= 1.5)\n");
    return 0;
}
