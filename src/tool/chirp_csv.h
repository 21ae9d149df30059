#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/program_data.h"
#include "tool/channel_csv.h"

namespace kv570 {

// CHIRP's generic CSV, the channel plan most programming tools and repeater
// directories read and write: one row per memory under headings such as
// Location, Name, Frequency, Duplex, Offset, Tone, rToneFreq, cToneFreq,
// DtcsCode, DtcsPolarity, RxDtcsCode, CrossMode, Mode, TStep, Skip, Power.

// Whether the first line of `bytes` names CHIRP's Location and Frequency columns.
bool is_chirp_csv(std::string_view bytes);

// The Locations a plan's rows are taken from, both ends included.
struct LocationRange {
  long first = 0;
  long last = 0;
};
// "FIRST-LAST" as given on the command line.
std::optional<LocationRange> parse_location_range(std::string_view text);

// Replaces the channels of `data` by the rows of a CHIRP plan that have a
// frequency, in Location order (only those within `rows` when given), as
// channels 1, 2, 3 ... Columns are found by heading in any order; a missing
// column takes CHIRP's default. What the plan holds goes through the same
// channel rules as the channel table; a setting CHIRP has no column for keeps
// what the channel holds (a new channel's default). On any refused row
// nothing changes and `errors` tells every one; otherwise `report` says what
// each channel took from which row, and once each what the radio does not keep.
bool import_chirp_csv(ProgramData& data, std::string_view bytes, const std::optional<LocationRange>& rows,
                      std::vector<CsvError>& errors, std::vector<std::string>& report);

// The used channels as CHIRP's generic CSV with its current headings:
// Location is the channel number; unused tone fields hold CHIRP's defaults.
std::string export_chirp_csv(const ProgramData& data);

}  // namespace kv570
