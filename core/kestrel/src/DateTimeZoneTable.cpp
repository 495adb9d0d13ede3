// The 221 rows of the date-time value's time-zone table and the lookups over them.
#include "DateTimeZoneTable.h"

#include <cmath>

#include "kestrel/CText.h"

namespace kestrel::datetime {

namespace {

// Name, standard link, daylight link, rule, offset. Rows 0-66 are abbreviations; rows 67-141 the
// long standard names the platform reports, each with its daylight partner 75 rows later.
const TimeZoneRow kRows[kTimeZoneCount] = {
    {u"IDL", 0, 0, 0, -1200},  // 0 -12:00
    {u"IDLW", 0, 0, 0, -1200},  // 1 -12:00
    {u"BT", 0, 4, 1, -1100},  // 2 -11:00
    {u"NT", 0, 0, 1, -1100},  // 3 -11:00
    {u"HST", 0, 5, 1, -1000},  // 4 -10:00
    {u"CAT", 0, 0, 1, -1000},  // 5 -10:00
    {u"BDT", -4, 0, 1, -1000},  // 6 -10:00
    {u"AHST", 0, 0, 1, -1000},  // 7 -10:00
    {u"YST", 0, 3, 1, -900},  // 8 -09:00
    {u"HDT", -5, 0, 1, -900},  // 9 -09:00
    {u"PST", 0, 3, 1, -800},  // 10 -08:00
    {u"YDT", -3, 0, 1, -800},  // 11 -08:00
    {u"MST", 0, 3, 1, -700},  // 12 -07:00
    {u"PDT", -3, 0, 1, -700},  // 13 -07:00
    {u"CST", 0, 3, 1, -600},  // 14 -06:00
    {u"MDT", -3, 0, 1, -600},  // 15 -06:00
    {u"EST", 0, 3, 1, -500},  // 16 -05:00
    {u"CDT", -3, 0, 1, -500},  // 17 -05:00
    {u"AST", 0, 3, 1, -400},  // 18 -04:00
    {u"EDT", -3, 0, 1, -400},  // 19 -04:00
    {u"NST", 0, 0, 1, -330},  // 20 -03:30
    {u"ADT", -3, 0, 1, -300},  // 21 -03:00
    {u"BRT", 0, 0, 0, -300},  // 22 -03:00
    {u"GST", 0, 0, 0, -300},  // 23 -03:00
    {u"AT", 0, 0, 0, -200},  // 24 -02:00
    {u"WAT", 0, 0, 0, -100},  // 25 -01:00
    {u"GMT", 0, 0, 0, 0},  // 26 +00:00
    {u"WET", 0, 4, 2, 0},  // 27 +00:00
    {u"UTC", 0, 0, 0, 0},  // 28 +00:00
    {u"UT", 0, 0, 0, 0},  // 29 +00:00
    {u"CET", 0, 0, 2, 100},  // 30 +01:00
    {u"BST", -4, 0, 2, 100},  // 31 +01:00
    {u"MET", 0, 5, 2, 100},  // 32 +01:00
    {u"MEWT", 0, 0, 2, 100},  // 33 +01:00
    {u"SWT", 0, 0, 2, 100},  // 34 +01:00
    {u"FWT", 0, 3, 2, 100},  // 35 +01:00
    {u"EET", 0, 0, 2, 200},  // 36 +02:00
    {u"MEST", -5, 0, 2, 200},  // 37 +02:00
    {u"FST", -3, 0, 2, 200},  // 38 +02:00
    {u"BT", 0, 0, 0, 300},  // 39 +03:00
    {u"IT", 0, 0, 0, 330},  // 40 +03:30
    {u"ZP4", 0, 0, 0, 400},  // 41 +04:00
    {u"ZP5", 0, 0, 0, 500},  // 42 +05:00
    {u"IST", 0, 0, 0, 530},  // 43 +05:30
    {u"ZP6", 0, 0, 0, 600},  // 44 +06:00
    {u"NST", 0, 0, 0, 630},  // 45 +06:30
    {u"SST", 0, 0, 0, 700},  // 46 +07:00
    {u"WAST", 0, 5, 0, 700},  // 47 +07:00
    {u"JT", 0, 0, 0, 730},  // 48 +07:30
    {u"CCT", 0, 0, 0, 800},  // 49 +08:00
    {u"WST", 0, 0, 0, 800},  // 50 +08:00
    {u"HST", 0, 0, 0, 800},  // 51 +08:00
    {u"WADT", -5, 0, 0, 800},  // 52 +08:00
    {u"JST", 0, 4, 0, 900},  // 53 +09:00
    {u"KST", 0, 0, 0, 900},  // 54 +09:00
    {u"CAST", 0, 5, 0, 930},  // 55 +09:30
    {u"SAST", 0, 5, 0, 930},  // 56 +09:30
    {u"JDT", -4, 0, 0, 1000},  // 57 +10:00
    {u"GST", 0, 0, 0, 1000},  // 58 +10:00
    {u"EAST", 0, 3, 0, 1000},  // 59 +10:00
    {u"CADT", -5, 0, 0, 1030},  // 60 +10:30
    {u"SADT", -5, 0, 0, 1030},  // 61 +10:30
    {u"EADT", -3, 0, 0, 1100},  // 62 +11:00
    {u"NZT", 0, 0, 0, 1200},  // 63 +12:00
    {u"NZST", 0, 2, 0, 1200},  // 64 +12:00
    {u"IDLE", 0, 0, 0, 1200},  // 65 +12:00
    {u"NZDT", -2, 0, 0, 1300},  // 66 +13:00
    {u"Dateline Standard Time", 0, 75, 0, -1200},  // 67 -12:00
    {u"Samoa Standard Time", 0, 75, 0, -1100},  // 68 -11:00
    {u"Hawaiian Standard Time", 0, 75, 0, -1000},  // 69 -10:00
    {u"Alaskan Standard Time", 0, 75, 1, -900},  // 70 -09:00
    {u"Pacific Standard Time", 0, 75, 1, -800},  // 71 -08:00
    {u"Mexican Standard Time [La Paz]", 0, 75, 1, -700},  // 72 -07:00
    {u"Mountain Standard Time", 0, 75, 1, -700},  // 73 -07:00
    {u"US Mountain Standard Time", 0, 75, 0, -700},  // 74 -07:00
    {u"Central Standard Time", 0, 75, 1, -600},  // 75 -06:00
    {u"Mexico Standard Time", 0, 75, 1, -600},  // 76 -06:00
    {u"Canada Central Standard Time", 0, 75, 0, -600},  // 77 -06:00
    {u"Central America Standard Time", 0, 75, 0, -600},  // 78 -06:00
    {u"Eastern Standard Time", 0, 75, 1, -500},  // 79 -05:00
    {u"Eastern Standard Time [Indiana (East)]", 0, 75, 1, -500},  // 80 -05:00
    {u"SA Pacific Standard Time", 0, 75, 0, -500},  // 81 -05:00
    {u"Atlantic Standard Time", 0, 75, 1, -400},  // 82 -04:00
    {u"SA Western Standard Time", 0, 75, 0, -400},  // 83 -04:00
    {u"Pacific SA Standard Time", 0, 75, 0, -400},  // 84 -04:00
    {u"Newfoundland Standard Time", 0, 75, 1, -330},  // 85 -03:30
    {u"SA Eastern Standard Time", 0, 75, 0, -300},  // 86 -03:00
    {u"E. South America Standard Time", 0, 75, 0, -300},  // 87 -03:00
    {u"Greenland Standard Time", 0, 75, 2, -300},  // 88 -03:00
    {u"Mid-Atlantic Standard Time", 0, 75, 0, -200},  // 89 -02:00
    {u"Azores Standard Time", 0, 75, 0, -100},  // 90 -01:00
    {u"Cape Verde Standard Time", 0, 75, 0, -100},  // 91 -01:00
    {u"Universal Coordinated Time", 0, 75, 0, 0},  // 92 +00:00
    {u"Greenwich Mean Time", 0, 75, 0, 0},  // 93 +00:00
    {u"Romance Standard Time", 0, 75, 2, 100},  // 94 +01:00
    {u"W. Central Africa Standard Time", 0, 75, 0, 100},  // 95 +01:00
    {u"Central European Standard Time", 0, 75, 2, 100},  // 96 +01:00
    {u"Central Europe Standard Time", 0, 75, 2, 100},  // 97 +01:00
    {u"W. Europe Standard Time", 0, 75, 2, 100},  // 98 +01:00
    {u"Egypt Standard Time", 0, 75, 0, 200},  // 99 +02:00
    {u"South Africa Standard Time", 0, 75, 0, 200},  // 100 +02:00
    {u"Israel Standard Time", 0, 75, 0, 200},  // 101 +02:00
    {u"E. Europe Standard Time", 0, 75, 2, 200},  // 102 +02:00
    {u"FLE Standard Time", 0, 75, 2, 200},  // 103 +02:00
    {u"GTB Standard Time", 0, 75, 2, 200},  // 104 +02:00
    {u"Arab Standard Time", 0, 75, 0, 300},  // 105 +03:00
    {u"E. Africa Standard Time", 0, 75, 0, 300},  // 106 +03:00
    {u"Arabic Standard Time", 0, 75, 0, 300},  // 107 +03:00
    {u"Russian Standard Time", 0, 75, 0, 300},  // 108 +03:00
    {u"Iran Standard Time", 0, 75, 0, 330},  // 109 +03:30
    {u"Arabian Standard Time", 0, 75, 0, 400},  // 110 +04:00
    {u"Caucasus Standard Time", 0, 75, 0, 400},  // 111 +04:00
    {u"Afghanistan Standard Time", 0, 75, 0, 430},  // 112 +04:30
    {u"West Asia Standard Time", 0, 75, 0, 500},  // 113 +05:00
    {u"Ekaterinburg Standard Time", 0, 75, 0, 500},  // 114 +05:00
    {u"India Standard Time", 0, 75, 0, 530},  // 115 +05:30
    {u"Nepal Standard Time", 0, 75, 0, 545},  // 116 +05:45
    {u"Central Asia Standard Time", 0, 75, 0, 600},  // 117 +06:00
    {u"Sri Lanka Standard Time", 0, 75, 0, 530},  // 118 +05:30
    {u"N. Central Asia Standard Time", 0, 75, 0, 600},  // 119 +06:00
    {u"Myanmar Standard Time", 0, 75, 0, 630},  // 120 +06:30
    {u"SE Asia Standard Time", 0, 75, 0, 700},  // 121 +07:00
    {u"North Asia Standard Time", 0, 75, 0, 700},  // 122 +07:00
    {u"China Standard Time", 0, 75, 0, 800},  // 123 +08:00
    {u"W. Australia Standard Time", 0, 75, 0, 800},  // 124 +08:00
    {u"Singapore Standard Time", 0, 75, 0, 800},  // 125 +08:00
    {u"Taipei Standard Time", 0, 75, 0, 800},  // 126 +08:00
    {u"North Asia East Standard Time", 0, 75, 0, 800},  // 127 +08:00
    {u"Tokyo Standard Time", 0, 75, 0, 900},  // 128 +09:00
    {u"Korea Standard Time", 0, 75, 0, 900},  // 129 +09:00
    {u"Yakutsk Standard Time", 0, 75, 0, 900},  // 130 +09:00
    {u"AUS Central Standard Time", 0, 75, 0, 930},  // 131 +09:30
    {u"Cen. Australia Standard Time", 0, 75, 0, 930},  // 132 +09:30
    {u"AUS Eastern Standard Time", 0, 75, 0, 1000},  // 133 +10:00
    {u"E. Australia Standard Time", 0, 75, 0, 1000},  // 134 +10:00
    {u"West Pacific Standard Time", 0, 75, 0, 1000},  // 135 +10:00
    {u"Tasmania Standard Time", 0, 75, 0, 1000},  // 136 +10:00
    {u"Vladivostok Standard Time", 0, 75, 0, 1000},  // 137 +10:00
    {u"Central Pacific Standard Time", 0, 75, 0, 1100},  // 138 +11:00
    {u"Fiji Standard Time", 0, 75, 0, 1200},  // 139 +12:00
    {u"New Zealand Standard Time", 0, 75, 0, 1200},  // 140 +12:00
    {u"Tonga Standard Time", 0, 75, 0, 1300},  // 141 +13:00
    {u"Dateline Daylight Time", -75, 0, 0, -1100},  // 142 -11:00
    {u"Samoa Daylight Time", -75, 0, 0, -1000},  // 143 -10:00
    {u"Hawaiian Daylight Time", -75, 0, 0, -900},  // 144 -09:00
    {u"Alaskan Daylight Time", -75, 0, 1, -800},  // 145 -08:00
    {u"Pacific Daylight Time", -75, 0, 1, -700},  // 146 -07:00
    {u"Mexican Daylight Time [La Paz]", -75, 0, 1, -600},  // 147 -06:00
    {u"Mountain Daylight Time", -75, 0, 1, -600},  // 148 -06:00
    {u"US Mountain Daylight Time", -75, 0, 1, -600},  // 149 -06:00
    {u"Central Daylight Time", -75, 0, 1, -500},  // 150 -05:00
    {u"Mexico Daylight Time", -75, 0, 1, -500},  // 151 -05:00
    {u"Canada Central Daylight Time", -75, 0, 0, -500},  // 152 -05:00
    {u"Central America Daylight Time", -75, 0, 0, -500},  // 153 -05:00
    {u"Eastern Daylight Time", -75, 0, 1, -400},  // 154 -04:00
    {u"Eastern Daylight Time [Indiana (East)]", -75, 0, 1, -400},  // 155 -04:00
    {u"SA Pacific Daylight Time", -75, 0, 0, -400},  // 156 -04:00
    {u"Atlantic Daylight Time", -75, 0, 1, -300},  // 157 -03:00
    {u"SA Western Daylight Time", -75, 0, 0, -300},  // 158 -03:00
    {u"Pacific SA Daylight Time", -75, 0, 0, -300},  // 159 -03:00
    {u"Newfoundland Daylight Time", -75, 0, 1, -230},  // 160 -02:30
    {u"SA Eastern Daylight Time", -75, 0, 0, -200},  // 161 -02:00
    {u"E. South America Daylight Time", -75, 0, 0, -200},  // 162 -02:00
    {u"Greenland Daylight Time", -75, 0, 2, -200},  // 163 -02:00
    {u"Mid-Atlantic Daylight Time", -75, 0, 0, -100},  // 164 -01:00
    {u"Azores Daylight Time", -75, 0, 0, 0},  // 165 +00:00
    {u"Cape Verde Daylight Time", -75, 0, 0, 0},  // 166 +00:00
    {u"Universal Coordinated Time", -75, 0, 0, 0},  // 167 +00:00
    {u"Greenwich Mean Time", -75, 0, 0, 0},  // 168 +00:00
    {u"Romance Daylight Time", -75, 0, 2, 200},  // 169 +02:00
    {u"W. Central Africa Daylight Time", -75, 0, 0, 200},  // 170 +02:00
    {u"Central European Daylight Time", -75, 0, 2, 200},  // 171 +02:00
    {u"Central Europe Daylight Time", -75, 0, 2, 200},  // 172 +02:00
    {u"W. Europe Daylight Time", -75, 0, 2, 200},  // 173 +02:00
    {u"Egypt Daylight Time", -75, 0, 0, 300},  // 174 +03:00
    {u"South Africa Daylight Time", -75, 0, 0, 300},  // 175 +03:00
    {u"Israel Daylight Time", -75, 0, 0, 300},  // 176 +03:00
    {u"E. Europe Daylight Time", -75, 0, 2, 300},  // 177 +03:00
    {u"FLE Daylight Time", -75, 0, 2, 300},  // 178 +03:00
    {u"GTB Daylight Time", -75, 0, 2, 300},  // 179 +03:00
    {u"Arab Daylight Time", -75, 0, 0, 400},  // 180 +04:00
    {u"E. Africa Daylight Time", -75, 0, 0, 400},  // 181 +04:00
    {u"Arabic Daylight Time", -75, 0, 0, 400},  // 182 +04:00
    {u"Russian Daylight Time", -75, 0, 0, 400},  // 183 +04:00
    {u"Iran Daylight Time", -75, 0, 0, 430},  // 184 +04:30
    {u"Arabian Daylight Time", -75, 0, 0, 500},  // 185 +05:00
    {u"Caucasus Daylight Time", -75, 0, 0, 500},  // 186 +05:00
    {u"Afghanistan Daylight Time", -75, 0, 0, 530},  // 187 +05:30
    {u"West Asia Daylight Time", -75, 0, 0, 600},  // 188 +06:00
    {u"Ekaterinburg Daylight Time", -75, 0, 0, 600},  // 189 +06:00
    {u"India Daylight Time", -75, 0, 0, 630},  // 190 +06:30
    {u"Nepal Daylight Time", -75, 0, 0, 645},  // 191 +06:45
    {u"Central Asia Daylight Time", -75, 0, 0, 700},  // 192 +07:00
    {u"Sri Lanka Daylight Time", -75, 0, 0, 630},  // 193 +06:30
    {u"N. Central Asia Daylight Time", -75, 0, 0, 700},  // 194 +07:00
    {u"Myanmar Daylight Time", -75, 0, 0, 730},  // 195 +07:30
    {u"SE Asia Daylight Time", -75, 0, 0, 800},  // 196 +08:00
    {u"North Asia Daylight Time", -75, 0, 0, 800},  // 197 +08:00
    {u"China Daylight Time", -75, 0, 0, 900},  // 198 +09:00
    {u"W. Australia Daylight Time", -75, 0, 0, 900},  // 199 +09:00
    {u"Singapore Daylight Time", -75, 0, 0, 900},  // 200 +09:00
    {u"Taipei Daylight Time", -75, 0, 0, 900},  // 201 +09:00
    {u"North Asia East Daylight Time", -75, 0, 0, 900},  // 202 +09:00
    {u"Tokyo Daylight Time", -75, 0, 0, 1000},  // 203 +10:00
    {u"Korea Daylight Time", -75, 0, 0, 1000},  // 204 +10:00
    {u"Yakutsk Daylight Time", -75, 0, 0, 1000},  // 205 +10:00
    {u"AUS Central Daylight Time", -75, 0, 0, 1030},  // 206 +10:30
    {u"Cen. Australia Daylight Time", -75, 0, 0, 1030},  // 207 +10:30
    {u"AUS Eastern Daylight Time", -75, 0, 0, 1100},  // 208 +11:00
    {u"E. Australia Daylight Time", -75, 0, 0, 1100},  // 209 +11:00
    {u"West Pacific Daylight Time", -75, 0, 0, 1100},  // 210 +11:00
    {u"Tasmania Daylight Time", -75, 0, 0, 1100},  // 211 +11:00
    {u"Vladivostok Daylight Time", -75, 0, 0, 1100},  // 212 +11:00
    {u"Central Pacific Daylight Time", -75, 0, 0, 1200},  // 213 +12:00
    {u"Fiji Daylight Time", -75, 0, 0, 1300},  // 214 +13:00
    {u"New Zealand Daylight Time", -75, 0, 0, 1300},  // 215 +13:00
    {u"Tonga Daylight Time", -75, 0, 0, 1400},  // 216 +14:00
    {u"GMT Standard Time", 0, 2, 2, 0},  // 217 +00:00
    {u"Greenwich Standard Time", 0, 2, 0, 0},  // 218 +00:00
    {u"GMT Daylight Time", -2, 0, 2, 100},  // 219 +01:00
    {u"Greenwich Daylight Time", -2, 0, 0, 100},  // 220 +01:00
};

}  // namespace

// Valid indexes run from 0 to kTimeZoneCount - 1, which is 220 for the 221 rows. The other index
// functions here don't repeat this test, so it has to come first for an index from outside:
// checkZoneIndex throws on a false result, and localZoneIndex puts kDefaultTimeZone in place of
// the rejected index.
bool isValidTimeZone(int index) { return index >= 0 && index < kTimeZoneCount; }

// The index is used as given, so it must already satisfy isValidTimeZone; -1 or 221 would read
// outside the array, which is undefined behaviour. The reference points into the constant table
// and stays good for the life of the program. It describes the row asked for, not the current zone
// of a value, so a caller that holds it across moveToZone still sees the old zone's row.
const TimeZoneRow& timeZoneRow(int index) { return kRows[index]; }

// A daylight row is known by its link back to a standard row, not by its rule or its name. Row 13
// (PDT) has -3, which leads to row 10 (PST), so it counts; row 52 (WADT) counts too although its
// rule is 0. A standard row and a row without a partner both hold 0 and give false.
// internalSetTimeZone takes tm_isdst from this when the zone changes. The index must be valid.
bool isDaylightRow(int index) { return kRows[index].standardLink != 0; }

// Turns the packed offset of a row into signed hours east of UTC, with the minutes as a fraction.
// The index must be valid.
double offsetHours(int index) {
    // The table packs hours and minutes into one decimal number, hours * 100 + minutes, with one
    // sign for both: 545 is 5 hours 45 minutes and -330 is minus 3 hours 30 minutes. It can't be
    // used as a number of minutes or divided by 100.0 to get hours.
    const int offset = kRows[index].offset;
    // Integer % and / both truncate toward zero, so the minutes keep the sign of the hours: -330
    // gives -30 / 60.0 + -3 = -3.5, and 545 gives 45 / 60.0 + 5 = 5.75. The divisor must stay
    // 60.0, because an integer 60 would turn each half hour into 0, while offset / 100 must stay
    // an integer division to drop the minutes.
    return offset % 100 / 60.0 + offset / 100;
}

double offsetDays(int index) { return offsetHours(index) / 24; }

// Scans the table from row 0 and returns the first match, so the row order decides between equal
// names. "BT" gives row 2 and not row 39, "HST" row 4 and not row 51, and "Universal Coordinated
// Time" row 92 and not its partner, row 167. A caller that needs the right one of such zones must
// check further, as detectLocalTimeZone does by comparing the offset of the row.
int findTimeZoneByName(const char16_t* text, std::uint32_t length) {
    for (int i = 0; i < kTimeZoneCount; ++i) {
        const char16_t* name = kRows[i].name;
        // The lengths are compared first, so a prefix doesn't match: "GMT" can't hit "GMT Standard
        // Time". It also means that the comparison runs only when the name has exactly that many
        // characters. No name in the table is empty, so a length of 0 matches nothing and text is
        // then never passed on.
        if (textLength(name) == length && compareNoCase(name, text, length)) {
            // The row number itself is the result, since it serves as the zone's identity and the
            // links are distances from it. Inserting or moving a row would therefore change which
            // partner a link reaches.
            return i;
        }
    }
    // No match is an ordinary result here, not an error. setTimeZone turns it into an exception,
    // while detectLocalTimeZone goes on to search by the measured offset.
    return kNoTimeZone;
}

// Takes the packed form of the table, such as 530 for five and a half hours, and returns the first
// row that has it. Many rows share an offset, so the order matters: 0 gives row 26 (GMT) and -800
// gives row 10 (PST), not row 11 (YDT). The first row can also be a daylight one: 1100 gives row
// 62 (EADT), and setTimeZoneOffset then sets tm_isdst to 1 when that changes the zone.
int findTimeZoneByOffset(int offset) {
    for (int i = 0; i < kTimeZoneCount; ++i) {
        // Only an equal offset counts; there is no nearest match. 545 is found at row 116, but 115
        // is in no row.
        if (kRows[i].offset == offset) {
            return i;
        }
    }
    // For an offset without a row, setTimeZoneOffset falls back to the default zone with tm_isdst
    // cleared, and findTimeZoneWithOffset returns a null pointer.
    return kNoTimeZone;
}

// The reverse of offsetHours: packs signed hours into the form that findTimeZoneByOffset expects.
// The minutes in the table are 0, 30 or 45, whose fractions of an hour are exact in binary, so the
// offset of each row survives the way there and back. On false the output argument is left
// untouched.
bool hoursToOffset(double hours, int& offset) {
    // The sign is set aside so that floor rounds toward zero. Applied to -3.5 directly, floor
    // would give -4 and a remainder of +0.5, which would pack to -370 instead of -330.
    const double magnitude = std::fabs(hours);
    // Written as a negated "less than" so that NaN is refused as well, because each ordered
    // comparison with NaN is false; "magnitude >= 100.0" would let it through. The limit also
    // stops infinities and huge values before the casts to int, which are undefined for a value
    // that doesn't fit.
    if (!(magnitude < 100.0)) {
        return false;
    }
    const double whole = std::floor(magnitude);
    // The fraction of an hour becomes whole minutes from 0 to 59, with anything below a minute cut
    // off: 5.75 gives 500 + 45 = 545, and 5.51 gives 500 + 30 = 530. The minutes can't carry into
    // the hundreds, so the result stays within 0 to 9959.
    const int value = static_cast<int>(whole) * 100 + static_cast<int>((magnitude - whole) * 60.0);
    // The sign goes onto hours and minutes together, as in the table: -3.5 becomes 330 and then
    // -330.
    offset = hours < 0 ? -value : value;
    // True only says that the number could be packed, not that a zone has this offset: 99.5 gives
    // 9950 - 20 = 9930, which is in no row. The callers therefore still test the result of
    // findTimeZoneByOffset.
    return true;
}

}  // namespace kestrel::datetime
