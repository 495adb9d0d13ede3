// The conversion and encoding built-ins: boolean, double, string, integer and __Value; bytes to
// text (convertbytestostring), Base64, hexadecimal and Daylight text of bytes; URL coding; and
// createGUID.
#include <cstdint>

#include "BuiltInNodes.h"
#include "ShownText.h"
#include "ByteConversions.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/Class.h"
#include "kestrel/ExpressionContext.h"
#include "kestrel/Guid.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/UrlCoding.h"
#include "zqParser/FunctionFactory.h"

using kestrel::Array;
using kestrel::ExpressionContext;
using kestrel::Value;
using kestrel::WideString;

namespace {

using Arguments = zqRefCount<zqBasicExpressionListImp>;

using builtin_text::shown;

// ---- boolean, double, string: the argument's own reading

class zqBooleanOfExprImp final : public zqBooleanExprImp {
public:
    zqBooleanOfExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqBooleanExprImp(line), m_argument(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_argument); }
    bool AsBool(ExpressionContext& context) override { return m_argument->AsBool(context); }

private:
    zqRefCount<zqValueExprImp> m_argument;
};

class zqDoubleOfExprImp final : public zqNumericExprImp {
public:
    zqDoubleOfExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqNumericExprImp(line), m_argument(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_argument); }
    double AsDouble(ExpressionContext& context) override { return m_argument->AsDouble(context); }

private:
    zqRefCount<zqValueExprImp> m_argument;
};

class zqStringOfExprImp final : public zqStringExprImp {
public:
    zqStringOfExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqStringExprImp(line), m_argument(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_argument); }
    const WideString& AsString(ExpressionContext& context) override {
        GetString() = m_argument->AsString(context);
        return GetString();
    }

private:
    zqRefCount<zqValueExprImp> m_argument;
};

// ---- integer

class zqIntegerOfExprImp final : public zqValueResultExprImp {
public:
    zqIntegerOfExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqValueResultExprImp(line), m_argument(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_argument); }
    const Value& AsValue(ExpressionContext& context) override {
        m_result = m_argument->AsValue(context).getInteger();
        return m_result;
    }
    void Evaluate(ExpressionContext&) override { zqRefuseAsStatement(GetLineNum(), u"integer"); }

private:
    zqRefCount<zqValueExprImp> m_argument;
    kestrel::IntegerValue m_result;
};

// ---- __Value

// True when the names are equal with A-Z folded.
bool sameName(const WideString& a, const WideString& b) {
    const std::uint32_t length = a.getLength();
    if (length != b.getLength()) {
        return false;
    }
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    for (std::uint32_t i = 0; i < length; ++i) {
        if (fold(a.c_str()[i]) != fold(b.c_str()[i])) {
            return false;
        }
    }
    return true;
}

// A new, empty value of the class that the script names. The name comes from the script, so only
// value classes already bound in the process are made: a name never registers a class or loads a
// library, and a class that is not a value is refused with nothing kept.
class zqNewValueExprImp final : public zqValueResultExprImp {
public:
    zqNewValueExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqValueResultExprImp(line), m_argument(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_argument); }
    const Value& AsValue(ExpressionContext& context) override {
        const WideString name = m_argument->AsString(context);
        if (m_value != nullptr && sameName(name, m_name)) {
            return *m_value;
        }
        kestrel::NarrowString narrowName;
        narrowName = shown(name);
        const char* text = narrowName.c_str() != nullptr ? narrowName.c_str() : "";
        kestrel::ObjPtr<kestrel::Object> made(kestrel::newBoundInstance(text));
        auto* value = static_cast<Value*>(made->findAs(Value::Tag()));
        if (value == nullptr) {
            throw kestrel::Exception("Class %hs is not a value class.", text);
        }
        m_name = name;
        m_made = std::move(made);
        m_value = value;
        return *m_value;
    }
    void Evaluate(ExpressionContext&) override {
        throw kestrel::Exception(u"line %d, must assign result of __Value()", GetLineNum());
    }

private:
    zqRefCount<zqValueExprImp> m_argument;
    WideString m_name;
    kestrel::ObjPtr<kestrel::Object> m_made;
    Value* m_value = nullptr;
};

// ---- Bytes to texts

// convertbytestostring(bytes [, encoding]).
class zqBytesToStringExprImp final : public zqStringExprImp {
public:
    zqBytesToStringExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqStringExprImp(line),
          m_bytesArgument(zqTakeArgument(arguments, 1)),
          m_encoding(zqTakeOptionalArgument(arguments, 2)) {}
    void Reset() override {
        zqResetArgument(m_bytesArgument);
        zqResetArgument(m_encoding);
    }
    const WideString& AsString(ExpressionContext& context) override {
        zqBytesOfValue(m_bytesArgument->AsValue(context), m_bytes);
        WideString name;
        if (m_encoding != nullptr) {
            name = m_encoding->AsString(context);
        }
        const int encoding = zqEncodingNumber(m_encoding != nullptr ? &name : nullptr);
        zqBytesToText(m_bytes, encoding, name, GetLineNum(), GetString());
        return GetString();
    }

private:
    zqRefCount<zqValueExprImp> m_bytesArgument;
    zqRefCount<zqValueExprImp> m_encoding;
    Array<unsigned char> m_bytes;
};

using Encoder = void (*)(const Array<unsigned char>& bytes, WideString& text);

void base64Text(const Array<unsigned char>& bytes, WideString& text) { kestrel::util::Base64::Encode(bytes, text); }
void hexText(const Array<unsigned char>& bytes, WideString& text) { kestrel::util::Hex::Encode(bytes, text); }

// converttobase64 and converttohex: the text of the value's bytes.
class zqEncodeBytesExprImp final : public zqStringExprImp {
public:
    zqEncodeBytesExprImp(int line, const Arguments& arguments, Encoder encoder)
        : zqStringExprImp(line), m_argument(zqTakeArgument(arguments, 1)), m_encoder(encoder) {}
    void Reset() override { zqResetArgument(m_argument); }
    const WideString& AsString(ExpressionContext& context) override {
        zqBytesOfValue(m_argument->AsValue(context), m_bytes);
        m_encoder(m_bytes, GetString());
        return GetString();
    }

private:
    zqRefCount<zqValueExprImp> m_argument;
    Encoder m_encoder;
    Array<unsigned char> m_bytes;
};

// converttodaylight(bytes, bit set or bit-set text).
class zqToDaylightExprImp final : public zqStringExprImp {
public:
    zqToDaylightExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqStringExprImp(line), m_argument(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_argument); }
    const WideString& AsString(ExpressionContext& context) override {
        const Value& value = m_argument->AsValue(context);
        if (const auto* bytes = static_cast<const kestrel::ByteArrayValue*>(value.findAs(kestrel::ByteArrayValue::Tag()))) {
            kestrel::util::Daylight::Encode(bytes->getArray(), GetString());
            return GetString();
        }
        const kestrel::BitsetValue* bits =
            static_cast<const kestrel::BitsetValue*>(value.findAs(kestrel::BitsetValue::Tag()));
        if (bits == nullptr) {
            WideString text;
            value.getString(text);
            m_bits.clear();
            m_bits.setFromString(text);
            bits = &m_bits;
        }
        zqBitsToBytes(*bits, m_bytes);
        kestrel::util::Daylight::Encode(m_bytes, GetString());
        return GetString();
    }

private:
    zqRefCount<zqValueExprImp> m_argument;
    kestrel::BitsetValue m_bits;
    Array<unsigned char> m_bytes;
};

// ---- URL coding

// urlencode(text [, keep reserved]): "$&+,/:;=?@" stay only when the second argument is true.
class zqUrlEncodeExprImp final : public zqStringExprImp {
public:
    zqUrlEncodeExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqStringExprImp(line), m_text(zqTakeArgument(arguments, 1)), m_keepReserved(zqTakeOptionalArgument(arguments, 2)) {}
    void Reset() override {
        zqResetArgument(m_text);
        zqResetArgument(m_keepReserved);
    }
    const WideString& AsString(ExpressionContext& context) override {
        const WideString text = m_text->AsString(context);
        const bool keepReserved = m_keepReserved != nullptr && m_keepReserved->AsBool(context);
        kestrel::util::urlEncode(shown(text), GetString(), !keepReserved, false);
        return GetString();
    }

private:
    zqRefCount<zqValueExprImp> m_text;
    zqRefCount<zqValueExprImp> m_keepReserved;
};

class zqUrlDecodeExprImp final : public zqStringExprImp {
public:
    zqUrlDecodeExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqStringExprImp(line), m_text(zqTakeArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_text); }
    const WideString& AsString(ExpressionContext& context) override {
        const WideString text = m_text->AsString(context);
        kestrel::util::urlDecode(shown(text), GetString(), 0);
        return GetString();
    }

private:
    zqRefCount<zqValueExprImp> m_text;
};

// ---- createGUID

// createGUID([flags]): "{8-4-4-4-12}" in upper-case digits; an odd flag leaves the 32 digits alone.
class zqCreateGuidExprImp final : public zqStringExprImp {
public:
    zqCreateGuidExprImp(int line, zqExpressionVariableFactory&, const Arguments& arguments)
        : zqStringExprImp(line), m_flags(zqTakeOptionalArgument(arguments, 1)) {}
    void Reset() override { zqResetArgument(m_flags); }
    const WideString& AsString(ExpressionContext& context) override {
        const bool digitsOnly = m_flags != nullptr && (zqTruncateToInt32(m_flags->AsDouble(context)) & 1) != 0;
        kestrel::util::newGuidText(m_guid);
        if (!digitsOnly) {
            GetString() = m_guid;
            return GetString();
        }
        char16_t digits[32];
        std::uint32_t count = 0;
        for (std::uint32_t i = 0; i < m_guid.getLength() && count < 32; ++i) {
            const char16_t c = m_guid.c_str()[i];
            if (c != u'{' && c != u'}' && c != u'-') {
                digits[count++] = c;
            }
        }
        GetString().assign(digits, count);
        return GetString();
    }

private:
    zqRefCount<zqValueExprImp> m_flags;
    WideString m_guid;
};

// ---- Registration

template <Encoder encoder>
zqRefCount<zqValueExprImp> makeEncoder(std::int32_t line, zqExpressionVariableFactory&, const Arguments& arguments,
                                       const char16_t*) {
    return makeRef<zqEncodeBytesExprImp>(line, arguments, encoder);
}

const zqFunctionRegistration g_registrations[] = {
    {u"boolean", 1, 1, zqMakeBuiltIn<zqBooleanOfExprImp>},
    {u"double", 1, 1, zqMakeBuiltIn<zqDoubleOfExprImp>},
    {u"string", 1, 1, zqMakeBuiltIn<zqStringOfExprImp>},
    {u"integer", 1, 1, zqMakeBuiltIn<zqIntegerOfExprImp>},
    {u"__Value", 1, 1, zqMakeBuiltIn<zqNewValueExprImp>},
    {u"convertbytestostring", 1, 2, zqMakeBuiltIn<zqBytesToStringExprImp>},
    {u"converttobase64", 1, 1, makeEncoder<base64Text>},
    {u"converttohex", 1, 1, makeEncoder<hexText>},
    {u"converttodaylight", 1, 1, zqMakeBuiltIn<zqToDaylightExprImp>},
    {u"urlencode", 1, 2, zqMakeBuiltIn<zqUrlEncodeExprImp>},
    {u"urldecode", 1, 1, zqMakeBuiltIn<zqUrlDecodeExprImp>},
    {u"createGUID", 0, 1, zqMakeBuiltIn<zqCreateGuidExprImp>},
};

}  // namespace
