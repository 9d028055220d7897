// What a downloaded banner or house-ad image costs the frame that receives it: the
// bounded decode (header check, then PNG decode and row flip) and putting the picture on
// an Image as a sprite. Both run on the main thread, in the frame the download completes.
#include <benchmark/benchmark.h>
#include <stb/stb_image_write.h>

#include <fstream>
#include <sstream>

#include "platform/engine.hpp"
#include "platform/ui/downloaded_image.hpp"
#include "platform/ui/image.hpp"

namespace kb {
namespace {

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A noisy PNG of `width` x `height` pixels (noise compresses badly: the slow case).
std::string noisyPng(int width, int height) {
  std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
  std::uint32_t x = 12345;
  for (auto& c : rgba) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<unsigned char>(x >> 24);
  }
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
      &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

void decode(benchmark::State& state, const std::string& bytes) {
  const ImageLimits limits;
  for (auto _ : state) {
    auto image = decodeBoundedImage(bytes, limits);
    benchmark::DoNotOptimize(image);
    if (!image) state.SkipWithError("not decoded");
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_DecodeBanner(benchmark::State& state) {
  decode(state, readBytes(KUMBARING_SOURCE_DIR "/data/houseads/banner-kos.png"));
}
BENCHMARK(BM_DecodeBanner)->Unit(benchmark::kMicrosecond);

void BM_DecodeHouseAd(benchmark::State& state) {
  decode(state, readBytes(KUMBARING_SOURCE_DIR "/data/houseads/housead-angkot.png"));
}
BENCHMARK(BM_DecodeHouseAd)->Unit(benchmark::kMicrosecond);

// Noisy pictures of growing size, up to the largest the bounds let through by bytes.
void BM_DecodeNoisy(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const std::string bytes = noisyPng(width, width / 4);
  if (bytes.size() > ImageLimits{}.maxBytes) {
    state.SkipWithError("larger than the byte bound");
    return;
  }
  decode(state, bytes);
}
BENCHMARK(BM_DecodeNoisy)->Arg(468)->Arg(960)->Unit(benchmark::kMicrosecond);

// A smooth gradient: compresses well, so the largest picture the byte bound lets through.
std::string smoothPng(int width, int height) {
  std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<unsigned char>(x * 255 / width);
      p[1] = static_cast<unsigned char>(y * 255 / height);
      p[2] = 40;
      p[3] = 255;
    }
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
      &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

// The largest pictures the bounds accept (512 Ki pixels), square-ish and banner-shaped.
void BM_DecodeLargestAccepted(benchmark::State& state) { decode(state, smoothPng(1024, 512)); }
BENCHMARK(BM_DecodeLargestAccepted)->Unit(benchmark::kMillisecond);

void BM_DecodeWideBanner(benchmark::State& state) { decode(state, smoothPng(2048, 256)); }
BENCHMARK(BM_DecodeWideBanner)->Unit(benchmark::kMillisecond);

void BM_ShowDownloadedImage(benchmark::State& state) {
  Engine engine;
  GameObject* object = engine.createObject("Banner");
  Image* image = engine.addComponent<Image>(*object);
  auto decoded = decodeBoundedImage(readBytes(KUMBARING_SOURCE_DIR "/data/houseads/banner-kos.png"), ImageLimits{});
  for (auto _ : state) {
    ImageData copy = *decoded;
    showDownloadedImage(engine, *image, "runtime:banner", std::move(copy));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShowDownloadedImage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kb
