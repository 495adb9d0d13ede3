// Tests of the JSON writer: document order, separators, escaping, number texts, the file sink, and
// data nodes and values written as JSON.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/Unicode.h"
#include "kestrelCoreTestSupport/TestSupport.h"
#include "kestrelCoreTestSupport/TextAtReadableEnd.h"
#include "kestrelTestSupport/DataDoubles.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/JsonReader.h"
#include "zqbaseclient/JsonWriter.h"
#include "zqcore/File.h"

namespace {

using kestrel::test::TestNode;
using kestrel::test::TestRecord;

// A sink that keeps what it is handed; it can be told to fail like a broken stream.
class StringSink final : public CJsonWriter::Writer {
public:
    explicit StringSink(std::u16string& out, bool failing = false) : m_out(out), m_failing(failing) {}
    void writeChar(char16_t unit) override {
        check();
        m_out += unit;
    }
    void writeString(const char16_t* text) override {
        check();
        m_out += text;
    }

private:
    void check() const {
        if (m_failing) {
            throw std::runtime_error("stream broken");
        }
    }
    std::u16string& m_out;
    bool m_failing;
};

std::string utf8(const std::u16string& text) {
    kestrel::NarrowString bytes;
    kestrel::util::ConvertStringtoUTF8(text.c_str(), bytes, -1, false);
    return bytes.c_str() != nullptr ? bytes.c_str() : "";
}

using kestrel::test::messageOf;

using Calls = std::function<void(CJsonWriter&)>;

// Runs the calls on a new writer and answers what it wrote, or the text of the first failure
// after "!" and what had been written before it.
std::string run(const Calls& calls, const char16_t* name = nullptr, bool strict = false) {
    std::u16string out;
    try {
        CJsonWriter writer(new StringSink(out), name);
        writer.setDecimalPlaceStrictness(strict);
        calls(writer);
    } catch (const kestrel::Exception& e) {
        return utf8(out) + "!" + utf8(messageOf(e).c_str());
    }
    return utf8(out);
}

TEST(JsonWriter, CallsInDocumentOrderGiveCompactJson) {
    struct Case {
        const char* proves;
        Calls calls;
        const char16_t* name;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"an object's members, no spaces anywhere",
         [](CJsonWriter& w) { w.object().key(u"a").value(1.5).key("b").value(true).endObject(); }, nullptr,
         R"({"a":1.5,"b":true})"},
        {"a named document is a script assignment closed right after its bracket",
         [](CJsonWriter& w) { w.array().value(std::int32_t{1}).endArray(); }, u"data", "var data = [1];"},
        {"an empty name writes no assignment",
         [](CJsonWriter& w) { w.array().endArray(); }, u"", "[]"},
        {"containers nest in arrays and objects; separators only between items",
         [](CJsonWriter& w) {
             w.object().key(u"l").array().value(std::int32_t{1}).array().endArray().object().endObject().endArray();
             w.key(u"o").object().endObject().endObject();
         },
         nullptr, R"({"l":[1,[],{}],"o":{}})"},
        {"whole numbers of both signs and the unsigned range",
         [](CJsonWriter& w) {
             w.array().value(std::int32_t{-7}).value(std::uint32_t{4294967295u}).value(false).endArray();
         },
         nullptr, "[-7,4294967295,false]"},
        {"texts quoted and raw; a raw empty text still counts as a value",
         [](CJsonWriter& w) {
             w.array().value(u"x").value("caf\xc3\xa9").value(u"null", false).value(u"", false).value(u"").endArray();
         },
         nullptr, "[\"x\",\"caf\xC3\xA9\",null,,\"\"]"},
        {"a null text counts as empty",
         [](CJsonWriter& w) { w.array().value(static_cast<const char16_t*>(nullptr)).endArray(); }, nullptr,
         R"([""])"},
        {"a repeated key is accepted",
         [](CJsonWriter& w) { w.object().key(u"k").value(std::int32_t{1}).key(u"k").value(std::int32_t{2}).endObject(); },
         nullptr, R"({"k":1,"k":2})"},
        {"a pending line feed follows the separator in an array and comes before the closing bracket",
         [](CJsonWriter& w) {
             w.array().object().endObject().writeNewLine().object().endObject().writeNewLine().endArray();
         },
         nullptr, "[{},\n{}\n]"},
        {"a pending line feed is never written by a key; it follows the next value",
         [](CJsonWriter& w) { w.object().writeNewLine().key(u"a").value(std::int32_t{1}).endObject(); }, nullptr,
         "{\"a\":1\n}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.calls, c.name), c.expected) << c.proves;
    }
}

TEST(JsonWriter, CallsOutOfPlaceAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* proves;
        Calls calls;
        const char* expected;  // what was written, "!", the failure
    };
    const std::vector<Case> cases = {
        {"a value first", [](CJsonWriter& w) { w.value(std::int32_t{1}); }, "!JSON value out of sequence"},
        {"a key first", [](CJsonWriter& w) { w.key(u"a"); }, "!Misplaced JSON key"},
        {"an end first", [](CJsonWriter& w) { w.endObject(); }, "!Misplaced JSON end object"},
        {"a value where a key is due", [](CJsonWriter& w) { w.object().value(true); },
         "{!JSON value out of sequence"},
        {"a key inside an array", [](CJsonWriter& w) { w.array().key(u"a"); }, "[!Misplaced JSON key"},
        {"an object closed after its key, before the value",
         [](CJsonWriter& w) { w.object().key(u"a").endObject(); }, "{\"a\":!Misplaced JSON end object"},
        {"an array closed inside an object", [](CJsonWriter& w) { w.object().endArray(); },
         "{!Misplaced JSON end array"},
        {"an object closed inside an array", [](CJsonWriter& w) { w.array().endObject(); },
         "[!Misplaced JSON end object"},
        {"a second top-level object", [](CJsonWriter& w) { w.object().endObject().object(); },
         "{}!Misplaced JSON object"},
        {"a second top-level array", [](CJsonWriter& w) { w.array().endArray().array(); }, "[]!Misplaced JSON array"},
        {"a value after the document", [](CJsonWriter& w) { w.array().endArray().value(true); },
         "[]!JSON value out of sequence"},
        {"an empty key", [](CJsonWriter& w) { w.object().key(u""); }, "{!Empty JSON key string"},
        {"a null key", [](CJsonWriter& w) { w.object().key(static_cast<const char*>(nullptr)); },
         "{!Empty JSON key string"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.calls), c.expected) << c.proves;
    }
}

TEST(JsonWriter, ARefusedCallLeavesTheWriterReadyForOneThatFits) {
    const auto calls = [](CJsonWriter& w) {
        w.object().key(u"a");
        EXPECT_THROW(w.endObject(), kestrel::Exception);
        EXPECT_THROW(w.key(u"b"), kestrel::Exception);
        w.value(std::int32_t{1}).endObject();
    };
    EXPECT_EQ(run(calls), R"({"a":1})");
}

TEST(JsonWriter, FailuresCarryTheWritersContext) {
    std::u16string out;
    CJsonWriter writer(new StringSink(out), nullptr);
    try {
        writer.object().key(u"a").endObject();
        FAIL() << "no failure";
    } catch (const kestrel::Exception& e) {
        ASSERT_GE(e.getMessageTotal(), 2u);
        EXPECT_EQ(messageOf(e), u"Misplaced JSON end object");
        EXPECT_NE(utf8(e.getErrorMessage(1)).find("CJsonWriter::end"), std::string::npos) << utf8(e.getErrorMessage(1));
    }
}

TEST(JsonWriter, AFailingOutputBecomesAnErrorWithItsMessage) {
    std::u16string out;
    CJsonWriter writer(new StringSink(out, true), nullptr);
    for (const Calls& calls : std::vector<Calls>{[](CJsonWriter& w) { w.object(); }, [](CJsonWriter& w) { w.array(); }}) {
        try {
            calls(writer);
            FAIL() << "no failure";
        } catch (const kestrel::Exception& e) {
            EXPECT_EQ(messageOf(e), u"stream broken");
        }
    }
}

TEST(JsonWriter, ANullOutputIsRefused) {
    try {
        CJsonWriter writer(nullptr, u"x");
        FAIL() << "no failure";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(messageOf(e), u"Invalid null output stream");
    }
}

TEST(JsonWriter, QuotedTextsAreEscapedSoThatAReaderTakesThemAsWritten) {
    struct Case {
        const char* proves;
        std::u16string text;
        std::u16string expected;
    };
    const std::vector<Case> cases = {
        {"empty", u"", u"\"\""},
        {"quotation mark and backslash", u"a\"b\\c", u"\"a\\\"b\\\\c\""},
        {"the short escapes", u"\b\t\n\f\r", u"\"\\b\\t\\n\\f\\r\""},
        {"other control characters as four lowercase hex digits", std::u16string(u"\x01\x1F"),
         u"\"\\u0001\\u001f\""},
        {"a NUL cannot be inside a text: the text ends there", std::u16string(u"a\0b", 3), u"\"a\""},
        {"DEL and the C1 controls: every control character is escaped", u"\x7F\x80\x9F",
         u"\"\\u007f\\u0080\\u009f\""},
        {"the characters just outside the escaped ranges", u"~\xA0\x1FFF\x2100", u"\"~\xA0\x1FFF\x2100\""},
        {"line and paragraph separators and the formatting range", u"\x2028\x2029\x2000\x20FF",
         u"\"\\u2028\\u2029\\u2000\\u20ff\""},
        {"a slash after a less-than sign only", u"</script> a/b /", u"\"<\\/script> a/b /\""},
        {"a surrogate pair passes whole", u"\xD83D\xDE00", u"\"\xD83D\xDE00\""},
        {"surrogates without their partner are escaped", u"\xD800x\xDC00\xDBFF",
         u"\"\\ud800x\\udc00\\udbff\""},
        {"two high surrogates then a low one: the first is alone", u"\xD800\xD801\xDC00",
         u"\"\\ud800\xD801\xDC00\""},
    };
    for (const Case& c : cases) {
        std::u16string out;
        StringSink sink(out);
        sink.writeQuoted(c.text.c_str(), true);
        EXPECT_EQ(utf8(out), utf8(c.expected)) << c.proves;
    }
}

TEST(JsonWriter, KeysAreEscapedAndLongTextsArriveWhole) {
    std::u16string longText(1000, u'a');
    longText[500] = u'"';
    const auto calls = [&](CJsonWriter& w) { w.object().key(u"<\x01/").value(longText.c_str()).endObject(); };
    std::u16string expectedValue = longText;
    expectedValue.replace(500, 1, u"\\\"");
    EXPECT_EQ(run(calls), "{\"<\\u0001/\":\"" + utf8(expectedValue) + "\"}");
}

TEST(JsonWriter, NumbersReadBackAsTheSameNumbers) {
    struct Case {
        double number;
        const char* loose;
        const char* strict;
    };
    const std::vector<Case> cases = {
        {3.0, "3", "3.0"},           // a whole number has a decimal place only when strict
        {0.0, "0", "0.0"},           // both zeros
        {-0.0, "0", "0.0"},
        {1.5, "1.5", "1.5"},         // a fraction has its decimal place already
        {-12.25, "-12.25", "-12.25"},
        {1e15, "1.0e+015", "1.0e+015"},  // an exponent form has its decimal place already
        {0.05, "5.0e-002", "5.0e-002"},  // an exponent form carries a digit after its point
        {0.1, "0.1", "0.1"},
        {123456789012345.0, "123456789012345", "123456789012345.0"},
        {std::numeric_limits<double>::quiet_NaN(), "\"NaN\"", "\"NaN\""},  // quoted words stay as they are
        {std::numeric_limits<double>::infinity(), "\"Infinity\"", "\"Infinity\""},
        {-std::numeric_limits<double>::infinity(), "\"-Infinity\"", "\"-Infinity\""},
    };
    for (const Case& c : cases) {
        const auto calls = [&](CJsonWriter& w) { w.array().value(c.number).endArray(); };
        EXPECT_EQ(run(calls, nullptr, false), std::string("[") + c.loose + "]") << c.number;
        EXPECT_EQ(run(calls, nullptr, true), std::string("[") + c.strict + "]") << c.number;
    }
}

// Number texts of every length the conversion writes, from one character to the longest exponent
// form, with the point after every count of whole digits and none at all: each is written as the
// conversion wrote it, and when strict a text without a point gets ".0".
TEST(JsonWriter, NumberTextsOfEveryLengthAndPointPlaceArriveWhole) {
    std::vector<double> numbers;
    double whole = 7;
    double fraction = 7.5;
    for (int digits = 1; digits <= 15; ++digits) {
        numbers.push_back(whole);   // 7, 76, 765, ... 15 digits, no point
        numbers.push_back(-whole);
        if (digits < 15) {
            numbers.push_back(fraction);  // 7.5, 76.5, ...: the point after each count of digits
            numbers.push_back(-fraction);
        }
        whole = whole * 10 + (9 - digits % 10);
        fraction = whole + 0.5;
    }
    for (const double small : {0.5, 0.25, 0.123456789012345, 0.0625, 1e-7, 1.0 / 3, -2.0 / 3e5, 1.23456789012345e-300,
                               -1.23456789012345e-300, 9.87654321098765e+299}) {
        numbers.push_back(small);  // fractions below one and exponent forms up to the longest
    }
    for (const double number : numbers) {
        char text[80];
        kestrel::util::doubleToString(number, text, sizeof text, kestrel::util::FormatJson);
        const std::string loose = text;
        const std::string strict = loose.find('.') == std::string::npos ? loose + ".0" : loose;
        const auto calls = [&](CJsonWriter& w) { w.array().value(1.5).value(number).endArray(); };
        EXPECT_EQ(run(calls, nullptr, false), "[1.5," + loose + "]") << number;
        EXPECT_EQ(run(calls, nullptr, true), "[1.5," + strict + "]") << number;
    }
}

// Texts written as they stand, of every length up to past the short copies, at the start of a
// piece and after a separator: each unit arrives once and in its place.
TEST(JsonWriter, RawTextsOfEveryShortLengthArriveAsTheyStand) {
    for (std::size_t length = 1; length <= 40; ++length) {
        std::u16string raw;
        for (std::size_t i = 0; i < length; ++i) {
            raw += static_cast<char16_t>(u'A' + i);
        }
        const std::string expected = utf8(raw);
        EXPECT_EQ(run([&](CJsonWriter& w) { w.array().value(raw.c_str(), false).endArray(); }), "[" + expected + "]")
            << length;
        EXPECT_EQ(run([&](CJsonWriter& w) { w.array().value(true).value(raw.c_str(), false).endArray(); }),
                  "[true," + expected + "]")
            << length;
    }
}

// A sink that keeps each text it is handed as a piece of its own, and can be told to fail at the
// nth piece, as a stream that breaks in the middle of a document.
class PieceSink final : public CJsonWriter::Writer {
public:
    PieceSink(std::vector<std::u16string>& pieces, std::size_t failAt) : m_pieces(pieces), m_failAt(failAt) {}
    void writeChar(char16_t unit) override { take(std::u16string(1, unit)); }
    void writeString(const char16_t* text) override { take(text); }

private:
    void take(std::u16string piece) {
        if (m_pieces.size() == m_failAt) {
            throw std::runtime_error("stream broken");
        }
        m_pieces.push_back(std::move(piece));
    }
    std::vector<std::u16string>& m_pieces;
    std::size_t m_failAt;
};

TEST(JsonWriter, WholeNumbersAreTheirDecimalDigits) {
    const std::int32_t signedNumbers[] = {0, 1, -1, 9, -9, 10, -10, 99, 100, 999999999, 1000000000, -1000000000,
                                          std::numeric_limits<std::int32_t>::max(),
                                          std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int32_t>::min() + 1};
    const std::uint32_t unsignedNumbers[] = {0u, 1u, 9u, 10u, 4294967295u, 4294967294u, 2147483648u, 1000000000u};
    for (const std::int32_t number : signedNumbers) {
        EXPECT_EQ(run([&](CJsonWriter& w) { w.array().value(number).endArray(); }), "[" + std::to_string(number) + "]");
    }
    for (const std::uint32_t number : unsignedNumbers) {
        EXPECT_EQ(run([&](CJsonWriter& w) { w.array().value(number).endArray(); }), "[" + std::to_string(number) + "]");
    }
}

// Each call gathers its text and hands it out in one piece, or in more where the text is longer
// than the writer's run of 255 units: a raw text of every length around that edge, after its
// separator, goes in the same piece as the separator while both fit and in a piece of its own from
// then on. A stream that fails at any piece has received exactly the pieces before it, and the
// failure reaches the caller with the stream's message.
TEST(JsonWriter, EachCallHandsOutItsTextInOnePieceWhileItFitsItsRun) {
    for (std::size_t length = 250; length <= 258; ++length) {
        const std::u16string raw(length, u'7');
        const auto calls = [&](CJsonWriter& w) {
            w.array().value(std::int32_t{1}).value(raw.c_str(), false).value(u"a\"b").endArray();
        };
        std::vector<std::u16string> expected = {u"[", u"1"};
        if (1 + length < 256) {
            expected.push_back(u"," + raw);
        } else {
            expected.push_back(u",");
            expected.push_back(raw);
        }
        expected.push_back(u",\"a\\\"b\"");
        expected.push_back(u"]");
        std::vector<std::u16string> pieces;
        {
            CJsonWriter writer(new PieceSink(pieces, SIZE_MAX), nullptr);
            calls(writer);
        }
        EXPECT_EQ(pieces, expected) << length;
        for (std::size_t failAt = 0; failAt < expected.size(); ++failAt) {
            std::vector<std::u16string> received;
            try {
                CJsonWriter writer(new PieceSink(received, failAt), nullptr);
                calls(writer);
                ADD_FAILURE() << "no failure at piece " << failAt;
            } catch (const kestrel::Exception& e) {
                EXPECT_EQ(messageOf(e), u"stream broken");
            }
            EXPECT_EQ(received, std::vector<std::u16string>(expected.begin(), expected.begin() + failAt))
                << length << " failing at piece " << failAt;
        }
    }
}

// The plain units of a quoted text are copied into the run as they are checked: a special
// character at every place around the run's edge of 255 units is still escaped, and the pieces
// are those of adding the written units one at a time (a surrogate pair both in one piece).
TEST(JsonWriter, QuotedTextsAroundTheRunsEdgeAreEscapedAndCutAsUnitByUnit) {
    struct Special {
        std::u16string text;
        std::u16string written;
    };
    const std::vector<Special> specials = {
        {u"\"", u"\\\""},          {u"\n", u"\\n"},          {u"</", u"<\\/"},   {u"\x20AC", u"\\u20ac"},
        {u"\xFC", u"\xFC"},        {u"\xDC00", u"\\udc00"}, {u"\x7F", u"\\u007f"},
        {u"\xD83D\xDE00", u"\xD83D\xDE00"},
    };
    for (const Special& special : specials) {
        for (std::size_t before = 248; before <= 260; ++before) {
            const std::u16string text = std::u16string(before, u'a') + special.text + u"bc";
            // What the writer hands out, unit by unit: the quotation marks, the plain units and the
            // escape's units one each, the pair as one.
            std::vector<std::u16string> atoms = {u"\""};
            for (std::size_t i = 0; i < before; ++i) {
                atoms.push_back(u"a");
            }
            if (special.written.size() == 2 && special.written[0] >= 0xD800 && special.written[0] <= 0xDBFF) {
                atoms.push_back(special.written);
            } else {
                for (const char16_t unit : special.written) {
                    atoms.push_back(std::u16string(1, unit));
                }
            }
            atoms.insert(atoms.end(), {u"b", u"c", u"\""});
            std::vector<std::u16string> expected(1);
            for (const std::u16string& atom : atoms) {
                if (expected.back().size() + atom.size() > 255) {
                    expected.emplace_back();
                }
                expected.back() += atom;
            }
            std::vector<std::u16string> pieces;
            PieceSink sink(pieces, SIZE_MAX);
            sink.writeQuoted(text.c_str(), true);
            EXPECT_EQ(pieces, expected) << before << " plain units before " << utf8(special.written);
        }
    }
}

// The escaping rules applied one unit at a time, as the writer's rules state them: what a quoted
// text must read, whichever way the writer finds its plain units.
std::u16string escapedUnitByUnit(const std::u16string& text) {
    std::u16string out = u"\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        const bool lowFollows = i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        static const std::u16string shortEscapes[][2] = {{u"\b", u"\\b"}, {u"\t", u"\\t"}, {u"\n", u"\\n"},
                                                          {u"\f", u"\\f"}, {u"\r", u"\\r"}, {u"\"", u"\\\""},
                                                          {u"\\", u"\\\\"}};
        bool done = false;
        for (const auto& escape : shortEscapes) {
            if (escape[0][0] == unit) {
                out += escape[1];
                done = true;
            }
        }
        if (done) {
            continue;
        }
        if (unit == u'/') {
            out += i > 0 && text[i - 1] == u'<' ? u"\\/" : u"/";
        } else if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F) || (unit >= 0x2000 && unit <= 0x20FF) ||
                   (high && !lowFollows) || low) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
            out += std::u16string(escape, escape + 6);
        } else if (high) {
            out += text.substr(i, 2);
            ++i;
        } else {
            out += unit;
        }
    }
    return out + u"\"";
}

std::string hexOf(char16_t unit) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(unit));
    return text;
}

// The writer looks at the units of a text eight at a time where it can: every unit, alone among
// plain ASCII letters, at a place in the first eight and in the next eight, and the units at the
// edges of each class of character at every place of the first two eights, each written as the
// rules written out unit by unit say.
TEST(JsonWriter, EveryUnitAtEveryPlaceOfTheEightsIsEscapedByTheRules) {
    const auto expectEscapedByTheRules = [](const std::u16string& text, const std::string& what) {
        std::u16string out;
        StringSink sink(out);
        sink.writeQuoted(text.c_str(), true);
        EXPECT_EQ(out, escapedUnitByUnit(text)) << what;
        return out == escapedUnitByUnit(text);
    };
    for (std::uint32_t unit = 1; unit <= 0xFFFF; ++unit) {
        for (const std::size_t place : {std::size_t{3}, std::size_t{12}}) {
            std::u16string text(19, u'k');
            text[place] = static_cast<char16_t>(unit);
            if (!expectEscapedByTheRules(text, "unit " + hexOf(static_cast<char16_t>(unit)) + " at " +
                                                   std::to_string(place))) {
                return;
            }
        }
    }
    const char16_t edges[] = {0x01,   0x1F,   0x20,   0x21,   0x22,   0x23,   0x2E,   0x2F,   0x30,
                              0x3C,   0x5B,   0x5C,   0x5D,   0x7E,   0x7F,   0x80,   0x9F,   0xA0,
                              0xFF,   0x100,  0x1FFF, 0x2000, 0x20FF, 0x2100, 0xD7FF, 0xD800, 0xDBFF,
                              0xDC00, 0xDFFF, 0xE000, 0xFFFE, 0xFFFF};
    for (const char16_t unit : edges) {
        for (std::size_t place = 0; place < 17; ++place) {
            for (const std::size_t length : {place + 1, place + 2, std::size_t{17}}) {
                // A "<" before the unit, so that a slash after it is escaped too.
                std::u16string text(length, u'<');
                text[place] = unit;
                expectEscapedByTheRules(text, "unit " + hexOf(unit) + " at " + std::to_string(place) + " of " +
                                                  std::to_string(length));
            }
        }
    }
}

// A text may end at the last unit of readable memory, with no readable page after it: the writer
// reads no unit of that page, whichever place of an eight the text starts or ends at.
TEST(JsonWriter, ATextThatEndsAtTheEdgeOfReadableMemoryIsReadNoFurther) {
    kestrel::test::TextAtReadableEnd edge;
    for (std::size_t length = 0; length <= 24; ++length) {
        for (const char16_t last : {u'a', u'"', u'\xE9'}) {
            std::u16string expected;
            for (std::size_t i = 0; i < length; ++i) {
                expected += i + 1 == length ? last : static_cast<char16_t>(u'a' + i % 26);
            }
            const char16_t* const text = edge.place(expected);
            ASSERT_NE(text, nullptr);
            std::u16string out;
            StringSink sink(out);
            sink.writeQuoted(text, true);
            EXPECT_EQ(out, escapedUnitByUnit(expected)) << length;
        }
    }
}

// ---- The file sink and the writers over files

std::string memoryFileText(zqFile& file) {
    kestrel::Array<unsigned char> bytes;
    file.GetMemoryBytes(bytes);
    return std::string(reinterpret_cast<const char*>(bytes.getSize() > 0 ? &bytes[0] : nullptr), bytes.getSize());
}

TEST(JsonFileWriter, WritesUtf8ThroughTheFileAndLeavesTheFileOpen) {
    zqFile file;
    file.OpenMemory();
    CJsonWriter* writer = JsonUtilities::CreateJsonWriter(&file, u"v");
    writer->object().key(u"t\xE9").value(u"\xD83D\xDE00<\x2028/").endObject();
    JsonUtilities::DestroyJsonWriter(writer);
    EXPECT_EQ(writer, nullptr);
    EXPECT_TRUE(file.IsOpen());
    file.Flush();
    EXPECT_EQ(memoryFileText(file), "var v = {\"t\xC3\xA9\":\"\xF0\x9F\x98\x80<\\u2028/\"};");
    JsonUtilities::DestroyJsonWriter(writer);  // a null writer: nothing
}

TEST(JsonFileWriter, LongTextsKeepTheirSurrogatePairsWhole) {
    // Pairs at every offset, so that some fall where the writer hands a run of text to the file.
    std::u16string text = u"a";
    std::string expected = "\"a";
    for (int i = 0; i < 400; ++i) {
        text += u"\xD83D\xDE00";
        expected += "\xF0\x9F\x98\x80";
    }
    expected += "\"";
    zqFile file;
    file.OpenMemory();
    CJsonWriter* writer = JsonUtilities::CreateJsonWriter(&file, nullptr);
    writer->array().value(text.c_str()).endArray();
    JsonUtilities::DestroyJsonWriter(writer);
    file.Flush();
    EXPECT_EQ(memoryFileText(file), "[" + expected + "]");
}

// A file takes the writer's pieces as UTF-8, encoded as they are gathered: whatever the calls,
// it holds the UTF-8 of what a text sink receives from the same calls. Every kind of unit stands
// at every place around the edge of a run, the raw texts hold pairs and lone halves, and the
// document is longer than the file's buffer, so that pieces also meet its end.
TEST(JsonFileWriter, AFileHoldsTheUtf8OfWhatATextSinkReceives) {
    const char16_t kinds[] = {u'"',   u'\\', u'/',    u'<',    u'\n',   0x01,   0x7F,   0x9F,  0xA0,
                              0xE9,   0x7FF,  0x800,  0x2028, 0x20AC, 0xD7FF, 0xE000, 0xFFFD, 0xFFFF};
    const auto calls = [&](CJsonWriter& w) {
        w.object();
        for (std::size_t before = 244; before < 262; ++before) {
            for (const char16_t kind : kinds) {
                std::u16string text(before, u'a');
                text += kind;
                text += u"/b\xD83D\xDE00" u"c\xD800" u"d\xDC00";
                w.key(text.c_str()).value(text.c_str());
            }
            std::u16string pairs(before, u'p');
            pairs += u"\xD83D\xDE00";
            w.key(u"raw").array().value(pairs.c_str(), false).value(u"\xD800", false).value(u"\xDBFF\xDFFFz", false);
            w.writeNewLine().value(static_cast<double>(before) / 7).value(-1e300).value(std::int32_t{-2147483647 - 1});
            w.value(std::uint32_t{4294967295u}).value(before % 2 == 0).endArray();
        }
        w.endObject();
    };
    std::u16string text;
    {
        CJsonWriter writer(new StringSink(text), u"doc");
        calls(writer);
    }
    zqFile file;
    file.OpenMemory();
    CJsonWriter* writer = JsonUtilities::CreateJsonWriter(&file, u"doc");
    calls(*writer);
    JsonUtilities::DestroyJsonWriter(writer);
    file.Flush();
    const std::string bytes = memoryFileText(file);
    ASSERT_GT(bytes.size(), 65536u);
    EXPECT_EQ(bytes, utf8(text));
}

TEST(JsonFileWriter, ANullFileIsRefused) {
    try {
        JsonUtilities::CreateJsonWriter(nullptr, nullptr);
        FAIL() << "no failure";
    } catch (const kestrel::Exception& e) {
        EXPECT_EQ(messageOf(e), u"Null file writer");
    }
}

// ---- Nodes and values

class JsonWriterNodes : public ::testing::Test {
protected:
    static kestrel::Ptr<TestNode> node(const char16_t* name) { return kestrel::Ptr<TestNode>(TestNode::make(name)); }
    static void define(TestNode& n, const char16_t* name, const kestrel::Value& value) {
        n.getProperties()->define(name, value, 0);
    }

    static std::string write(const kestrel::iNode& n, bool newline, bool withChildren, bool childrenAsArray) {
        return run([&](CJsonWriter& w) { JsonUtilities::AppendElementToArray(w, n, newline, withChildren, childrenAsArray); });
    }

    // A root with four properties and the children x (p 1), y (with the child z) and x (p 3).
    kestrel::Ptr<TestNode> smallTree() {
        kestrel::Ptr<TestNode> root = node(u"r");
        define(*root, u"name", kestrel::StringValue(u"r"));
        define(*root, u"n", kestrel::IntegerValue(2));
        define(*root, u"d", kestrel::DoubleValue(1.5));
        define(*root, u"ok", kestrel::BooleanValue(true));
        kestrel::Ptr<TestNode> x1 = node(u"x");
        define(*x1, u"p", kestrel::IntegerValue(1));
        kestrel::Ptr<TestNode> y = node(u"y");
        y->appendChild(node(u"z").get());
        kestrel::Ptr<TestNode> x2 = node(u"x");
        define(*x2, u"p", kestrel::IntegerValue(3));
        root->appendChild(x1.get());
        root->appendChild(y.get());
        root->appendChild(x2.get());
        return root;
    }
};

TEST_F(JsonWriterNodes, ASmallTreeInEachMode) {
    const kestrel::Ptr<TestNode> root = smallTree();
    const std::string props = R"("name":"r","n":2,"d":1.5,"ok":true)";
    struct Case {
        const char* mode;
        bool newline, withChildren, childrenAsArray;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"properties only", false, false, true, "{" + props + "}"},
        {"children grouped by name, in the order of first sight", false, true, false,
         "{" + props + R"(,"x":[{"p":1},{"p":3}],"y":{"z":{}}})"},
        {"children as arrays at every level", false, true, true,
         "{" + props + R"(,"children":[{"p":1},{"children":[{}]},{"p":3}]})"},
        {"grouped, with line feeds after each object", true, true, false,
         "{" + props + ",\"x\":[{\"p\":1},\n{\"p\":3}\n],\"y\":{\"z\":{}\n}\n}"},
        {"as arrays, with line feeds after each object", true, true, true,
         "{" + props + ",\"children\":[{\"p\":1},\n{\"children\":[{}\n]},\n{\"p\":3}\n]}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(write(*root, c.newline, c.withChildren, c.childrenAsArray), c.expected) << c.mode;
    }
}

// The same tree of the library's own nodes, properties and collections, in the grouped mode.
TEST_F(JsonWriterNodes, ASmallTreeOfTheLibrarysOwnNodes) {
    const auto make = [](const char16_t* name) {
        kestrel::Ptr<kestrel::iNode> made(CBaseNode::newInstance());
        made->setName(name);
        return made;
    };
    kestrel::Ptr<kestrel::iNode> root = make(u"r");
    root->getProperties()->define(u"name", kestrel::StringValue(u"r"), 0);
    root->getProperties()->define(u"n", kestrel::IntegerValue(2), 0);
    kestrel::Ptr<kestrel::iNode> x1 = make(u"x");
    x1->getProperties()->define(u"p", kestrel::IntegerValue(1), 0);
    kestrel::Ptr<kestrel::iNode> y = make(u"y");
    y->appendChild(make(u"z").get());
    kestrel::Ptr<kestrel::iNode> x2 = make(u"x");
    x2->getProperties()->define(u"p", kestrel::DoubleValue(0.5), 0);
    root->appendChild(x1.get());
    root->appendChild(y.get());
    root->appendChild(x2.get());
    EXPECT_EQ(write(*root, false, true, false), R"({"name":"r","n":2,"x":[{"p":1},{"p":0.5}],"y":{"z":{}}})");
    EXPECT_EQ(write(*root, false, true, true), R"({"name":"r","n":2,"children":[{"p":1},{"children":[{}]},{"p":0.5}]})");
}

// A property and children of one name share one key: its array holds the children's objects, then
// the property's items. The key keeps the property's place; other children follow the properties.
TEST_F(JsonWriterNodes, APropertyAndChildrenOfOneNameShareTheirKey) {
    const kestrel::Ptr<TestNode> root = node(u"r");
    define(*root, u"m", kestrel::StringValue(u"x"));
    define(*root, u"p", kestrel::BooleanValue(true));
    define(*root, u"children", kestrel::IntegerValue(7));
    kestrel::Ptr<TestNode> m1 = node(u"m");
    define(*m1, u"k", kestrel::IntegerValue(1));
    kestrel::Ptr<TestNode> m2 = node(u"m");
    define(*m2, u"k", kestrel::IntegerValue(2));
    root->appendChild(node(u"a").get());
    root->appendChild(m1.get());
    root->appendChild(m2.get());
    EXPECT_EQ(write(*root, false, true, false), R"({"m":[{"k":1},{"k":2},"x"],"p":true,"children":7,"a":{}})")
        << "grouped: the children named m join the property m";
    EXPECT_EQ(write(*root, false, true, true), R"({"m":"x","p":true,"children":[{},{"k":1},{"k":2},7]})")
        << "as an array: every child joins the property named children";
    EXPECT_EQ(write(*root, false, false, false), R"({"m":"x","p":true,"children":7})") << "without children";
}

TEST_F(JsonWriterNodes, ANodeWithoutPropertiesOrChildrenIsAnEmptyObjectWithAnyFlags) {
    const kestrel::Ptr<TestNode> leaf = node(u"leaf");
    for (int flags = 0; flags < 4; ++flags) {
        EXPECT_EQ(write(*leaf, false, (flags & 1) != 0, (flags & 2) != 0), "{}") << flags;
    }
}

TEST_F(JsonWriterNodes, AnEmptyNameIsRefusedAfterTheObjectWasOpened) {
    const kestrel::Ptr<TestNode> withEmptyProperty = node(u"a");
    define(*withEmptyProperty, u"", kestrel::IntegerValue(1));
    EXPECT_EQ(write(*withEmptyProperty, false, true, false), "{!Empty JSON key string");

    const kestrel::Ptr<TestNode> withUnnamedChild = node(u"a");
    withUnnamedChild->appendChild(node(u"").get());
    EXPECT_EQ(write(*withUnnamedChild, false, true, false), "{!Empty JSON key string");
}

TEST_F(JsonWriterNodes, ValuesAreWrittenByTheirOwnClass) {
    kestrel::HashTableValue table;
    table.addKeyAndItem(kestrel::StringValue(u"k1"), kestrel::StringValue(u"v1"));
    table.addKeyAndItem(kestrel::StringValue(u"k2"), kestrel::IntegerValue(5));
    kestrel::ValueArrayValue mixed;
    mixed.appendValue(kestrel::IntegerValue(1));
    mixed.appendValue(kestrel::StringValue(u"s"));
    mixed.appendValue(kestrel::DoubleArrayValue(kestrel::Array<double>(std::vector<double>{0.5, 2.0}.data(), 2)));
    kestrel::NullArrayValue nulls;
    nulls.append(kestrel::NullValue());
    nulls.append(kestrel::NullValue());
    const bool flags[] = {true, false};
    const int ints[] = {-1, 7};
    kestrel::StringArrayValue texts;
    texts.add(u"a\"");
    texts.add(u"");
    const unsigned char bytes[] = {1, 2, 3};

    struct Case {
        const char* proves;
        const kestrel::Value* value;
        const char* expected;
    };
    const kestrel::StringValue text(u"t");
    const kestrel::IntegerValue integer(-3);
    const kestrel::DoubleValue whole(4.0);
    const kestrel::BooleanValue no(false);
    const kestrel::NullValue none;
    const kestrel::ByteArrayValue byteArray(bytes, 3);
    const kestrel::BooleanArrayValue booleans(flags, 2);
    const kestrel::IntegerArrayValue integers(kestrel::Array<int>(ints, 2));
    const kestrel::ByteValue otherClass(65);
    const std::vector<Case> cases = {
        {"text", &text, R"("t")"},
        {"integer", &integer, "-3"},
        {"double by the number rule", &whole, "4"},
        {"boolean", &no, "false"},
        {"null", &none, "null"},
        {"bytes are not written", &byteArray, "null"},
        {"booleans", &booleans, "[true,false]"},
        {"integers", &integers, "[-1,7]"},
        {"texts, quoted", &texts, R"(["a\"",""])"},
        {"nulls, one per item", &nulls, "[null,null]"},
        {"a table's item texts; its keys are not written", &table, R"(["v1","5"])"},
        {"mixed values, each by its class", &mixed, R"([1,"s",[0.5,2]])"},
        {"any other class as its text, quoted", &otherClass, R"("65")"},
    };
    for (const Case& c : cases) {
        const kestrel::Ptr<TestNode> n = node(u"n");
        define(*n, u"v", *c.value);
        const std::string expected = c.expected;
        EXPECT_EQ(write(*n, false, false, false), "{\"v\":" + expected + "}") << c.proves;
    }
}

TEST_F(JsonWriterNodes, NDimensionalArraysNestOneArrayPerDimension) {
    kestrel::NDimensionalValueArrayValue grid{2, 3};
    kestrel::NDimensionalValueArrayValue deep{1, 1, 1, 2};
    for (unsigned int i = 0; i < 2; ++i) {
        for (unsigned int j = 0; j < 3; ++j) {
            grid.setValueAt(kestrel::Array<unsigned int>(std::vector<unsigned int>{i, j}.data(), 2),
                            kestrel::IntegerValue(static_cast<int>(10 * i + j)));
        }
    }
    deep.setValueAt(kestrel::Array<unsigned int>(std::vector<unsigned int>{0, 0, 0, 1}.data(), 4), kestrel::StringValue(u"s"));
    kestrel::NDimensionalValueArrayValue doubles{2};
    doubles.SetArrayElementType(kestrel::NDimensionalValueArrayValue::DoubleType);
    doubles.setValueAt(kestrel::Array<unsigned int>(std::vector<unsigned int>{0}.data(), 1), kestrel::DoubleValue(1.0));
    doubles.setValueAt(kestrel::Array<unsigned int>(std::vector<unsigned int>{1}.data(), 1), kestrel::DoubleValue(2.5));
    const kestrel::NDimensionalValueArrayValue empty;

    struct Case {
        const char* proves;
        const kestrel::Value* value;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"two dimensions", &grid, "[[0,1,2],[10,11,12]]"},
        {"four dimensions, unset cells as their null values", &deep, R"([[[[null,"s"]]]])"},
        {"cells kept as plain doubles, by the number rule", &doubles, "[1,2.5]"},
        {"no dimensions: null, so that the document stays whole", &empty, "null"},
    };
    for (const Case& c : cases) {
        const kestrel::Ptr<TestNode> n = node(u"n");
        define(*n, u"v", *c.value);
        define(*n, u"after", kestrel::IntegerValue(1));
        EXPECT_EQ(write(*n, false, false, false), std::string("{\"v\":") + c.expected + ",\"after\":1}") << c.proves;
    }
}

// What the reader makes of an array holding objects and other values (children and a property of
// the member's name) is written back as it was read.
TEST_F(JsonWriterNodes, MixedArraysReadBackAreWrittenAsTheyWereRead) {
    struct Row {
        const char* json;
        bool childrenAsArray;
        const char* proves;
    };
    const Row rows[] = {
        {R"({"m":[{},""]})", false, "a child and a text of one name"},
        {R"({"m":[{"b":2},{"c":true},1,"x"],"p":1.5})", false, "two children and a mixed value, then a property"},
        {R"({"m":[{"m":[{},[1,2],[3,4]]},null]})", false, "at two levels, with arrays inside the value"},
        {R"({"children":[{},{"children":[{}]},1]})", true, "children as arrays beside a property named children"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        kestrel::Ptr<zqFile> file(new zqFile());
        file->OpenMemory(row.json, static_cast<std::uint32_t>(std::string(row.json).size()));
        kestrel::Ptr<CJsonReader> reader(new CJsonReader(file.get()));
        kestrel::Array<kestrel::Ptr<kestrel::iNode>> nodes;
        ASSERT_TRUE(reader->ReadNextObject(nodes));
        ASSERT_EQ(nodes.getSize(), 1u);
        EXPECT_EQ(write(*nodes[0], false, true, row.childrenAsArray), row.json);
    }
}

TEST_F(JsonWriterNodes, ARecordIsWrittenByItsNodeAndWithoutOneNotAtAll) {
    kestrel::Ptr<TestRecord> record(TestRecord::make());
    const auto writeRecord = [&] {
        return run([&](CJsonWriter& w) {
            w.array();
            JsonUtilities::AppendRecordToArray(w, *record, false, true, false);
            w.endArray();
        });
    };
    EXPECT_EQ(writeRecord(), "[]");
    const kestrel::Ptr<TestNode> root = node(u"r");
    define(*root, u"a", kestrel::IntegerValue(1));
    record->setRootNode(root.get());
    EXPECT_EQ(writeRecord(), R"([{"a":1}])");
}

}  // namespace
