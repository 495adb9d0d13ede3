// The typed JSON of page script answers read into values: each kind of answer the bridge writes,
// the page's emulated dictionary, and text a page made up.
#include "browser/model/HtmlWndAnswers.h"

#include <string>

#include <gtest/gtest.h>

#include "kestrel/HashTableValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/PropertyCollection.h"

namespace {

// Each UTF-16 unit is cast to one char, so only ASCII text comes through unchanged, which is all
// these tests compare. The loop stops at the first zero unit, and a null c_str() gives an empty
// string.
std::string answerText(const kestrel::WideString& text) {
    std::string out;
    for (const char16_t* at = text.c_str(); at != nullptr && *at != 0; ++at) {
        out += static_cast<char>(*at);
    }
    return out;
}

// The class of the value, its size and its text; "none" without a value.
std::string describe(const char16_t* json) {
    kestrel::ObjPtr<kestrel::Value> value;
    HtmlWndAnswers::ConvertJsonRetvalToProperty(json, value);
    if (value.get() == nullptr) {
        return "none";
    }
    std::string name = value->getClassTag().getName();
    // The class name is dotted and the part after the last dot is kept. Without a dot rfind gives
    // npos, and npos + 1 wraps to 0, so the whole name stays.
    name = name.substr(name.rfind('.') + 1);
    std::string text;
    kestrel::Array<kestrel::WideString> texts;
    value->getArray(texts);
    for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
        text += (i > 0 ? " " : "") + answerText(texts[i]);
    }
    return name + " " + std::to_string(value->getSize()) + " " + text;
}

TEST(ScriptAnswers, EachKindOfAnswerBecomesItsValue) {
    struct Case {
        const char16_t* json;
        const char* expected;
        const char* proves;
    };
    // An array's class follows from its elements. Whole numbers in int's range give an integer
    // array, and a number outside it turns the whole array into doubles: -3000000000 lies below
    // -2147483648, so it and 1e999 give DoubleArrayValue. An array of one gives way to its element
    // and an empty one to null.
    const Case cases[] = {
        {u"", "none", "no answer at all"},
        {uR"({"type":"string","value":"a \"b\"\n"})", "StringValue 1 a \"b\"\n", "a text with its escapes"},
        {uR"({"type":"bool","value":true})", "BooleanValue 1 true", "a boolean"},
        {uR"({"type":"int","value":4})", "IntegerValue 1 4", "a whole number"},
        {uR"({"type":"double","value":2.5})", "DoubleValue 1 2.5", "a double"},
        {uR"({"type":"null","value":null})", "NullValue 0 ", "null"},
        {uR"({"type":"undefined","value":null})", "NullValue 0 ", "undefined is null too"},
        {uR"({"type":"array","value":[1, 2, 3]})", "IntegerArrayValue 3 1 2 3", "[1,2,3]: an array of three"},
        {uR"({"type":"array","value":[4]})", "IntegerValue 1 4", "[4]: the element alone"},
        {uR"({"type":"array","value":[]})", "NullValue 0 ", "[]: null"},
        {uR"({"type":"array","value":[14444444444444444445]})", "DoubleValue 1 1.4", "a bare number past 64 bits"},
        {uR"({"type":"array","value":[-3000000000, 1e999]})", "DoubleArrayValue 2 -3",
         "bare numbers past int's range and past a double's"},
        {uR"({"type":"array","value":[2.5]})", "DoubleValue 1 2.5", "a bare fraction"},
        {uR"({"type":"array","value":[{"type":"string","value":"x"}, {"type":"string","value":"y"}]})",
         "StringArrayValue 2 x y", "typed elements"},
        {uR"({"type":"array","value":[{"type":"object","value":{}}, {"type":"int","value":1}]})",
         "ValueArrayValue 2", "tables are kept whole in a value array"},
        {uR"({"type":"function","value":"f"})", "none", "a function has no value"},
        {uR"({"type":"string"})", "none", "a node without its value"},
        {uR"({"value":1})", "none", "a node without its type"},
    };
    for (const Case& c : cases) {
        const std::string described = describe(c.json);
        // Compares just the first characters, as many as expected has, so a row can leave out
        // digits it does not pin down: "DoubleValue 1 1.4" matches whatever follows 1.4, and
        // "DoubleArrayValue 2 -3" says nothing of the second element.
        EXPECT_EQ(described.substr(0, std::string(c.expected).size()), c.expected) << c.proves << ": " << described;
    }
}

TEST(ScriptAnswers, ObjectsAndThePagesDictionaryBecomeHashTables) {
    kestrel::ObjPtr<kestrel::Value> value;
    HtmlWndAnswers::ConvertJsonRetvalToProperty(uR"({"type":"object","value":{"a":{"type":"int","value":1}}})", value);
    // table is a plain pointer into what value holds, so it is fetched again after each conversion
    // below. The dynamic_cast doubles as the check of the class, as it gives null for another kind
    // of value.
    auto* table = dynamic_cast<kestrel::HashTableValue*>(value.get());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->getSize(), 1u);
    const kestrel::Value* a = table->findKeyItem(kestrel::StringValue(u"a"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getInteger(), 1);

    // The page's dictionary is an object with a "type" text and an "entries" array. An entry is an
    // object whose "item" is the key and whose "value" is the value. Of the three entries here the
    // last is a string, so the table gets two keys, k1 and k2.
    const char16_t* dictionary =
        uR"({"type":"object","value":{"type":{"type":"string","value":"Scripting.Dictionary"},)"
        uR"("entries":{"type":"array","value":[)"
        uR"({"type":"object","value":{"item":{"type":"string","value":"k1"},"value":{"type":"int","value":10}}}, )"
        uR"({"type":"object","value":{"item":{"type":"string","value":"k2"},"value":{"type":"string","value":"v"}}}, )"
        uR"({"type":"string","value":"skipped: not an entry"}]}}})";
    HtmlWndAnswers::ConvertJsonRetvalToProperty(dictionary, value);
    table = dynamic_cast<kestrel::HashTableValue*>(value.get());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->getSize(), 2u);
    EXPECT_EQ(table->findKeyItem(kestrel::StringValue(u"k1"))->getInteger(), 10);

    // Another case of the type's text: a plain object of its two members.
    std::u16string other(dictionary);
    // 20 is the length of "Scripting.Dictionary", and the new text is as long, so the rest of the
    // JSON stays as it was. The type's text is matched with its case, so "entries" and "type" turn
    // up as ordinary keys.
    other.replace(other.find(u"Scripting.Dictionary"), 20, u"scripting.dictionary");
    HtmlWndAnswers::ConvertJsonRetvalToProperty(other.c_str(), value);
    table = dynamic_cast<kestrel::HashTableValue*>(value.get());
    ASSERT_NE(table, nullptr);
    EXPECT_NE(table->findKeyItem(kestrel::StringValue(u"entries")), nullptr);
    EXPECT_NE(table->findKeyItem(kestrel::StringValue(u"type")), nullptr);
}

TEST(ScriptAnswers, TextThatIsNotJsonOrNestsTooDeepIsRefused) {
    std::u16string deep;
    for (int i = 0; i < 500; ++i) {
        deep += u"[";
    }
    // Four ways to be refused: a text that ends after a key, a whole node with more text behind
    // it, a bare word in place of a boolean, and an array value of 500 opening brackets.
    for (const std::u16string& json : {std::u16string(u"{\"type\":"), std::u16string(u"{\"type\":\"int\",\"value\":1} x"),
                                       std::u16string(u"{\"type\":\"bool\",\"value\":maybe}"),
                                       std::u16string(u"{\"type\":\"array\",\"value\":") + deep}) {
        kestrel::ObjPtr<kestrel::Value> value;
        try {
            HtmlWndAnswers::ConvertJsonRetvalToProperty(json.c_str(), value);
            // Reached when no exception came. ADD_FAILURE does not leave the loop, so the texts
            // after this one are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const kestrel::Exception& failure) {
            EXPECT_NE(answerText(kestrel::WideString(failure.what())).find("JSON parse error: "), std::string::npos);
        }
        EXPECT_EQ(value.get(), nullptr);
    }
}

TEST(ScriptAnswers, ALinkActionsValueGivesItsActionTargetAndValues) {
    kestrel::Ptr<kestrel::iPropertyCollection> values(CPropertyCollection::newInstance());
    // Planted so that the size check can tell a collection that was emptied first from one that
    // was merely added to.
    values->define(u"Stale", u"from before", 0);
    kestrel::WideString action;
    kestrel::WideString target;
    HtmlWndAnswers::ParseLinkActionValue(
        uR"({"action":"OpenByPath","Action_Target":"Protocols\\Demo","SearchString":"uses:\"x\"","Count":2,"On":true,"Nested":{"a":1}})",
        action, target, *values);
    EXPECT_EQ(answerText(action), "OpenByPath") << "member names are found in any case";
    EXPECT_EQ(answerText(target), "Protocols\\Demo");
    // action and Action_Target go to their own out-parameters, which leaves SearchString, Count
    // and On.
    ASSERT_EQ(values->getSize(), 3u) << "the stale entry is gone, the nested object left out";
    kestrel::WideString text;
    values->get(u"searchstring")->getValue().getString(text);
    EXPECT_EQ(answerText(text), "uses:\"x\"");
    EXPECT_EQ(values->get(u"Count")->getValue().getInteger(), 2);
    EXPECT_TRUE(values->get(u"On")->getValue().getBoolean());

    // An empty text still resets the outputs: values and action, both filled by the call above,
    // come back empty.
    HtmlWndAnswers::ParseLinkActionValue(u"", action, target, *values);
    EXPECT_EQ(values->getSize(), 0u);
    EXPECT_TRUE(action.isEmpty());
}

}  // namespace
