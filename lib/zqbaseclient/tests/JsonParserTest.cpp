// The JSON element model, scanner and parser.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <memory>
#include <new>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kestrelCore/AllocBase.h"
#include "zqbaseclient/JsonElement.h"
#include "zqbaseclient/JsonParser.h"
#include "zqbaseclientTestSupport/JsonTextSource.h"

namespace {

using JsonArray = cajun::json::Array;
using cajun::json::Boolean;
using cajun::json::Element;
using cajun::json::Null;
using cajun::json::Number;
using JsonObject = cajun::json::Object;
using cajun::json::Reader;
using cajun::json::String;

using zqb::test::narrow;
using zqb::test::TextSource;

// run: the characters a source has at hand at once (0: one at a time only).
JsonObject read(const std::u16string& text, std::size_t run = 0) {
    TextSource source(text, run);
    JsonObject object;
    Reader::Read(object, source);
    return object;
}

// The one member's element.
const Element& only(const JsonObject& object) {
    EXPECT_EQ(object.Size(), 1u);
    return object.begin()->element;
}

enum class Fails { Scan, Parse };

struct ErrorCase {
    const char* what;
    std::u16string input;
    Fails kind;
    std::u16string message;
};

TEST(JsonParserErrors, EachCaseFailsWithItsExactText) {
    const std::vector<ErrorCase> cases = {
        {"trailing comma after the last member", u"{\"a\":1,}", Fails::Parse, u"Unexpected token: }"},
        {"missing comma names the second member", u"{\"a\":1 \"b\":2}", Fails::Parse, u"Unexpected token: b"},
        {"trailing comma in an array", u"{\"a\":[1,]}", Fails::Parse, u"Unexpected token: ]"},
        {"a colon where a value belongs", u"{\"a\"::1}", Fails::Parse, u"Unexpected token: :"},
        {"end after the colon: element step", u"{\"a\":", Fails::Parse, u"Unexpected end of token stream"},
        {"end after a value: expect step", u"{\"a\":1", Fails::Parse, u"Unexpected End of token stream"},
        {"only an opening brace", u"{", Fails::Parse, u"Unexpected End of token stream"},
        {"duplicate member", u"{\"a\":1,\"a\":2}", Fails::Parse, u"Duplicate object member token: a"},
        {"member name without quotes", u"{a:1}", Fails::Scan, u"Unexpected character in stream: a"},
        {"plus sign cannot start a number", u"{\"a\":+1}", Fails::Scan, u"Unexpected character in stream: +"},
        {"point cannot start a number", u"{\"a\":.5}", Fails::Scan, u"Unexpected character in stream: ."},
        {"NaN is no literal", u"{\"a\":NaN}", Fails::Scan, u"Unexpected character in stream: N"},
        {"bad literal, source ends after it", u"{\"a\":nul}", Fails::Scan,
         u"Expected string: null; found: nul}"},
        {"bad literal, more text behind it", u"{\"a\":nul}  ", Fails::Scan,
         u"Expected string: null; found: nul}..."},
        {"bad literal, differing early", u"{\"a\":fxlse,\"b\":1}", Fails::Scan,
         u"Expected string: false; found: fxlse..."},
        {"literal cut off by the end", u"{\"a\":tru", Fails::Scan, u"Expected string: true; found: end of input"},
        {"unterminated string", u"{\"a\":\"abc", Fails::Scan, u"Expected string: \"; found: end of input"},
        {"short unicode escape", u"{\"a\":\"\\u12\"}", Fails::Scan,
         u"Unrecognized unicode escape sequence found in string: \\u12"},
        {"unicode escape cut off by the end", u"{\"a\":\"\\u0", Fails::Scan,
         u"Unrecognized unicode escape sequence found in string: \\u0"},
        {"unknown escape", u"{\"a\":\"\\q\"}", Fails::Scan, u"Unrecognized escape sequence found in string: \\q"},
        {"Infinite is no infinity", u"{\"a\":Infinite}", Fails::Parse, u"Unexpected character in NUMBER token: I"},
        {"second decimal point", u"{\"a\":1.5.3}", Fails::Parse, u"Unexpected character in NUMBER token: ."},
        {"second exponent", u"{\"a\":1e5e3}", Fails::Parse, u"Unexpected character in NUMBER token: e"},
        {"scan errors come before parse errors", u"{\"a\":1-2,\"b\":#}", Fails::Scan,
         u"Unexpected character in stream: #"},
        {"a number that does not read", u"{\"a\":1-2}", Fails::Parse, u"Unexpected character in NUMBER token: -"},
        {"a token that cannot start an element", u"{\"a\":}", Fails::Parse, u"Unexpected token: }"},
    };
    // Read character by character, and in runs cut at every place a buffered file may cut them.
    for (const std::size_t run : {0, 1, 3, 7}) {
        for (const ErrorCase& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE("run " + std::to_string(run));
            bool scanFailed = false;
            bool parseFailed = false;
            std::u16string message;
            try {
                read(c.input, run);
            } catch (const Reader::ScanException& e) {
                scanFailed = true;
                message = e.Message();
            } catch (const Reader::ParseException& e) {
                parseFailed = true;
                message = e.Message();
            }
            EXPECT_EQ(scanFailed, c.kind == Fails::Scan);
            EXPECT_EQ(parseFailed, c.kind == Fails::Parse);
            EXPECT_EQ(narrow(message), narrow(c.message));
        }
    }
}

TEST(JsonParserErrors, ScanErrorLeavesTheSourceBehindWhatWasConsumed) {
    // The bad escape and its character are gone; the next read starts behind them.
    TextSource source(u"{\"a\":\"\\q\"} {\"b\":1}");
    JsonObject first;
    EXPECT_THROW(Reader::Read(first, source), Reader::ScanException);
    EXPECT_EQ(narrow(source.rest()), "\"} {\"b\":1}");
    // An unexpected start character is not consumed.
    TextSource other(u"{#}");
    EXPECT_THROW(Reader::Read(first, other), Reader::ScanException);
    EXPECT_EQ(narrow(other.rest()), "#}");
}

// What reading a text gives: the error kind and message, or none, and what the source has left.
struct Outcome {
    std::string kind;
    std::string message;
    std::string rest;
    bool operator==(const Outcome& other) const {
        return kind == other.kind && message == other.message && rest == other.rest;
    }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << o.kind << " \"" << o.message << "\" rest \"" << o.rest << "\"";
}

template <class Body>
Outcome outcomeOf(TextSource& source, Body&& body) {
    Outcome outcome{"none", "", ""};
    try {
        body();
    } catch (const Reader::ScanException& e) {
        outcome = {"scan", narrow(e.Message()), ""};
    } catch (const Reader::ParseException& e) {
        outcome = {"parse", narrow(e.Message()), ""};
    }
    outcome.rest = narrow(source.rest());
    return outcome;
}

// What scanning the whole of scanned first and then parsing its tokens gives, the tree into tree.
Outcome scannedThenParsed(TextSource& scanned, JsonObject& tree) {
    return outcomeOf(scanned, [&] {
        const Reader::Tokens tokens = Reader::Scan(scanned);
        Reader::TokenStream cursor(tokens);
        Reader::Parse(tree, cursor);
    });
}

// Reading builds the object while it scans: whatever the text, it must fail or succeed exactly as
// scanning the whole object first and then parsing its tokens does, and leave the source at the
// same place; a scan error later in the object still comes before a parse error.
TEST(JsonParserErrors, ReadingInOnePassMatchesScanningThenParsingAtEveryCutAndFlaw) {
    const std::u16string document =
        u"{\"s\":\"a\\\"b\\u00e9\\n\",\"n\":[-1.5e3,0,Infinity],\"t\":true,\"f\":false,\"z\":null,"
        u"\"o\":{\"x\":[[1],{}],\"y\":{}},\"e\":[]} {\"next\":1}";
    std::vector<std::u16string> texts;
    for (std::size_t cut = 0; cut <= document.size(); ++cut) {
        texts.push_back(document.substr(0, cut));
    }
    // A flaw at each place: a character no token starts with, a separator, a closing bracket.
    for (std::size_t at = 0; at < document.size(); ++at) {
        for (const char16_t flaw : {u'#', u',', u']'}) {
            std::u16string text = document;
            text[at] = flaw;
            texts.push_back(text);
        }
    }
    for (const std::u16string& text : texts) {
        for (const std::size_t run : {0, 1, 3, 1000}) {
            SCOPED_TRACE(narrow(text) + " run " + std::to_string(run));
            TextSource scanned(text);
            JsonObject twoPass;
            const Outcome expected = scannedThenParsed(scanned, twoPass);
            TextSource source(text, run);
            JsonObject onePass;
            const Outcome actual = outcomeOf(source, [&] { Reader::Read(onePass, source); });
            EXPECT_EQ(actual, expected);
            if (expected.kind == "none") {
                EXPECT_TRUE(onePass == twoPass);
            }
        }
    }
}

// The tree written back compactly: integers, texts without escapes, words, in document order.
class CompactWriter final : public cajun::json::ElementVisitor {
public:
    void Visit(const cajun::json::Null&) override { out += "null"; }
    void Visit(const cajun::json::Boolean& element) override { out += element.Value() ? "true" : "false"; }
    void Visit(const cajun::json::String& element) override { out += "\"" + narrow(element.Value()) + "\""; }
    void Visit(const cajun::json::Number& element) override {
        out += std::to_string(static_cast<long long>(element.Value()));
    }
    void Visit(const cajun::json::Object& element) override {
        out += "{";
        for (const auto& member : element) {
            out += (&member == &*element.begin() ? "\"" : ",\"") + narrow(member.name) + "\":";
            member.element.Accept(*this);
        }
        out += "}";
    }
    void Visit(const cajun::json::Array& element) override {
        out += "[";
        for (const auto& item : element) {
            if (&item != &*element.begin()) {
                out += ",";
            }
            item.Accept(*this);
        }
        out += "]";
    }
    std::string out;
};

std::string compact(const JsonObject& object) {
    CompactWriter writer;
    writer.Visit(object);
    return writer.out;
}

// Arrays gather their first elements aside and take them in one block; a long array goes on in
// itself. Arrays on both sides of that change, nested in each other, read as the two passes read
// them, in document order, whatever the runs at hand.
TEST(JsonParserTree, ShortAndLongArraysKeepTheirElementsInOrder) {
    std::u16string longArray = u"[";
    for (int i = 0; i < 40; ++i) {
        longArray += (i > 0 ? u"," : u"") + zqb::test::widen(std::to_string(i));
        if (i % 7 == 3) {
            longArray += u",[\"x\",[" + zqb::test::widen(std::to_string(i)) + u",true,null],{\"k\":[1,2]}]";
        }
    }
    longArray += u"]";
    const std::u16string text = u"{\"a\":" + longArray + u",\"b\":[[],[[]]," + longArray + u"],\"c\":[1,2,3]}";
    TextSource scanned(text);
    const Reader::Tokens tokens = Reader::Scan(scanned);
    Reader::TokenStream cursor(tokens);
    JsonObject twoPass;
    Reader::Parse(twoPass, cursor);
    EXPECT_EQ(compact(twoPass), narrow(text));
    for (const std::size_t run : {0, 1, 3, 16, 1000}) {
        SCOPED_TRACE("run " + std::to_string(run));
        TextSource source(text, run);
        JsonObject onePass;
        Reader::Read(onePass, source);
        EXPECT_EQ(compact(onePass), narrow(text));
    }
}

// Each array's storage is made once, at its final size, however the sizes of the arrays before it
// ran: a long array after a short one, or the other way round, costs one block. The rest of the
// count is the root's members and the steps in which the parser's own stack of gathered elements
// grows, a few for the longest run it ever holds at once.
TEST(JsonParserTree, EachArrayCostsOneBlockWhateverTheSizesBeforeIt) {
    struct Case {
        const char* what;
        std::vector<int> sizes;
    };
    const std::vector<Case> cases = {
        {"long after short", {1, 40, 1, 40, 1, 40, 1, 40, 1, 40, 1, 40}},
        {"growing", {1, 2, 3, 5, 8, 13, 21, 34, 55, 89}},
        {"one long", {300}},
        {"many of one size", std::vector<int>(64, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::u16string text = u"{\"a\":[";
        std::size_t mostGathered = c.sizes.size();
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            text += i > 0 ? u",[" : u"[";
            for (int k = 0; k < c.sizes[i]; ++k) {
                text += (k > 0 ? u"," : u"") + zqb::test::widen(std::to_string(k));
            }
            text += u"]";
            mostGathered = std::max(mostGathered, i + static_cast<std::size_t>(c.sizes[i]));
        }
        text += u"]}";
        TextSource source(text, 4096);
        JsonObject object;
        kestrel::AllocFailure::start();
        Reader::Read(object, source);
        const std::uint64_t allocations = kestrel::AllocFailure::allocations();
        kestrel::AllocFailure::stop();
        EXPECT_EQ(compact(object), narrow(text));
        const std::uint64_t arrays = c.sizes.size() + 1;
        const std::uint64_t stackSteps = std::bit_width(mostGathered) + 1;
        EXPECT_LE(allocations, arrays + 1 + stackSteps) << "arrays " << arrays << ", most gathered " << mostGathered;
    }
}

// Small objects look for a name among the members read so far, large ones in their index: a
// duplicate is found on either side of that change, and a large object keeps document order.
TEST(JsonParserErrors, DuplicateNamesAreFoundInSmallAndLargeObjects) {
    const auto objectText = [](int count, int duplicateAt, int duplicateOf) {
        std::u16string text = u"{";
        for (int i = 0; i < count; ++i) {
            const int name = i == duplicateAt ? duplicateOf : i;
            const std::string member = (i > 0 ? ",\"m" : "\"m") + std::to_string(name) + "\":" + std::to_string(i);
            text += std::u16string(member.begin(), member.end());
        }
        return text + u"}";
    };
    struct Case {
        const char* what;
        int count;
        int duplicateAt;
        int duplicateOf;
    };
    const Case cases[] = {
        {"small object", 5, 4, 1},
        {"last member before the object grows large", 16, 15, 0},
        {"first member after it grew large, of an early one", 17, 16, 3},
        {"late member of a late one", 40, 39, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextSource source(objectText(c.count, c.duplicateAt, c.duplicateOf));
        JsonObject object;
        try {
            Reader::Read(object, source);
            ADD_FAILURE() << "no error";
        } catch (const Reader::ParseException& e) {
            EXPECT_EQ(narrow(e.Message()), "Duplicate object member token: m" + std::to_string(c.duplicateOf));
        }
    }
    const JsonObject large = read(objectText(40, -1, 0));
    ASSERT_EQ(large.Size(), 40u);
    int i = 0;
    for (const JsonObject::Member& member : large) {
        const std::string name = "m" + std::to_string(i++);
        EXPECT_EQ(narrow(member.name), name);
    }
    EXPECT_EQ(large.Find(u"m33") - large.begin(), 33);
}

// An object read into keeps its members, and a name among them is a repetition too.
TEST(JsonParserErrors, ANameHeldBeforeTheReadIsARepetition) {
    for (const std::size_t run : {0, 4096}) {
        JsonObject object;
        object.Insert({u"a", Element()});
        TextSource source(u"{\"b\":1,\"a\":2}", run);
        try {
            Reader::Read(object, source);
            ADD_FAILURE() << "no error, run " << run;
        } catch (const Reader::ParseException& e) {
            EXPECT_EQ(narrow(e.Message()), "Duplicate object member token: a") << "run " << run;
        }
    }
}

// A repeated name is found before its element is read, and reported only after it: an error inside
// that element, a repetition inside it included, comes first, in small and large objects alike.
TEST(JsonParserErrors, AnErrorInsideARepeatedMembersElementComesFirst) {
    std::u16string large = u"{";
    for (int i = 0; i < 20; ++i) {
        const std::string member = "\"m" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        large += std::u16string(member.begin(), member.end());
    }
    const struct {
        const char* what;
        std::u16string text;
        std::string message;
    } cases[] = {
        {"a broken array", u"{\"a\":1,\"a\":[1,}", "Unexpected token: }"},
        {"a repetition inside", u"{\"a\":1,\"a\":{\"b\":1,\"b\":2}}", "Duplicate object member token: b"},
        {"a bad number", u"{\"a\":1,\"a\":1e5e}", "Unexpected character in NUMBER token: e"},
        {"a fine element", u"{\"a\":1,\"a\":[{\"a\":1}]}", "Duplicate object member token: a"},
        {"an end inside", u"{\"a\":1,\"a\":[1", "Unexpected End of token stream"},
        {"a large object, a broken element", large + u"\"m3\":[1,]}", "Unexpected token: ]"},
        {"a large object, a fine element", large + u"\"m19\":{\"m19\":[]}}", "Duplicate object member token: m19"},
    };
    for (const auto& c : cases) {
        try {
            read(c.text, 4096);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const cajun::json::Exception& e) {
            EXPECT_EQ(narrow(e.Message()), c.message) << c.what;
        }
    }
}

// Each object and array is given room from the size of the last one closed: siblings of every
// size after one another, nested or not, read as each reads alone.
TEST(JsonParserTree, SiblingsOfEverySizeReadAsEachAlone) {
    const auto text = [](const std::string& narrowText) { return std::u16string(narrowText.begin(), narrowText.end()); };
    std::vector<std::u16string> items;
    for (const int size : {3, 0, 1, 16, 17, 2, 40, 9, 9, 1}) {
        std::string object = "{";
        std::string array = "[";
        for (int i = 0; i < size; ++i) {
            const std::string number = std::to_string(i);
            object += (i > 0 ? ",\"k" : "\"k") + number + "\":[" + number + "]";
            array += (i > 0 ? ",{\"x\":" : "{\"x\":") + number + "}";
        }
        items.push_back(text(object + "}"));
        items.push_back(text("{\"a\":" + array + "]}"));
    }
    std::u16string document = u"{\"list\":[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        document += (i > 0 ? u"," : u"") + items[i];
    }
    document += u"]}";
    const JsonObject whole = read(document, 4096);
    Element list = only(whole);
    const JsonArray& elements = list.ConvertTo<JsonArray>();
    ASSERT_EQ(elements.Size(), items.size());
    std::size_t i = 0;
    for (const Element& element : elements) {
        Element alone;
        alone.ConvertTo<JsonObject>() = read(items[i], 4096);
        EXPECT_TRUE(element == alone) << narrow(items[i]);
        ++i;
    }
}

TEST(JsonParserNumbers, TextsReadAsTheStreamReadsThem) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        std::u16string text;
        double expected;
    } cases[] = {
        {"exponent", u"1e5", 100000.0},
        {"negative fraction", u"-0.25", -0.25},
        {"leading zero", u"01", 1.0},
        {"point before the exponent", u"1.E2", 100.0},
        {"signed exponent", u"25e-1", 2.5},
        {"minus alone is consumed whole and reads 0", u"-", 0.0},
        {"Inf", u"Inf", inf},
        {"Infinity", u"Infinity", inf},
        {"-Inf", u"-Inf", -inf},
        {"-Infinity", u"-Infinity", -inf},
        {"beyond the range: the largest double", u"1e999", std::numeric_limits<double>::max()},
        {"below the range: zero", u"1e-999", 0.0},
        {"exponent without digits is consumed and reads 0", u"1e", 0.0},
        {"more digits than a double holds", u"12345678901234567890", 12345678901234567890.0},
    };
    for (const auto& c : cases) {
        // One character at a time the parser reads the token's text; from the characters at hand
        // the lexer reads the value as it scans them.
        for (const std::size_t run : {0, 4096}) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE("run " + std::to_string(run));
            const JsonObject object = read(u"{\"n\":" + c.text + u"}", run);
            const Element& element = only(object);
            Element want;
            want.ConvertTo<Number>() = Number(c.expected);
            EXPECT_TRUE(element == want);
        }
    }
}

// The number the stream extraction reads from the text, with the classic locale.
double streamNumber(const std::u16string& text) {
    std::istringstream in(narrow(text));
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> value;
    return value;
}

// Plain decimals whose digits and power of ten are exact doubles are read by one multiplication or
// division; every other text by the full conversion. Both give the stream's number to the last bit:
// mantissas on both sides of 2^53 and of 19 digits, powers of ten on both sides of 10^22, zeros of
// both signs, leading and trailing zeros, and random texts of every shape.
TEST(JsonParserNumbers, PlainDecimalsReadAsTheStreamReadsThem) {
    std::vector<std::u16string> texts = {
        u"0", u"-0", u"0.0", u"-0.0", u"0e5", u"-0e-5", u"0.000", u"007", u"00012.5000", u"1.5", u"-123.456",
        u"0.1", u"0.3", u"0.333333333333333", u"1.03092783505155e-002", u"5.0e-002", u"1.0e+015", u"2.5E3",
        u"9007199254740992", u"9007199254740993", u"9007199254740993e-5", u"900719925474099.3", u"9007199254740.993",
        u"9007199254740993.0", u"1234567890123456789", u"12345678901234567890", u"1.234567890123456789",
        u"1e22", u"1e23", u"1e-22", u"1e-23", u"123e21", u"123e-25", u"9007199254740991e22", u"9007199254740991e-22",
        u"4.9406564584124654e-324", u"1.7976931348623157e308", u"1e0", u"1e+0", u"1e-0", u"1e0000", u"1e00022",
        u"2.2250738585072014e-308", u"0.1e1", u"123456.789e-3",
    };
    std::mt19937_64 random(20261229);
    for (int i = 0; i < 20000; ++i) {
        std::u16string text = random() % 4 == 0 ? u"-" : u"";
        const int digits = static_cast<int>(random() % 20) + 1;
        const int point = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) {
                text += u'.';
            }
            text += static_cast<char16_t>(u'0' + random() % 10);
        }
        if (random() % 2 == 0) {
            const int exponent = static_cast<int>(random() % 61) - 30;
            text += random() % 2 == 0 ? u"e" : u"E";
            text += exponent < 0 ? u"-" : random() % 2 == 0 ? u"+" : u"";
            const std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
            text += std::u16string(magnitude.begin(), magnitude.end());
        }
        texts.push_back(text);
    }
    for (const std::u16string& text : texts) {
        // Read from the token's text, and as the lexer scans the characters at hand.
        for (const std::size_t run : {0, 4096}) {
            const JsonObject object = read(u"{\"n\":" + text + u"}", run);
            Element copy = only(object);
            const double value = copy.ConvertTo<Number>().Value();
            const double expected = streamNumber(text);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected))
                << narrow(text) << " run " << run << ": " << value << " against " << expected;
            if (HasFailure()) {
                return;
            }
        }
    }
}

// What reading {"n":<text><after>} gives: the number's bits, or the failure.
std::string numberOutcome(const std::u16string& text, const std::u16string& after, std::size_t run) {
    try {
        const JsonObject object = read(u"{\"n\":" + text + after, run);
        Element copy = object.begin()->element;
        return "number " + std::to_string(std::bit_cast<std::uint64_t>(copy.ConvertTo<Number>().Value()));
    } catch (const cajun::json::Exception& e) {
        return "failure " + narrow(e.Message());
    }
}

// The lexer reads a number's value as it scans the characters at hand, where the number has the
// plain decimal form; one character at a time the parser reads the token's text. Both give the
// same number or the same failure: for plain decimals followed by more number characters (which
// make another number), for forms the plain way refuses, and wherever the characters at hand end.
TEST(JsonParserNumbers, NumbersScannedAtHandReadAsTheirTexts) {
    const std::u16string texts[] = {
        u"0",          u"-0",     u"12",   u"-1.5",   u"1.5e3", u"25e-1",    u"1.E2",   u"7e+2",
        u"1.5.3",      u"1e5e3",  u"2-1",  u"1e",     u"1.",    u"-",        u"1e-",    u"1Inf",
        u"Inf",        u"-Inf",   u"Infinity",        u"-Infinity",          u"1.5Infinity",
        u"1e00022",    u"1e23",   u"9007199254740993", u"12345678901234567890", u"1.03092783505155e-002",
    };
    // A closing brace right behind, white space between, and another member behind.
    const std::u16string afters[] = {u"}", u" }", u",\"m\":1}"};
    for (const std::u16string& text : texts) {
        for (const std::u16string& after : afters) {
            SCOPED_TRACE(narrow(text) + narrow(after));
            const std::string expected = numberOutcome(text, after, 0);
            for (const std::size_t run : {std::size_t{3}, std::size_t{6}, std::size_t{9}, std::size_t{4096}}) {
                EXPECT_EQ(numberOutcome(text, after, run), expected) << "run " << run;
            }
        }
    }
}

// Each run in a block of its own of exactly the run's size, so that a read past the characters at
// hand is a read past the block, which the sanitizer reports, instead of the text's next character.
class ExactRunSource final : public TextSource {
public:
    using TextSource::TextSource;
    std::u16string_view Buffered() override {
        const std::u16string_view run = TextSource::Buffered();
        m_block = std::make_unique<char16_t[]>(run.size());
        std::copy(run.begin(), run.end(), m_block.get());
        return std::u16string_view(m_block.get(), run.size());
    }

private:
    std::unique_ptr<char16_t[]> m_block;
};

// The element of the one member, read from runs of exactly `run` characters.
Element readExactRuns(const std::u16string& text, std::size_t run) {
    ExactRunSource source(text, run);
    JsonObject object;
    Reader::Read(object, source);
    return only(object);
}

// The digits are read several at a time while enough characters are at hand, one at a time near
// the end of what is at hand. Numbers of 1 to 20 digits, whole, with a point and with an exponent,
// as a member and as an element, cut at every run size so that each ends at every place of a run,
// read to the stream's number.
TEST(JsonParserNumbers, DigitsOfEveryCountReadWhereverTheRunEnds) {
    std::vector<std::u16string> texts;
    const std::u16string digits = u"98765432109876543210";
    for (std::size_t count = 1; count <= digits.size(); ++count) {
        const std::u16string whole = digits.substr(digits.size() - count);
        texts.push_back(whole);
        texts.push_back(u"-" + whole);
        // A point after the first digit and before the last, and an exponent on each form.
        texts.push_back(whole.substr(0, 1) + u"." + whole.substr(1) + u"0");
        texts.push_back(u"-" + whole.substr(0, count - 1) + u"0." + whole.substr(count - 1));
        texts.push_back(whole + u"e-3");
        texts.push_back(whole.substr(0, 1) + u".5" + whole.substr(1) + u"E+2");
    }
    for (const std::u16string& text : texts) {
        const std::uint64_t expected = std::bit_cast<std::uint64_t>(streamNumber(text));
        const std::u16string member = u"{\"n\":" + text + u"}";
        const std::u16string element = u"{\"n\":[" + text + u"]}";
        for (std::size_t run = 1; run <= element.size() + 1; ++run) {
            Element copy = readExactRuns(member, run);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(copy.ConvertTo<Number>().Value()), expected)
                << narrow(text) << " as a member, run " << run;
            Element array = readExactRuns(element, run);
            const JsonArray& elements = array.ConvertTo<JsonArray>();
            ASSERT_EQ(elements.Size(), 1u) << narrow(text) << " run " << run;
            Element first = *elements.begin();
            EXPECT_EQ(std::bit_cast<std::uint64_t>(first.ConvertTo<Number>().Value()), expected)
                << narrow(text) << " as an element, run " << run;
            if (HasFailure()) {
                return;
            }
        }
    }
}

TEST(JsonParserNumbers, NegativeZeroKeepsItsSign) {
    Element copy = only(read(u"{\"n\":-0.0}"));
    const double value = copy.ConvertTo<Number>().Value();
    EXPECT_EQ(value, 0.0);
    EXPECT_TRUE(std::signbit(value));
}

// Builds the tree of {"s":"x\u00e9","n":1.5,"b":true,"z":null,"o":{},"a":[[],[1,"t"]]} by hand.
JsonObject expectedTree() {
    JsonObject object;
    object.Insert({u"s", Element()}).ConvertTo<String>().Value() = u"x\u00e9";
    object.Insert({u"n", Element()}).ConvertTo<Number>().Value() = 1.5;
    object.Insert({u"b", Element()}).ConvertTo<Boolean>().Value() = true;
    object.Insert({u"z", Element()});
    object.Insert({u"o", Element()}).ConvertTo<JsonObject>();
    JsonArray& array = object.Insert({u"a", Element()}).ConvertTo<JsonArray>();
    array.Append().ConvertTo<JsonArray>();
    JsonArray& inner = array.Append().ConvertTo<JsonArray>();
    inner.Append().ConvertTo<Number>().Value() = 1;
    inner.Append().ConvertTo<String>().Value() = u"t";
    return object;
}

TEST(JsonParserTree, BuildsTheTreeInDocumentOrder) {
    const std::u16string text =
        u" \t\r\n{ \"s\" : \"x\\u00e9\", \"n\":1.5,\"b\":true,\"z\":null,\"o\":{},\"a\":[ [ ] ,[1,\"t\"]]}";
    const JsonObject parsed = read(text);
    EXPECT_TRUE(parsed == expectedTree());
    for (const std::size_t run : {1, 3, 7}) {
        EXPECT_TRUE(read(text, run) == expectedTree()) << "runs of " << run;
    }
    std::vector<std::string> names;
    for (const JsonObject::Member& member : parsed) {
        names.push_back(narrow(member.name));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"s", "n", "b", "z", "o", "a"}));
}

TEST(JsonParserTree, EmptyObjectAndEmptyArrayMember) {
    EXPECT_TRUE(read(u"{}").Empty());
    const JsonObject parsed = read(u"{\"a\":[]}");
    Element emptyArray;
    emptyArray.ConvertTo<JsonArray>();
    EXPECT_TRUE(only(parsed) == emptyArray);
}

TEST(JsonParserTree, EscapesDecodeToTheirUnits) {
    Element expected;
    expected.ConvertTo<String>().Value() = std::u16string(u"\"/\\\b\f\n\r\t\u00e9\xd83d\xde00", 11) +
                                           std::u16string(1, u'\0') + u"z";
    // One character at a time, and decoded straight from the characters at hand.
    for (const std::size_t run : {0, 4096}) {
        const JsonObject parsed =
            read(u"{\"e\":\"\\\"\\/\\\\\\b\\f\\n\\r\\t\\u00E9\\ud83d\\ude00\\u0000z\"}", run);
        EXPECT_TRUE(only(parsed) == expected) << "run " << run;
    }
}

TEST(JsonParserTree, ControlCharactersAndNonAsciiTextStayAsTheyAre) {
    const std::u16string text = u"a\nb\x01\u4e2d";
    Element expected;
    expected.ConvertTo<String>().Value() = text;
    EXPECT_TRUE(only(read(u"{\"k\":\"" + text + u"\"}")) == expected);
}

// The plain units of a string are looked for several at a time in what the source has at hand.
// Escapes and closing quotation marks at every place of those steps, units that share a byte
// with a quotation mark or a backslash, and strings cut by the end of what is at hand, read as
// they do one character at a time.
TEST(JsonParserTree, StringsReadAsTheyDoOneCharacterAtATime) {
    const std::u16string stops[] = {u"\\n", u"\\\"", u"\\\\", u"\\u0041", u"\"", u"\"\""};
    for (const char16_t fill : {u'x', u'\u2222', u'\u225C', u'\u5C22'}) {
        for (std::size_t length = 0; length < 20; ++length) {
            for (const std::u16string& stop : stops) {
                for (std::size_t at = 0; at <= length; ++at) {
                    std::u16string body(length, fill);
                    body.insert(at, stop);
                    const std::u16string text = u"{\"k\":\"" + body + u"\",\"" + body + u"\":1}";
                    JsonObject slow;
                    std::string slowFailure;
                    try {
                        slow = read(text, 0);
                    } catch (const cajun::json::Exception& e) {
                        slowFailure = narrow(e.Message());
                    }
                    for (const std::size_t run : {std::size_t{5}, std::size_t{8}, std::size_t{13}, std::size_t{4096}}) {
                        SCOPED_TRACE(narrow(text) + " in runs of " + std::to_string(run));
                        try {
                            const JsonObject fast = read(text, run);
                            EXPECT_EQ(slowFailure, "");
                            EXPECT_TRUE(fast == slow);
                        } catch (const cajun::json::Exception& e) {
                            EXPECT_EQ(narrow(e.Message()), slowFailure);
                        }
                    }
                }
            }
        }
    }
}

// A member's name is a view of the characters at hand while its colon is taken; where the colon is
// not right behind it (white space between, or the end of what is at hand), the name is kept before
// the source is asked for more, which overwrites a file's block.
TEST(JsonParserTree, NamesOutlastTheRunTheyWereReadFrom) {
    const std::u16string text =
        u"{\"alpha\":1,\"beta\" :[2,{\"gamma\":3}],\"delta\"\n:\"x\",\"a\":{\"bb\":{},\"ccc\" : null},"
        u"\"epsilon\":true,\"z\":\"\\u0041\"}";
    const JsonObject expected = read(text);
    for (std::size_t run = 1; run <= text.size(); ++run) {
        zqb::test::BlockTextSource source(text, run);
        JsonObject parsed;
        Reader::Read(parsed, source);
        EXPECT_TRUE(parsed == expected) << "runs of " << run << ": " << compact(parsed);
    }
}

// Reading the text in one pass, with every size of what is at hand, plain and from runs that the
// next one overwrites, must read (or fail, leaving the source) exactly as its scanned tokens parse.
void expectEveryRunReadsAsTokensParse(const char* what, const std::u16string& text) {
    TextSource scanned(text);
    JsonObject twoPass;
    const Outcome expected = scannedThenParsed(scanned, twoPass);
    for (std::size_t run = 0; run <= text.size() + 1; ++run) {
        SCOPED_TRACE(std::string(what) + ", runs of " + std::to_string(run));
        TextSource source(text, run);
        JsonObject onePass;
        EXPECT_EQ(outcomeOf(source, [&] { Reader::Read(onePass, source); }), expected);
        if (expected.kind == "none") {
            EXPECT_TRUE(onePass == twoPass) << compact(onePass);
        }
        if (run == 0) {
            continue;
        }
        zqb::test::BlockTextSource blocks(text, run);
        JsonObject fromBlocks;
        EXPECT_EQ(outcomeOf(blocks, [&] { Reader::Read(fromBlocks, blocks); }), expected);
        if (expected.kind == "none") {
            EXPECT_TRUE(fromBlocks == twoPass) << compact(fromBlocks);
        }
    }
}

// A member name with its colon right behind it is taken straight from the characters at hand;
// every other form of name goes the general way. Each form, at every size of what is at hand and
// from runs that the next one overwrites, must read (or fail, leaving the source) exactly as its
// scanned tokens parse.
TEST(JsonParserTree, NamesTakenAtHandReadAsTheirTokensParse) {
    const std::vector<std::pair<const char*, std::u16string>> cases = {
        // Taken at hand: names after "{" and ",", empty, longer than a vector step, not ASCII.
        {"plain names", u"{\"a\":1,\"bc\":[2],\"\":{\"d\":3},\"sixteen-units-ab\":\"x\",\"\u00e9\u6771\":4}"},
        {"white space before the names", u"{ \"a\":1,\n\t\"b\":2 ,\r\"c\":{ \"d\":3}}"},
        // The general way: escapes, anything between the name and its colon.
        {"names with escapes", u"{\"a\\\"b\":1,\"\\u0041\":2,\"x\\\\\":3}"},
        {"an unknown escape right before a colon", u"{\"a\":1,\"b\\:2} tail"},
        {"white space before the colons", u"{\"a\" :1,\"b\"\n:2,\"c\"\t : 3}"},
        // Failures around a name at hand.
        {"a duplicate taken at hand", u"{\"a\":1,\"b\":2,\"a\":3} tail"},
        {"a comma where the colon belongs", u"{\"a\":1,\"b\",2} tail"},
        {"a closing brace behind a name", u"{\"a\":1,\"b\"} tail"},
        {"two names in a row", u"{\"a\":1,\"b\"\"c\":2} tail"},
        {"two names in a row, the first already looked at", u"{\"a\"\"b\":1} tail"},
        {"a name that is no string", u"{\"a\":1,b:2} tail"},
        {"the text ends behind the colon", u"{\"a\":1,\"b\":"},
        {"the text ends inside a name", u"{\"a\":1,\"bcd"},
        {"the text ends behind a name", u"{\"a\":1,\"b\""},
        {"a scan error after a name at hand", u"{\"a\":1,\"b\":#} tail"},
    };
    for (const auto& [what, text] : cases) {
        expectEveryRunReadsAsTokensParse(what, text);
    }
}

// Each value is taken straight from the characters at hand by its first character; a value cut by
// the end of what is at hand, or not well formed, goes the token way from that character on. Each
// kind, as a member and as an element, whole and cut at every place, and each failure after or
// inside one, must read (or fail, leaving the source) exactly as its scanned tokens parse.
TEST(JsonParserTree, ValuesTakenAtHandReadAsTheirTokensParse) {
    const std::vector<std::pair<const char*, std::u16string>> cases = {
        {"every kind as a member",
         u"{\"s\":\"abc\",\"e\":\"a\\\"b\\u00e9\",\"n\":-12.5e-1,\"i\":7,\"t\":true,\"f\":false,\"z\":null,"
         u"\"o\":{\"x\":1},\"a\":[1],\"E\":{},\"A\":[]} tail"},
        {"every kind as an element",
         u"{\"a\":[\"abc\",\"a\\\"b\\u00e9\",-12.5e-1,7,true,false,null,{\"x\":1},[2],{},[]]} tail"},
        {"white space around values and brackets",
         u"{\"a\": 1 ,\"b\":[ \"x\" , true\n,null\t], \"c\" : [ ] , \"d\":{ } } tail"},
        // Numbers of any other form are read from their token's text.
        {"numbers that are not plain decimals",
         u"{\"a\":[Infinity,-Infinity,1e400,12345678901234567890,0.1e-30,1E+2],\"b\":-Infinity} tail"},
        // Failures inside or right after a value of each kind.
        {"a number that does not read, as an element", u"{\"a\":[1,1.5.3,2]} tail"},
        {"a number that does not read, as a member", u"{\"a\":1e5e3,\"b\":2} tail"},
        {"a number running into letters", u"{\"a\":[12true]} tail"},
        {"a word cut short", u"{\"a\":[tru]} tail"},
        {"a word with more letters behind it", u"{\"a\":nullx} tail"},
        {"an unknown escape in an element", u"{\"a\":[\"x\\q\"]} tail"},
        {"the text ends inside a string element", u"{\"a\":[\"abc"},
        {"the text ends after an element", u"{\"a\":[1"},
        {"a closing brace among the elements", u"{\"a\":[1}] tail"},
        {"a closing bracket as a member's value", u"{\"a\":]} tail"},
        {"a comma right after an opening bracket", u"{\"a\":[,1]} tail"},
        {"a character no token starts with, as an element", u"{\"a\":[1,#]} tail"},
        {"a scan error after a parse error in an element", u"{\"a\":[1.5.3,\"\\q\"]} tail"},
        {"a duplicate whose element is an array", u"{\"a\":1,\"a\":[true,\"x\"]} tail"},
    };
    for (const auto& [what, text] : cases) {
        expectEveryRunReadsAsTokensParse(what, text);
    }
}

// The brackets taken at hand count the nesting as the scan does: one level too deep fails at the
// same bracket, whether it is at hand or not.
TEST(JsonParserScan, BracketsTakenAtHandCountTheNesting) {
    std::u16string objects = u"{";
    for (int i = 1; i < Reader::kMaxNesting; ++i) {
        objects += u"\"b\":{";
    }
    const std::vector<std::pair<const char*, std::u16string>> cases = {
        {"arrays at the limit", u"{\"a\":" + std::u16string(Reader::kMaxNesting - 1, u'[') + u"]} tail"},
        {"arrays one level too deep", u"{\"a\":" + std::u16string(Reader::kMaxNesting, u'[') + u"]} tail"},
        {"objects at the limit", objects + u"}} tail"},
        {"objects one level too deep", objects + u"\"b\":{}} tail"},
    };
    for (const auto& [what, text] : cases) {
        TextSource scanned(text);
        JsonObject twoPass;
        const Outcome expected = scannedThenParsed(scanned, twoPass);
        for (const std::size_t run : {0, 1, 7, 1000, 10000}) {
            SCOPED_TRACE(std::string(what) + ", runs of " + std::to_string(run));
            TextSource source(text, run);
            JsonObject onePass;
            EXPECT_EQ(outcomeOf(source, [&] { Reader::Read(onePass, source); }), expected);
        }
    }
}

// A short name or string is written straight into its own room and a longer one made aside: on
// either side of that boundary, in a small object and in one large enough for its index, every
// name and string reads with exactly its units, and each name is found by them.
TEST(JsonParserTree, NamesAndStringsOfEveryLengthKeepTheirUnits) {
    const std::vector<std::pair<const char*, std::u16string>> names = {
        {"empty", u""},
        {"one unit", u"a"},
        {"the most a string holds without a block", u"abcdefg"},
        {"one unit more", u"abcdefgh"},
        {"a zero unit inside, short", std::u16string(u"a\0b", 3)},
        {"a zero unit inside, long", std::u16string(u"abcdefg\0h", 9)},
        {"not ASCII, at the boundary", u"\u00e9\u6771\u4eacxyz\u20ac"},
    };
    for (const int before : {1, 20}) {
        for (const auto& [what, name] : names) {
            SCOPED_TRACE(std::string(what) + ", after " + std::to_string(before) + " members");
            std::u16string text = u"{";
            for (int i = 0; i < before; ++i) {
                const std::string member = "\"m" + std::to_string(i) + "\":0,";
                text += std::u16string(member.begin(), member.end());
            }
            // A zero unit stands in the text as its escape, so the name takes the general way
            // too; the others are taken at hand.
            std::u16string written;
            for (const char16_t unit : name) {
                written += unit == 0 ? std::u16string(u"\\u0000") : std::u16string(1, unit);
            }
            text += u"\"" + written + u"\":\"" + written + u"\",\"z\":2}";
            const JsonObject object = read(text, text.size());
            ASSERT_EQ(object.Size(), static_cast<std::size_t>(before + 2));
            const auto found = object.Find(name);
            ASSERT_NE(found, object.end());
            EXPECT_EQ(found - object.begin(), before);
            EXPECT_EQ(found->name.size(), name.size());
            EXPECT_TRUE(found->name == name);
            Element expected;
            expected.ConvertTo<String>().Value() = name;
            EXPECT_TRUE(found->element == expected);
            EXPECT_EQ(object.Find(u"z") - object.begin(), before + 1);
        }
    }
}

TEST(JsonParserScan, StopsRightAfterTheClosingBrace) {
    TextSource source(u"{\"a\":{\"b\":\"}\"}} \n{\"c\":[{}]}tail");
    JsonObject first;
    Reader::Read(first, source);
    EXPECT_EQ(first.Size(), 1u);
    EXPECT_EQ(narrow(source.rest()), " \n{\"c\":[{}]}tail");
    JsonObject second;
    Reader::Read(second, source);
    EXPECT_EQ(narrow(second.begin()->name), "c");
    EXPECT_EQ(narrow(source.rest()), "tail");
}

TEST(JsonParserScan, TokensCarryTheirTypeCodeAndText) {
    TextSource source(u"{\"k\":[-1.5e2,true,null]}");
    const Reader::Tokens tokens = Reader::Scan(source);
    std::string rendered;
    for (const Reader::Token& token : tokens) {
        rendered += std::to_string(token.type) + "'" + narrow(token.value) + "' ";
    }
    EXPECT_EQ(rendered, "0'{' 6'k' 5':' 2'[' 7'-1.5e2' 4',' 8'true' 4',' 9'null' 3']' 1'}' ");
}

TEST(JsonParserScan, ParseReadsTheTokensFromTheCursorOn) {
    const std::u16string text = u"{\"a\":[1,{\"b\":null}],\"c\":\"}\"}";
    TextSource source(text);
    Reader::Tokens tokens = Reader::Scan(source);
    // A token the cursor has already passed.
    tokens.push_front({Reader::Token::TOKEN_NEXT_ELEMENT, u","});
    Reader::TokenStream cursor(tokens);
    cursor.Get();
    JsonObject parsed;
    Reader::Parse(parsed, cursor);
    EXPECT_TRUE(parsed == read(text));
    EXPECT_TRUE(cursor.EOS());
    // A failure leaves the cursor behind the tokens consumed, the offending one included.
    TextSource broken(u"{\"a\":1 \"b\":2}");
    const Reader::Tokens brokenTokens = Reader::Scan(broken);
    Reader::TokenStream brokenCursor(brokenTokens);
    JsonObject partial;
    EXPECT_THROW(Reader::Parse(partial, brokenCursor), Reader::ParseException);
    ASSERT_FALSE(brokenCursor.EOS());
    EXPECT_EQ(narrow(brokenCursor.Peek().value), ":");
}

TEST(JsonParserScan, OnlyJsonWhiteSpaceIsSkipped) {
    // A form feed or a no-break space is white space to some classifications, never to JSON.
    for (const std::u16string& space : {std::u16string(u"\f"), std::u16string(u"\u00a0"), std::u16string(u"\v")}) {
        try {
            read(u"{" + space + u"}");
            ADD_FAILURE() << "no error";
        } catch (const Reader::ScanException& e) {
            EXPECT_EQ(e.Message(), u"Unexpected character in stream: " + space);
        }
    }
}

std::u16string nested(int levels, const std::u16string& open, const std::u16string& close) {
    std::u16string text = u"{\"a\":";
    for (int i = 1; i < levels; ++i) {
        text += open;
    }
    text += u"1";
    for (int i = 1; i < levels; ++i) {
        text += close;
    }
    return text + u"}";
}

TEST(JsonParserScan, NestingIsLimited) {
    // The object itself is the first level.
    EXPECT_NO_THROW(read(nested(Reader::kMaxNesting, u"[", u"]")));
    EXPECT_NO_THROW(read(nested(Reader::kMaxNesting - 1, u"{\"b\":", u"}")));
    const std::u16string message = u"Objects and arrays are nested deeper than 256 levels";
    for (const std::u16string& text :
         {nested(Reader::kMaxNesting + 1, u"[", u"]"), nested(100000, u"[{\"b\":", u"}]")}) {
        try {
            read(text);
            ADD_FAILURE() << "no error";
        } catch (const Reader::ScanException& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

// ---- The element model

struct KindRecorder : cajun::json::ElementVisitor {
    void Visit(const Null&) override { seen += "null "; }
    void Visit(const Boolean& b) override { seen += b.Value() ? "true " : "false "; }
    void Visit(const String& s) override { seen += "'" + narrow(s.Value()) + "' "; }
    void Visit(const Number& n) override { seen += std::to_string(static_cast<int>(n.Value())) + " "; }
    void Visit(const JsonObject& o) override { seen += "object(" + std::to_string(o.Size()) + ") "; }
    void Visit(const JsonArray& a) override { seen += "array(" + std::to_string(a.Size()) + ") "; }
    std::string seen;
};

TEST(JsonElement, VisitorSeesTheHeldKind) {
    KindRecorder recorder;
    for (const JsonObject::Member& member : expectedTree()) {
        member.element.Accept(recorder);
    }
    Element fresh;
    fresh.Accept(recorder);
    EXPECT_EQ(recorder.seen, "'x?' 1 true null object(0) array(2) null ");
}

TEST(JsonElement, CopiesAreDeepAndConversionReplacesTheKind) {
    Element holder;
    holder.ConvertTo<JsonObject>() = expectedTree();
    Element copy = holder;
    EXPECT_TRUE(copy == holder);
    // Changing the copy's nested array leaves the original alone.
    JsonObject& copied = copy.ConvertTo<JsonObject>();
    JsonObject changed;
    for (const JsonObject::Member& member : copied) {
        JsonObject::Member next = member;
        if (member.name == u"a") {
            next.element.ConvertTo<JsonArray>().Append();
        }
        changed.Insert(next);
    }
    copied = changed;
    EXPECT_FALSE(copy == holder);
    EXPECT_EQ(holder.ConvertTo<JsonObject>().Find(u"a")->element == expectedTree().Find(u"a")->element, true);
    // Another kind replaces the content with that kind's default.
    EXPECT_EQ(copy.ConvertTo<Number>().Value(), 0.0);
    EXPECT_TRUE(copy.ConvertTo<String>().Value().empty());
    EXPECT_FALSE(copy.ConvertTo<Boolean>().Value());
    copy.ConvertTo<Null>();
    EXPECT_TRUE(copy == Element());
    // Moving leaves a null behind.
    Element moved = std::move(holder);
    EXPECT_TRUE(holder == Element());
    EXPECT_FALSE(moved == Element());
}

TEST(JsonElement, EqualityComparesKindAndContent) {
    auto number = [](double v) {
        Element e;
        e.ConvertTo<Number>().Value() = v;
        return e;
    };
    auto text = [](const std::u16string& v) {
        Element e;
        e.ConvertTo<String>().Value() = v;
        return e;
    };
    EXPECT_TRUE(number(1) == number(1));
    EXPECT_FALSE(number(1) == number(2));
    EXPECT_FALSE(number(0) == text(u""));
    EXPECT_FALSE(number(0) == Element());
    // Strings compare every unit, embedded zeros included.
    EXPECT_FALSE(text(std::u16string(u"a\0b", 3)) == text(std::u16string(u"a\0c", 3)));
    EXPECT_FALSE(text(u"a") == text(std::u16string(u"a\0", 2)));
    // Objects compare members in order.
    JsonObject ab;
    ab.Insert({u"a", number(1)});
    ab.Insert({u"b", number(2)});
    JsonObject ba;
    ba.Insert({u"b", number(2)});
    ba.Insert({u"a", number(1)});
    EXPECT_FALSE(ab == ba);
}

TEST(JsonElement, InsertRefusesAPresentNameAtAnySize) {
    // Past the size where names are indexed, finding and refusing work the same.
    for (const int size : {3, 40}) {
        SCOPED_TRACE(size);
        JsonObject object;
        for (int i = 0; i < size; ++i) {
            const std::string name = "m" + std::to_string(i);
            object.Insert({std::u16string(name.begin(), name.end()), Element()});
        }
        EXPECT_EQ(object.Find(u"m2")->name, u"m2");
        EXPECT_EQ(object.Find(u"M2"), object.end());
        try {
            object.Insert({u"m1", Element()});
            ADD_FAILURE() << "no error";
        } catch (const cajun::json::Exception& e) {
            EXPECT_EQ(e.Message(), u"Object member already exists: m1");
        }
        // A copy keeps its own index.
        const JsonObject copy = object;
        EXPECT_EQ(copy.Find(u"m2") - copy.begin(), 2);
        EXPECT_EQ(copy.Size(), static_cast<std::size_t>(size));
    }
}

// A member whose insertion fails for want of memory is not in the object: at the size where the
// index is first built and past it, every allocation of the insertion failing in turn leaves the
// members as they were, each found by its name, and the same insertion then succeeds.
TEST(JsonElement, AnInsertionThatFailsForMemoryLeavesTheObjectAsItWas) {
    const auto nameOf = [](int i) {
        const std::string name = "m" + std::to_string(i);
        return std::u16string(name.begin(), name.end());
    };
    for (const int size : {15, 20}) {
        bool inserted = false;
        for (std::uint64_t n = 1; !inserted; ++n) {
            SCOPED_TRACE(testing::Message() << size << " members, allocation " << n << " failing");
            JsonObject object;
            for (int i = 0; i < size; ++i) {
                object.Insert({nameOf(i), Element()});
            }
            kestrel::AllocFailure::start();
            kestrel::AllocFailure::failNth(n);
            try {
                object.Insert({u"new", Element()});
                inserted = true;
            } catch (const std::bad_alloc&) {
            }
            kestrel::AllocFailure::stop();
            ASSERT_EQ(object.Size(), static_cast<std::size_t>(size + (inserted ? 1 : 0)));
            for (int i = 0; i < size; ++i) {
                ASSERT_NE(object.Find(nameOf(i)), object.end()) << "m" << i;
            }
            EXPECT_EQ(object.Find(u"new") != object.end(), inserted);
            if (!inserted) {
                object.Insert({u"new", Element()});
                EXPECT_EQ(object.Find(u"new") - object.begin(), size);
            }
        }
    }
}

// Letting a tree go makes no allocation a caller can see fail or count, however many elements its
// arrays and objects hold (the release asks the allocator to merge what it has let go every few
// hundred elements), and gives back every block the tree held.
TEST(JsonElement, LettingATreeGoAllocatesNothingAndGivesEveryBlockBack) {
    const auto textOfSize = [](int size, bool asObject) {
        std::u16string text = asObject ? u"{\"a\":{" : u"{\"a\":[";
        for (int i = 0; i < size; ++i) {
            const std::string name = "m" + std::to_string(i);
            const std::string element = "\"a text longer than a short string " + std::to_string(i) + "\"";
            const std::string item = (i > 0 ? "," : "") + (asObject ? "\"" + name + "\":" : std::string()) + element;
            text += std::u16string(item.begin(), item.end());
        }
        return text + (asObject ? u"}}" : u"]}");
    };
    struct Case {
        const char* what;
        int size;
        bool asObject;
    };
    const Case cases[] = {
        {"array of one element", 1, false},
        {"array one short of a merge", 255, false},
        {"array with exactly one merge", 256, false},
        {"array just past a merge", 257, false},
        {"array with several merges", 1000, false},
        {"object with exactly one merge", 256, true},
        {"object with several merges", 700, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string text = textOfSize(c.size, c.asObject);
        kestrel::AllocFailure::start();
        auto tree = std::make_unique<JsonObject>(read(text, 4096));
        const std::int64_t held = kestrel::AllocFailure::outstanding();
        const std::uint64_t made = kestrel::AllocFailure::allocations();
        tree.reset();
        const std::uint64_t madeInRelease = kestrel::AllocFailure::allocations() - made;
        const std::int64_t left = kestrel::AllocFailure::outstanding();
        kestrel::AllocFailure::stop();
        EXPECT_GT(held, c.size) << "each text is a block of its own";
        EXPECT_EQ(madeInRelease, 0u);
        EXPECT_EQ(left, 0);
    }
}

// Elements live inside their holders: moving one of any kind hands its content over and leaves a
// null behind, and assigning a holder to itself keeps its content.
TEST(JsonElement, MovingLeavesANullAndSelfAssignmentKeepsTheElement) {
    const JsonObject tree = read(u"{\"s\":\"a text longer than a short string\",\"n\":2.5,\"b\":true,\"z\":null,"
                             u"\"o\":{\"x\":1},\"a\":[1,\"t\",[2]]}");
    for (const JsonObject::Member& member : tree) {
        SCOPED_TRACE(narrow(member.name));
        Element source = member.element;
        Element moved(std::move(source));
        EXPECT_TRUE(moved == member.element);
        EXPECT_TRUE(source == Element());
        Element assigned;
        assigned.ConvertTo<Number>().Value() = 7;
        assigned = std::move(moved);
        EXPECT_TRUE(assigned == member.element);
        EXPECT_TRUE(moved == Element());
        const Element& same = assigned;
        assigned = same;
        EXPECT_TRUE(assigned == member.element);
    }
}

}  // namespace
