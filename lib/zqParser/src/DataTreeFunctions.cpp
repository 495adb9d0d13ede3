// The built-ins over the data record as a whole: searching every value, counting the values seen,
// and testing, counting and adding nodes of the record's tree.
#include <cstdint>

#include "BuiltInNodes.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/CText.h"
#include "kestrel/Class.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/HashMap.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/ReferenceSets.h"
#include "kestrel/Value.h"
#include "kestrel/iDataRecord.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "zqParser/ExpressionList.h"
#include "zqParser/FunctionFactory.h"
#include "zqcore/DeepPropertyUtils.h"
#include "zqcore/Regex.h"

using kestrel::ExpressionContext;
using kestrel::WideString;

namespace {

using Arguments = zqRefCount<zqBasicExpressionListImp>;

// ---- searchall

// The characters that mean something in a regular expression.
constexpr char16_t kMetacharacters[] = u"\\.*?+^$()[]{}|";

bool hasMetacharacter(const char16_t* text, std::uint32_t begin, std::uint32_t end) {
    for (std::uint32_t i = begin; i < end; ++i) {
        for (const char16_t* meta = kMetacharacters; *meta != 0; ++meta) {
            if (text[i] == *meta) {
                return true;
            }
        }
    }
    return false;
}

// Whether any item of any property's value matches the pattern. A pattern without
// metacharacters, or one that only anchors plain text at both ends, is matched without the
// regular-expression engine.
class zqSearchAllExprImp final : public zqBooleanExprImp {
public:
    enum class Matcher { Whole, Substring, Regex };

    zqSearchAllExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments) : zqBooleanExprImp(line), m_arguments(arguments) {}

    void Reset() override { m_arguments->Reset(); }

    bool AsBool(ExpressionContext& context) override {
        kestrel::iPropertyCollection* list = context.getPropertyList();
        if (list == nullptr) {
            throw kestrel::Exception(u"searchall: No data is available.");
        }
        const WideString& pattern = (*m_arguments)[0]->AsString(context);
        if (!m_havePattern || !(pattern == m_lastPattern)) {
            choose(pattern);
        }
        const std::uint32_t size = list->getSize();
        for (std::uint32_t i = 0; i < size; ++i) {
            list->get(i)->getValue().getArray(m_items);
            for (std::uint32_t item = 0; item < m_items.getSize(); ++item) {
                if (matches(m_items[item])) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    // The pattern is remembered only once its matcher is ready, so that a pattern that failed to
    // compile fails again on the next evaluation instead of running the previous pattern's matcher.
    void choose(const WideString& pattern) {
        m_havePattern = false;
        const std::uint32_t length = pattern.getLength();
        const char16_t* units = pattern.c_str();
        if (length > 2 && units[0] == u'^' && units[length - 1] == u'$' && !hasMetacharacter(units, 1, length - 1)) {
            pattern.mid(1, length - 2, m_needle);
            m_matcher = Matcher::Whole;
        } else if (length > 0 && !hasMetacharacter(units, 0, length)) {
            m_needle = pattern;
            m_matcher = Matcher::Substring;
        } else {
            compile(pattern);
            m_matcher = Matcher::Regex;
        }
        m_lastPattern = pattern;
        m_havePattern = true;
    }

    void compile(const WideString& pattern) {
        try {
            m_regex.SetExpression(pattern.isNull() ? u"" : pattern.c_str(), zqRegex::IgnoreCase);
        } catch (const kestrel::MemoryException&) {
            throw;
        } catch (kestrel::Exception& refused) {
            throw kestrel::Exception(u"line %d, Error parsing regular expression in the 'searchall' function: %ls",
                                     GetLineNum(), refused.getErrorMessageBlock(u"\n"));
        }
    }

    bool matches(const WideString& item) {
        switch (m_matcher) {
        case Matcher::Whole:
            return m_needle.equalsNoCase(item);
        case Matcher::Substring:
            return !item.isEmpty() && kestrel::findTextNoCase(item.c_str(), m_needle.c_str()) != nullptr;
        case Matcher::Regex:
            return m_regex.Search(item.isNull() ? u"" : item.c_str()).Found();
        }
        return false;
    }

    Arguments m_arguments;
    WideString m_lastPattern;
    bool m_havePattern = false;
    Matcher m_matcher = Matcher::Regex;
    WideString m_needle;
    zqRegex m_regex;
    kestrel::Array<WideString> m_items;
};

// ---- occurrence

// How often this call has seen the value, across records. Whether letter case counts is fixed when
// the script is parsed, from a second argument that must be a truth value needing no data.
class zqOccurrenceExprImp final : public zqNumericExprImp {
public:
    zqOccurrenceExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqNumericExprImp(line), m_value((*arguments)[0]) {
        if (arguments->Size() > 1) {
            m_caseSensitive = literalTruth(*(*arguments)[1]);
        }
    }

    void Reset() override {
        m_value->Reset();
        m_counts.clear();
        m_countsNoCase.clear();
    }

    double AsDouble(ExpressionContext& context) override {
        const WideString& value = m_value->AsString(context);
        return m_caseSensitive ? count(m_counts, value) : count(m_countsNoCase, value);
    }

private:
    bool literalTruth(zqValueExprImp& node) const {
        if (node.IsBool()) {
            try {
                ExpressionContext empty;
                return node.AsBool(empty);
            } catch (const kestrel::MemoryException&) {
                throw;
            } catch (const kestrel::Exception&) {
                // A truth value that needs data is no literal.
            }
        }
        throw kestrel::Exception(u"line %d, The second parameter of the 'occurrence' function must be a literal "
                                 u"boolean value of TRUE or FALSE.",
                                 GetLineNum());
    }

    template <class Map>
    static double count(Map& counts, const WideString& value) {
        const auto found = counts.find(value);
        if (found == counts.end()) {
            counts.put(value, 1.0);
            return 1.0;
        }
        return found->getValue() += 1.0;
    }

    zqRefCount<zqValueExprImp> m_value;
    bool m_caseSensitive = false;
    kestrel::HashMap<WideString, double> m_counts{31};
    kestrel::HashMapNoCase<WideString, double> m_countsNoCase{31};
};

// ---- Locations in the record's tree

// The nodes the location (the first argument) names in the current record's tree; the location
// always ends in "/", so that it names nodes and no property. Messages begin with the function's
// name.
bool findLocation(ExpressionContext& context, const char16_t* function, zqValueExprImp& argument,
                  WideString& location, kestrel::NodeReferenceSet& nodes) {
    kestrel::iDataRecord* record = context.getDataRecord();
    if (record == nullptr) {
        throw kestrel::Exception(u"%ls: No data is available.", function);
    }
    argument.AsValue(context).getString(location);
    if (location.isEmpty()) {
        throw kestrel::Exception(u"%ls: location is empty", function);
    }
    if (location.c_str()[location.getLength() - 1] != u'/') {
        location += u'/';
    }
    WideString propertyName;
    return DeepPropertyUtils::DecodePropertyPath(record, location.c_str(), nodes, propertyName) &&
           nodes.getSize() > 0;
}

kestrel::iNode* firstNodeAt(ExpressionContext& context, const char16_t* function, zqValueExprImp& argument,
                            WideString& location) {
    kestrel::NodeReferenceSet nodes;
    if (!findLocation(context, function, argument, location, nodes)) {
        throw kestrel::Exception(u"%ls: location is not found", function);
    }
    return nodes[0];
}

class zqIsValidLocationExprImp final : public zqBooleanExprImp {
public:
    zqIsValidLocationExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments) : zqBooleanExprImp(line), m_arguments(arguments) {}
    void Reset() override { m_arguments->Reset(); }
    bool AsBool(ExpressionContext& context) override {
        kestrel::NodeReferenceSet nodes;
        return findLocation(context, u"isvalidlocation", *(*m_arguments)[0], m_location, nodes);
    }

private:
    Arguments m_arguments;
    WideString m_location;
};

class zqNumChildrenExprImp final : public zqNumericExprImp {
public:
    zqNumChildrenExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments) : zqNumericExprImp(line), m_arguments(arguments) {}
    void Reset() override { m_arguments->Reset(); }
    double AsDouble(ExpressionContext& context) override {
        return firstNodeAt(context, u"numchildren", *(*m_arguments)[0], m_location)->getNumberOfChildren();
    }

private:
    Arguments m_arguments;
    WideString m_location;
};

// A new node of a class already bound in the process: a class tag that a script names never loads a
// library. A class that is not a node is refused, and nothing is made.
kestrel::Ptr<kestrel::iNode> makeNode(const WideString& classTag) {
    kestrel::NarrowString name;
    name = classTag.isNull() ? u"" : classTag.c_str();
    kestrel::ObjPtr<kestrel::Object> made(kestrel::newBoundInstance(name.isNull() ? "" : name.c_str()));
    kestrel::Ptr<kestrel::iNode> node(static_cast<kestrel::iNode*>(made->getAs(kestrel::iNode::Tag())));
    made.release();
    return node;
}

// Appends a new node as the last child of the first node at the location, names it when a name is
// given, and answers its location.
class zqAddChildExprImp final : public zqStringExprImp {
public:
    zqAddChildExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqStringExprImp(line),
          m_arguments(arguments),
          m_hasName(arguments->Size() >= 2),
          m_hasClassTag(arguments->Size() >= 3) {
        m_classTag = kestrel::kBaseNodeClassTag;
    }

    void Reset() override { m_arguments->Reset(); }

    const WideString& AsString(ExpressionContext& context) override {
        kestrel::iNode* parent = firstNodeAt(context, u"addchild", *(*m_arguments)[0], m_location);
        if (m_hasClassTag) {
            m_classTag = (*m_arguments)[2]->AsString(context);
        }
        const kestrel::Ptr<kestrel::iNode> child = makeNode(m_classTag);
        parent->appendChild(child.get());
        if (m_hasName) {
            const WideString& name = (*m_arguments)[1]->AsString(context);
            child->setName(name.isNull() ? u"" : name.c_str());
        }
        DeepPropertyUtils::NodeLocation(child.get(), GetString());
        return GetString();
    }

private:
    Arguments m_arguments;
    WideString m_location;
    WideString m_classTag;
    bool m_hasName;
    bool m_hasClassTag;
};

// ---- Registration


const zqFunctionRegistration g_searchall(u"searchall", 1, 1, zqMakeBuiltIn<zqSearchAllExprImp>);
const zqFunctionRegistration g_occurrence(u"occurrence", 1, 2, zqMakeBuiltIn<zqOccurrenceExprImp>);
const zqFunctionRegistration g_isvalidlocation(u"isvalidlocation", 1, 1, zqMakeBuiltIn<zqIsValidLocationExprImp>);
const zqFunctionRegistration g_numchildren(u"numchildren", 1, 1, zqMakeBuiltIn<zqNumChildrenExprImp>);
const zqFunctionRegistration g_addchild(u"addchild", 1, 3, zqMakeBuiltIn<zqAddChildExprImp>);

}  // namespace
