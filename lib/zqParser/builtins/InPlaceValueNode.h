// The base of the built-ins whose value is a byte array or a fingerprint that only a value can
// hold, and which may stand alone to convert a property in place.
#pragma once

#include "kestrel/BaseString.h"
#include "zqParser/RefCount.h"
#include "zqParser/ValueExpr.h"

// The derived node gives AsValue from its first argument. Its value cannot be read as a text, a
// truth value or a number: "Cannot evaluate <shown> as a string." (as a boolean., as a number.),
// where shown is the quoted name as the refusals name it ("'convertfromhex'"). Standing alone as a
// statement, the node converts the property that its first argument names and stores the result
// there, only once the conversion has succeeded; with any other first argument the statement is
// refused with "You must assign the result of the <shown> function.", when the script is checked
// and again when it runs. No text carries a line.
class zqInPlaceValueExprImp : public zqValueExprImp {
public:
    bool IsValue() const override { return true; }
    void DoesSomethingCheck() const override;
    const kestrel::WideString& AsString(kestrel::ExpressionContext& context) override;
    bool AsBool(kestrel::ExpressionContext& context) override;
    double AsDouble(kestrel::ExpressionContext& context) override;
    void Evaluate(kestrel::ExpressionContext& context) override;

protected:
    zqInPlaceValueExprImp(int line, const zqRefCount<zqValueExprImp>& first, const char16_t* shown)
        : zqValueExprImp(line), m_first(first), m_shown(shown) {}

    zqValueExprImp& First() const { return *m_first; }

private:
    [[noreturn]] void RefuseStatement() const;

    zqRefCount<zqValueExprImp> m_first;
    const char16_t* m_shown;
};
