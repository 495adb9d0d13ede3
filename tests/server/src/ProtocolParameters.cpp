#include "ProtocolParameters.h"

#include <cstdint>

#include "Xylem/XMLReaderFunctions.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Unicode.h"
#include "zqParser/ParameterCollection.h"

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
    // The reader makes the protocol's parameter collections by class tag: naming the class here
    // keeps its library bound to the program.
    if (CParameterCollection::Tag().getName() == nullptr) {
        return std::nullopt;
    }
    try {
        kestrel::ObjPtr<kestrel::CXMLReaderFunctions> reader(kestrel::CXMLReaderFunctions::newInstance());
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
