#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/program_data.h"

namespace kv570 {

// The channel table as CSV: a heading line, then one line per channel of the
// group with its number, RX and TX frequency in MHz (or OFF), RX and TX tone
// ("NONE", "CTCSS 67.0", "DCS 023N" or "DCS 023I"), the status switches in
// the channel page's words, and the channel's scan memory and priority.
std::string export_channels_csv(const ProgramData& data);

// A refused line of a channel table (line numbers from 1, the heading included).
struct CsvError {
  int line;
  std::string text;
};

// Replaces the channels of `data` by those of a channel table, every value
// checked by the rules of the channel and scan pages (band limits, rasters
// and step multiplier, tone tables, settings that need TX or RX, the selcall
// menus defined, one emergency channel, the priority channels). Channels are
// numbered 1, 2, ... in order; the number of lines gives the channel count,
// and each channel keeps the tag its number had. A side key whose function
// loses its basis is switched off, as the channel page does, and named in
// `notes`. On any refused line nothing changes and `errors` tells every one.
bool import_channels_csv(ProgramData& data, std::string_view csv, std::vector<CsvError>& errors,
                         std::vector<std::string>& notes);

}  // namespace kv570
