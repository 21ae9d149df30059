/*
 * Times encoding a full program into an image and decoding it back, each on its own, with the test
 * data prepared outside the timed loop.
 */
#include <benchmark/benchmark.h>

#include "../codec/codec_programs.h"
#include "codec/codec.h"

namespace kv570 {
namespace {

// A full program: seven menus with 63 tags, two tone, 16 channels.
void BM_EncodeFullProgram(benchmark::State& state) {
  ProgramData data = testing::full_program();
  EepromImage image = testing::filled_image(0xFF);
  for (auto _ : state) {
    encode_image(data, image);
    // Makes the compiler treat the image as used, so the encoding is not optimised away.
    benchmark::DoNotOptimize(image.bytes.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeFullProgram);

void BM_DecodeFullProgram(benchmark::State& state) {
  ProgramData source = testing::full_program();
  EepromImage image = testing::filled_image(0xFF);
  // Done once before timing, so that decoding gets a valid image and only decoding is measured.
  encode_image(source, image);
  ProgramData data{};
  for (auto _ : state) {
    decode_image(image, data);
    benchmark::DoNotOptimize(&data);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeFullProgram);

}  // namespace
}  // namespace kv570
