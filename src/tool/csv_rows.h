#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv570 {

// A refusal of a table's line (line numbers from 1, the heading included):
// of one value, named by its column's heading and told as written, or of the
// row or the table as a whole where `column` is empty.
struct CsvError {
  int line = 0;
  std::string column = {};
  std::string value = {};
  std::string reason = {};  // why, and what is taken
  // As told: COLUMN "VALUE": REASON, the value as a terminal may show it; the reason alone without a column.
  std::string text() const;
};

// A row of a table read as spreadsheets write it.
struct CsvRow {
  int line;  // where the row starts
  std::vector<std::string> values;
};

// The separator of the heading line: the one of `,` `;` and TAB it holds
// most often outside double quotes (a comma on a tie); nullopt when it holds none.
std::optional<char> heading_separator(std::string_view csv);
// "commas", "semicolons", "TABs".
std::string separator_name(char separator);

// Rows and values: a value in double quotes may hold separators, line ends
// and doubled quotes; blanks around a value go; rows of empty values (which
// spreadsheets leave below a table) are dropped. Line ends are CR LF, LF or
// CR. A quote not closed is the one error, and ends the reading.
std::vector<CsvRow> read_csv_rows(std::string_view csv, char separator, std::vector<CsvError>& errors);

}  // namespace kv570
