// XMLQueryTest and its predicates: parsing one step of a simple query and testing nodes against it.
#include <cstdint>

#include "XmlQueryNames.h"
#include "kestrel/CText.h"
#include "kestrel/TreeUtils.h"
#include "kestrel/Value.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"
#include "zqbaseclient/XmlQuery.h"

using kestrel::iNode;
using kestrel::WideString;
using Predicate = XMLQueryTest::XMLPredicate;

namespace {

using xmlquery::npos;

// The function names are recognised by their leading letters alone.
constexpr const char16_t* kLastFunction = u"last";
constexpr std::uint32_t kLastFunctionLength = 4;
constexpr const char16_t* kPositionFunction = u"position";
constexpr std::uint32_t kPositionFunctionLength = 8;

void trim(WideString& text) {
    text.trimLeft();
    text.trimRight();
}

// The text from start to its end.
void tail(const WideString& text, std::uint32_t start, WideString& out) {
    const std::uint32_t length = text.getLength();
    if (start >= length) {
        out = u"";
        return;
    }
    text.mid(start, length - start, out);
}

void head(const WideString& text, std::uint32_t count, WideString& out) {
    if (count == 0) {
        out = u"";
        return;
    }
    text.mid(0, count, out);
}

bool beginsWith(const WideString& text, char16_t unit) { return !text.isEmpty() && text.c_str()[0] == unit; }

std::uint32_t firstOperatorPosition(const WideString& text) {
    const char16_t* units = text.c_str();
    for (std::uint32_t i = 0; units != nullptr && units[i] != 0; ++i) {
        const char16_t unit = units[i];
        if (unit == u'=' || unit == u'<' || unit == u'>' || unit == u'!') {
            return i;
        }
    }
    return npos;
}

void dropFirst(WideString& text) {
    WideString rest;
    tail(text, 1, rest);
    text = rest;
}

// Drops the first unit and the white space that then leads.
void dropFirstAndTrim(WideString& text) {
    dropFirst(text);
    trim(text);
}

// One single quote at the start and one at the end, each on its own.
void stripQuotes(WideString& text) {
    if (beginsWith(text, u'\'')) {
        dropFirst(text);
    }
    const std::uint32_t length = text.getLength();
    if (length > 0 && text.c_str()[length - 1] == u'\'') {
        WideString kept;
        head(text, length - 1, kept);
        text = kept;
    }
}

bool compareNumbers(int op, double left, double right) {
    switch (op) {
        case Predicate::OperatorLess:
            return left < right;
        case Predicate::OperatorLessOrEqual:
            return left <= right;
        case Predicate::OperatorGreater:
            return left > right;
        case Predicate::OperatorGreaterOrEqual:
            return left >= right;
        default:
            return false;
    }
}

void parseComparison(XMLQueryTest::XMLPredicate& predicate, const WideString& whole) {
    const std::uint32_t at = firstOperatorPosition(whole);
    if (at == npos || at == 0) {
        predicate.m_operator = Predicate::OperatorExists;
        predicate.m_left = whole;
        return;
    }
    head(whole, at, predicate.m_left);
    trim(predicate.m_left);
    tail(whole, at + 1, predicate.m_right);
    trim(predicate.m_right);
    const char16_t unit = whole.c_str()[at];
    if (unit == u'!') {
        if (!beginsWith(predicate.m_right, u'=')) {
            throw kestrel::Exception(u"Found ! but no =: %ls", whole.c_str());
        }
        dropFirstAndTrim(predicate.m_right);
        predicate.m_operator = Predicate::OperatorNotEqual;
        return;
    }
    if (unit == u'=') {
        predicate.m_operator = Predicate::OperatorEqual;
        return;
    }
    const bool orEqual = beginsWith(predicate.m_right, u'=');
    if (orEqual) {
        dropFirstAndTrim(predicate.m_right);
    }
    if (unit == u'<') {
        predicate.m_operator = orEqual ? Predicate::OperatorLessOrEqual : Predicate::OperatorLess;
    } else {
        predicate.m_operator = orEqual ? Predicate::OperatorGreaterOrEqual : Predicate::OperatorGreater;
    }
    predicate.m_number = kestrel::util::stringToDouble(predicate.m_right.c_str());
}

}  // namespace

namespace xmlquery {

bool namesEqual(const char16_t* a, const char16_t* b) {
    return kestrel::compareNoCase(a != nullptr ? a : u"", b != nullptr ? b : u"") == 0;
}

}  // namespace xmlquery

void resetSlot(XMLQueryTest::XMLPredicate& slot) { slot = XMLQueryTest::XMLPredicate(); }

void resetSlot(XMLQueryTest& slot) { slot = XMLQueryTest(); }

// ---- XMLQueryTest::XMLPredicate

const kestrel::Value* XMLQueryTest::XMLPredicate::findOperandValue(const iNode* node) const {
    if (m_kind == OperandProperty) {
        const kestrel::iPropertyCollection* properties = node->getProperties();
        const kestrel::iProperty* property = properties != nullptr ? properties->find(m_left.c_str()) : nullptr;
        return property != nullptr ? &property->getValue() : nullptr;
    }
    const iNode* child = XMLQueryList::findChild(node, m_left.c_str());
    return child != nullptr ? &child->getValue() : nullptr;
}

int XMLQueryTest::XMLPredicate::functionValue(const XMLQueryTest& test, const iNode* node) const {
    const iNode* parent = node->findParent();
    if (parent == nullptr) {
        if (m_function == FunctionLast) {
            return 1;
        }
        return test.passesNameTest(node) ? 1 : 0;
    }
    int count = 0;
    const std::uint32_t children = parent->getNumberOfChildren();
    for (std::uint32_t i = 0; i < children; ++i) {
        const iNode* child = parent->getChildAt(i);
        if (test.passesNameTest(child)) {
            ++count;
        }
        if (m_function == FunctionPosition && child == node) {
            break;
        }
    }
    return count;
}

bool XMLQueryTest::XMLPredicate::getA(const XMLQueryTest& test, const iNode* node, int& value) const {
    return kestrel::guarded(u"XMLQueryTest::XMLPredicate", u"getA(int)", [&] {
        if (m_kind == OperandConstant) {
            value = kestrel::util::stringToInteger(m_left.c_str(), nullptr, true);
            return true;
        }
        if (m_kind == OperandFunction) {
            value = functionValue(test, node);
            return true;
        }
        const kestrel::Value* operand = findOperandValue(node);
        if (operand == nullptr) {
            return false;
        }
        value = operand->getInteger();
        return true;
    });
}

bool XMLQueryTest::XMLPredicate::getA(const XMLQueryTest& test, const iNode* node, double& value) const {
    return kestrel::guarded(u"XMLQueryTest::XMLPredicate", u"getA(double)", [&] {
        if (m_kind == OperandConstant) {
            value = kestrel::util::stringToDouble(m_left.c_str());
            return true;
        }
        if (m_kind == OperandFunction) {
            value = functionValue(test, node);
            return true;
        }
        const kestrel::Value* operand = findOperandValue(node);
        if (operand == nullptr) {
            return false;
        }
        value = operand->getDouble();
        return true;
    });
}

bool XMLQueryTest::XMLPredicate::getA(const XMLQueryTest& test, const iNode* node, WideString& value) const {
    return kestrel::guarded(u"XMLQueryTest::XMLPredicate", u"getA(string)", [&] {
        if (m_kind == OperandConstant) {
            value = m_left;
            return true;
        }
        if (m_kind == OperandFunction) {
            value = u"";
            value += functionValue(test, node);
            return true;
        }
        const kestrel::Value* operand = findOperandValue(node);
        if (operand == nullptr) {
            return false;
        }
        operand->getString(value);
        return true;
    });
}

// ---- XMLQueryTest

void XMLQueryTest::clear() {
    m_name = u"";
    m_descendant = false;
    m_wildcard = false;
    m_metadata = false;
    m_attribute = false;
    m_parent = false;
    m_self = false;
    m_predicates.resize(0);
}

void XMLQueryTest::setItem(const char16_t* step, bool descendant, const char16_t* prefix) {
    kestrel::guarded(u"XMLQuery", u"setItem", [&] {
        clear();
        m_descendant = descendant;
        m_name = step;
        if (m_name == u"..") {
            m_parent = true;
        } else if (m_name == u".") {
            m_self = true;
        }
        const bool hasPrefix = prefix != nullptr && prefix[0] != 0;
        if (hasPrefix && beginsWith(m_name, prefix[0])) {
            dropFirst(m_name);
            m_attribute = true;
            if (beginsWith(m_name, prefix[0])) {
                dropFirst(m_name);
                m_metadata = true;
            }
        }
        if (beginsWith(m_name, u'*')) {
            m_wildcard = true;
        }
        const std::uint32_t open = m_name.find(u"[");
        if (open == npos) {
            return;
        }
        tail(m_name, open, m_remainder);
        WideString name;
        head(m_name, open, name);
        m_name = name;
        while (beginsWith(m_remainder, u'[')) {
            dropFirst(m_remainder);
            const std::uint32_t close = m_remainder.find(u"]");
            if (close == npos) {
                throw kestrel::Exception(u"Found opening [, but no closing");
            }
            WideString predicate;
            head(m_remainder, close, predicate);
            WideString rest;
            tail(m_remainder, close + 1, rest);
            m_remainder = rest;
            addPredicate(predicate.c_str(), prefix);
        }
    });
}

void XMLQueryTest::addPredicate(const char16_t* text, const char16_t* prefix) {
    kestrel::guarded(u"XMLQuery", u"addPredicate", [&] {
        XMLPredicate& predicate = m_predicates.add(XMLPredicate());
        const WideString whole(text != nullptr ? text : u"");
        if (kestrel::util::canCoerceToInteger(whole.c_str(), true)) {
            predicate.m_operator = XMLPredicate::OperatorIndex;
            predicate.m_kind = XMLPredicate::OperandConstant;
            predicate.m_left = whole;
            return;
        }
        const std::uint32_t axis = whole.find(u"::");
        if (axis != npos && axis > 0) {
            throw kestrel::Exception(u"Axis not supported yet: %ls", whole.c_str());
        }
        parseComparison(predicate, whole);
        const bool hasPrefix = prefix != nullptr && prefix[0] != 0;
        const std::uint32_t leftLength = predicate.m_left.getLength();
        if (hasPrefix && beginsWith(predicate.m_left, prefix[0])) {
            dropFirst(predicate.m_left);
            predicate.m_kind = XMLPredicate::OperandProperty;
        } else if (leftLength > 2 && predicate.m_left.c_str()[leftLength - 2] == u'(' &&
                   predicate.m_left.c_str()[leftLength - 1] == u')') {
            predicate.m_kind = XMLPredicate::OperandFunction;
            if (kestrel::compareNoCase(predicate.m_left.c_str(), kLastFunction, kLastFunctionLength)) {
                predicate.m_function = XMLPredicate::FunctionLast;
            } else if (kestrel::compareNoCase(predicate.m_left.c_str(), kPositionFunction, kPositionFunctionLength)) {
                predicate.m_function = XMLPredicate::FunctionPosition;
            } else {
                throw kestrel::Exception(u"Unimplemented function %ls", predicate.m_left.c_str());
            }
            if (predicate.m_operator == XMLPredicate::OperatorExists) {
                predicate.m_operator = XMLPredicate::OperatorIndex;
            }
        }
        if (predicate.m_operator != XMLPredicate::OperatorExists &&
            predicate.m_operator != XMLPredicate::OperatorIndex) {
            stripQuotes(predicate.m_right);
        }
    });
}

bool XMLQueryTest::passesNameTest(const iNode* node) const {
    return m_wildcard || xmlquery::namesEqual(m_name.c_str(), node->getName());
}

bool XMLQueryTest::checkPredicate(const XMLPredicate& predicate, const iNode* node) const {
    return kestrel::guarded(u"XMLQueryTest", u"checkPredicate", [&] {
        switch (predicate.m_operator) {
            case XMLPredicate::OperatorIndex:
                return checkIndex(predicate, node);
            case XMLPredicate::OperatorExists: {
                WideString text;
                return predicate.getA(*this, node, text);
            }
            case XMLPredicate::OperatorEqual:
            case XMLPredicate::OperatorNotEqual: {
                WideString text;
                if (!predicate.getA(*this, node, text)) {
                    return false;
                }
                const bool equal =
                    kestrel::compare(text.c_str() != nullptr ? text.c_str() : u"",
                                     predicate.m_right.c_str() != nullptr ? predicate.m_right.c_str() : u"");
                return predicate.m_operator == XMLPredicate::OperatorEqual ? equal : !equal;
            }
            default: {
                double number = 0.0;
                if (!predicate.getA(*this, node, number)) {
                    return false;
                }
                return compareNumbers(predicate.m_operator, number, predicate.m_number);
            }
        }
    });
}

bool XMLQueryTest::checkIndex(const XMLPredicate& predicate, const iNode* node) const {
    int wanted = 0;
    if (!predicate.getA(*this, node, wanted)) {
        return false;
    }
    const iNode* parent = node->findParent();
    if (parent == nullptr) {
        return wanted == 1;
    }
    int count = 0;
    const std::uint32_t children = parent->getNumberOfChildren();
    for (std::uint32_t i = 0; i < children; ++i) {
        const iNode* child = parent->getChildAt(i);
        if (!passesNameTest(child)) {
            continue;
        }
        if (++count == wanted) {
            return child == node;
        }
    }
    return false;
}

bool XMLQueryTest::checkElement(iNode* node, bool rename) const {
    return kestrel::guarded(u"XMLQueryTest", u"checkElement", [&] {
        bool renameNode = false;
        if (!m_wildcard && !xmlquery::namesEqual(m_name.c_str(), node->getName())) {
            if (!rename) {
                return false;
            }
            renameNode = true;
        }
        for (std::uint32_t i = 0; i < m_predicates.getSize(); ++i) {
            if (!checkPredicate(m_predicates[i], node)) {
                return false;
            }
        }
        if (renameNode) {
            node->setName(m_name.c_str());
        }
        return true;
    });
}

// Only a step that names its element, with nothing but index predicates and = predicates on
// properties, says enough to create the element.
bool XMLQueryTest::canCreate(int& lastIndexPredicate) const {
    lastIndexPredicate = -1;
    if (m_wildcard || m_name.isEmpty()) {
        return false;
    }
    for (std::uint32_t i = 0; i < m_predicates.getSize(); ++i) {
        const XMLPredicate& predicate = m_predicates[i];
        if (predicate.m_operator == XMLPredicate::OperatorIndex) {
            lastIndexPredicate = static_cast<int>(i);
        } else if (predicate.m_operator != XMLPredicate::OperatorEqual ||
                   predicate.m_kind != XMLPredicate::OperandProperty) {
            return false;
        }
    }
    return true;
}

void XMLQueryTest::appendNewChild(kestrel::Ptr<iNode>& created, iNode* parent) const {
    kestrel::Ptr<iNode> child;
    kestrel::util::tree::NewNode(child, nullptr);
    child->setName(m_name.c_str());
    parent->appendChild(child.get());
    created = child;
}

void XMLQueryTest::createIfPossible(kestrel::Ptr<iNode>& created, iNode* parent) const {
    kestrel::guarded(u"XMLQueryTest", u"createIfPossible", [&] {
        created = nullptr;
        int indexPredicate = -1;
        if (!canCreate(indexPredicate)) {
            return;
        }
        if (indexPredicate < 0) {
            appendNewChild(created, parent);
        } else {
            int wanted = 0;
            if (!m_predicates[static_cast<std::uint32_t>(indexPredicate)].getA(*this, parent, wanted)) {
                wanted = 0;
            }
            int count = 0;
            const std::uint32_t children = parent->getNumberOfChildren();
            for (std::uint32_t i = 0; i < children; ++i) {
                if (passesNameTest(parent->getChildAt(i))) {
                    ++count;
                }
            }
            for (; count < wanted; ++count) {
                appendNewChild(created, parent);
            }
        }
        for (std::uint32_t i = 0; i < m_predicates.getSize(); ++i) {
            const XMLPredicate& predicate = m_predicates[i];
            if (predicate.m_operator == XMLPredicate::OperatorEqual &&
                predicate.m_kind == XMLPredicate::OperandProperty) {
                created->getProperties()->define(predicate.m_left.c_str(), predicate.m_right.c_str(), 0);
            }
        }
    });
}
