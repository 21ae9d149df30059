/*
 * Builds a factory image by encoding default program data over 0xFF, which remains wherever the
 * encoder writes nothing.
 */
#include "codec/codec.h"
#include "data/defaults.h"
#include "link/simulated_radio.h"

namespace kv570 {

void make_factory_image(EepromImage& image) {
  ProgramData data{};
  set_new_program_counts(data);
  make_initial_defaults(data, CalendarDate{2024, 1, 15});
  make_program_defaults(data);
  image.bytes.fill(0xFF);
  encode_image(data, image);
}

}  // namespace kv570
