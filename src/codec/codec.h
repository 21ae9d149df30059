#pragma once

#include "data/program_data.h"

namespace kv570 {

// Writes the record into the image in the radio's layout. Only the bytes the
// layout assigns are written; every other byte keeps what the image held.
// Also updates the derived fields CommonData.on_time, ScanData.memory_channel_mask
// and each channel's selcall_id_present.
void encode_image(ProgramData& data, EepromImage& image);

// Rebuilds the whole record from an image (which may come from a radio or a
// file and is not trusted): defaults first, then every field the image carries.
// Never fails, never reads outside the image. The image is not changed, so
// decode_image(data.image, data) is fine.
void decode_image(const EepromImage& image, ProgramData& data);

// Writes the fields that decoding reads from bytes encoding leaves as they
// are: the priority delay time, the USER tone table while a menu uses it,
// and the scan memory mask of a program without channels. Encoding keeps what the radio had there; a program that sets them
// (a settings sheet) puts them into its image with this.
void keep_fields_encoding_leaves(const ProgramData& data, EepromImage& image);

}  // namespace kv570
