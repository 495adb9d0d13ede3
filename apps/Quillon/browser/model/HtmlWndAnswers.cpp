// The typed JSON of page script answers read into the suite's values.
#include "browser/model/HtmlWndAnswers.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "kestrel/BooleanValue.h"
#include "kestrel/Constants.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/StringValue.h"
#include "kestrel/TextEscaping.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"

namespace HtmlWndAnswers {

namespace {

// One node of the JSON text. Words are the unquoted names true, false, null, NaN, Inf, -Inf, NA.
struct JsonNode {
    enum class Kind { Object, Array, String, Number, Word };
    Kind kind = Kind::Word;
    kestrel::WideString text;  // String: the text; Word: the word
    double number = 0;
    kestrel::WideString name;       // a member of an object: its name
    std::vector<JsonNode> members;  // Object, in order, each with its name
    std::vector<JsonNode> elements; // Array

    const JsonNode* member(const char16_t* wanted) const {
        for (const auto& entry : members) {
            if (entry.name == wanted) {
                return &entry;
            }
        }
        return nullptr;
    }
};

class JsonText {
public:
    explicit JsonText(const char16_t* text) : m_at(text) {}

    JsonNode ReadDocument() {
        JsonNode node = ReadNode(0);
        SkipBlanks();
        if (*m_at != 0) {
            Fail("text after the value");
        }
        return node;
    }

private:
    [[noreturn]] static void Fail(const char* reason) {
        kestrel::WideString text(u"JSON parse error: ");
        text.append(reason, static_cast<std::uint32_t>(std::char_traits<char>::length(reason)));
        throw kestrel::Exception(kestrel::PlainText(text.c_str()));
    }

    void SkipBlanks() {
        while (*m_at == u' ' || *m_at == u'\t' || *m_at == u'\r' || *m_at == u'\n') {
            ++m_at;
        }
    }

    void Expect(char16_t unit) {
        SkipBlanks();
        if (*m_at != unit) {
            Fail("unexpected character");
        }
        ++m_at;
    }

    JsonNode ReadNode(int depth) {
        if (depth > kMaxJsonDepth) {
            Fail("the value nests too deep");
        }
        SkipBlanks();
        JsonNode node;
        if (*m_at == u'{') {
            node.kind = JsonNode::Kind::Object;
            ReadList(u'}', [&] {
                kestrel::WideString name = ReadString();
                Expect(u':');
                JsonNode value = ReadNode(depth + 1);
                value.name = std::move(name);
                node.members.push_back(std::move(value));
            });
        } else if (*m_at == u'[') {
            node.kind = JsonNode::Kind::Array;
            ReadList(u']', [&] { node.elements.push_back(ReadNode(depth + 1)); });
        } else if (*m_at == u'"') {
            node.kind = JsonNode::Kind::String;
            node.text = ReadString();
        } else if (*m_at == u'-' && m_at[1] == u'I') {
            ++m_at;
            node.text = u"-";
            ReadWord(node);
        } else if (*m_at == u'-' || (*m_at >= u'0' && *m_at <= u'9')) {
            node.kind = JsonNode::Kind::Number;
            const char16_t* end = nullptr;
            node.number = kestrel::util::stringToDouble(m_at, &end);
            if (end == m_at) {
                Fail("a number without digits");
            }
            m_at = end;
        } else {
            node.text = u"";
            ReadWord(node);
        }
        return node;
    }

    template <class ReadOne>
    void ReadList(char16_t close, ReadOne readOne) {
        ++m_at;
        SkipBlanks();
        if (*m_at == close) {
            ++m_at;
            return;
        }
        for (;;) {
            SkipBlanks();
            readOne();
            SkipBlanks();
            if (*m_at == close) {
                ++m_at;
                return;
            }
            Expect(u',');
        }
    }

    void ReadWord(JsonNode& node) {
        node.kind = JsonNode::Kind::Word;
        const char16_t* start = m_at;
        while ((*m_at >= u'a' && *m_at <= u'z') || (*m_at >= u'A' && *m_at <= u'Z')) {
            ++m_at;
        }
        node.text.append(start, static_cast<std::uint32_t>(m_at - start));
        for (const char16_t* word : {u"true", u"false", u"null", u"NaN", u"Inf", u"-Inf", u"NA"}) {
            if (node.text == word) {
                return;
            }
        }
        Fail("an unknown word");
    }

    // The text between the quotes, its escapes read by the suite's one JSON decoder.
    kestrel::WideString ReadString() {
        SkipBlanks();
        if (*m_at != u'"') {
            Fail("a name that is not a text");
        }
        const char16_t* start = ++m_at;
        while (*m_at != u'"') {
            if (*m_at == 0 || (*m_at == u'\\' && m_at[1] == 0)) {
                Fail("a text without its end");
            }
            m_at += *m_at == u'\\' ? 2 : 1;
        }
        kestrel::WideString text(u"");
        text.append(start, static_cast<std::uint32_t>(m_at - start));
        ++m_at;
        kestrel::util::JSONDecode(text);
        return text;
    }

    const char16_t* m_at;
};

bool IsText(const JsonNode* node, const char16_t* text) {
    return node != nullptr && node->kind == JsonNode::Kind::String && node->text == text;
}

double WordNumber(const JsonNode& node) {
    if (node.kind == JsonNode::Kind::Number) {
        return node.number;
    }
    if (node.text == u"Inf") {
        return std::numeric_limits<double>::infinity();
    }
    if (node.text == u"-Inf") {
        return -std::numeric_limits<double>::infinity();
    }
    return std::numeric_limits<double>::quiet_NaN();  // NaN and NA
}

kestrel::Value* ConvertNode(const JsonNode& node);

// Values are made by their class (its pool), never with new: a copy of a value made here.
template <class V, class... Arguments>
kestrel::Value* Made(Arguments... arguments) {
    return V(arguments...).cloneValue();
}

// A bare number in an array: the bridge writes arrays of numbers only without the typed form.
kestrel::Value* ConvertBareNumber(const JsonNode& node) {
    const double value = WordNumber(node);
    // The range first: converting a double outside int's range (or NaN) is undefined.
    const bool whole = node.kind == JsonNode::Kind::Number && value >= -2147483648.0 && value <= 2147483647.0 &&
                       value == static_cast<double>(static_cast<int>(value));
    if (whole) {
        return Made<kestrel::IntegerValue>(static_cast<int>(value));
    }
    return Made<kestrel::DoubleValue>(value);
}

// The elements appended one by one as the appending rules choose the array's kind; those rules
// cannot append a table (its text is not a "key=item" entry), so an array holding tables keeps its
// elements whole in a value array instead.
kestrel::Value* ConvertArray(const JsonNode& elements) {
    std::vector<kestrel::ObjPtr<kestrel::Value>> values;
    bool holdsTables = false;
    for (const JsonNode& element : elements.elements) {
        kestrel::ObjPtr<kestrel::Value> value(element.kind == JsonNode::Kind::Object ? ConvertNode(element)
                                                                                     : ConvertBareNumber(element));
        if (value.get() != nullptr) {
            holdsTables = holdsTables || dynamic_cast<const kestrel::HashTableValue*>(value.get()) != nullptr;
            values.push_back(std::move(value));
        }
    }
    if (holdsTables && values.size() > 1) {
        kestrel::ValueArrayValue array;
        for (const kestrel::ObjPtr<kestrel::Value>& value : values) {
            array.appendValue(*value);
        }
        return array.cloneValue();
    }
    kestrel::Value* slot = Made<kestrel::NullValue>();
    kestrel::ObjPtr<kestrel::Value> keep;
    try {
        for (const kestrel::ObjPtr<kestrel::Value>& value : values) {
            kestrel::util::AppendToValue(slot, *value, false, u"ConvertJsonNodeToValue");
        }
    } catch (...) {
        keep = slot;
        throw;
    }
    return slot;
}

void PutMember(kestrel::HashTableValue& table, const kestrel::WideString& name, const JsonNode& member) {
    kestrel::ObjPtr<kestrel::Value> value(ConvertNode(member));
    if (value.get() != nullptr) {
        table.addKeyAndItem(kestrel::StringValue(name.c_str()), *value);
    }
}

// The page's 'Scripting.Dictionary': an object whose members "type" (that text exactly) and
// "entries" (an array of objects of "item" and "value") make it a table of its entries. Null when
// the object is not one.
kestrel::Value* ConvertDictionary(const JsonNode& members) {
    if (members.members.size() < 2) {
        return nullptr;
    }
    const JsonNode* type = members.member(VLT_CEF_JSON_Header_Type);
    const JsonNode* entries = members.member(VLT_CEF_JSON_Header_Entries);
    if (type == nullptr || entries == nullptr || !IsText(type->member(VLT_CEF_JSON_Header_Type), VLT_CEF_JSON_Type_String) ||
        !IsText(type->member(VLT_CEF_JSON_Header_Value), u"Scripting.Dictionary") ||
        !IsText(entries->member(VLT_CEF_JSON_Header_Type), VLT_CEF_JSON_Type_Array)) {
        return nullptr;
    }
    kestrel::HashTableValue table;
    const JsonNode* list = entries->member(VLT_CEF_JSON_Header_Value);
    if (list == nullptr || list->kind != JsonNode::Kind::Array) {
        return table.cloneValue();
    }
    for (const JsonNode& entry : list->elements) {
        const JsonNode* pair = entry.member(VLT_CEF_JSON_Header_Value);
        if (!IsText(entry.member(VLT_CEF_JSON_Header_Type), VLT_CEF_JSON_Type_Object) || pair == nullptr ||
            pair->kind != JsonNode::Kind::Object || pair->members.size() != 2) {
            continue;
        }
        const JsonNode* item = pair->member(VLT_CEF_JSON_Header_Item);
        const JsonNode* value = pair->member(VLT_CEF_JSON_Header_Value);
        if (item == nullptr || value == nullptr) {
            continue;
        }
        kestrel::ObjPtr<kestrel::Value> key(ConvertNode(*item));
        kestrel::ObjPtr<kestrel::Value> stored(ConvertNode(*value));
        if (key.get() != nullptr && stored.get() != nullptr) {
            table.addKeyAndItem(*key, *stored);
        }
    }
    return table.cloneValue();
}

kestrel::Value* ConvertObject(const JsonNode& members) {
    if (members.kind != JsonNode::Kind::Object) {
        return nullptr;
    }
    if (kestrel::Value* dictionary = ConvertDictionary(members)) {
        return dictionary;
    }
    kestrel::HashTableValue table;
    for (const auto& member : members.members) {
        PutMember(table, member.name, member);
    }
    return table.cloneValue();
}

// A typed node: {"type": <name>, "value": <value>}. Null for no value.
kestrel::Value* ConvertNode(const JsonNode& node) {
    const JsonNode* type = node.member(VLT_CEF_JSON_Header_Type);
    const JsonNode* value = node.member(VLT_CEF_JSON_Header_Value);
    if (type == nullptr || type->kind != JsonNode::Kind::String) {
        return nullptr;
    }
    const kestrel::WideString& name = type->text;
    if (name == VLT_CEF_JSON_Type_Null || name == VLT_CEF_JSON_Type_Undefined) {
        return Made<kestrel::NullValue>();
    }
    if (value == nullptr) {
        return nullptr;
    }
    if (name == VLT_CEF_JSON_Type_String) {
        return value->kind == JsonNode::Kind::String ? Made<kestrel::StringValue>(value->text.c_str()) : nullptr;
    }
    if (name == VLT_CEF_JSON_Type_Bool) {
        return value->kind == JsonNode::Kind::Word && (value->text == u"true" || value->text == u"false")
                   ? Made<kestrel::BooleanValue>(value->text == u"true")
                   : nullptr;
    }
    if (name == VLT_CEF_JSON_Type_Int) {
        return value->kind == JsonNode::Kind::Number ? ConvertBareNumber(*value) : nullptr;
    }
    if (name == VLT_CEF_JSON_Type_Double) {
        return value->kind == JsonNode::Kind::Number || value->kind == JsonNode::Kind::Word
                   ? Made<kestrel::DoubleValue>(WordNumber(*value))
                   : nullptr;
    }
    if (name == VLT_CEF_JSON_Type_Date) {
        if (value->kind != JsonNode::Kind::Number) {
            return nullptr;
        }
        kestrel::DateTimeValue date;
        date.setSecondsSince1970(value->number, 0);
        return date.cloneValue();
    }
    if (name == VLT_CEF_JSON_Type_Array) {
        return value->kind == JsonNode::Kind::Array ? ConvertArray(*value) : nullptr;
    }
    if (name == VLT_CEF_JSON_Type_Object) {
        return ConvertObject(*value);
    }
    return nullptr;  // "function" and any other type
}

}  // namespace

void ConvertJsonRetvalToProperty(const char16_t* json, kestrel::ObjPtr<kestrel::Value>& holder) {
    kestrel::guarded(u"CBaseHtmlWnd", u"ConvertJsonRetvalToProperty", [&] {
        holder.reset();
        if (json == nullptr || *json == 0) {
            return;
        }
        const JsonNode node = JsonText(json).ReadDocument();
        if (node.kind == JsonNode::Kind::Object) {
            holder = ConvertNode(node);
        }
    });
}

void ParseJSONValues(const char16_t* json, kestrel::iPropertyCollection& collection) {
    kestrel::guarded(u"CBaseHtmlWnd", u"ParseJSONValues", [&] {
        collection.removeAll();
        if (json == nullptr || *json == 0) {
            return;
        }
        const JsonNode node = JsonText(json).ReadDocument();
        if (node.kind != JsonNode::Kind::Object) {
            return;
        }
        for (const auto& member : node.members) {
            const JsonNode& value = member;
            const char16_t* name = member.name.c_str() != nullptr ? member.name.c_str() : u"";
            switch (value.kind) {
            case JsonNode::Kind::String: collection.define(name, value.text.c_str(), 0); break;
            case JsonNode::Kind::Number: collection.define(name, value.number, 0); break;
            case JsonNode::Kind::Word:
                if (value.text == u"true" || value.text == u"false") {
                    collection.define(name, kestrel::BooleanValue(value.text == u"true"), 0);
                } else if (value.text == u"null") {
                    collection.define(name, u"", 0);
                } else {
                    collection.define(name, WordNumber(value), 0);
                }
                break;
            case JsonNode::Kind::Object:
            case JsonNode::Kind::Array: break;
            }
        }
    });
}

void ParseLinkActionValue(const char16_t* json, kestrel::WideString& action, kestrel::WideString& target,
                          kestrel::iPropertyCollection& collection) {
    kestrel::guarded(u"CBaseHtmlWnd", u"ParseLinkActionValue", [&] {
        action = u"";
        target = u"";
        ParseJSONValues(json, collection);
        if (const kestrel::iProperty* named = collection.find(u"Action")) {
            named->getValue().getString(action);
            collection.remove(u"Action");
        }
        if (const kestrel::iProperty* named = collection.find(u"Action_Target")) {
            named->getValue().getString(target);
            collection.remove(u"Action_Target");
        }
    });
}

}  // namespace HtmlWndAnswers
