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
// "FIRST-LAST" as given on the command line, or "N" for Location N alone.
std::optional<LocationRange> parse_location_range(std::string_view text);

// Replaces the channels of `data` by the rows of a CHIRP plan that have a
// frequency (only those within `rows` when given). Locations 1 to 16 are the
// channel numbers: a used channel without a row is deleted, an unused one
// stays as it is, and the group keeps its size or grows to the highest
// Location. A plan whose Locations lie elsewhere gives channels 1, 2, 3 ...
// in Location order. The plan is read as spreadsheets save it (the encodings,
// separators and decimal commas of the channel table); columns are found by
// heading in any order, a missing column takes CHIRP's default, and a lone
// tone column serves both tones, as CHIRP reads it. What the plan holds goes
// through the same channel rules as the channel table; a setting CHIRP has no
// column for keeps what the channel holds (a new channel's default), and a
// row that asks what our own export says of its channel changes nothing in
// it. A plan without a row with a frequency changes nothing. On any refused
// row nothing changes and `errors` tells every one; otherwise `report` says
// what each channel took from which row, and once each what the radio does
// not keep.
bool import_chirp_csv(ProgramData& data, std::string_view bytes, const std::optional<LocationRange>& rows,
                      std::vector<CsvError>& errors, std::vector<std::string>& report);

// The used channels as CHIRP's generic CSV with its current headings:
// Location is the channel number; unused tone fields hold CHIRP's defaults.
// Values are separated by `separator`; with any other than the comma numbers
// take a decimal comma, as for the channel table.
std::string export_chirp_csv(const ProgramData& data, char separator = ',');

}  // namespace kv570
