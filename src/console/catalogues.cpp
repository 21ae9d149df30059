#include "console/catalogues.h"

namespace kv570 {

// Number 0 is a line of 79 blanks; numbers no screen uses and that have no text are empty.
const std::array<std::string_view, kPromptCount> kPrompts = {
    "                                                                               ",
    "Are You Sure (Y/N)?",  // 1
    "",  // 2
    "Input Test Mode Enable(OFF,ON)",  // 3
    "Input Lot Number(01-99)",  // 4
    "Input Serial Number(000000-999999)",  // 5
    "Input Frequency Range(UHF,VHF)",  // 6
    "Input TX + B Delay Time(5-95)msec",  // 7
    "Input CTCSS Decoder Threshold(40-50)",  // 8
    "Input RX DCS Phase(NORMAL,INVERT)",  // 9
    "Input Channel Step(kHz)",  // 10
    "Input Scan Speed(40,50,100)msec",  // 11
    "",  // 12
    "Input Dual Watch Pause(PRIORITY CH,BUSY CH)",  // 13
    "",  // 14
    "Input Busy Warning Tone(SINGLE PIP,ENGAGED)",  // 15
    "Input Rotary PIP Tone(OFF,ON)",  // 16
    "",  // 17
    "Input CTCSS Reverse Tone(OFF,ON)",  // 18
    "Input Side Tone(OFF,ON)",  // 19
    "Input Monitor(OFF,ON)",  // 20
    "Input Group Call Alert(OFF,LED,PIP,LED+PIP)",  // 21
    "Input Selcall Scan Pause(LEAD,BUSY)",  // 22
    "Input Send Ident Switch(CALL,CALL/PTT)",  // 23
    "Input RX Call Alert Tone(PIP,RING)",  // 24
    "Input Call LED Timeout(OFF,ON)",  // 25
    "Input Busy LED(CONTINUOUS,FLASHING)",  // 26
    "Input Battery Save Enable(OFF,ON)",  // 27
    "Input Battery Save Off Time(100-1500)msec",  // 28
    "Input Battery Save On Time(0-1500)msec",  // 29
    "Input Battery Save Resume Time(0-255)sec",  // 30
    "Input TX Timeout Time(15-255)sec",  // 31
    "Input TX Inhibit Time(0.5-127)sec",  // 32
    "Input Scan Resume Time(0-255)sec",  // 33
    "Input Group Tone(0-9,A-D)",  // 34
    "Input Voice Scrambler(OFF,ON)",  // 35
    "Input DTMF Speed(ON TIME/OFF TIME)msec",  // 36
    "Input DTMF 1st Tone Delay(0-2500)msec",  // 37
    "Input DTMF Hold Time(0-2500)msec",  // 38
    "Input TX Tone Enable(OFF,ON)",  // 39
    "Input Select(SELCALL,DTMF)",  // 40
    "",  // 41
    "Input Selcall Number(1-7,D:DELETE)",  // 42
    "Input TX ID Number(0-9,A-D,F:NO TONE,G:GROUP)(MAX 8 DIGITS)",  // 43
    "Input Repeater Access Code(0-9,A-D,F:NO TONE)(MAX 8 DIGITS)",  // 44
    "Input ANI Code(0-9,A-D,F:NO TONE)(MAX 8 DIGITS)",  // 45
    "Input Emergency Code(0-9,A-D,F:NO TONE)(MAX 8 DIGITS)",  // 46
    "Input RX ID Number(0-9,A-D,F:NO TONE)(MAX 8 DIGITS)",  // 47
    "Input RX Reset Code(0-9,A-D,F:NO TONE)(MAX 8 DIGITS)",  // 48
    "Input Ack To Reset Code(0-9,A-D,F:NO TONE)(MAX 8 DIGITS)",  // 49
    "Input Ack To Call Code(0-9,A-D,F:NO TONE)(MAX 8 DIGITS)",  // 50
    "Input ANI Format(OFF,LEADING,TRAILING,LEADING+TRAILING)",  // 51
    "Input Ident Repeat Enable(OFF,ON)",  // 52
    "Input Autocall Enable(OFF,ON)",  // 53
    "Input RX Enable After Send Ident(OFF,ON)",  // 54
    "Input TX Enable After Send Ident(OFF,ON)",  // 55
    "Input Autocall Repeat Enable(OFF,ON)",  // 56
    "Input ANI After TX Call(OFF,ON)",  // 57
    "Input Selcall Tone Standard",  // 58
    "Input Tone Frequency(Hz)   ",  // 59
    "",  // 60
    "Input Lead In Delay(0-2500)msec",  // 61
    "Input Lead Out Delay(0-2500)msec",  // 62
    "Input Tone Length(20,33,40,70,100)msec",  // 63
    "Input Transpond Delay(50-2500)msec",  // 64
    "Input Auto Reset Time(OFF,1-255)sec",  // 65
    "Input Lead Tone Number(OFF,0-E)",  // 66
    "Input Post Lead Tone Gap(OFF,ON)",  // 67
    "",  // 68
    "",  // 69
    "",  // 70
    "",  // 71
    "",  // 72
    "Input Channel Number(01-16)",  // 73
    "Input RX Frequency(MHz)",  // 74
    "Input TX Frequency(MHz)  0:OFF, F1 KEY:RX=TX FREQUENCY",  // 75
    "Input CTCSS/DCS Select(NO TONE,CTCSS,DCS)",  // 76
    "Input RX CTCSS Tone Frequency(Hz)",  // 77
    "Input RX DCS Code",  // 78
    "Input TX CTCSS Tone Frequency(Hz)",  // 79
    "Input TX DCS Code",  // 80
    "Input RX DCS Phase(NORMAL,INVERT)",  // 81
    "Input TX DCS Phase(NORMAL,INVERT)",  // 82
    "Input TX Timer Enable(OFF,ON)",  // 83
    "Input TX Inhibit Timer Enable(OFF,ON)",  // 84
    "Input Busy Lockout Enable(OFF,ON)",  // 85
    "Input Tone Lockout(OFF,INCORRECT,CORRECT)",  // 86
    "Input Selcall Menu Number(OFF,1-7,TWO TONE)",  // 87
    "Input Low Power(OFF,ON)",  // 88
    "Input Emergency Channel(OFF,ON)",  // 89
    "",  // 90
    "Input Modify/Delete Select(MODIFY,DELETE)",  // 91
    "",  // 92
    "",  // 93
    "Input File Name(MAX 8 CHARACTERS)",  // 94
    "Input Name(MAX 30 CHARACTERS)",  // 95
    "Input Address(MAX 60 CHARACTERS)",  // 96
    "Input Telephone(MAX 30 CHARACTERS)",  // 97
    "Input Comment(MAX 120 CHARACTERS)",  // 98
    "Input Read Data or Program Data(READ,PROGRAM)",  // 99
    "",  // 100
    "Input TX ID Number(0-9,A:NO TONE,E:*,F:#)(MAX 16 DIGITS)",  // 101
    "Input Repeater Access Code(0-9,A:NO TONE,E:*,F:#)(MAX 16 DIGITS)",  // 102
    "Input ANI Code(0-9,A:NO TONE,E:*,F:#)(MAX 16 DIGITS)",  // 103
    "Input Emergency Code(0-9,A:NO TONE,E:*,F:#)(MAX 16 DIGITS)",  // 104
    "Input Over The Air Kill(OFF,ON,DISABLE)",  // 105
    "Input File Name(F1=NONAME,F2=INPUT,CURSOR KEYS=NEXT FILE)",  // 106
    "",  // 107
    "Input Emergency Beep(OFF,ON)",  // 108
    "Input Emergency Switch Timer(OFF,1-5)sec",  // 109
    "Input Priority Channel(OFF,PRI1,PRI2)",  // 110
    "",  // 111
    "Input Memory Channel(OFF,ON)",  // 112
    "Input Backup(OFF,ON)",  // 113
    "",  // 114
    "",  // 115
    "Input Burst Tone Enable(OFF,ON)",  // 116
    "Input ID MEMORY Code(0-9,A:NO TONE,E:*,F:#)(MAX 32 DIGITS)",  // 117
    "Input Squelch Select(EXTERNAL,INTERNAL)",  // 118
    "",  // 119
    "Input Two Tone Decoder Threshold(12-32)",  // 120
    "Input Two Tone Enable(DISABLE,ENABLE)",  // 121
    "",  // 122
    "Input Two Tone Frequency(Hz)",  // 123
    "Input Two Tone Length(msec)",  // 124
    "Input Gap Length(msec)",  // 125
    "Input Group Tone(DISABLE,A,B,A / B TONE)",  // 126
    "Input Group Tone Length(msec)",  // 127
    "Input Burst Tone Frequency(Hz)",  // 128
    "Input Burst Tone Encode Length(msec)",  // 129
    "Input Burst Tone Send Switch(CALL,PTT / CALL)",  // 130
    "Input Scan Type(DISABLE,MEMORY,ROTARY)",  // 131
    "Input Key Function",  // 132
};

}  // namespace kv570
