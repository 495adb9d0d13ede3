#include "ProtocolParameters.h"

#include <cstdint>

#include "kestrel/ArrayValue.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrel/iXML.h"
#include "kestrelCore/Unicode.h"

namespace standin {
namespace {

std::string utf8(const kestrel::WideString& text) {
    kestrel::NarrowString out;
    kestrel::util::ConvertStringtoUTF8(text, out);
    return out.c_str() != nullptr ? std::string(out.c_str()) : std::string();
}

std::string textOf(const kestrel::Value& value) {
    kestrel::WideString text;
    value.getString(text);
    return utf8(text);
}

// A multi-valued parameter gives one value per item, any other its one text.
std::vector<std::string> valuesOf(const kestrel::Value& value) {
    if (!value.isA(kestrel::ArrayValue::Tag())) {
        return {textOf(value)};
    }
    const auto* array = static_cast<const kestrel::ArrayValue*>(value.getAs(kestrel::ArrayValue::Tag()));
    std::vector<std::string> values;
    for (std::uint32_t i = 0; i < array->getSize(); ++i) {
        kestrel::ObjPtr<kestrel::Value> item;
        array->getIthValue(i, item);
        values.push_back(textOf(*item));
    }
    return values;
}

}  // namespace

std::optional<Pairs> topLevelParameters(const std::string& protocolXml) {
    // The reader is made by its class tag, as the client libraries make it: a program that serves
    // launches from XML binds the reader's library (XmlReaderBinding.cpp); without it such a launch
    // is refused.
    try {
        kestrel::ObjPtr<kestrel::Object> made(kestrel::newInstance(VLT_XMLReaderFunctionsTag));
        auto* reader = made.get() != nullptr
                           ? static_cast<kestrel::iXMLReaderFunctions*>(made->getAs(kestrel::iXMLReaderFunctions::Tag()))
                           : nullptr;
        if (reader == nullptr) {
            return std::nullopt;
        }
        reader->SetReferenceResolutionHandling(0, nullptr);
        kestrel::Array<unsigned char> bytes;
        bytes.append(reinterpret_cast<const unsigned char*>(protocolXml.data()),
                     static_cast<std::uint32_t>(protocolXml.size()));
        kestrel::Ptr<kestrel::iPropertyCollection> parameters;
        reader->ReadTopLevelParameters(bytes, parameters, false);
        if (parameters.get() == nullptr) {
            return std::nullopt;
        }
        Pairs pairs;
        for (std::uint32_t i = 0; i < parameters->getSize(); ++i) {
            kestrel::iProperty* property = parameters->get(i);
            pairs.emplace_back(utf8(kestrel::WideString(property->getName())), valuesOf(property->getRawValue()));
        }
        return pairs;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace standin
