/*
 * Checks how CHIRP channel plans, as CSV text, are read into a radio program and written back out.
 * Most tests build a plan from the heading line and row text, run it through a local wrapper over
 * import_chirp_csv, then look at acceptance, errors, report lines and the resulting program. A
 * refused plan must leave the program as it was, and an exported plan must import back to the same
 * program, which is tried on loaded, factory and randomly generated programs. The last two tests
 * go through run_channels_import with real files instead, to cover the choice of format, the
 * options, the exit status and the output streams.
 */
#include "tool/chirp_csv.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "codec/codec.h"
#include "model/channel_rules.h"
#include "model/scan_rules.h"
#include "support/generated_program.h"
#include "tool/loaded_channel_programs.h"
#include "settings/value_grammar.h"
#include "tool/tool_fixture.h"

namespace kv570 {
namespace {

using testing::dealer_program;
using testing::new_program;

constexpr std::string_view kHeadings =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,Mode,"
    "TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";

// A new program that scans its memory, so that Skip is taken.
ProgramData scanning_program() {
  ProgramData data = new_program();
  data.scan.scan_type = SCAN_MEMORY;
  return data;
}

// A plan row: Location 1 with the given Frequency .. Power columns, the rest as CHIRP writes them.
std::string row(int location, std::string_view frequency_to_power) {
  // The caller's text must hold the fourteen columns from Frequency to Power, thus thirteen
  // commas. The five commas added here give the empty Comment, URCALL, RPT1CALL, RPT2CALL and
  // DVCODE; a comma too many or too few in the argument would shift the later values under the
  // wrong headings.
  return std::to_string(location) + ",Ch," + std::string(frequency_to_power) + ",,,,,\r\n";
}

// Holds the outcome of one import by value, including the program after a refusal, so that a test
// can check that nothing was changed.
struct Imported {
  bool accepted = false;
  ProgramData data;
  std::vector<CsvError> errors;
  std::vector<std::string> report;
  // Joins the errors as "line: text", one to a line. The closing newline matters to the tests: an
  // expected text that ends in "\n" also proves that nothing follows it in that error.
  std::string all_errors() const {
    std::string text;
    for (const CsvError& e : errors) text += std::to_string(e.line) + ": " + e.text() + "\n";
    return text;
  }
  // Joins the report with a newline after each line, so an expected text can be pinned to a whole
  // line by putting "\n" at its ends.
  std::string all_report() const {
    std::string text;
    for (const std::string& line : report) text += line + "\n";
    return text;
  }
};

// Works on its own copy of the program, so the caller's stays as the baseline to compare with.
// Without a range the whole plan is offered. The copy is moved into the result after
// import_chirp_csv has returned, whether it accepted the plan or not.
Imported import(ProgramData data, const std::string& plan, std::optional<LocationRange> rows = std::nullopt) {
  Imported result;
  result.accepted = import_chirp_csv(data, plan, rows, result.errors, result.report);
  result.data = std::move(data);
  return result;
}

// The table fixes which side each column serves. In Cross, CrossMode reads TX->RX: rToneFreq and
// DtcsCode belong to TX, cToneFreq and RxDtcsCode to RX. The first letter of DtcsPolarity is for
// TX and the second for RX, with R giving the inverted phase I. So Tone->DTCS with 100.0, NR and
// 754 must give TX CTCSS 100.0 and RX DCS 754I. Outside Cross, TSQL takes cToneFreq for both sides
// and DTCS takes DtcsCode for both.
TEST(ChirpPlan, EachColumnFormBecomesTheChannelItAsksFor) {
  // Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,RxDtcsCode,CrossMode,Mode,TStep,Skip,Power
  const struct {
    const char* name;
    // Passed to row() as it stands, so it needs all fourteen columns in the order given above the
    // table.
    const char* columns;
    const char* channel;  // the report's words for channel 1, or empty where refused
    const char* told;     // a report line or an error it must hold
  } cases[] = {
      {"simplex, six decimals", "446.006250,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,6.25,,High",
       "RX 446.00625, TX 446.00625, RX TONE NONE, TX TONE NONE, LOW POWER OFF, SCAN MEMORY ON, PRIORITY OFF", ""},
      {"plus offset", "440.000000,+,5.000000,,88.5,88.5,023,NN,023,Tone->Tone,NFM,12.5,,High",
       "RX 440.00000, TX 445.00000,", ""},
      {"minus offset", "445.000000,-,5.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,High",
       "RX 445.00000, TX 440.00000,", ""},
      {"split", "445.000000,split,450.012500,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,High",
       "RX 445.00000, TX 450.01250,", ""},
      {"receive only", "445.000000,off,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,High",
       "RX 445.00000, TX OFF,", ""},
      {"Tone", "446.000000,,0.000000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,12.5,,High",
       "RX TONE NONE, TX TONE CTCSS 100.0,", ""},
      {"TSQL", "446.000000,,0.000000,TSQL,88.5,123.0,023,NN,023,Tone->Tone,FM,12.5,,High",
       "RX TONE CTCSS 123.0, TX TONE CTCSS 123.0,", ""},
      {"DTCS with inverted RX", "446.000000,,0.000000,DTCS,88.5,88.5,047,NR,023,Tone->Tone,FM,12.5,,High",
       "RX TONE DCS 047I, TX TONE DCS 047N,", ""},
      {"Cross Tone->Tone", "446.000000,,0.000000,Cross,100.0,123.0,023,NN,023,Tone->Tone,FM,12.5,,High",
       "RX TONE CTCSS 123.0, TX TONE CTCSS 100.0,", ""},
      {"Cross Tone->DTCS", "446.000000,,0.000000,Cross,100.0,88.5,023,NR,754,Tone->DTCS,FM,12.5,,High",
       "RX TONE DCS 754I, TX TONE CTCSS 100.0,", ""},
      {"Cross DTCS->Tone", "446.000000,,0.000000,Cross,88.5,67.0,047,RN,023,DTCS->Tone,FM,12.5,,High",
       "RX TONE CTCSS 67.0, TX TONE DCS 047I,", ""},
      {"Cross ->Tone", "446.000000,,0.000000,Cross,88.5,67.0,023,NN,023,->Tone,FM,12.5,,High",
       "RX TONE CTCSS 67.0, TX TONE NONE,", ""},
      {"Cross ->DTCS", "446.000000,,0.000000,Cross,88.5,88.5,023,NN,114,->DTCS,FM,12.5,,High",
       "RX TONE DCS 114N, TX TONE NONE,", ""},
      {"Cross DTCS->", "446.000000,,0.000000,Cross,88.5,88.5,047,NN,023,DTCS->,FM,12.5,,High",
       "RX TONE NONE, TX TONE DCS 047N,", ""},
      {"Cross DTCS->DTCS", "446.000000,,0.000000,Cross,88.5,88.5,047,RR,754,DTCS->DTCS,FM,12.5,,High",
       "RX TONE DCS 754I, TX TONE DCS 047I,", ""},
      {"Cross Tone->", "446.000000,,0.000000,Cross,100.0,88.5,023,NN,023,Tone->,FM,12.5,,High",
       "RX TONE NONE, TX TONE CTCSS 100.0,", ""},
      {"CHIRP's 69.3 is the table's 69.4", "446.000000,,0.000000,TSQL,88.5,69.3,023,NN,023,Tone->Tone,FM,12.5,,High",
       "RX TONE CTCSS 69.4, TX TONE CTCSS 69.4,", "cToneFreq 69.3 is the radio's 69.4"},
      {"Power Low", "446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,Low", "LOW POWER ON,", ""},
      {"Power L", "446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,L", "LOW POWER ON,", ""},
      {"Power figure alone is the highest", "446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,1.0W",
       "LOW POWER OFF,", ""},
      {"Skip S", "446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,S,High", "SCAN MEMORY OFF, PRIORITY OFF",
       ""},
      {"Skip P", "446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,P,High", "SCAN MEMORY ON, PRIORITY PRI1",
       ""},
      {"a tone the radio lacks", "446.000000,,0.000000,Tone,69.0,88.5,023,NN,023,Tone->Tone,FM,12.5,,High", "",
       "2: rToneFreq \"69.0\": not a CTCSS tone"},
      {"a code the radio lacks", "446.000000,,0.000000,DTCS,88.5,88.5,017,NN,023,Tone->Tone,FM,12.5,,High", "",
       "2: DtcsCode \"017\""},
      {"AM", "446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,12.5,,High", "",
       "2: Mode \"AM\": not one of FM, NFM (the radio is FM only)"},
      {"DV", "446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,DV,12.5,,High", "", "2: Mode \"DV\""},
      {"off the raster", "446.002000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,High", "",
       "2: Frequency \"446.002000\": STEP ERROR"},
      {"off the band", "146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,High", "",
       "2: Frequency \"146.520000\": LIMIT ERROR (400.00 to 520.00 MHz)"},
      {"TX off the band", "446.000000,+,80.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,High", "",
       "2: Offset \"80.000000\": TX 526.00000 (Duplex +): LIMIT ERROR (400.00 to 520.00 MHz)\n"},
      {"off the band, told once", "146.520000,,0.000000,TSQL,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,Low", "",
       "2: Frequency \"146.520000\": LIMIT ERROR (400.00 to 520.00 MHz)\n"},
      {"a code the radio lacks, told once", "446.000000,,0.000000,DTCS,88.5,88.5,017,NN,023,Tone->Tone,FM,12.5,,High",
       "", "2: DtcsCode \"017\": 017 is not in the radio's table of DCS codes\n"},
      {"Power H", "446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,H", "LOW POWER OFF,", ""},
      {"Power Med", "446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,Med", "",
       "2: Power \"Med\": not High, Low (H, L) or a power in watts like 5.0W\n"},
      {"low power without TX", "446.000000,off,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,Low", "",
       "2: Power \"Low\": needs a TX FREQUENCY"},
      {"an unknown tone mode", "446.000000,,0.000000,TSQL-R,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,High", "",
       "2: Tone \"TSQL-R\": not one of (empty), Tone, TSQL, DTCS, Cross"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Imported result = import(scanning_program(), std::string(kHeadings) + row(1, c.columns));
    // An empty channel text marks a case that must be refused, and told is then looked for in the
    // errors rather than in the report.
    if (*c.channel == '\0') {
      EXPECT_FALSE(result.accepted);
      // Each refusal once, and nothing that follows from it.
      EXPECT_EQ(result.errors.size(), 1u) << result.all_errors();
      EXPECT_NE(result.all_errors().find(c.told), std::string::npos) << result.all_errors();
      // The scanning program is built anew for this comparison, which relies on scanning_program()
      // giving the same program on each call.
      EXPECT_TRUE(result.data == scanning_program());
      continue;
    }
    ASSERT_TRUE(result.accepted) << result.all_errors();
    // The checks below call front(), which needs a report with at least one line, so the test
    // stops here if there is none.
    ASSERT_FALSE(result.report.empty());
    // rfind with position 0 can match at the very start alone, so a result of 0 means "begins
    // with". The same idiom serves throughout these tests.
    EXPECT_EQ(result.report.front().rfind("channel 1 from Location 1 (line 2): ", 0), 0u) << result.report.front();
    EXPECT_NE(result.report.front().find(c.channel), std::string::npos) << result.report.front();
    // Where told is empty, find returns 0 and this check passes, so a case without a special
    // report line needs no branch of its own.
    EXPECT_NE(result.all_report().find(c.told), std::string::npos) << result.all_report();
    // Location 1 is channel 1; the group keeps its 16 channels.
    EXPECT_EQ(result.data.group.channel_count, 16);
  }
}

// Power in watts is judged against the other rows: with 5.0W and 1.0W in the plan, 1.0W is low
// power and 5.0W is not, although 1.0W alone counts as the highest in the test above. Priority
// goes by Location and not by line: Location 7 stands first in the file, yet Location 3 takes PRI1
// and Location 7 gets PRI2.
TEST(ChirpPlan, PowerFiguresAndPriorityAreReadOverTheWholePlan) {
  const std::string plan = std::string(kHeadings) +
                           row(7, "446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,P,5.0W") +
                           row(3, "446.012500,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,P,1.0W") +
                           row(5, ",,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,High");
  const Imported result = import(scanning_program(), plan);
  ASSERT_TRUE(result.accepted) << result.all_errors();
  // Channels are indexed from 0, so channels[2], [4] and [6] are Locations 3, 5 and 7.
  const auto& channels = result.data.group.channels;
  EXPECT_FALSE(channel_receives(channels[4]));  // the row without a frequency is skipped
  // Location order: Location 3 (line 3) takes PRI1.
  EXPECT_EQ(result.report[0].rfind("channel 3 from Location 3 (line 3): RX 446.01250", 0), 0u) << result.report[0];
  EXPECT_EQ(channels[2].low_power, 1);
  EXPECT_EQ(channels[6].low_power, 0);
  EXPECT_EQ(priority_state(channels[2]), PRIORITY_1);
  EXPECT_EQ(priority_state(channels[6]), PRIORITY_2);
  EXPECT_NE(result.all_report().find("Name is not kept: the radio has no channel names"), std::string::npos);
  // A row with little more than a frequency and the D-STAR call signs is still accepted; the call
  // signs are dropped with a notice. The expected text has a newline at both ends, so the notice
  // must be a report line of its own and name the three columns together.
  const Imported dstar = import(scanning_program(), std::string(kHeadings) + "1,,446.000000,,,,,,,,,,FM,,,,,CQCQCQ,R1,R2,\r\n");
  ASSERT_TRUE(dstar.accepted) << dstar.all_errors();
  EXPECT_NE(dstar.all_report().find("\nURCALL, RPT1CALL, RPT2CALL are not kept: the radio has no D-STAR\n"),
            std::string::npos)
      << dstar.all_report();

  const Imported third = import(scanning_program(),
                                plan + row(9, "447.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,P,5W"));
  EXPECT_FALSE(third.accepted);
  EXPECT_NE(third.all_errors().find("5: Skip \"P\": the radio has two priority channels"), std::string::npos)
      << third.all_errors();

  // Scanning disabled: the scan page takes no priority channel.
  const Imported unscanned = import(new_program(), plan);
  EXPECT_FALSE(unscanned.accepted);
  EXPECT_NE(unscanned.all_errors().find("Skip \"P\": "), std::string::npos) << unscanned.all_errors();
}

TEST(ChirpPlan, EveryRefusedRowIsToldAndNothingChanges) {
  const std::string plan = std::string(kHeadings) +
                           row(1, "446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,12.5,,High") +
                           row(2, "446.006250,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,High") +
                           row(3, "446.002000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,High");
  // A program with channels in use is the baseline here, so a partly applied plan or a cleared
  // channel would show in the comparison at the end.
  const ProgramData held = dealer_program();
  const Imported result = import(held, plan);
  EXPECT_FALSE(result.accepted);
  // Stops the test unless there are exactly two errors, since the lines below index both.
  ASSERT_EQ(result.errors.size(), 2u) << result.all_errors();
  EXPECT_EQ(result.errors[0].line, 2);
  EXPECT_EQ(result.errors[1].line, 4);
  // The channel rules' refusal named by the plan's column and value.
  EXPECT_EQ(result.errors[1].column, "Frequency");
  EXPECT_EQ(result.errors[1].value, "446.002000");
  EXPECT_EQ(result.errors[1].reason.rfind("STEP ERROR", 0), 0u) << result.errors[1].reason;
  EXPECT_TRUE(result.data == held);
}

TEST(ChirpPlan, ColumnsAreFoundByHeadingAndMissingOnesTakeChirpsDefaults) {
  // An old file's columns, reordered, with one of its own; no Tone columns.
  const std::string plan =
      "Frequency,Bank,Skip,Location,Duplex,Offset\n"
      "446.100000,A,S,2,-,1.0\n"
      "\"446.200000\",B,,1,,\n";
  const Imported result = import(scanning_program(), plan);
  ASSERT_TRUE(result.accepted) << result.all_errors();
  EXPECT_EQ(result.report[0].rfind("channel 1 from Location 1 (line 3): RX 446.20000, TX 446.20000, RX TONE NONE", 0),
            0u)
      << result.report[0];
  EXPECT_NE(result.report[1].find("RX 446.10000, TX 445.10000,"), std::string::npos) << result.report[1];
  EXPECT_NE(result.report[1].find("SCAN MEMORY OFF"), std::string::npos) << result.report[1];
  EXPECT_TRUE(is_chirp_csv(plan));
  // The heading of the program's own channel table must not pass for a plan, as the import command
  // tells the two apart by the headings.
  EXPECT_FALSE(is_chirp_csv("CHANNEL,RX FREQUENCY (MHz)\r\n"));
}

TEST(ChirpPlan, MoreThanSixteenChannelsNeedARangeOfLocations) {
  std::string plan(kHeadings);
  for (int location = 0; location < 17; ++location) {
    plan += row(location, std::to_string(446 + location) + ".000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,High");
  }
  const Imported all = import(scanning_program(), plan);
  EXPECT_FALSE(all.accepted);
  EXPECT_NE(all.all_errors().find("1: 17 rows have a frequency; the radio holds 16 channels: pick at most 16"),
            std::string::npos)
      << all.all_errors();

  const Imported picked = import(scanning_program(), plan, LocationRange{1, 16});
  ASSERT_TRUE(picked.accepted) << picked.all_errors();
  EXPECT_EQ(picked.data.group.channel_count, 16);
  EXPECT_EQ(picked.report.front().rfind("channel 1 from Location 1 (line 3): RX 447.00000", 0), 0u);

  EXPECT_FALSE(import(scanning_program(), plan, LocationRange{0, 16}).accepted);
  // A range includes both of its ends, and a single number is a range of one Location. A range
  // that runs backwards or has another separator gives no value.
  EXPECT_EQ(parse_location_range("1-16")->last, 16);
  EXPECT_EQ(parse_location_range("5")->first, 5);
  EXPECT_EQ(parse_location_range("5")->last, 5);
  EXPECT_FALSE(parse_location_range("16-1"));
  EXPECT_FALSE(parse_location_range("1..16"));
}


// A program of 1 to 16 used channels set through the channel rules: rasters,
// TX the same, OFF or apart, every tone kind and phase, power, scan memory
// and priority channels.
ProgramData generated_program(std::mt19937& random) {
  // Starts from the scanning program because the scan memory and priority settings made below
  // depend on scanning being on.
  ProgramData data = scanning_program();
  // Gives a number from 0 to n - 1, so n must not be 0. Each call takes the next number from the
  // shared generator; adding, removing or reordering calls changes every program generated after
  // that point.
  const auto pick = [&random](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  const std::size_t count = 1 + pick(16);
  // The count is kept in two places, the group and the program, and both must be set to the same
  // number.
  data.group.channel_count = static_cast<std::uint8_t>(count);
  data.channel_count = static_cast<std::int16_t>(count);
  // Frequencies are in units of 10 Hz: 40000000 is 400 MHz, 500 is a 5 kHz step and 625 a 6.25 kHz
  // step. The highest results are 40000000 + 500 * 19999, or 499.995 MHz, and 40000000 + 625 *
  // 15999, or 499.99375 MHz.
  const auto on_raster = [&] { return 40000000 + (pick(2) == 0 ? 500 * pick(20000) : 625 * pick(16000)); };
  for (std::size_t i = 0; i < count; ++i) {
    // Draws again until the channel rules accept a frequency, so that the channels counted above
    // are all in use when the loop over them ends.
    while (!channel_receives(data.group.channels[i])) {
      const std::uint32_t rx = on_raster();
      if (check_rx_frequency(data, i, rx).accepted()) apply_rx_frequency(data, i, rx);
    }
    // Kind 0 keeps the transmit side as setting the receive frequency left it, kind 1 switches it
    // off and kind 2 tries a separate frequency. If the rules refuse that frequency, the channel
    // stays as with kind 0; it isn't drawn again.
    if (const std::uint32_t tx_kind = pick(3); tx_kind == 1) {
      switch_transmit_off(data, i);
    } else if (tx_kind == 2) {
      const std::uint32_t tx = on_raster();
      if (check_tx_frequency(data, i, tx).accepted()) apply_tx_frequency(data, i, tx);
    }
    for (const bool rx : {true, false}) {
      const int type = static_cast<int>(pick(3));
      const ChannelSetting setting = rx ? ChannelSetting::kRxToneType : ChannelSetting::kTxToneType;
      // Type 0 is no tone and needs nothing set. A type that the rules refuse for the channel as
      // it now stands is skipped together with its code and phase.
      if (!check_channel_setting(data, i, setting, type).accepted() || type == 0) continue;
      apply_channel_setting(data, i, setting, type);
      // Codes count from 1: up to 50 for type 1, CTCSS, and up to 104 for type 2, DCS. A phase is
      // set for DCS alone.
      apply_channel_setting(data, i, rx ? ChannelSetting::kRxToneCode : ChannelSetting::kTxToneCode,
                            1 + static_cast<int>(pick(type == 1 ? 50 : 104)));
      if (type == 2) apply_channel_setting(data, i, rx ? ChannelSetting::kRxDcsPhase : ChannelSetting::kTxDcsPhase,
                                           static_cast<int>(pick(2)));
    }
    // The same tone both ways is TSQL or DTCS to CHIRP.
    if (pick(4) == 0 && channel_transmits(data.group.channels[i])) {
      // Random draws would seldom give both sides the same tone, so about one transmitting channel
      // in four has its RX tone copied to TX. This writes the fields directly and doesn't pass
      // through the channel rules, hence the test for a transmit frequency above.
      ChannelData& c = data.group.channels[i];
      c.tx_tone_type = c.rx_tone_type;
      c.tx_tone_code = c.rx_tone_code;
    }
    // Low power needs a transmit frequency, the same rule that makes the import refuse "Low" on a
    // receive-only row.
    if (channel_transmits(data.group.channels[i])) {
      apply_channel_setting(data, i, ChannelSetting::kLowPower, static_cast<int>(pick(2)));
    }
    apply_channel_setting(data, i, ChannelSetting::kScanMemory, static_cast<int>(pick(2)));
  }
  // The channel is drawn from those in use. A priority state is given in at most about half of the
  // programs, as a coin toss and the channel rules must both agree, so programs with none, one or
  // two priority channels can come up.
  for (const int state : {PRIORITY_1, PRIORITY_2}) {
    const std::size_t i = pick(static_cast<std::uint32_t>(count));
    if (pick(2) == 0 && check_channel_setting(data, i, ChannelSetting::kPriority, state).accepted()) {
      apply_channel_setting(data, i, ChannelSetting::kPriority, state);
    }
  }
  return data;
}

// The plan is imported over the very program it was exported from. Whatever a plan has no column
// for must survive the import, and whatever it does carry must come back with the same value, for
// the two programs to be equal.
TEST(ChirpPlan, ExportedChannelsImportBackUnchanged) {
  // The fixed seed makes the generator yield the same sequence in each run, so a failure named
  // "generated 37" can be repeated.
  std::mt19937 random(570);
  std::vector<testing::LoadedProgram> programs = testing::loaded_channel_programs();
  // A factory radio's program: channel 1 alone used, of 16.
  ProgramData factory = testing::through_the_image(new_program());
  apply_rx_frequency(factory, 0, 45000000);
  programs.push_back({"a factory radio", testing::through_the_image(factory)});
  programs.push_back({"no channel used", testing::through_the_image(new_program())});
  for (int n = 0; n < 200; ++n) programs.push_back({"generated " + std::to_string(n), generated_program(random)});
  for (const testing::LoadedProgram& program : programs) {
    // The separator isn't passed to the import, which has to work it out from the text. Semicolon
    // and TAB must round-trip as well as the comma.
    for (const char separator : {',', ';', '\t'}) {
      SCOPED_TRACE(program.what + " separated by " + std::string(1, separator));
      const ProgramData& original = program.data;
      const std::string plan = export_chirp_csv(original, separator);
      const Imported again = import(original, plan);
      ASSERT_TRUE(again.accepted) << again.all_errors() << plan;
      EXPECT_TRUE(again.data == original) << plan;
    }
  }
  // Called without a separator, the export uses commas, or it could not begin with kHeadings.
  EXPECT_EQ(export_chirp_csv(dealer_program()).rfind(kHeadings, 0), 0u);
  // CHIRP's choices for the dealer's channels: a cross mode with CHIRP's defaults in
  // the tone fields it leaves unused, the step of the raster, priority as P.
  const std::string plan = export_chirp_csv(dealer_program());
  // Each expected text runs from one line end to the next, so the whole row has to match. Channel
  // 2 shows the cross mode: TX DCS 023 inverted gives DtcsCode 023 and polarity RN, RX CTCSS 100.0
  // goes to cToneFreq, and the unused rToneFreq and RxDtcsCode hold 88.5 and 023. Channel 12
  // doesn't transmit, which is written as "off" with a zero offset.
  for (const char* line : {"\r\n1,,450.000000,+,5.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,6.25,P,High,,,,,\r\n",
                           "\r\n2,,450.012500,+,5.000000,Cross,88.5,100.0,023,RN,023,DTCS->Tone,FM,6.25,,High,,,,,\r\n",
                           "\r\n12,,450.137500,off,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,6.25,S,High,,,,,\r\n"}) {
    EXPECT_NE(plan.find(line), std::string::npos) << line << plan;
  }
}

TEST(ChirpPlan, LocationsOneToSixteenAreTheChannelNumbers) {
  // Five channels, all used.
  ProgramData five = dealer_program();
  five.group.channel_count = 5;
  five.channel_count = 5;
  five = testing::through_the_image(five);
  // The columns after Frequency; the leading comma ends the frequency text that the lambda below
  // puts in front.
  const std::string columns = ",,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,High";
  const auto plan = [&](std::initializer_list<int> locations) {
    std::string text(kHeadings);
    // On both rasters: a multiple of 25 kHz.
    for (const int location : locations) {
      // The frequency tells the rows apart: Location 8 gives 44600000 + 2500 * 8 = 44620000, the
      // 446.20000 expected in the report.
      text += row(location, frequency_mhz_text(44600000 + 2500 * static_cast<std::uint32_t>(location)) + columns);
    }
    return text;
  };
  const struct {
    const char* name;
    std::string plan;
    std::string channels;  // + a channel from the plan, - deleted, . unused as it was
    const char* told;      // in the report, or the error where refused
  } cases[] = {
      {"gaps stay unused channels", plan({1, 3}), "+-+--", "channel 2 deleted: the plan has no row of Location 2\n"},
      {"the group grows to the highest Location", plan({2, 8}), "-+---..+",
       "channel 8 from Location 8 (line 3): RX 446.20000"},
      {"Locations from 0 are numbered from 1", plan({0, 4}), "++", "channel 2 from Location 4 (line 3)"},
      {"Locations above 16 are numbered from 1", plan({17, 40, 20}), "+++", "channel 2 from Location 20 (line 4)"},
      {"a Location twice", plan({3, 3}), "", "3: Location \"3\": channel 3 is line 2 already\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Imported result = import(five, c.plan);
    // An empty channel pattern marks the plan that must be refused.
    if (c.channels.empty()) {
      EXPECT_FALSE(result.accepted);
      EXPECT_NE(result.all_errors().find(c.told), std::string::npos) << result.all_errors();
      continue;
    }
    ASSERT_TRUE(result.accepted) << result.all_errors();
    EXPECT_NE(result.all_report().find(c.told), std::string::npos) << result.all_report();
    // The pattern's length is the expected size of the group. For the plan {2, 8} it has eight
    // signs, so the five channels must have grown to eight. Stopping here on a mismatch also keeps
    // the loop below to channels that belong to the group.
    ASSERT_EQ(result.data.group.channel_count, c.channels.size());
    for (std::size_t i = 0; i < c.channels.size(); ++i) {
      SCOPED_TRACE("channel " + std::to_string(i + 1));
      const ChannelData& channel = result.data.group.channels[i];
      // Both "-" and "." must leave a channel that doesn't receive; "-" is held to the exact state
      // after a deletion as well.
      EXPECT_EQ(channel_receives(channel), c.channels[i] == '+');
      if (c.channels[i] == '-') {
        // As DELETE leaves it, the tag kept with the number.
        ChannelData deleted = five.group.channels[i];
        // The defaults are made on a copy of the old channel and the tag is put back afterwards,
        // so the comparison holds whatever the defaults do to the tag.
        make_channel_defaults(deleted, five.initial.frequency_range);
        deleted.channel_tag = five.group.channels[i].channel_tag;
        EXPECT_TRUE(channel == deleted);
      }
    }
  }
}

// A plan exported from a program with no channel in use is the heading line alone. Importing it
// must not be taken as a wish to delete the channels: it is accepted, changes nothing and says so.
TEST(ChirpPlan, APlanWithoutARowWithAFrequencyChangesNothing) {
  const std::string headings_only = export_chirp_csv(testing::through_the_image(new_program()));
  ASSERT_EQ(headings_only, kHeadings);
  for (const ProgramData& program : {new_program(), dealer_program()}) {
    const Imported result = import(program, headings_only);
    ASSERT_TRUE(result.accepted) << result.all_errors();
    EXPECT_TRUE(result.data == program);
    EXPECT_EQ(result.all_report(), "no row has a frequency: the channels stay as they are\n");
  }
  // With a range the same plan is refused, because rows were asked for by Location and none is
  // there.
  EXPECT_FALSE(import(dealer_program(), headings_only, LocationRange{1, 4}).accepted);
}

// Text as Windows-1252 ("ANSI") or UTF-16 LE ("Unicode") saves it.
std::string windows_1252(std::string text) {
  // Turns each two-byte UTF-8 é into the single byte E9. The loop ends because the replacement
  // doesn't contain the pair searched for.
  for (std::size_t at; (at = text.find("\xC3\xA9")) != std::string::npos;) text.replace(at, 2, "\xE9");
  return text;
}
// Writes the byte order mark FF FE, then each byte followed by a zero high byte, which is UTF-16
// LE for ASCII text.
std::string utf16le(std::string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char c : text) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// The same two channels are written in several forms, and each must import to the program that the
// comma form gives. The é in the name is the byte sequence that differs between encodings.
TEST(ChirpPlan, PlansOfEveryLocaleAndEncodingReadAsTheSamePlan) {
  const std::string name = "Caf\xC3\xA9 (north)";
  const std::string commas = std::string(kHeadings) +
                             "1," + name + ",446.006250,+,5.000000,TSQL,88.5,123.0,023,NN,023,Tone->Tone,FM,6.25,,5.0W\r\n"
                             "2,,446.012500,,0.000000,DTCS,88.5,88.5,047,NR,023,Tone->Tone,NFM,12.5,S,1.5W\r\n";
  // The variants build on one another and the order matters: the separators must become semicolons
  // before the decimal points become commas, or the two kinds of comma could no longer be told
  // apart. No value here contains a comma, and points occur in the numbers alone, so replacing
  // throughout the text is exact.
  std::string semicolons = commas;
  std::replace(semicolons.begin(), semicolons.end(), ',', ';');
  std::string decimal_commas = semicolons;
  std::replace(decimal_commas.begin(), decimal_commas.end(), '.', ',');
  std::string tabs = decimal_commas;
  std::replace(tabs.begin(), tabs.end(), ';', '\t');
  const Imported expected = import(scanning_program(), commas);
  ASSERT_TRUE(expected.accepted) << expected.all_errors();
  const struct {
    const char* name;
    std::string plan;
  } cases[] = {
      {"semicolons and decimal points", semicolons},
      {"semicolons and decimal commas", decimal_commas},
      {"Excel's CSV in Windows-1252", windows_1252(decimal_commas)},
      {"Excel's Unicode text: UTF-16 LE, TABs", utf16le(tabs)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(is_chirp_csv(c.plan));
    const Imported result = import(scanning_program(), c.plan);
    ASSERT_TRUE(result.accepted) << result.all_errors();
    EXPECT_TRUE(result.data == expected.data);
  }
  // The heading "Freq" isn't accepted for Frequency. The error names the separator that was found,
  // so a user can see how the first line was split.
  const Imported other = import(scanning_program(), "Location;Freq;Name\r\n1;446,0;A\r\n");
  EXPECT_FALSE(other.accepted);
  EXPECT_NE(other.all_errors().find("1: not a CHIRP channel plan: the first line is separated by semicolons but must "
                                    "name the columns, Frequency among them (Location, Name, Frequency, "),
            std::string::npos)
      << other.all_errors();
}

// When a plan has just one of the two tone columns, its value stands in for the missing one:
// rToneFreq alone also gives the RX tone, and cToneFreq alone also gives the TX tone. The last
// case is the counterpart: with both present, TSQL goes back to cToneFreq, so 67.0 wins over
// 107.2.
TEST(ChirpPlan, ALoneToneColumnServesBothTones) {
  const struct {
    const char* name;
    const char* plan;
    const char* channel;
  } cases[] = {
      {"rToneFreq alone with TSQL", "Location,Frequency,Tone,rToneFreq\r\n1,446.0,TSQL,107.2\r\n",
       "RX TONE CTCSS 107.2, TX TONE CTCSS 107.2,"},
      {"cToneFreq alone with Tone", "Location,Frequency,Tone,cToneFreq\r\n1,446.0,Tone,107.2\r\n",
       "RX TONE NONE, TX TONE CTCSS 107.2,"},
      {"rToneFreq alone with Cross Tone->Tone",
       "Location,Frequency,Tone,rToneFreq,CrossMode\r\n1,446.0,Cross,107.2,Tone->Tone\r\n",
       "RX TONE CTCSS 107.2, TX TONE CTCSS 107.2,"},
      {"both columns", "Location,Frequency,Tone,rToneFreq,cToneFreq\r\n1,446.0,TSQL,107.2,67.0\r\n",
       "RX TONE CTCSS 67.0, TX TONE CTCSS 67.0,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Imported result = import(scanning_program(), c.plan);
    ASSERT_TRUE(result.accepted) << result.all_errors();
    EXPECT_NE(result.report.front().find(c.channel), std::string::npos) << result.report.front();
  }
  // A tone the radio lacks in the lone column is told once.
  const Imported refused = import(scanning_program(), "Location,Frequency,Tone,rToneFreq\r\n1,446.0,TSQL,69.0\r\n");
  EXPECT_FALSE(refused.accepted);
  EXPECT_EQ(refused.errors.size(), 1u) << refused.all_errors();
}

// A state's repeater directory: thousands of rows with comments, far beyond
// 64 KiB, of which --rows picks the Locations.
std::string repeater_directory(int rows) {
  std::string plan(kHeadings);
  for (int location = 1; location <= rows; ++location) {
    // The remainder keeps the frequencies in the band however many rows are asked for: at most
    // 44000000 + 2500 * 2799, or 509.975 MHz, whose +5 MHz transmit frequency is 514.975 MHz,
    // below the 520 MHz limit. Location 2800 starts again at 440 MHz.
    const auto units = 44000000 + 2500 * static_cast<std::uint32_t>(location % 2800);
    // The quoted comment contains a comma that must not split the field. The four commas after it
    // are the empty D-STAR columns and DVCODE.
    plan += std::to_string(location) + ",RPT" + std::to_string(location) + "," + frequency_mhz_text(units) +
            "0,+,5.000000,Tone,100.0,88.5,023,NN,023,Tone->Tone,FM,12.50,,50W," +
            "\"open repeater, linked to the state network, net Tuesdays 20:00\",,,,\r\n";
  }
  return plan;
}

// Location n stands on line n + 1. Locations 101 to 116 lie above 16 and are numbered from channel
// 1, while 5 and 3-4 keep their numbers; the group has 16 channels in each case.
TEST(ChirpPlan, PlansOfAnySizeTakeTheRowsPicked) {
  const std::string plan = repeater_directory(5000);
  ASSERT_GT(plan.size(), 64u * 1024);
  const struct {
    const char* rows;
    std::size_t channels;
    const char* first;
  } cases[] = {
      {"101-116", 16, "channel 1 from Location 101 (line 102): "},
      {"5", 16, "channel 5 from Location 5 (line 6): "},
      {"3-4", 16, "channel 3 from Location 3 (line 4): "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    testing::ToolFixture f;
    const std::string rom = f.save("FLEET.ROM", testing::through_the_image(scanning_program()));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the import opens it. Binary mode keeps the CR LF line ends as they are.
    std::ofstream(f.path("STATE.csv"), std::ios::binary) << plan;
    const ChannelImportOptions options{ChannelFormat::kAny, parse_location_range(c.rows), false};
    // An unreadable range would leave rows empty, which means no range at all, so the test makes
    // sure that it was parsed.
    ASSERT_TRUE(options.rows);
    EXPECT_EQ(run_channels_import(f.context, rom, f.path("STATE.csv"), false, options), TOOL_DONE) << f.errors();
    EXPECT_EQ(f.output().rfind(c.first, 0), 0u) << f.output();
    EXPECT_NE(f.output().find(rom + ": " + std::to_string(c.channels) + " channels\n"), std::string::npos);
  }
}

// With kAny the headings decide between a plan and a channel table, while a stated format
// overrides them: a plan declared to be a table is refused. An option that belongs to the other
// kind, sparse with a plan or rows with a table, is a usage error and has its own exit status.
TEST(ChirpPlan, TheCommandKnowsAPlanByItsHeadings) {
  const std::string plan =
      std::string(kHeadings) + row(1, "450.012500,+,5.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.5,,High");
  const struct {
    const char* name;
    bool plan;
    ChannelImportOptions options;
    ToolExit status;
    const char* told;  // on stdout where done, on stderr otherwise
  } cases[] = {
      {"a plan by its headings", true, {}, TOOL_DONE, "channel 1 from Location 1 (line 2): RX 450.01250, TX 455.01250"},
      {"a plan said to be one", true, {ChannelFormat::kChirp, std::nullopt, false}, TOOL_DONE, "channel 1 from"},
      {"a plan said to be a table", true, {ChannelFormat::kTable, std::nullopt, false}, TOOL_DIFFERENT_OR_REFUSED,
       "not a channel table"},
      {"a plan with --sparse", true, {ChannelFormat::kAny, std::nullopt, true}, TOOL_USAGE, "--sparse is for a channel table"},
      {"a table with --rows", false, {ChannelFormat::kAny, LocationRange{1, 16}, false}, TOOL_USAGE,
       "--rows picks the Locations of a CHIRP channel plan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ToolFixture f;
    const std::string rom = f.save("FLEET.ROM", dealer_program());
    // The file has the same neutral name in both cases, so the content alone shows whether it is a
    // plan or the program's own table.
    std::ofstream(f.path("IN.csv"), std::ios::binary) << (c.plan ? plan : export_channels_csv(dealer_program()));
    EXPECT_EQ(run_channels_import(f.context, rom, f.path("IN.csv"), false, c.options), c.status);
    const std::string told = c.status == TOOL_DONE ? f.output() : f.errors();
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
  }
}

}  // namespace
}  // namespace kv570
