// kestrel::CXMLPropertyListWriter: the property-list layout of every value class.
#include "Xylem/XMLPropertyListWriter.h"
#include "XylemCommon.h"

#include "Xylem/XMLWriterFunctions.h"
#include "Xylem/XmlVocabulary.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/BitFingerprintArrayValue.h"
#include "kestrel/BitFingerprintValue.h"
#include "kestrel/BitsetArrayValue.h"
#include "kestrel/BitsetValue.h"
#include "kestrel/BitsetValue2D.h"
#include "kestrel/BitsetValue3D.h"
#include "kestrel/BooleanArrayValue.h"
#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/Class.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/DoubleArrayValue.h"
#include "kestrel/DoubleFingerprintValue.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/FlexArrayValue.h"
#include "kestrel/FlexValue.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/IntegerFingerprintValue.h"
#include "kestrel/IntegerValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/MissingValue.h"
#include "kestrel/NDimensionalArrayValue.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/NullArrayValue.h"
#include "kestrel/NullValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringFingerprintValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/ByteCodecs.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "zqbaseclient/AuthUtils.h"

namespace kestrel {

KESTREL_DEFINE_CLASS(CXMLPropertyListWriter, "Veltrane.CXMLPropertyListWriter", CXMLDataWriter)

namespace {

constexpr const char16_t* kClass = u"CXMLPropertyListWriter";
using kestrel::xylem_common::kTrue;
using kestrel::xylem_common::kFalse;
// Byte arrays are encoded in pieces of this many bytes, a multiple of 3, so that the pieces'
// texts join into the text of the whole array.
constexpr std::uint32_t kBase64Piece = 6000;

using kestrel::xylem_common::textOf;

Array<WideString> textsOf(const Value& value) {
    Array<WideString> texts;
    value.getArray(texts);
    return texts;
}

bool is(const Value& value, const ClassTag& tag) { return value.getClassTag() == tag; }

}  // namespace

CXMLPropertyListWriter::CXMLPropertyListWriter() { AddToLeakDetector(); }

CXMLPropertyListWriter::CXMLPropertyListWriter(const CXMLPropertyListWriter& other)
    : CountedObject(other), iXMLDataWriter(other), CXMLDataWriter(other) {
    AddToLeakDetector();
}

CXMLPropertyListWriter::~CXMLPropertyListWriter() {
    guardedDestructor(kClass, [&] { RemoveFromLeakDetector(); });
}

void CXMLPropertyListWriter::WriteData(CXMLWriterFunctions* writer, const CountedObject* object) {
    guarded(kClass, u"WriteData", [&] {
        const auto* collection = static_cast<const iPropertyCollection*>(object->getAs(iPropertyCollection::Tag()));
        WriteCollection(writer, collection, ZQPROPLISTTAG, nullptr);
    });
}

void CXMLPropertyListWriter::WriteCollection(CXMLWriterFunctions* writer, const iPropertyCollection* collection,
                                             const char16_t* elementName, const Array<WideString>* names) {
    guarded(kClass, u"WriteCollection", [&] {
        ResetAttrs();
        StartElement(writer, elementName);
        if (collection != nullptr && collection->getSize() > 0) {
            if (names != nullptr) {
                for (std::uint32_t i = 0; i < names->getSize(); ++i) {
                    WriteProperty(writer, collection, collection->getIndex((*names)[i].c_str()));
                }
            } else {
                for (std::uint32_t i = 0; i < collection->getSize(); ++i) {
                    WriteProperty(writer, collection, i);
                }
            }
        }
        EndElement(writer, elementName);
    });
}

void CXMLPropertyListWriter::WriteProperty(CXMLWriterFunctions* writer, const iPropertyCollection* collection,
                                           std::uint32_t index) {
    guarded(kClass, u"WriteProperty", [&] {
        const iProperty* property = collection->get(index);
        const iMetaData* info = property->findInfo();
        const std::uint32_t flags = info != nullptr ? info->getMetaDataFlags().getWord() : 0;
        if ((flags & 4) != 0) {
            return;
        }
        ResetAttrs();
        AddAttr(ZQNAMEATTR, property->getName());
        if ((flags & 2) != 0) {
            AddAttr(ZQREADONLYATTR, kTrue);
        }
        if ((flags & 128) != 0) {
            AddAttr(ZQISHIDDENATTR, kTrue);
        }
        WriteValueText(writer, property->getRawValue(), true, (flags & 32) != 0);
    });
}

void CXMLPropertyListWriter::WriteValueText(CXMLWriterFunctions* writer, const Value& value, bool topLevel,
                                            bool encrypted) {
    guarded(kClass, u"WriteValueText", [&] {
        const char16_t* single = topLevel ? ZQPROPVALTAG : ZQVALUETAG;
        if (value.isA(ArrayValue::Tag())) {
            if (is(value, BooleanArrayValue::Tag())) {
                WriteStringValues(writer, u"BoolType", textsOf(value), ZQBOOLVALATTR);
            } else if (is(value, IntegerArrayValue::Tag())) {
                WriteStringValues(writer, u"LongType", textsOf(value), ZQLONGVALATTR);
            } else if (is(value, IntegerFingerprintValue::Tag())) {
                WriteStringValues(writer, u"LongFingerprintType", textsOf(value), ZQLONGVALATTR);
            } else if (is(value, StringFingerprintValue::Tag())) {
                WriteStringValues(writer, u"StringFingerprintType", textsOf(value), ZQLONGVALATTR);
            } else if (is(value, DoubleFingerprintValue::Tag())) {
                WriteStringValues(writer, u"DoubleFingerprintType", textsOf(value), ZQDBLVALATTR);
            } else if (is(value, DoubleArrayValue::Tag())) {
                WriteStringValues(writer, u"DoubleType", textsOf(value), ZQDBLVALATTR);
            } else if (is(value, BitsetArrayValue::Tag()) || is(value, BitFingerprintArrayValue::Tag())) {
                WriteStringValues(writer, single, textsOf(value), true, false);
            } else if (is(value, ByteArrayValue::Tag())) {
                WriteBase64Value(writer, single, static_cast<const ByteArrayValue&>(value).getArray());
            } else if (is(value, FlexArrayValue::Tag())) {
                const auto& flex = static_cast<const FlexArrayValue&>(value);
                AddAttr(ZQTYPEATTR, u"AnyType");
                StartElement(writer, ZQMPROPVALTAG);
                for (std::uint32_t i = 0; i < flex.getSize(); ++i) {
                    ObjPtr<Value> item;
                    flex.getIthValue(i, item);
                    WideString kind;
                    static_cast<const FlexValue&>(*item).getNativeType(kind);
                    ResetAttrs();
                    const char16_t* attribute = kind == u"intType"      ? ZQLONGVALATTR
                                                : kind == u"doubleType" ? ZQDBLVALATTR
                                                : kind == u"boolType"   ? ZQBOOLVALATTR
                                                : kind == u"byteType"   ? ZQBYTEVALATTR
                                                                        : nullptr;
                    if (kind == u"nullType") {
                        WriteElement(writer, ZQVALUETAG);
                    } else if (attribute != nullptr) {
                        AddAttr(attribute, textOf(*item).c_str());
                        WriteElement(writer, ZQVALUETAG);
                    } else {
                        StartElement(writer, ZQVALUETAG);
                        writer->Characters(textOf(*item).c_str(), true);
                        EndElement(writer, ZQVALUETAG);
                    }
                }
                EndElement(writer, ZQMPROPVALTAG);
            } else if (is(value, ValueArrayValue::Tag())) {
                const auto& array = static_cast<const ValueArrayValue&>(value);
                AddAttr(ZQTYPEATTR, u"AnyType");
                if (encrypted) {
                    AddAttr(ZQENCRYPTIONATTR, ZQBLOWFISH_1);
                }
                StartElement(writer, ZQMPROPVALTAG);
                for (std::uint32_t i = 0; i < array.getSize(); ++i) {
                    WriteArrayValue(writer, array.getIthValue(i), encrypted);
                }
                EndElement(writer, ZQMPROPVALTAG);
            } else if (is(value, HashTableValue::Tag())) {
                const auto& table = static_cast<const HashTableValue&>(value);
                AddAttr(ZQTYPEATTR, u"HashTableType");
                if (encrypted) {
                    AddAttr(ZQENCRYPTIONATTR, ZQBLOWFISH_1);
                }
                AddAttr(ZQCASESENSITIVEATTR, table.getCaseSensitive() ? kTrue : kFalse);
                AddAttr(ZQKEYSTOSTRINGATTR, table.getConvertKeysToStrings() ? kTrue : kFalse);
                StartElement(writer, ZQMPROPVALTAG);
                for (std::uint32_t i = 0; i < table.getSize(); ++i) {
                    WriteArrayValue(writer, *table.getIthKey(i), encrypted);
                    WriteArrayValue(writer, *table.getIthItem(i), encrypted);
                }
                EndElement(writer, ZQMPROPVALTAG);
            } else if (is(value, NullArrayValue::Tag())) {
                AddAttr(ZQTYPEATTR, u"NullArrayType");
                if (encrypted) {
                    AddAttr(ZQENCRYPTIONATTR, ZQBLOWFISH_1);
                }
                StartElement(writer, ZQMPROPVALTAG);
                for (std::uint32_t i = 0; i < value.getSize(); ++i) {
                    ResetAttrs();
                    WriteElement(writer, ZQVALUETAG);
                }
                EndElement(writer, ZQMPROPVALTAG);
            } else {
                WriteStringValues(writer, single, textsOf(value), true, encrypted);
            }
        } else if (value.isA(NDimensionalArrayValue::Tag())) {
            // A property that is read-only already carries the attribute, which may appear once.
            if (!HasAttr(ZQREADONLYATTR)) {
                AddAttr(ZQREADONLYATTR, kTrue);
            }
            WriteStringValues(writer, single, textsOf(value), true, encrypted);
        } else if (is(value, BooleanValue::Tag()) || is(value, ByteValue::Tag()) || is(value, IntegerValue::Tag()) ||
                   is(value, DoubleValue::Tag()) || is(value, DateTimeValue::Tag())) {
            const char16_t* attribute = is(value, BooleanValue::Tag())   ? ZQBOOLVALATTR
                                        : is(value, ByteValue::Tag())    ? ZQBYTEVALATTR
                                        : is(value, IntegerValue::Tag()) ? ZQLONGVALATTR
                                        : is(value, DoubleValue::Tag())  ? ZQDBLVALATTR
                                                                         : ZQDTVALATTR;
            AddAttr(attribute, textOf(value).c_str());
            WriteElement(writer, single);
        } else if (is(value, BitsetValue::Tag()) || is(value, BitFingerprintValue::Tag())) {
            AddAttr(ZQTYPEATTR, u"BitFingerprintType");
            StartElement(writer, single);
            writer->Characters(textOf(value).c_str(), true);
            EndElement(writer, single);
        } else if (is(value, BitsetValue2D::Tag())) {
            throw Exception(u"%ls", u"Cannot map BitsetValue2D");
        } else if (is(value, BitsetValue3D::Tag())) {
            throw Exception(u"%ls", u"Cannot map BitsetValue3D");
        } else if (is(value, FlexValue::Tag())) {
            WriteValue(writer, value, single);
        } else if (value.isA(NullValue::Tag())) {
            const auto* missing = static_cast<const MissingValue*>(value.findAs(MissingValue::Tag()));
            AddAttr(ZQUNDEFATTR, missing != nullptr ? missing->getMissingString().c_str() : u"");
            WriteElement(writer, single);
        } else {
            Array<WideString> one;
            one.add(textOf(value));
            WriteStringValues(writer, single, one, false, encrypted);
        }
    });
}

void CXMLPropertyListWriter::WriteStringValues(CXMLWriterFunctions* writer, const char16_t* typeName,
                                               const Array<WideString>& strings, const char16_t* valueAttribute) {
    guarded(kClass, u"WriteStringValues{1}", [&] {
        AddAttr(ZQTYPEATTR, typeName);
        StartElement(writer, ZQMPROPVALTAG);
        for (std::uint32_t i = 0; i < strings.getSize(); ++i) {
            ResetAttrs();
            AddAttr(valueAttribute, strings[i].c_str());
            WriteElement(writer, ZQVALUETAG);
        }
        EndElement(writer, ZQMPROPVALTAG);
    });
}

void CXMLPropertyListWriter::WriteStringValues(CXMLWriterFunctions* writer, const char16_t* elementName,
                                               const Array<WideString>& strings, bool multi, bool encrypted) {
    guarded(kClass, u"WriteStringValues{2}", [&] {
        Array<WideString> texts;
        for (std::uint32_t i = 0; i < strings.getSize(); ++i) {
            if (encrypted) {
                WideString passwordText;
                CAuthUtils::EncryptPassword(strings[i].c_str(), passwordText, writer->GetEncryptionSecret());
                texts.add(passwordText);
            } else {
                texts.add(strings[i]);
            }
        }
        if (multi) {
            AddAttr(ZQTYPEATTR, u"StringType");
            if (encrypted) {
                AddAttr(ZQENCRYPTIONATTR, ZQBLOWFISH_1);
            }
            StartElement(writer, ZQMPROPVALTAG);
            for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
                ResetAttrs();
                StartElement(writer, ZQVALUETAG);
                writer->Characters(texts[i].c_str(), true);
                EndElement(writer, ZQVALUETAG);
            }
            EndElement(writer, ZQMPROPVALTAG);
            return;
        }
        for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
            // The mark goes on a top-level value only, and only on one that has a text to decrypt.
            if (encrypted && WideString(elementName) == ZQPROPVALTAG && !texts[i].isEmpty()) {
                AddAttr(ZQENCRYPTIONATTR, ZQBLOWFISH_1);
            }
            StartElement(writer, elementName);
            writer->Characters(texts[i].c_str(), true);
            EndElement(writer, elementName);
        }
    });
}

void CXMLPropertyListWriter::WriteArrayValue(CXMLWriterFunctions* writer, const Value& item, bool encrypted) {
    guarded(kClass, u"WriteArrayValue", [&] {
        ResetAttrs();
        if (item.isA(NullValue::Tag())) {
            WriteElement(writer, ZQVALUETAG);
        } else if (item.isA(ValueArrayValue::Tag())) {
            WriteValueArrayValues(writer, item, encrypted);
        } else if (item.isA(NDimensionalValueArrayValue::Tag())) {
            WriteNDValueArrayValues(writer, item, encrypted);
        } else if (item.isA(HashTableValue::Tag())) {
            WriteHashTableValues(writer, item, encrypted);
        } else if (item.isA(NullArrayValue::Tag())) {
            WriteNullArrayValues(writer, item);
        } else if (item.isA(ByteArrayValue::Tag())) {
            WriteByteArrayValues(writer, item);
        } else if (item.isA(BitsetValue::Tag())) {
            AddAttr(ZQTYPEATTR, u"BitFingerprintType");
            StartElement(writer, ZQVALUETAG);
            writer->Characters(textOf(item).c_str(), true);
            EndElement(writer, ZQVALUETAG);
        } else if (item.isA(IntegerValue::Tag()) || item.isA(DoubleValue::Tag()) || item.isA(BooleanValue::Tag()) ||
                   item.isA(DateTimeValue::Tag())) {
            const char16_t* attribute = item.isA(IntegerValue::Tag())  ? ZQLONGVALATTR
                                        : item.isA(DoubleValue::Tag()) ? ZQDBLVALATTR
                                        : item.isA(BooleanValue::Tag()) ? ZQBOOLVALATTR
                                                                        : ZQDTVALATTR;
            AddAttr(attribute, textOf(item).c_str());
            WriteElement(writer, ZQVALUETAG);
        } else if (item.isA(IntegerArrayValue::Tag())) {
            WriteStringValues(writer, u"LongType", textsOf(item), ZQLONGVALATTR);
        } else if (item.isA(DoubleArrayValue::Tag())) {
            WriteStringValues(writer, u"DoubleType", textsOf(item), ZQDBLVALATTR);
        } else if (item.isA(BooleanArrayValue::Tag())) {
            WriteStringValues(writer, u"BoolType", textsOf(item), ZQBOOLVALATTR);
        } else if (item.isA(StringValue::Tag())) {
            Array<WideString> one;
            one.add(textOf(item));
            WriteStringValues(writer, ZQVALUETAG, one, false, encrypted);
        } else if (item.isA(StringArrayValue::Tag())) {
            WriteStringValues(writer, ZQVALUETAG, textsOf(item), true, encrypted);
        } else {
            throw Exception(u"Found type cannot be written: %hs", item.getClassTag().getName());
        }
    });
}

void CXMLPropertyListWriter::WriteValueArrayValues(CXMLWriterFunctions* writer, const Value& value,
                                                   bool encrypted) {
    guarded(kClass, u"WriteValueArrayValues", [&] {
        const auto& array = *static_cast<const ValueArrayValue*>(value.getAs(ValueArrayValue::Tag()));
        ResetAttrs();
        AddAttr(ZQTYPEATTR, u"AnyType");
        if (encrypted) {
            AddAttr(ZQENCRYPTIONATTR, ZQBLOWFISH_1);
        }
        StartElement(writer, ZQMPROPVALTAG);
        for (std::uint32_t i = 0; i < array.getSize(); ++i) {
            ResetAttrs();
            WriteValueText(writer, array.getIthValue(i), false, encrypted);
        }
        EndElement(writer, ZQMPROPVALTAG);
    });
}

void CXMLPropertyListWriter::WriteNDValueArrayValues(CXMLWriterFunctions* writer, const Value& value,
                                                     bool encrypted) {
    guarded(kClass, u"WriteNDValueArrayValues", [&] {
        const auto& cells = *static_cast<const NDimensionalValueArrayValue*>(
            value.getAs(NDimensionalValueArrayValue::Tag()));
        ResetAttrs();
        AddAttr(ZQTYPEATTR, u"AnyType");
        if (encrypted) {
            AddAttr(ZQENCRYPTIONATTR, ZQBLOWFISH_1);
        }
        StartElement(writer, ZQMPROPVALTAG);
        for (std::uint32_t i = 0; i < cells.getSize(); ++i) {
            ObjPtr<Value> cell;
            cells.getValueAtFromOffset(cell, i);
            ResetAttrs();
            WriteValueText(writer, *cell, false, encrypted);
        }
        EndElement(writer, ZQMPROPVALTAG);
    });
}

void CXMLPropertyListWriter::WriteHashTableValues(CXMLWriterFunctions* writer, const Value& value, bool encrypted) {
    guarded(kClass, u"WriteHashTableValues", [&] {
        const auto& table = *static_cast<const HashTableValue*>(value.getAs(HashTableValue::Tag()));
        ResetAttrs();
        AddAttr(ZQTYPEATTR, u"HashTableType");
        if (encrypted) {
            AddAttr(ZQENCRYPTIONATTR, ZQBLOWFISH_1);
        }
        AddAttr(ZQCASESENSITIVEATTR, table.getCaseSensitive() ? kTrue : kFalse);
        AddAttr(ZQKEYSTOSTRINGATTR, table.getConvertKeysToStrings() ? kTrue : kFalse);
        StartElement(writer, ZQMPROPVALTAG);
        for (std::uint32_t i = 0; i < table.getSize(); ++i) {
            ResetAttrs();
            WriteValueText(writer, *table.getIthKey(i), false, encrypted);
            ResetAttrs();
            WriteValueText(writer, *table.getIthItem(i), false, encrypted);
        }
        EndElement(writer, ZQMPROPVALTAG);
    });
}

void CXMLPropertyListWriter::WriteNullArrayValues(CXMLWriterFunctions* writer, const Value& value) {
    guarded(kClass, u"WriteNullArrayValues", [&] {
        ResetAttrs();
        AddAttr(ZQTYPEATTR, u"NullArrayType");
        StartElement(writer, ZQMPROPVALTAG);
        for (std::uint32_t i = 0; i < value.getSize(); ++i) {
            ResetAttrs();
            WriteElement(writer, ZQVALUETAG);
        }
        EndElement(writer, ZQMPROPVALTAG);
    });
}

void CXMLPropertyListWriter::WriteByteArrayValues(CXMLWriterFunctions* writer, const Value& value) {
    guarded(kClass, u"WriteByteArrayValues", [&] {
        const auto& bytes = *static_cast<const ByteArrayValue*>(value.getAs(ByteArrayValue::Tag()));
        WriteBase64Value(writer, ZQVALUETAG, bytes.getArray());
    });
}

void CXMLPropertyListWriter::WriteValue(CXMLWriterFunctions* writer, const Value& value, const char16_t* elementName) {
    guarded(kClass, u"WriteValue", [&] {
        ObjPtr<Value> held;
        const Value* flex = &value;
        if (value.isA(FlexArrayValue::Tag())) {
            const auto& array = static_cast<const FlexArrayValue&>(value);
            if (array.getSize() != 1) {
                throw Exception(u"%ls", u"Don't know how to deal with FlexArrayValue");
            }
            array.getIthValue(0, held);
            flex = held.get();
        }
        WideString kind;
        static_cast<const FlexValue*>(flex->getAs(FlexValue::Tag()))->getNativeType(kind);
        const char16_t* attribute = kind == u"intType"      ? ZQLONGVALATTR
                                    : kind == u"doubleType" ? ZQDBLVALATTR
                                    : kind == u"boolType"   ? ZQBOOLVALATTR
                                    : kind == u"byteType"   ? ZQBYTEVALATTR
                                                            : nullptr;
        if (kind == u"nullType") {
            AddAttr(ZQUNDEFATTR, u"");
            WriteElement(writer, elementName);
        } else if (attribute != nullptr) {
            AddAttr(attribute, textOf(*flex).c_str());
            WriteElement(writer, elementName);
        } else {
            StartElement(writer, elementName);
            writer->Characters(textOf(*flex).c_str(), true);
            EndElement(writer, elementName);
        }
    });
}

void CXMLPropertyListWriter::WriteBase64Value(CXMLWriterFunctions* writer, const char16_t* elementName,
                                              const Array<unsigned char>& bytes) {
    guarded(kClass, u"WriteBase64Value", [&] {
        AddAttr(ZQBASE64ATTR, u"UI1");
        StartElement(writer, elementName);
        for (std::uint32_t at = 0; at < bytes.getSize(); at += kBase64Piece) {
            const std::uint32_t count = std::min(kBase64Piece, bytes.getSize() - at);
            WideString text;
            util::Base64::EncodeRange(&bytes[0], at, count, text);
            writer->Characters(text.c_str(), true);
        }
        EndElement(writer, elementName);
    });
}

bool CXMLPropertyListWriter::HasAttr(const char16_t* name) const {
    for (std::uint32_t i = 0; i < m_attrNames.getSize(); ++i) {
        if (m_attrNames[i] == name) {
            return true;
        }
    }
    return false;
}

}  // namespace kestrel
