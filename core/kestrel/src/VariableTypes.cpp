// Variable types: names, value classes and the system's own parameter type names.
#include "kestrel/VariableTypes.h"

#include "kestrel/BitsetValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/FlexValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrelCore/CatchProtocol.h"

namespace kestrel::util {

namespace {

// The fingerprint values are reached by their tag names: the tag of a name is the same whichever
// side registers it first, so these compare equal to the classes' own tags.
const ClassTag& bitFingerprintTag() {
    static const ClassTag* const tag = new ClassTag("Veltrane.value.BitFingerprintValue");
    return *tag;
}
const ClassTag& integerFingerprintTag() {
    static const ClassTag* const tag = new ClassTag("Veltrane.value.IntegerFingerprintValue");
    return *tag;
}
const ClassTag& doubleFingerprintTag() {
    static const ClassTag* const tag = new ClassTag("Veltrane.value.DoubleFingerprintValue");
    return *tag;
}
const ClassTag& stringFingerprintTag() {
    static const ClassTag* const tag = new ClassTag("Veltrane.value.StringFingerprintValue");
    return *tag;
}

struct NamedType {
    const char16_t* name;
    VariableType type;
};

// Searched in order, the first match deciding; the array names give their element's type.
constexpr NamedType kAcceptedNames[] = {
    {u"EmptyType", LongType},
    {u"BoolType", BoolType},
    {u"ByteType", ByteType},
    {u"LongType", LongType},
    {u"Int64Type", Int64Type},
    {u"DoubleType", DoubleType},
    {u"StringType", StringType},
    {u"URLStringType", StringType},
    {u"ExpressionStringType", StringType},
    {u"ComponentStringType", StringType},
    {u"PasswordStringType", StringType},
    {u"DSNStringType", StringType},
    {u"SQLQueryStringType", StringType},
    {u"UserNameType", StringType},
    {u"DateStringType", StringType},
    {u"TextStringType", StringType},
    {u"HexStringType", StringType},
    {u"HexType", StringType},
    {u"BitFingerprintType", BitFingerprintType},
    {u"LongFingerprintType", LongFingerprintType},
    {u"DoubleFingerprintType", DoubleFingerprintType},
    {u"StringFingerprintType", StringFingerprintType},
    {u"AnyType", AnyType},
    {u"UnknownType", LongType},
    {u"FingerprintType", LongFingerprintType},
    {u"URLType", StringType},
    {u"PasswordType", StringType},
    {u"DSNType", StringType},
    {u"SQLQueryType", StringType},
    {u"ExpressionType", StringType},
    {u"ComponentType", StringType},
    {u"TextType", StringType},
    {u"DateType", StringType},
    {u"ByteArrayType", ByteType},
    {u"BoolArrayType", BoolType},
    {u"LongArrayType", LongType},
    {u"DoubleArrayType", DoubleType},
    {u"StringArrayType", StringType},
    {u"VariableArrayType", AnyType},
};

// The system's own parameter type names, in the order they are tested.
const char16_t* const* ownTypeNames(std::size_t& count) {
    static const char16_t* const names[] = {
        VLT_BoolType, VLT_ClientURLType, VLT_ColorType, VLT_DirectoryType, VLT_ClientDirectoryType,
        VLT_DoubleType, VLT_DSNType, VLT_ExpressionType, VLT_TextExpressionType, VLT_FormatType,
        VLT_GroupType, VLT_HTMLAttributesType, VLT_PasswordType, VLT_PerlScriptType, VLT_JavaScriptType,
        VLT_PositionType, VLT_PropertyPreviewType, VLT_ProtocolLinkType, VLT_WorkProtocolType,
        VLT_ProtocolFunctionType, VLT_LinkOptionsType, VLT_ProtocolType, VLT_LongType,
        VLT_RadarChartAxisType, VLT_RadarChartColorBandType, VLT_ScriptType, VLT_SOAPEndPointType,
        VLT_StringType, VLT_SQLQueryType, VLT_SQLSelectQueryType, VLT_TextType, VLT_URLType,
        VLT_DestinationURLType, VLT_ClientDestinationURLType, VLT_UserNameType, VLT_DateType,
    };
    count = sizeof(names) / sizeof(names[0]);
    return names;
}

}  // namespace

const char16_t* getVariableTypeName(VariableType type) {
    return guarded(u"kestrel::util", u"util::getVariableTypeName", [&]() -> const char16_t* {
        switch (type) {
            case BoolType: return u"BoolType";
            case ByteType: return u"ByteType";
            case LongType: return u"LongType";
            case Int64Type: return u"Int64Type";
            case DoubleType: return u"DoubleType";
            case StringType: return u"StringType";
            case AnyType: return u"AnyType";
            case BitFingerprintType: return u"BitFingerprintType";
            case LongFingerprintType: return u"LongFingerprintType";
            case DoubleFingerprintType: return u"DoubleFingerprintType";
            case StringFingerprintType: return u"StringFingerprintType";
        }
        throw Exception(u"Illegal variable type");
    });
}

const ClassTag& classTagFromVariableType(VariableType type) {
    return guarded(u"kestrel::util", u"classTagFromVariableType", [&]() -> const ClassTag& {
        switch (static_cast<std::int32_t>(type)) {
            case BoolType: return BooleanValue::Tag();
            case ByteType: return ByteValue::Tag();
            case LongType:
            case Int64Type: return IntegerValue::Tag();
            case DoubleType: return DoubleValue::Tag();
            case StringType: return StringValue::Tag();
            case AnyType:
            case 20: return FlexValue::Tag();
            case BitFingerprintType: return bitFingerprintTag();
            case LongFingerprintType: return integerFingerprintTag();
            case DoubleFingerprintType: return doubleFingerprintTag();
            case StringFingerprintType: return stringFingerprintTag();
            default: break;
        }
        throw Exception(u"Unknown Type");
    });
}

VariableType classTagToVariableType(const ClassTag& tag) {
    return guarded(u"kestrel::util", u"ClassTagToVariableType", [&]() -> VariableType {
        if (tag == BooleanValue::Tag()) return BoolType;
        if (tag == IntegerValue::Tag()) return LongType;
        if (tag == DoubleValue::Tag()) return DoubleType;
        if (tag == StringValue::Tag() || tag == NullValue::Tag()) return StringType;
        if (tag == bitFingerprintTag() || tag == BitsetValue::Tag()) return BitFingerprintType;
        if (tag == integerFingerprintTag()) return LongFingerprintType;
        if (tag == doubleFingerprintTag()) return DoubleFingerprintType;
        if (tag == stringFingerprintTag()) return StringFingerprintType;
        if (tag == IntegerArrayValue::Tag()) return LongFingerprintType;
        if (tag == DoubleArrayValue::Tag()) return DoubleFingerprintType;
        if (tag == StringArrayValue::Tag() || tag == NullArrayValue::Tag()) return StringFingerprintType;
        if (tag == FlexValue::Tag()) return AnyType;
        if (tag == DateTimeValue::Tag()) return DoubleType;
        if (compareNoCase(tag.getName(), "ByteType") == 0 || tag == ByteValue::Tag()) return ByteType;
        return StringType;
    });
}

VariableType getVariableType(const char16_t* name) {
    if (name == nullptr) {
        throw Exception(u"getVariableType:  NULL type string");
    }
    for (const NamedType& entry : kAcceptedNames) {
        if (compareNoCase(name, entry.name) == 0) {
            return entry.type;
        }
    }
    throw Exception(u"getVariableType:  Unknown type %ls", name);
}

bool isVeltraneType(const char16_t* name) {
    if (name == nullptr) {
        return false;
    }
    std::size_t count = 0;
    const char16_t* const* names = ownTypeNames(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (compareNoCase(name, names[i]) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace kestrel::util
