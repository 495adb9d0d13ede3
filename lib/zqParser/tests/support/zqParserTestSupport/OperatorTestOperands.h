// Operands for the tests of the operator nodes: a literal of a chosen kind that counts and logs the
// requests made of it, so that tests see which operands were asked, in which order.
#pragma once

#include <string>

#include "kestrel/BaseString.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/StringValue.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

namespace zqParserTest {

class Operand final : public zqValueExprImp {
public:
    // What the operand answers to the type queries: a text, a number or a truth-value node, or a
    // reference to a property (which holds a text).
    enum class Kind { Text, Number, Bool, Property };

    Operand(Kind kind, const char16_t* text, double number, bool truth);

    bool IsString() const override { return m_kind == Kind::Text; }
    bool IsProperty() const override { return m_kind == Kind::Property; }
    bool IsBool() const override { return m_kind == Kind::Bool; }
    bool IsDouble() const override { return m_kind == Kind::Number; }
    bool IsValue() const override { return m_kind == Kind::Property; }
    void Reset() override { ++resets; }
    void ResetCalculated() override { ++calculatedResets; }
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    bool AsBool(kestrel::ExpressionContext& context) override;
    double AsDouble(kestrel::ExpressionContext& context) override;
    const kestrel::Value& AsValue(kestrel::ExpressionContext& context) override;
    void Evaluate(kestrel::ExpressionContext& context) override;

    // Every request appends the tag to the journal.
    void log(std::string* journal, char tag) {
        m_journal = journal;
        m_tag = tag;
    }
    // A null text stands for a value that holds no text at all.
    void setText(const char16_t* text) { m_text = text; }

    int asks = 0;
    int evaluations = 0;
    int resets = 0;
    int calculatedResets = 0;

private:
    void note();

    Kind m_kind;
    kestrel::WideString m_text;
    double m_number;
    bool m_truth;
    kestrel::WideString m_shown;
    kestrel::StringValue m_value;
    std::string* m_journal = nullptr;
    char m_tag = '?';
};

zqRefCount<Operand> textOperand(const char16_t* text);
zqRefCount<Operand> numberOperand(double number);
zqRefCount<Operand> boolOperand(bool truth);
zqRefCount<Operand> propertyOperand(const char16_t* text);

}  // namespace zqParserTest
