// The literal nodes of KestrelScript: numbers, texts (with the escapes of double-quoted strings)
// and the truth values TRUE and FALSE.
#pragma once

#include "kestrel/BaseString.h"
#include "zqParser/ValueExpr.h"

// A number token. A token whose value no double can hold fails at construction with
// "Numerical value is outside of legal range: <token>", without a line.
class zqNumberLiteralExprImp final : public zqNumericExprImp {
public:
    zqNumberLiteralExprImp(int line, const char16_t* token);

    bool IsLiteral() const override { return true; }
    void Reset() override {}
    void ResetCalculated() override {}
    double AsDouble(kestrel::ExpressionContext& context) override;

private:
    double m_value = 0.0;
};

// A text: single-quoted strings keep their text as the lexer gave it; double-quoted ones (escape
// flag 1, after the parser joined adjacent ones) have their backslash escapes replaced, left to
// right, each by one 16-bit character.
class zqStringLiteralExprImp final : public zqStringExprImp {
public:
    zqStringLiteralExprImp(int line, const char16_t* text, int escapes);

    bool IsLiteral() const override { return true; }
    void Reset() override {}
    void ResetCalculated() override {}
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    void JoinText(kestrel::ExpressionContext& context, kestrel::WideString& text, bool first) override;
    void Evaluate(kestrel::ExpressionContext&) override {}
};

// TRUE or FALSE. Used as a statement it passes the statement check.
class zqBooleanLiteralExprImp final : public zqBooleanExprImp {
public:
    zqBooleanLiteralExprImp(int line, bool value) : zqBooleanExprImp(line), m_value(value ? 1 : 0) {}

    bool IsLiteral() const override { return true; }
    void DoesSomethingCheck() const override {}
    void Reset() override {}
    void ResetCalculated() override {}
    bool AsBool(kestrel::ExpressionContext&) override { return m_value != 0; }

private:
    unsigned char m_value;
};

// Replaces the backslash escapes of a double-quoted string in place.
void zqReplaceEscapes(kestrel::WideString& text);
