// Tests of zqSettingsData: the settings in memory and their text form, byte for byte.
#include "zqcore/SettingsData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Type = zqSettingValue::Type;

// Every type, escapes in paths, names and texts, a name with "=" and spaces, an empty name and text,
// non-ASCII text, a surrogate pair, a lone surrogate, a key without values, the extremes of both
// integer types; written in another order than the file's.
zqSettingsData sample() {
    zqSettingsData data;
    data.set(u"Software\\Veltrane\\Quillon_20_1_0", u"SERVERENDPOINT",
             zqSettingValue::ofText(u"https://srv:9943/veltrane/locator"));
    // The minimum is built as -2147483647 - 1 because 2147483648 does not fit an int: -2147483648
    // would be the negation of a wider literal.
    data.set(u"Software\\Veltrane\\Quillon_20_1_0", u"Size", zqSettingValue::ofInt32(-2147483647 - 1));
    data.set(u"Software\\Veltrane\\Quillon_20_1_0", u"Big", zqSettingValue::ofInt64(9223372036854775807));
    data.set(u"Software\\Veltrane\\Quillon_20_1_0", u"Key", zqSettingValue::ofBinary({0x00, 0xAB, 0x7F, 0xFF}));
    data.set(u"Software\\Veltrane\\Quillon_20_1_0", u"Empty", zqSettingValue::ofBinary({}));
    data.set(u"Software\\Veltrane\\A%b\tc", u"", zqSettingValue::ofText(u""));
    data.set(u"Software\\Veltrane\\A%b\tc", u"a = b", zqSettingValue::ofText(u"line\r\nnext\x7f 100%\x01"));
    data.set(u"Software\\Veltrane\\A%b\tc", u"\u00e9t\u00e9", zqSettingValue::ofText(u"\u00e9 \U0001F600 \xD800!"));
    data.createKey(u"Software\\Veltrane\\Empty");
    return data;
}

// The expected form: a header, then each key followed by its values, fields parted by tabs and
// each line ended by a line feed. Keys and names are sorted, not in the order sample() sets them.
// Control characters and % become %XX with capital digits, so a tab is %09 and % is %25; spaces
// and = stay raw. Other text is UTF-8, where the lone surrogate takes the three bytes ed a0 80,
// which a strict encoder would refuse.
const char* const kSampleText =
    "VeltraneSettings 1\n"
    "key\tSoftware\\Veltrane\\A%25b%09c\n"
    "text\t\t\n"
    "text\ta = b\tline%0D%0Anext%7F 100%25%01\n"
    "text\t\xc3\xa9t\xc3\xa9\t\xc3\xa9 \xf0\x9f\x98\x80 \xed\xa0\x80!\n"
    "key\tSoftware\\Veltrane\\Empty\n"
    "key\tSoftware\\Veltrane\\Quillon_20_1_0\n"
    "int64\tBig\t9223372036854775807\n"
    "binary\tEmpty\t\n"
    "binary\tKey\t00ab7fff\n"
    "text\tSERVERENDPOINT\thttps://srv:9943/veltrane/locator\n"
    "int32\tSize\t-2147483648\n";

TEST(SettingsData, WritesTheSampleByteForByteAndReadsItBack) {
    const zqSettingsData data = sample();
    // Comparing with a literal pins the format itself. A round trip alone would also pass if
    // writer and reader agreed on a changed format, and existing files would then no longer load.
    EXPECT_EQ(data.toText(), kSampleText);

    zqSettingsData read;
    std::string error;
    ASSERT_TRUE(zqSettingsData::fromText(kSampleText, read, error)) << error;
    EXPECT_TRUE(read == data);
    // Looks the surrogates up directly, so that this check does not rest on operator== of the
    // whole store.
    const zqSettingValue* text = read.find(u"Software\\Veltrane\\A%b\tc", u"\u00e9t\u00e9");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text == u"\u00e9 \U0001F600 \xD800!");
    EXPECT_TRUE(read.hasKey(u"Software\\Veltrane\\Empty"));
}

// The returned bool tells whether the store changed, not whether the call was valid. A lookup
// ignores the case of A-Z, but the text form shows the spelling used when the key or name was
// first set.
TEST(SettingsData, KeysAndNamesMatchWithAsciiFoldedAndKeepTheirFirstSpelling) {
    zqSettingsData data;
    // Backslashes at either end of a path are dropped, so this makes the key Software\Veltrane\X,
    // the same one the calls below reach.
    EXPECT_TRUE(data.set(u"\\Software\\Veltrane\\X\\", u"Name", zqSettingValue::ofInt32(1)));
    // Setting an existing name replaces both type and data: the int32 1 becomes a text, still
    // under the spelling Name.
    EXPECT_TRUE(data.set(u"software\\VELTRANE\\x", u"NAME", zqSettingValue::ofText(u"now text")));
    EXPECT_FALSE(data.set(u"Software\\Veltrane\\X", u"name", zqSettingValue::ofText(u"now text")))
        << "the same value again changes nothing";
    EXPECT_FALSE(data.createKey(u"SOFTWARE\\veltrane\\X"));
    EXPECT_EQ(data.find(u"Software\\Veltrane\\X", u"\u00c9"), nullptr);
    // U+00E9 and U+00C9 are the small and capital form of one letter. With wider folding than A-Z
    // the lookup below would find this value.
    EXPECT_TRUE(data.set(u"Software\\Veltrane\\X", u"\u00e9", zqSettingValue::ofInt32(2)));
    EXPECT_EQ(data.find(u"Software\\Veltrane\\X", u"\u00c9"), nullptr) << "only A-Z fold";

    EXPECT_EQ(data.toText(),
              "VeltraneSettings 1\n"
              "key\tSoftware\\Veltrane\\X\n"
              "text\tName\tnow text\n"
              "int32\t\xc3\xa9\t2\n");
}

// Each row is a text that must be refused, with the exact message. Line numbers in the messages
// count from 1 and include the header.
TEST(SettingsData, RefusesEveryDamagedText) {
    struct Case {
        std::string text;
        const char* error;
        const char* proves;
    };
    const std::string head = "VeltraneSettings 1\nkey\tK\n";
    // The integer 99999999999999999999 needs more than 64 bits. Wrapped modulo 2^64 it would be
    // 7766279631452241919, which looks in range, so overflow has to be noticed while the digits
    // are added up and not by a check of the result. In the rows with texts, the tab after a count
    // of 0 already opens a field, an empty one, and so contradicts the count. Numbers of texts
    // take no leading zero, unlike the integers, so that a list has one spelling of its count.
    const Case cases[] = {
        {"", "the file is empty", "an empty file is no settings file"},
        {"VeltraneSettings 2\n", "line 1: not a settings file (the header is missing)", "another version"},
        {"VeltraneSettings 1", "line 1: the last line is cut short", "header without line feed"},
        {head + "text\ta\tb", "line 3: the last line is cut short", "a value cut short"},
        {"VeltraneSettings 1\ntext\ta\tb\n", "line 2: a value comes before any key", "value without key"},
        {head + "key\tk\n", "line 3: a key is given twice", "keys fold"},
        {head + "int32\tA\t1\nint32\ta\t2\n", "line 4: a value is given twice", "names fold"},
        {head + "dword\tA\t1\n", "line 3: unknown kind of line", "unknown type"},
        {head + "\n", "line 3: a field is missing", "an empty line"},
        {head + "text\tA\n", "line 3: a field is missing", "value without data"},
        {head + "text\tA\tb\tc\n", "line 3: too many fields", "a raw tab in a text"},
        {head + "text\tA\tb\r\n", "line 3: unescaped control character", "a carriage return"},
        {head + "text\tA\t100%\n", "line 3: bad escape", "a % at the end"},
        {head + "text\tA\t%4\n", "line 3: bad escape", "one digit"},
        {head + "text\tA\t%G0\n", "line 3: bad escape", "not hexadecimal"},
        {head + "text\tA\t%C3%A9\n", "line 3: bad escape", "escapes stand for ASCII only"},
        {head + "text\tA\t\xc3\x28\n", "line 3: text that is not UTF-8", "a broken sequence"},
        {head + "text\tA\t\xc0\xaf\n", "line 3: text that is not UTF-8", "an overlong form"},
        {head + "int32\tA\t2147483648\n", "line 3: bad 32-bit integer", "one above the range"},
        {head + "int32\tA\t-2147483649\n", "line 3: bad 32-bit integer", "one below the range"},
        {head + "int32\tA\t\n", "line 3: bad 32-bit integer", "no digits"},
        {head + "int32\tA\t-\n", "line 3: bad 32-bit integer", "a sign alone"},
        {head + "int32\tA\t+1\n", "line 3: bad 32-bit integer", "a plus sign"},
        {head + "int32\tA\t 1\n", "line 3: bad 32-bit integer", "a space"},
        {head + "int64\tA\t9223372036854775808\n", "line 3: bad 64-bit integer", "one above the range"},
        {head + "int64\tA\t-9223372036854775809\n", "line 3: bad 64-bit integer", "one below the range"},
        {head + "int64\tA\t99999999999999999999\n", "line 3: bad 64-bit integer", "far above"},
        {head + "binary\tA\tabc\n", "line 3: bad hexadecimal bytes", "an odd count"},
        {head + "binary\tA\tzz\n", "line 3: bad hexadecimal bytes", "not hexadecimal"},
        {head + "texts\tA\t\n", "line 3: bad count of texts", "no count"},
        {head + "texts\tA\t-0\n", "line 3: bad count of texts", "a signed count"},
        {head + "texts\tA\t01\ta\n", "line 3: bad count of texts", "a leading zero"},
        {head + "texts\tA\t2\ta\n", "line 3: the count of texts does not match the texts", "one text short"},
        {head + "texts\tA\t1\ta\tb\n", "line 3: the count of texts does not match the texts", "one too many"},
        {head + "texts\tA\t1\n", "line 3: the count of texts does not match the texts", "no text at all"},
        {head + "texts\tA\t0\t\n", "line 3: the count of texts does not match the texts", "none, yet a field"},
        {head + "texts\tA\t1\t%G0\n", "line 3: bad escape", "a text is escaped as any"},
    };
    for (const Case& c : cases) {
        zqSettingsData data;
        // The store starts with a key in it, so the comparison with an empty store below shows
        // that a failed read clears the target. With an empty one at the start, a reader that left
        // old content standing would pass too.
        data.createKey(u"left over");
        std::string error;
        EXPECT_FALSE(zqSettingsData::fromText(c.text, data, error)) << c.proves;
        EXPECT_EQ(error, c.error) << c.proves;
        EXPECT_TRUE(data == zqSettingsData()) << c.proves << ": nothing is read in part";
    }
}

// Lists of texts: none, one empty text (not the same as none), texts with escapes and non-ASCII text.
TEST(SettingsData, ListsOfTextsAreWrittenByteForByteAndReadBack) {
    zqSettingsData data;
    data.set(u"K", u"None", zqSettingValue::ofTextArray({}));
    data.set(u"K", u"OneEmpty", zqSettingValue::ofTextArray({u""}));
    data.set(u"K", u"Servers", zqSettingValue::ofTextArray({u"https://a:1/x", u"tab\there", u"", u"\u00e9%"}));
    // The count is what tells an empty list from a list of one empty text: None ends right after
    // 0, while OneEmpty has 1, a tab and an empty field. In Servers the third text is empty, which
    // shows as two tabs in a row. Tabs and % inside a text are escaped as elsewhere, so a raw tab
    // can only part fields.
    const char* const text =
        "VeltraneSettings 1\n"
        "key\tK\n"
        "texts\tNone\t0\n"
        "texts\tOneEmpty\t1\t\n"
        "texts\tServers\t4\thttps://a:1/x\ttab%09here\t\t\xc3\xa9%25\n";
    EXPECT_EQ(data.toText(), text);

    zqSettingsData read;
    std::string error;
    ASSERT_TRUE(zqSettingsData::fromText(text, read, error)) << error;
    EXPECT_TRUE(read == data);
    EXPECT_EQ(read.find(u"K", u"OneEmpty")->texts.size(), 1u);
    EXPECT_TRUE(read.find(u"K", u"None")->texts.empty());
    // Should the two ever compare equal, set() could take the change from one to the other for no
    // change and drop it.
    EXPECT_FALSE(*read.find(u"K", u"None") == *read.find(u"K", u"OneEmpty"));
}

// A file written before lists existed reads and writes back unchanged, header included.
TEST(SettingsData, AFileWithoutListsIsRewrittenUnchanged) {
    zqSettingsData read;
    std::string error;
    ASSERT_TRUE(zqSettingsData::fromText(kSampleText, read, error)) << error;
    // kSampleText has no list in it, so this also fails if support for lists raises the number in
    // the header for files that do not use them.
    EXPECT_EQ(read.toText(), kSampleText);
}

// A small tree: keys below "Software\Veltrane", one named only by a deeper key, and a sibling
// whose name begins like another ("Quillon_18_1_0x").
zqSettingsData tree() {
    zqSettingsData data;
    data.set(u"Software\\Veltrane\\Quillon_18_1_0", u"SERVERENDPOINT", zqSettingValue::ofText(u"https://old:1/l"));
    data.set(u"Software\\Veltrane\\Quillon_18_1_0\\Options", u"UserMaxJobs", zqSettingValue::ofInt32(4));
    // CommandBars is never set or created itself. It exists only as the middle part of this path,
    // which the tests below use to check keys that are merely implied.
    data.set(u"Software\\Veltrane\\Quillon_18_1_0\\CommandBars\\Bar1", u"Layout", zqSettingValue::ofBinary({1}));
    data.set(u"Software\\Veltrane\\Quillon_18_1_0x", u"Other", zqSettingValue::ofInt32(1));
    data.set(u"Software\\Veltrane\\cadence", u"AnonymousUser", zqSettingValue::ofText(u"anon"));
    return data;
}

TEST(SettingsData, SubkeysAreTheNextPartOfThePathsBelow) {
    const zqSettingsData data = tree();
    // Names come back in their stored spelling whatever the case of the query, and sorted with
    // case folded: by raw code units the capital Q would come before the c of cadence. Only the
    // next part of each path counts, so Options does not appear here, and a key with several paths
    // below it is listed once.
    EXPECT_EQ(data.subkeyNames(u"software\\VELTRANE"),
              (std::vector<std::u16string>{u"cadence", u"Quillon_18_1_0", u"Quillon_18_1_0x"}));
    EXPECT_EQ(data.subkeyNames(u"Software\\Veltrane\\Quillon_18_1_0\\"),
              (std::vector<std::u16string>{u"CommandBars", u"Options"}))
        << "CommandBars is named by its own subkey only";
    // The empty path stands for the root, above the first part of every key.
    EXPECT_EQ(data.subkeyNames(u""), (std::vector<std::u16string>{u"Software"}));
    EXPECT_TRUE(data.subkeyNames(u"Software\\Veltrane\\cadence").empty());
    EXPECT_TRUE(data.subkeyNames(u"Software\\Missing").empty());
    EXPECT_TRUE(data.hasKey(u"Software\\Veltrane\\Quillon_18_1_0\\CommandBars")) << "made by the key below it";
    // The path asked for must end at a backslash or at the end of a stored path. A plain
    // comparison of beginnings would find this key inside 18_1_0.
    EXPECT_FALSE(data.hasKey(u"Software\\Veltrane\\Quillon_18_1")) << "a name's beginning is no key";
}

TEST(SettingsData, RemovingAKeyTakesWhatIsBelowItAndNoSibling) {
    zqSettingsData data = tree();
    // Takes the key itself, Options and CommandBars\Bar1, again with case folded. The sibling
    // ending in 0x begins with the same characters but must stay, so the match has to end at a
    // backslash or at the path's end.
    EXPECT_TRUE(data.removeKey(u"software\\veltrane\\quillon_18_1_0"));
    EXPECT_FALSE(data.removeKey(u"Software\\Veltrane\\Quillon_18_1_0"));
    EXPECT_EQ(data.toText(),
              "VeltraneSettings 1\n"
              "key\tSoftware\\Veltrane\\cadence\n"
              "text\tAnonymousUser\tanon\n"
              "key\tSoftware\\Veltrane\\Quillon_18_1_0x\n"
              "int32\tOther\t1\n");

    // A fresh tree, since the first one has lost its keys. Removing the only value of cadence must
    // not remove the key along with it.
    zqSettingsData values = tree();
    EXPECT_TRUE(values.removeValue(u"Software\\Veltrane\\Cadence", u"anonymoususer"));
    EXPECT_FALSE(values.removeValue(u"Software\\Veltrane\\Cadence", u"AnonymousUser"));
    EXPECT_TRUE(values.hasKey(u"Software\\Veltrane\\Cadence")) << "the key stays";
}

TEST(SettingsData, ACopiedTreeKeepsItsShapeAndTheTargetsOtherValues) {
    zqSettingsData data = tree();
    // The target exists before the copy and has one value the source also has and one it lacks.
    // The copy overwrites UserMaxJobs, 9 becoming 4, and leaves Kept alone: it merges and does not
    // replace the target.
    data.set(u"Software\\Veltrane\\Quillon_20_1_0\\Options", u"UserMaxJobs", zqSettingValue::ofInt32(9));
    data.set(u"Software\\Veltrane\\Quillon_20_1_0\\Options", u"Kept", zqSettingValue::ofInt32(1));
    ASSERT_TRUE(data.copyTree(u"Software\\Veltrane\\Quillon_18_1_0", u"Software\\Veltrane\\Quillon_20_1_0"));
    // CommandBars gets no line of its own on either side, so copying does not turn an implied key
    // into a stored one. The order also matters: 18_1_0\Options comes before 18_1_0x, which keeps
    // a key's subkeys next to it.
    EXPECT_EQ(data.toText(),
              "VeltraneSettings 1\n"
              "key\tSoftware\\Veltrane\\cadence\n"
              "text\tAnonymousUser\tanon\n"
              "key\tSoftware\\Veltrane\\Quillon_18_1_0\n"
              "text\tSERVERENDPOINT\thttps://old:1/l\n"
              "key\tSoftware\\Veltrane\\Quillon_18_1_0\\CommandBars\\Bar1\n"
              "binary\tLayout\t01\n"
              "key\tSoftware\\Veltrane\\Quillon_18_1_0\\Options\n"
              "int32\tUserMaxJobs\t4\n"
              "key\tSoftware\\Veltrane\\Quillon_18_1_0x\n"
              "int32\tOther\t1\n"
              "key\tSoftware\\Veltrane\\Quillon_20_1_0\n"
              "text\tSERVERENDPOINT\thttps://old:1/l\n"
              "key\tSoftware\\Veltrane\\Quillon_20_1_0\\CommandBars\\Bar1\n"
              "binary\tLayout\t01\n"
              "key\tSoftware\\Veltrane\\Quillon_20_1_0\\Options\n"
              "int32\tKept\t1\n"
              "int32\tUserMaxJobs\t4\n");

    const zqSettingsData before = tree();
    struct Case {
        const char16_t* source;
        const char16_t* target;
        const char* proves;
    };
    // A refused copy must leave the store as it was. Copying a key below itself would add to the
    // very tree being copied, and with the empty source every target lies inside the source.
    const Case refused[] = {
        {u"Software\\Veltrane\\Missing", u"Software\\Veltrane\\New", "no source"},
        {u"Software\\Veltrane\\Quillon_18_1_0", u"software\\veltrane\\quillon_18_1_0", "onto itself"},
        {u"Software\\Veltrane", u"Software\\Veltrane\\Quillon_18_1_0\\Copy", "into itself"},
        {u"", u"Elsewhere", "the whole store"},
    };
    for (const Case& c : refused) {
        zqSettingsData copy = before;
        EXPECT_FALSE(copy.copyTree(c.source, c.target)) << c.proves;
        EXPECT_TRUE(copy == before) << c.proves;
    }
    // The target lies below 18_1_0 and the source is 18_1_0x. They differ only in the backslash,
    // so a test for "into itself" that compared beginnings without it could go wrong here.
    zqSettingsData sibling = before;
    EXPECT_TRUE(sibling.copyTree(u"Software\\Veltrane\\Quillon_18_1_0x", u"Software\\Veltrane\\Quillon_18_1_0\\x"))
        << "a sibling whose name begins like the source is no part of it";
}

// The reader takes more than the writer produces: 007 is read as 7, and hexadecimal digits may be
// of either case although bytes are written in small letters. Such a file is valid but is not
// written back byte for byte.
TEST(SettingsData, ReadsTheLimitsAndLeadingZerosOfNumbers) {
    const std::string text =
        "VeltraneSettings 1\nkey\tK\nint32\ta\t-2147483648\nint32\tb\t007\nint64\tc\t-9223372036854775808\n"
        "binary\td\tABcd\n";
    zqSettingsData data;
    std::string error;
    ASSERT_TRUE(zqSettingsData::fromText(text, data, error)) << error;
    EXPECT_TRUE(*data.find(u"K", u"a") == zqSettingValue::ofInt32(-2147483647 - 1));
    EXPECT_TRUE(*data.find(u"K", u"b") == zqSettingValue::ofInt32(7));
    // As with 32 bits, the minimum needs the - 1, because 9223372036854775808 fits no signed
    // 64-bit literal.
    EXPECT_TRUE(*data.find(u"K", u"c") == zqSettingValue::ofInt64(-9223372036854775807 - 1));
    EXPECT_TRUE(*data.find(u"K", u"d") == zqSettingValue::ofBinary({0xAB, 0xCD}));
    EXPECT_EQ(data.find(u"K", u"d")->type, Type::Binary);
}

}  // namespace
