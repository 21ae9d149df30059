#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/program_data.h"
#include "tool/csv_rows.h"

namespace kv570 {

// The columns of a channel table, in the order an export writes them.
enum ChannelTableColumn : std::size_t {
  kTableNumber,
  kTableRx,
  kTableTx,
  kTableRxTone,
  kTableTxTone,
  kTableTxTimer,
  kTableTxInhibitTimer,
  kTableBusyLockout,
  kTableToneLockout,
  kTableLowPower,
  kTableSquelch,
  kTableBurstTone,
  kTableSelcallMenu,
  kTableEmergency,
  kTableScanMemory,
  kTablePriority,
  kTableColumnCount,
};
// "CHANNEL", "RX FREQUENCY (MHz)", ...: the heading of a column, which names it in a refusal.
std::string_view channel_table_heading(ChannelTableColumn column);

// The channel table as CSV: a heading line, then one line per channel of the
// group with its number, RX and TX frequency in MHz (or OFF), RX and TX tone
// ("NONE", "CTCSS 67.0", "DCS 023N" or "DCS 023I"), the status switches in
// the channel page's words, and the channel's scan memory and priority.
// Values are separated by `separator`; with any other than the comma (the
// semicolon of a decimal-comma locale's spreadsheet) numbers take a decimal comma.
std::string export_channels_csv(const ProgramData& data, char separator = ',');


// Replaces the channels of `data` by those of a channel table, as a
// spreadsheet may have saved it (UTF-8 with or without a byte-order mark,
// UTF-16 with one, Windows-1252; CR LF or LF; values separated by commas, or
// by the semicolons or TABs the heading line uses, and then with a decimal
// comma or point; quoted values holding separators, blanks around values,
// rows of empty cells). Channels are
// numbered 1, 2, ... in order; the number of rows gives the channel count, and
// each channel keeps the tag its number had. A row that says what its channel
// holds changes nothing; in any other row each value goes through the channel
// rules as on the channel page, knock-on changes included, and a value the
// image would not keep is refused. A side key whose function loses its basis
// is switched off, as the channel page does, and named in `notes`. On any
// refused row nothing changes and `errors` tells every one, in line order.
//
// A row's values are taken as a technician enters them on the page, column by
// column: the first refusal of a row is told, and nothing that follows from it.
//
// Columns are found by heading in any order; only RX FREQUENCY (MHz) is
// needed. A column left out takes what the channel page gives a new channel
// once its RX FREQUENCY is entered: an unused channel keeps what it holds
// (TX stays OFF, or as the unused channel holds it), a used one starts as
// DELETE leaves it, and the first RX puts the channel into scan memory
// where scanning is enabled. With `sparse` the CHANNEL numbers may skip, and
// a used channel without a row is deleted.
bool import_channels_csv(ProgramData& data, std::string_view csv, std::vector<CsvError>& errors,
                         std::vector<std::string>& notes, bool sparse = false);

// The length of a channel table without the rows of empty cells below it,
// which a spreadsheet may save by the thousand and which do not count
// toward the size a table may have.
std::size_t channel_table_length(std::string_view csv);

}  // namespace kv570
