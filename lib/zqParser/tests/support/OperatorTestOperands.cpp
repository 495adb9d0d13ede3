// Counting operands for the tests of the operator nodes.
#include "zqParserTestSupport/OperatorTestOperands.h"

#include "kestrel/DoubleValue.h"
#include "kestrelCore/NumberText.h"

namespace zqParserTest {

Operand::Operand(Kind kind, const char16_t* text, double number, bool truth)
    : zqValueExprImp(1), m_kind(kind), m_text(text), m_number(number), m_truth(truth) {}

void Operand::note() {
    ++asks;
    if (m_journal != nullptr) {
        *m_journal += m_tag;
    }
}

const kestrel::WideString& Operand::AsString(kestrel::ExpressionContext&) {
    note();
    switch (m_kind) {
    case Kind::Number:
        kestrel::DoubleValue(m_number).getString(m_shown);
        return m_shown;
    case Kind::Bool:
        m_shown = m_truth ? u"true" : u"false";
        return m_shown;
    case Kind::Text:
    case Kind::Property:
        break;
    }
    return m_text;
}

bool Operand::AsBool(kestrel::ExpressionContext&) {
    note();
    switch (m_kind) {
    case Kind::Number:
        return m_number != 0.0;
    case Kind::Bool:
        return m_truth;
    case Kind::Text:
    case Kind::Property:
        break;
    }
    return m_text.equalsNoCase(u"true") || m_text.equals(u"1") || m_text.equals(u"1.");
}

double Operand::AsDouble(kestrel::ExpressionContext&) {
    note();
    switch (m_kind) {
    case Kind::Number:
        return m_number;
    case Kind::Bool:
        return m_truth ? 1.0 : 0.0;
    case Kind::Text:
    case Kind::Property:
        break;
    }
    return kestrel::util::stringToDouble(m_text.c_str());
}

const kestrel::Value& Operand::AsValue(kestrel::ExpressionContext& context) {
    m_value = AsString(context);
    return m_value;
}

void Operand::Evaluate(kestrel::ExpressionContext&) {
    note();
    ++evaluations;
}

zqRefCount<Operand> textOperand(const char16_t* text) {
    return makeRef<Operand>(Operand::Kind::Text, text, 0.0, false);
}

zqRefCount<Operand> numberOperand(double number) {
    return makeRef<Operand>(Operand::Kind::Number, nullptr, number, false);
}

zqRefCount<Operand> boolOperand(bool truth) { return makeRef<Operand>(Operand::Kind::Bool, nullptr, 0.0, truth); }

zqRefCount<Operand> propertyOperand(const char16_t* text) {
    return makeRef<Operand>(Operand::Kind::Property, text, 0.0, false);
}

}  // namespace zqParserTest
