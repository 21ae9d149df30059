// kv570-radio-sim: a KV570 ZRT radio on a pseudo-terminal, for trying out,
// testing and training without a radio. Prints the device to connect to on
// the first line of standard output and answers until SIGINT or SIGTERM.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "data/date_source.h"
#include "files/file_system.h"
#include "files/named_files.h"
#include "files/rom_format.h"
#include "link/clock.h"
#include "link/simulated_radio.h"
#include "platform/posix/error_reason.h"

namespace {

using kv570::Micros;
using kv570::SimulatedRadio;

constexpr std::string_view kHelp =
    "usage: kv570-radio-sim [options]\n"
    "A KV570 ZRT radio on a pseudo-terminal. The first line of output is the\n"
    "device to connect to (for example KV570_COM1=/dev/pts/3). Ends on Ctrl+C\n"
    "or SIGTERM.\n"
    "\n"
    "  --rom FILE          start with the EEPROM of a .ROM program file\n"
    "                      (default: a factory-fresh radio)\n"
    "  --save FILE         write the EEPROM to FILE as a .ROM file at the end\n"
    "  --line-speed        take 1.04 ms for each character, as at 9600 baud\n"
    "  --no-echo           a cable that does not echo (default: the PC hears\n"
    "                      every character it sends, as on a single-wire cable)\n"
    "  --nak BLOCK:N       answer NAK to the first N commands on block BLOCK\n"
    "  --silent BLOCK:N    do not answer the first N commands on block BLOCK\n"
    "  --unstable BLOCK:N  every second read of BLOCK differs, N times\n"
    "  --bad-write BLOCK:N the first N writes of BLOCK read back wrong\n"
    "  --mismatch BYTE     change identity byte 14 (model), 29 (step code) or\n"
    "                      48 (range), so PROGRAM RADIO refuses the radio\n"
    "  --erased-initial    erase the initial area (blocks 0 to 3)\n"
    "  --latency MS        hold back what the radio sends until the next multiple\n"
    "                      of MS ms, as a USB adapter's latency timer does\n"
    "  --strict-pauses     answer NAK to a command that comes sooner than the PC's\n"
    "                      pauses allow (2 ms after an answer, 5 ms before a\n"
    "                      second reading or read-back, 500 ms before a retry)\n"
    "  --help              this text\n"
    "  --version           the name and version of the program\n";

constexpr std::string_view kVersion = "kv570-radio-sim " KV570_VERSION "\n";

// One character at 9600 baud: start bit, 8 data bits, stop bit.
constexpr Micros kCharacterTime = 1042;

volatile std::sig_atomic_t stop_requested = 0;
void request_stop(int) { stop_requested = 1; }

struct Settings {
  std::string rom_path;
  std::string save_path;
  bool line_speed = false;
  bool echo = true;
  kv570::RadioFaults faults;
  int mismatch = -1;
  bool erased_initial = false;
  bool strict_pauses = false;
  Micros latency = 0;  // an adapter's latency timer; 0: none
};

std::optional<int> parse_number(std::string_view text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<kv570::BlockFault> parse_fault(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto block = parse_number(text.substr(0, colon));
  const auto count = parse_number(text.substr(colon + 1));
  if (!block || !count || *block >= static_cast<int>(kv570::kBlockCount)) return std::nullopt;
  return kv570::BlockFault{*block, *count};
}

// Options that take a value, by name.
struct ValueOption {
  std::string_view name;
  bool (*apply)(Settings&, std::string_view);
};
bool set_fault(kv570::BlockFault& fault, std::string_view text) {
  const auto parsed = parse_fault(text);
  if (parsed) fault = *parsed;
  return parsed.has_value();
}
const ValueOption kValueOptions[] = {
    {"--rom", [](Settings& s, std::string_view v) { s.rom_path = v; return true; }},
    {"--save", [](Settings& s, std::string_view v) { s.save_path = v; return true; }},
    {"--nak", [](Settings& s, std::string_view v) { return set_fault(s.faults.nak, v); }},
    {"--silent", [](Settings& s, std::string_view v) { return set_fault(s.faults.silent, v); }},
    {"--unstable", [](Settings& s, std::string_view v) { return set_fault(s.faults.unstable, v); }},
    {"--bad-write", [](Settings& s, std::string_view v) { return set_fault(s.faults.bad_write, v); }},
    {"--mismatch",
     [](Settings& s, std::string_view v) {
       const auto address = parse_number(v);
       if (!address || (*address != 14 && *address != 29 && *address != 48)) return false;
       s.mismatch = *address;
       return true;
     }},
    {"--latency",
     [](Settings& s, std::string_view v) {
       const auto milliseconds = parse_number(v);
       if (!milliseconds || *milliseconds < 1 || *milliseconds > 255) return false;
       s.latency = Micros{*milliseconds} * 1000;
       return true;
     }},
};
struct FlagOption {
  std::string_view name;
  void (*apply)(Settings&);
};
const FlagOption kFlagOptions[] = {
    {"--line-speed", [](Settings& s) { s.line_speed = true; }},
    {"--no-echo", [](Settings& s) { s.echo = false; }},
    {"--erased-initial", [](Settings& s) { s.erased_initial = true; }},
    {"--strict-pauses", [](Settings& s) { s.strict_pauses = true; }},
};

enum class Parsed { Run, BadArguments, Help, Version };
Parsed parse_arguments(int argc, char** argv, Settings& settings) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") return Parsed::Help;
    if (argument == "--version") return Parsed::Version;
    const auto flag = std::find_if(std::begin(kFlagOptions), std::end(kFlagOptions),
                                   [&](const FlagOption& o) { return o.name == argument; });
    if (flag != std::end(kFlagOptions)) {
      flag->apply(settings);
      continue;
    }
    const auto option = std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                     [&](const ValueOption& o) { return o.name == argument; });
    if (option == std::end(kValueOptions) || i + 1 >= argc || !option->apply(settings, argv[i + 1])) {
      std::fprintf(stderr, "kv570-radio-sim: bad option %s (see --help)\n", argv[i]);
      return Parsed::BadArguments;
    }
    ++i;
  }
  return Parsed::Run;
}

// The line between the PC and the radio. With line speed each character the
// PC sends reaches the radio 1.04 ms after the previous one, and the radio's
// answer leaves one character per 1.04 ms; the echo of a character comes back
// the moment it is on the wire. The radio hears each character when the
// simulator reads it from the PC, and an answer ends when its last character
// is handed to the PC, which is what the pauses are measured between.
class Line {
 public:
  Line(int master, SimulatedRadio& radio, const Settings& settings)
      : master_(master),
        radio_(radio),
        echo_(settings.echo),
        character_time_(settings.line_speed ? kCharacterTime : 0),
        latency_(settings.latency) {}

  void run() {
    sigset_t waiting_mask;
    sigemptyset(&waiting_mask);
    while (!stop_requested) {
      deliver(clock_.now());
      const Micros next = next_event();
      pollfd pfd{master_, POLLIN, 0};
      timespec ts{};
      timespec* timeout = nullptr;
      if (next != kNever) {
        const Micros wait = std::max<Micros>(0, next - clock_.now());
        ts.tv_sec = static_cast<time_t>(wait / 1000000);
        ts.tv_nsec = static_cast<long>(wait % 1000000) * 1000;
        timeout = &ts;
      }
      // SIGINT and SIGTERM are blocked except while waiting here, so none is missed.
      const int ready = ::ppoll(&pfd, 1, timeout, &waiting_mask);
      if (ready > 0 && (pfd.revents & POLLIN)) take_input();
      if (ready > 0 && !(pfd.revents & POLLIN)) clock_.delay_ms(10);  // no reader on the other side
    }
  }

 private:
  struct Timed {
    Micros at;
    char character;
    Micros heard = 0;          // read from the PC (characters to the radio)
    bool ends_answer = false;  // the last character of an answer (characters to the PC)
  };
  static constexpr Micros kNever = std::numeric_limits<Micros>::max();

  void take_input() {
    char buffer[512];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    const Micros now = clock_.now();
    for (ssize_t i = 0; i < n; ++i) {
      inbound_free_ = std::max(now, inbound_free_) + character_time_;
      inbound_.push_back({inbound_free_, buffer[i], now});
    }
  }

  void deliver(Micros now) {
    while (!inbound_.empty() && inbound_.front().at <= now) {
      const Timed arrived = inbound_.front();
      inbound_.pop_front();
      if (echo_) outbound_.push_back({std::max(arrived.at, last_outbound()), arrived.character});
      const std::string answer = radio_.receive(arrived.character, arrived.heard);
      for (char c : answer) {
        outbound_free_ = std::max(arrived.at, outbound_free_) + character_time_;
        outbound_.push_back({std::max(outbound_free_, last_outbound()), c});
      }
      if (!answer.empty()) outbound_.back().ends_answer = true;
    }
    std::string due;
    bool answer_ends = false;
    while (!outbound_.empty() && handed_over(outbound_.front().at) <= now) {
      due += outbound_.front().character;
      answer_ends = answer_ends || outbound_.front().ends_answer;
      outbound_.pop_front();
    }
    // The other side may be closed; what it does not take is lost, as on a wire.
    if (!due.empty()) {
      // Taken before the write: the PC cannot have the answer sooner.
      if (answer_ends) radio_.answer_sent(clock_.now());
      const ssize_t written = ::write(master_, due.data(), due.size());
      (void)written;
    }
  }

  Micros last_outbound() const { return outbound_.empty() ? 0 : outbound_.back().at; }

  // An adapter's latency timer hands what it has received over at its next
  // expiry: the first multiple of the latency at or after the moment the
  // character is due.
  Micros handed_over(Micros due) const {
    if (latency_ == 0 || due <= 0) return due;
    return (due + latency_ - 1) / latency_ * latency_;
  }

  Micros next_event() const {
    Micros next = kNever;
    if (!inbound_.empty()) next = inbound_.front().at;
    if (!outbound_.empty()) next = std::min(next, handed_over(outbound_.front().at));
    return next;
  }

  int master_;
  SimulatedRadio& radio_;
  bool echo_;
  Micros character_time_;
  Micros latency_;
  kv570::SteadyClock clock_;
  std::deque<Timed> inbound_;
  std::deque<Timed> outbound_;
  Micros inbound_free_ = 0;
  Micros outbound_free_ = 0;
};

bool load_rom(const std::string& path, kv570::FileInfo& header, kv570::EepromImage& image) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "kv570-radio-sim: cannot read %s: %s\n", path.c_str(), kv570::error_reason(errno).c_str());
    return false;
  }
  const std::string contents{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  kv570::RomText date{};
  if (kv570::read_rom_file(contents, date, header, image) != kv570::ROM_READ_OK) {
    std::fprintf(stderr, "kv570-radio-sim: %s is not a readable .ROM program file\n", path.c_str());
    return false;
  }
  return true;
}

// The old file is replaced only by a complete new one.
bool save_rom(const std::string& path, const kv570::FileInfo& header, const kv570::EepromImage& image) {
  const std::string contents = kv570::write_rom_file(kv570::SystemDateSource().today(), header, image);
  std::string failure;
  if (!kv570::replace_file(path, contents, failure)) {
    std::fprintf(stderr, "kv570-radio-sim: cannot write %s\n", failure.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  switch (parse_arguments(argc, argv, settings)) {
    case Parsed::Help:
      std::fwrite(kHelp.data(), 1, kHelp.size(), stdout);
      return 0;
    case Parsed::Version:
      std::fwrite(kVersion.data(), 1, kVersion.size(), stdout);
      return 0;
    case Parsed::BadArguments:
      return 1;
    case Parsed::Run:
      break;
  }
  kv570::keep_running_past_file_size_limit();

  SimulatedRadio radio;
  // The customer header of the file loaded, kept for the file saved.
  kv570::FileInfo header{};
  for (auto* text : kv570::header_texts(header)) text->fill(' ');
  kv570::make_factory_image(radio.eeprom);
  if (!settings.rom_path.empty() && !load_rom(settings.rom_path, header, radio.eeprom)) return 1;
  if (settings.erased_initial) std::fill_n(radio.eeprom.bytes.begin(), 64, std::uint8_t{0xFF});
  if (settings.mismatch == 48) {
    radio.eeprom[48] ^= 0x01;  // the other frequency range
  } else if (settings.mismatch >= 0) {
    radio.eeprom[static_cast<std::size_t>(settings.mismatch)] ^= 0x01;
  }
  radio.faults = settings.faults;
  radio.strict_pauses = settings.strict_pauses;

  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    std::fprintf(stderr, "kv570-radio-sim: no pseudo-terminal: %s\n", kv570::error_reason(errno).c_str());
    return 1;
  }
  const char* device = ::ptsname(master);
  // Held open so the line stays up while the program opens and closes its side.
  const int own_side = device ? ::open(device, O_RDWR | O_NOCTTY) : -1;
  if (own_side < 0) {
    std::fprintf(stderr, "kv570-radio-sim: cannot open %s: %s\n", device ? device : "the pseudo-terminal",
                 kv570::error_reason(errno).c_str());
    return 1;
  }
  termios raw{};
  if (::tcgetattr(own_side, &raw) == 0) {
    ::cfmakeraw(&raw);
    ::tcsetattr(own_side, TCSANOW, &raw);
  }
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  // Character times of 1 ms need timers that fire on time.
  ::prctl(PR_SET_TIMERSLACK, 1UL);

  sigset_t blocked;
  sigemptyset(&blocked);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&blocked, s);
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
  struct sigaction action {};
  action.sa_handler = request_stop;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);

  std::printf("%s\n", device);
  std::fflush(stdout);
  const std::string latency =
      settings.latency > 0 ? ", latency " + std::to_string(settings.latency / 1000) + " ms" : std::string();
  std::fprintf(stderr, "kv570-radio-sim: radio on %s (echo %s, line speed %s%s%s); Ctrl+C ends\n", device,
               settings.echo ? "on" : "off", settings.line_speed ? "9600 baud" : "unlimited", latency.c_str(),
               settings.strict_pauses ? ", strict pauses" : "");

  Line line(master, radio, settings);
  line.run();

  if (!radio.pauses.empty()) {
    const std::string summary = kv570::pause_summary(radio.pauses, radio.too_soon);
    for (std::size_t start = 0; start < summary.size();) {
      const std::size_t end = summary.find('\n', start);
      std::fprintf(stderr, "kv570-radio-sim: %.*s\n", static_cast<int>(end - start), summary.data() + start);
      start = end + 1;
    }
  }
  const int status = settings.save_path.empty() || save_rom(settings.save_path, header, radio.eeprom) ? 0 : 1;
  ::close(own_side);
  ::close(master);
  return status;
}
