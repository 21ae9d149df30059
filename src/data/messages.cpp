/*
 * Holds the message line's texts in a table where position is the number, and cuts a text down to
 * its own words for use in reports. The msg constants are indexes into this table, so an entry
 * can't be inserted or removed without shifting the numbers after it, and the empty strings keep
 * unused numbers in place. Entries 30 and 31 have the same text, so only the number tells them
 * apart. The header's extern declaration must be seen first, because a const object at namespace
 * scope is otherwise private to its source file.
 */
#include "data/messages.h"

#include <algorithm>

namespace kv570 {

// Number 0 is a line of 79 blanks; numbers no screen uses and that have no text are empty.
const std::array<std::string_view, kMessageCount> kMessages = {
    "                                                                               ",
    "EEPROM WRITE ERROR !! Press any key to continue ...",  // 1
    "EEPROM READ ERROR  !! Press any key to continue ...",  // 2
    "LIMIT ERROR  !!  Press any key to continue ...",  // 3
    "STEP ERROR  !!  Press any key to continue ...",  // 4
    "EMERGENCY CH IS SET !! Press any key to continue ...",  // 5
    "NON SET SELCALL NUMBER !! Press any key to continue ...",  // 6
    "NON SET EMERGENCY CODE !! Press any key to continue ...",  // 7
    "** WARNING ** ERASE CHANNEL DATA !! Press any key to continue ...",  // 8
    "",  // 9
    "MODEL TYPE UNMATCH !! Press any key to continue ...",  // 10
    "LOAD ERROR !!   Press any key to continue ...",  // 11
    "VERIFY ERROR !! Press any key to continue ...",  // 12
    "",  // 13
    "AUTOCALL NOT ENABLE !! Press any key to continue ...",  // 14
    "SET USER FREQUENCY !! Press any key to continue ...",  // 15
    "TX TIMER NOT ENABLE !! Press any key to continue ...",  // 16
    "INPUT ERROR !! Press any key to continue ...",  // 17
    "DELETE ERROR !! Press any key to continue ...",  // 18
    "INSUFFICIENT DISK SPACE !! Press any key to continue ...",  // 19
    "",  // 20
    "FILE NAME IS AN INVALID PASS. Press any key to continue ...",  // 21
    "",  // 22
    "",  // 23
    "** WARNING ** !! SELECT IN THE INITIAL SETUP",  // 24
    "NON SET ACK TO CALL CODE !! Press any key to continue ...",  // 25
    "",  // 26
    "** WARNING ** !! CHANGED SCAN SPEED DATA",  // 27
    "** WARNING ** !! CHANGED BATTERY SAVE OFF TIME DATA",  // 28
    "** WARNING ** !! CHANGED SCAN SPEED DATA & BATTERY SAVE OFF TIME DATA",  // 29
    "** WARNING ** !! INPUT GREATER THAN TX + B DELAY",  // 30
    "** WARNING ** !! INPUT GREATER THAN TX + B DELAY",  // 31
    "",  // 32
    "",  // 33
    "",  // 34
    "EEPROM READ DATA ERROR !! Press any key to continue ...",  // 35
    "** WARNING ** !! DELETED EMERGENCY CHANNEL IN GROUP DATA",  // 36
    "PAGER AND EMERGENCY IN GROUP DATA !! Press any key to continue ...",  // 37
    "SET PRIORITY CH !! Press any key to continue ...",  // 38
    "SET PRIORITY 1 CH !! Press any key to continue ...",  // 39
    "",  // 40
    "SET EMERGENCY CH !! Press any key to continue ...",  // 41
    "SCAN TYPE IS DISABLED !! Press any key to continue ...",  // 42
    "SET VOICE SCRAMBLER !! Press any key to continue ...",  // 43
    "Prease set Burst Tone Frequency before !!!",  // 44
    "SET SCAN MEMORY MORE !! Press any key to continue ...",  // 45
    "SET CTCSS TONE OR DCS CODE !! Press any key to continue ...",  // 46
    "SET CALL TO SEND SWITCH !! Press any key to continue ...",  // 47
    "MONITOR ENABLED WITH NO 'MOMENTARY'!! Press any key to continue ...",  // 48
    "DOUBLE ASSIGNMENT NOT ALLOWED !! Press any key to continue ...",  // 49
    "CALL ASSIGNMENT IS INHIBITED BY SCRAMBLER !! Press any key to continue ...",  // 50
    "KEY ASSIGNMENT IS INHIBITED BY 'PRESS AND HOLD'!! Press any key to continue...",  // 51
    "KEY ASSIGNMENT IS INHIBITED BY 'MOMENTARY'!! Press any key to continue ...",  // 52
    "EMERGENCY IS NOT ALLOWED ON TWO TONE !! Press any key to continue ...",  // 53
};

// Cuts at the first "!!" and then trims blanks at both ends: number 19 becomes "INSUFFICIENT DISK
// SPACE". Number 0, all blanks, and the unused numbers give an empty result. The result is a view
// into the table's string literal, so it stays valid for the whole run, but it is not
// NUL-terminated at its end: its data() runs on into the part cut off, so use its length.
std::string_view message_words(int number) {
  // A negative number turns into a huge unsigned index, so at() throws std::out_of_range for it
  // just as for 54 and above.
  std::string_view text = kMessages.at(static_cast<std::size_t>(number));
  // Without "!!" find returns npos, and the minimum then keeps the whole text, as for number 21.
  // The "!!!" of number 44 is cut at its first mark.
  text = text.substr(0, std::min(text.find("!!"), text.size()));
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

}  // namespace kv570
