#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../support/new_program.h"
#include "codec/codec.h"
#include "model/scan_rules.h"
#include "settings/value_grammar.h"
#include "tool/chirp_csv.h"

namespace kv570 {
namespace {

// A state-wide repeater directory as CHIRP exports it: `rows` Locations with
// names and comments (a 5,000-row plan is about 700 KB).
std::string repeater_directory(int rows) {
  std::string plan =
      "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,Mode,"
      "TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";
  static constexpr const char* kTones[] = {
      ",88.5,88.5,023,NN,023,Tone->Tone",    "Tone,100.0,88.5,023,NN,023,Tone->Tone",
      "TSQL,88.5,69.3,023,NN,023,Tone->Tone", "DTCS,88.5,88.5,047,NR,023,Tone->Tone",
      "Cross,100.0,88.5,023,NR,754,Tone->DTCS"};
  for (int location = 1; location <= rows; ++location) {
    const auto units = 44000000 + 2500 * static_cast<std::uint32_t>(location % 2800);
    plan += std::to_string(location) + ",RPT " + std::to_string(location) + "," + frequency_mhz_text(units) +
            "0,+,5.000000," + kTones[location % 5] + ",FM,12.50,," + (location % 3 ? "50W" : "5W") +
            ",\"County " + std::to_string(location % 90) +
            ", open repeater, linked to the state network, net Tuesdays 20:00\",,,,\r\n";
  }
  return plan;
}

// channels import --rows of 16 Locations from a 5,000-row plan into a
// program that scans: the plan told from a table by its headings, every row
// read for its Location, the 16 picked put through the channel rules.
// A new program that scans, as a file gives it back.
ProgramData scanning_program() {
  ProgramData data = testing::new_program();
  data.scan.scan_type = SCAN_MEMORY;
  encode_image(data, data.image);
  decode_image(data.image, data);
  return data;
}

void BM_ImportRowsOfALargeChirpPlan(benchmark::State& state) {
  const ProgramData fresh = scanning_program();
  const std::string plan = repeater_directory(static_cast<int>(state.range(0)));
  const LocationRange rows{2001, 2016};
  for (auto _ : state) {
    ProgramData data = fresh;
    std::vector<CsvError> errors;
    std::vector<std::string> report;
    if (!is_chirp_csv(plan) || !import_chirp_csv(data, plan, rows, errors, report)) {
      state.SkipWithError(errors.empty() ? "not taken as a CHIRP plan" : errors.front().text().c_str());
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(plan.size()));
}
BENCHMARK(BM_ImportRowsOfALargeChirpPlan)->Arg(5000)->Unit(benchmark::kMillisecond);

// A program's own plan of 16 channels imported back onto it: every row
// compared with what the channel holds, nothing changes.
void BM_ImportOwnChirpPlan(benchmark::State& state) {
  ProgramData program = scanning_program();
  std::vector<CsvError> errors;
  std::vector<std::string> report;
  if (!import_chirp_csv(program, repeater_directory(16), std::nullopt, errors, report)) {
    state.SkipWithError(errors.front().text().c_str());
    return;
  }
  const std::string plan = export_chirp_csv(program);
  for (auto _ : state) {
    ProgramData data = program;
    errors.clear();
    report.clear();
    if (!import_chirp_csv(data, plan, std::nullopt, errors, report) || !(data == program)) {
      state.SkipWithError(errors.empty() ? "its own plan changed the program" : errors.front().text().c_str());
      break;
    }
  }
}
BENCHMARK(BM_ImportOwnChirpPlan)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv570
