/*
 * Checks the listing of a folder of .ROM program files and the search in such a folder for the
 * programs nearest to a given one. customer() varies the dealer's program, the fixtures save the
 * variants as files, and run_list and run_match are then judged by exit status and by the text the
 * fixture's output() and errors() return. Fields are changed first and encoded into the image
 * afterwards, before the program is saved. Folders also hold files that are no programs, which
 * have to be told apart without stopping the command.
 */
#include "tool/customer_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tool/program_sheet.h"
#include "tool/tool_fixture.h"

namespace kv570 {
namespace {

using testing::dealer_program;
using testing::text30;
using testing::ToolFixture;

// Encoding comes last so that the image carries the new name and serial number. The serial bytes
// are read as hex digits: 0x99, 0x00, 0x01 is listed as 990001.
ProgramData customer(const char* name, std::array<std::uint8_t, 3> serial) {
  ProgramData data = dealer_program();
  data.file_info.name = text30(name);
  data.initial.serial_number = serial;
  encode_image(data, data.image);
  return data;
}

// A line counts once its newline is there: text after the last newline is dropped, and empty text
// gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// A library of two customers (one in a subfolder), a damaged file, a file of
// another radio's data and a file that is no .ROM at all.
struct LibraryFixture : ToolFixture {
  LibraryFixture() {
    save("ZULU.ROM", customer("Zulu Taxis", {0x00, 0x00, 0x07}), {2023, 1, 2});
    save("acme.rom", customer("ACME Security", {0x99, 0x00, 0x01}), {2024, 5, 6});
    std::filesystem::create_directory(path("OLD"));
    save("OLD/BRAVO.ROM", customer("Bravo Hire", {0x00, 0x00, 0x03}), {2021, 9, 9});
    std::ofstream(path("BROKEN.ROM"), std::ios::binary) << "half a file\r\n";
    // The byte is changed in the finished image, after customer() has encoded it. The file can
    // still be read as a .ROM, but its content is refused, which is a different reason from that
    // of BROKEN.ROM.
    ProgramData foreign = customer("Foreign", {0, 0, 0});
    foreign.image[62] = 7;
    save("OTHER.ROM", foreign);
    std::ofstream(path("NOTES.TXT")) << "not a program\n";
  }
};

// Without the recursive option OLD/BRAVO.ROM stays out, and NOTES.TXT is not listed at all. Names
// are ordered without regard to case, so acme.rom comes before BROKEN.ROM. The reasons belong to
// the listing itself, and the error text stays empty.
TEST(ListCommand, OneLinePerFileWithTheReasonOfThoseThatAreNoPrograms) {
  LibraryFixture f;
  ListOptions options;
  options.folder = f.folder;
  EXPECT_EQ(run_list(f.context, options), TOOL_DONE) << f.errors();
  EXPECT_EQ(lines_of(f.output()),
            (std::vector<std::string>{
                "FILE        NAME                            DATE        SERIAL  LOT  BAND  CHANNELS  SELCALL MENUS",
                "acme.rom    ACME Security                   2024/05/06  990001    1  UHF         12  2",
                "BROKEN.ROM  not a program: not a readable .ROM program file",
                "OTHER.ROM   not a program: NOT KV570 DATA",
                "ZULU.ROM    Zulu Taxis                      2023/01/02  000007    1  UHF         12  2",
            }));
  EXPECT_EQ(f.errors(), "");

  // The same listing now fails because of its two files that are no programs. The folder OLD holds
  // one good program, so strict alone does not change the status.
  options.strict = true;
  EXPECT_EQ(run_list(f.context, options), TOOL_DIFFERENT_OR_REFUSED);
  options.folder = f.path("OLD");
  EXPECT_EQ(run_list(f.context, options), TOOL_DONE);
}

TEST(ListCommand, JsonIsOneObjectPerFile) {
  LibraryFixture f;
  ListOptions options;
  options.folder = f.folder;
  options.recursive = true;
  options.json = true;
  EXPECT_EQ(run_list(f.context, options), TOOL_DONE);
  const std::vector<std::string> lines = lines_of(f.output());
  // Three programs and two files that are none, with no heading line, so index 1 is already the
  // second file. Parsing both sides keeps key order and spacing out of the comparison.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(nlohmann::json::parse(lines[1]), nlohmann::json::parse(R"({"file": "BROKEN.ROM",
      "not_a_program": "not a readable .ROM program file"})"));
  EXPECT_EQ(nlohmann::json::parse(lines[2]), nlohmann::json::parse(R"({"file": "OLD/BRAVO.ROM",
      "name": "Bravo Hire", "file_date": "2021/09/09", "serial": "000003", "lot": 1, "band": "UHF",
      "channels": 12, "selcall_menus": 2})"));
}

// The files listed, in their order, for each choice of --grep, --sort and -r.
TEST(ListCommand, GrepAndSortChooseAndOrderTheFiles) {
  // Sorted by date the programs run from 2021 to 2024, by serial number from 000003 to 990001, and
  // files that are no programs follow by name. Sorted by name they stand among the others. The
  // road matches all three customers because customer() changes the name and keeps the dealer's
  // other header lines.
  const struct {
    const char* grep;
    LibrarySort sort;
    bool recursive;
    std::vector<std::string> files;
  } cases[] = {
      {"", LibrarySort::NAME, true, {"acme.rom", "BROKEN.ROM", "OLD/BRAVO.ROM", "OTHER.ROM", "ZULU.ROM"}},
      {"", LibrarySort::DATE, true, {"OLD/BRAVO.ROM", "ZULU.ROM", "acme.rom", "BROKEN.ROM", "OTHER.ROM"}},
      {"", LibrarySort::SERIAL, true, {"OLD/BRAVO.ROM", "ZULU.ROM", "acme.rom", "BROKEN.ROM", "OTHER.ROM"}},
      // Any of the eight header lines, in any case; files that are not programs stay listed.
      {"taxis", LibrarySort::NAME, false, {"BROKEN.ROM", "OTHER.ROM", "ZULU.ROM"}},
      {"HARBOUR road", LibrarySort::SERIAL, true, {"OLD/BRAVO.ROM", "ZULU.ROM", "acme.rom", "BROKEN.ROM", "OTHER.ROM"}},
      {"nobody", LibrarySort::NAME, true, {"BROKEN.ROM", "OTHER.ROM"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.grep) + " sort " + std::to_string(static_cast<int>(c.sort)));
    // Output gathers in a fixture from one command to the next, so each case has its own.
    LibraryFixture f;
    ListOptions options;
    options.folder = f.folder;
    options.grep = c.grep;
    options.sort = c.sort;
    options.recursive = c.recursive;
    options.json = true;
    EXPECT_EQ(run_list(f.context, options), TOOL_DONE);
    std::vector<std::string> files;
    for (const std::string& line : lines_of(f.output())) files.push_back(nlohmann::json::parse(line).at("file"));
    EXPECT_EQ(files, c.files);
  }
}

// A missing folder has its own exit status, apart from the one for files that are refused.
TEST(ListCommand, AFolderThatCannotBeReadIsAFileFailure) {
  ToolFixture f;
  ListOptions options;
  options.folder = f.path("MISSING");
  EXPECT_EQ(run_list(f.context, options), TOOL_RADIO_OR_FILE_FAILED);
  EXPECT_EQ(f.errors(), "kv570-tool: " + f.path("MISSING") + ": no such file or directory\n");
}

// A library of one customer's program in three versions, and another customer's.
struct MatchFixture : ToolFixture {
  MatchFixture() {
    // The library has a folder of its own, so a RADIO.ROM saved beside it is not one of the
    // programs compared.
    std::filesystem::create_directory(path("LIB"));
    base = customer("ACME Security", {0x00, 0x00, 0x01});
    save("LIB/ACME-1.ROM", base);
    ProgramData two = base;
    two.common.busy_led = 1;
    encode_image(two, two.image);
    save("LIB/ACME-2.ROM", two);
    // Built on the second version, so it differs from the first in two settings, the busy LED and
    // one RX frequency.
    ProgramData three = two;
    three.group.channels[4].rx_frequency += 2;
    encode_image(three, three.image);
    save("LIB/ACME-3.ROM", three);
    // The far end of the ranking: besides another customer, it has fewer channels and menus. The
    // channel count is set in both places that hold it.
    ProgramData other = customer("Zulu Taxis", {0x00, 0x00, 0x02});
    other.selcall.selcall_menu_count = 1;
    other.group.channel_count = 3;
    other.channel_count = 3;
    encode_image(other, other.image);
    save("LIB/ZULU.ROM", other);
    std::ofstream(path("LIB/BROKEN.ROM"), std::ios::binary) << "x\r\n";
  }
  MatchOptions options(const std::string& file) {
    MatchOptions o;
    o.folder = path("LIB");
    o.file = file;
    return o;
  }
  ProgramData base;
};

TEST(MatchCommand, AProgramDifferingOnlyInSerialNumberDateAndHeaderIsIdentical) {
  MatchFixture f;
  ProgramData radio = f.base;
  // These three changes must not count as settings, so the distance to ACME-1.ROM stays 0.
  radio.initial.serial_number = {0x55, 0x44, 0x33};
  radio.initial.date_stamp = {0x26, 0x01, 0x02};
  radio.file_info = FileInfo{};
  encode_image(radio, radio.image);
  EXPECT_EQ(run_match(f.context, f.options(f.save("RADIO.ROM", radio, {2026, 1, 2}))), TOOL_DONE);
  const std::vector<std::string> lines = lines_of(f.output());
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "identical to ACME-1.ROM");
  EXPECT_EQ(lines[1], "SETTINGS  FILE        NAME");
  EXPECT_EQ(lines[2], "       0  ACME-1.ROM  ACME Security");
  EXPECT_EQ(lines[3], "       1  ACME-2.ROM  ACME Security");
  // The library file's value stands left of the arrow and that of the file being matched right of
  // it.
  EXPECT_EQ(lines[4], "          COMMON DATA (1/7): BUSY LED: FLASHING -> CONTINUOUS");
  EXPECT_EQ(lines[5], "       2  ACME-3.ROM  ACME Security");
  // The broken file is reported as an error text, yet the status above is still that of a match
  // found.
  EXPECT_EQ(f.errors(), "kv570-tool: 1 file is not a program and not compared (list tells why)\n");
}

TEST(MatchCommand, WithoutAnIdenticalProgramTheNearestComeFirst) {
  MatchFixture f;
  ProgramData radio = f.base;
  // One setting away from ACME-2.ROM, by frequency, and one from ACME-3.ROM, whose frequency moved
  // by 2 and not by 4; the tie goes by name. ACME-1.ROM differs in both settings. The four steps
  // of rx_frequency make 0.025 MHz, from 450.05000 to 450.07500.
  radio.common.busy_led = 1;
  radio.group.channels[4].rx_frequency += 4;
  encode_image(radio, radio.image);
  EXPECT_EQ(run_match(f.context, f.options(f.save("RADIO.ROM", radio))), TOOL_DIFFERENT_OR_REFUSED);
  const std::vector<std::string> lines = lines_of(f.output());
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], "no program is identical; the nearest first");
  EXPECT_EQ(lines[2], "       1  ACME-2.ROM  ACME Security");
  EXPECT_EQ(lines[3], "          CHANNEL 05 (5/7): RX FREQUENCY (MHz): 450.05000 -> 450.07500");
  EXPECT_EQ(lines[4], "       1  ACME-3.ROM  ACME Security");
  EXPECT_EQ(lines[6], "       2  ACME-1.ROM  ACME Security");
  // Two lines of headings, two for each file with one difference and three for ACME-1.ROM put this
  // one at index 9.
  EXPECT_TRUE(lines[9].ends_with("  ZULU.ROM    Zulu Taxis")) << lines[9];

  // The count is that of the settings diff tells between the two files, the
  // customer header and the serial number aside.
  ToolFixture d;
  // A second fixture keeps the diff text apart from that of the match. The library file is given
  // first, as in the match.
  EXPECT_EQ(run_diff(d.context, f.path("LIB/ZULU.ROM"), f.path("RADIO.ROM")), TOOL_DIFFERENT_OR_REFUSED);
  std::size_t settings = 0;
  for (const std::string& line : lines_of(d.output())) {
    // Each comparison adds 1 or 0, so the sum is the number of setting lines left once comments,
    // header and serial number are taken out.
    settings += !line.starts_with("#") && !line.starts_with("CUSTOMER HEADER") &&
                !line.starts_with("INITIAL SETUP: SERIAL NUMBER");
  }
  MatchOptions json = f.options(f.path("RADIO.ROM"));
  json.json = true;
  // The fixture's output still holds the plain listing, so the JSON starts at this offset.
  const std::size_t plain_length = f.output().size();
  ASSERT_EQ(run_match(f.context, json), TOOL_DIFFERENT_OR_REFUSED);
  const nlohmann::json j = nlohmann::json::parse(f.output().substr(plain_length));
  EXPECT_EQ(j.at("identical"), nlohmann::json::array());
  EXPECT_EQ(j.at("programs"), 4);
  EXPECT_EQ(j.at("matches").back().at("file"), "ZULU.ROM");
  EXPECT_EQ(j.at("matches").back().at("settings_differing"), settings);
  // The full number of differences is told, but at most three of them are written out.
  EXPECT_EQ(j.at("matches").back().at("first_differences").size(), 3u);
  EXPECT_EQ(j.at("not_programs"), nlohmann::json::parse(R"([{"file": "BROKEN.ROM",
      "reason": "not a readable .ROM program file"}])"));
}

// The five best of a larger library, some programs held by several files,
// are those an exhaustive comparison ranks first, with the same counts and
// first differences, however few of the others are counted to their end.
TEST(MatchCommand, TheBestFiveAreThoseOfTheWholeComparison) {
  ToolFixture f;
  std::filesystem::create_directory(f.path("LIB"));
  const ProgramData target = dealer_program();
  const std::string target_file = f.save("RADIO.ROM", target);
  struct File {
    std::string name;
    std::size_t differences;
  };
  // The names run against the ranking: the nearest come last by name.
  std::vector<File> files;
  // Nine files from I.ROM with no change to A.ROM with eight. J.ROM and K.ROM, added below, hold
  // the same program as H.ROM and test the order of equal counts.
  for (std::size_t changes = 0; changes < 9; ++changes) {
    files.push_back({std::string(1, static_cast<char>('I' - changes)) + ".ROM", changes});
  }
  files.push_back({"J.ROM", 1});
  files.push_back({"K.ROM", 1});
  std::vector<std::pair<std::size_t, std::string>> expected;
  for (const File& file : files) {
    ProgramData data = target;
    for (std::size_t c = 0; c < file.differences; ++c) data.group.channels[c].rx_frequency += 2;
    encode_image(data, data.image);
    // Decodes the image again, so that the expected count rests on what the saved image holds.
    decode_image(data.image, data);
    f.save("LIB/" + file.name, data);
    expected.emplace_back(compare_sheets(program_settings(data, nullptr), program_settings(target, nullptr)).size(),
                          file.name);
  }
  // Pairs sort by count and then by name, which gives I, H, J, K and G, with 0, 1, 1, 1 and 2
  // channels changed.
  std::sort(expected.begin(), expected.end());
  expected.resize(5);

  MatchOptions options;
  options.folder = f.path("LIB");
  options.file = target_file;
  options.json = true;
  EXPECT_EQ(run_match(f.context, options), TOOL_DONE);
  const nlohmann::json matches = nlohmann::json::parse(f.output()).at("matches");
  ASSERT_EQ(matches.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(matches[i].at("file"), expected[i].second);
    EXPECT_EQ(matches[i].at("settings_differing"), expected[i].first);
  }
  // The fifth file has fewer differences than the limit of three, so the list must be as long as
  // the count.
  EXPECT_EQ(matches[4].at("first_differences").size(), std::min<std::size_t>(expected[4].first, 3));
}

TEST(MatchCommand, TheFileMatchedIsNotMatchedAgainstItself) {
  MatchFixture f;
  // ACME-3.ROM would be identical to itself. As it is left out, no identical program remains and
  // the status says so.
  EXPECT_EQ(run_match(f.context, f.options(f.path("LIB/ACME-3.ROM"))), TOOL_DIFFERENT_OR_REFUSED);
  EXPECT_EQ(f.output().find("ACME-3.ROM"), std::string::npos) << f.output();
}

}  // namespace
}  // namespace kv570
