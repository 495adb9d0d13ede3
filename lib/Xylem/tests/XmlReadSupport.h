// Helpers of the XML reader tests: reading a document text into a collection, and a property
// collection described as text (name, value class and value text per property).
#pragma once

#include <cstdint>
#include <string>

#include "Xylem/XMLReaderFunctions.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"

namespace xmltest {

inline kestrel::Array<unsigned char> bytesOf(const std::string& text) {
    kestrel::Array<unsigned char> bytes;
    bytes.append(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint32_t>(text.size()));
    return bytes;
}

inline std::string narrow(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        if (*text < 0x80) {
            out += static_cast<char>(*text);
        } else {
            out += "\\u";
            static const char digits[] = "0123456789ABCDEF";
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += digits[(*text >> shift) & 15];
            }
        }
    }
    return out;
}

// "Class:text", arrays as "Class[item|item]" with each item described the same way.
inline std::string describe(const kestrel::Value& value) {
    std::string out = value.getClassTag().getName();
    const std::string prefix = "Veltrane.value.";
    if (out.rfind(prefix, 0) == 0) {
        out = out.substr(prefix.size());
    }
    if (value.isA(kestrel::ArrayValue::Tag())) {
        const auto* array = static_cast<const kestrel::ArrayValue*>(value.getAs(kestrel::ArrayValue::Tag()));
        out += "[";
        for (std::uint32_t i = 0; i < array->getSize(); ++i) {
            kestrel::ObjPtr<kestrel::Value> item;
            array->getIthValue(i, item);
            out += (i > 0 ? "|" : "") + describe(*item);
        }
        return out + "]";
    }
    kestrel::WideString text;
    value.getString(text);
    return out + ":" + narrow(text.c_str());
}

// One line per property: "name=description", with "+flags" when the read-only (2), encrypted (32)
// or hidden (128) flags are set.
inline std::string describe(const kestrel::iPropertyCollection& collection) {
    std::string out;
    for (std::uint32_t i = 0; i < collection.getSize(); ++i) {
        kestrel::iProperty* property = collection.get(i);
        out += narrow(property->getName()) + "=" + describe(property->getRawValue());
        if (const kestrel::iMetaData* info = property->findInfo()) {
            const std::uint32_t flags = info->getMetaDataFlags().getWord() & (2u | 32u | 128u);
            if (flags != 0) {
                out += " +" + std::to_string(flags);
            }
        }
        out += "\n";
    }
    return out;
}

inline kestrel::ObjPtr<kestrel::CXMLReaderFunctions> newReader() {
    return kestrel::ObjPtr<kestrel::CXMLReaderFunctions>(kestrel::CXMLReaderFunctions::newInstance());
}

inline kestrel::Ptr<kestrel::iPropertyCollection> readCollection(kestrel::CXMLReaderFunctions& reader,
                                                                 const std::string& xml) {
    kestrel::Ptr<kestrel::iPropertyCollection> collection;
    reader.ReadXMLFromBuffer(bytesOf(xml), collection, false, true);
    return collection;
}

inline kestrel::Ptr<kestrel::iPropertyCollection> readCollection(const std::string& xml) {
    return readCollection(*newReader(), xml);
}

// The wrapper of one property list.
inline std::string propertyListDocument(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<vlt:data object=\"Veltrane.PropertyList.1\" "
           "xmlns:vlt=\"http://www.veltrane.com/xml/vlt\">\r\n\t<vlt:proplist>\r\n" +
           body + "\t</vlt:proplist>\r\n</vlt:data>\r\n";
}

// A document of one property list holding the one property.
inline std::string item(const char* name, const char* value) {
    return std::string("<vlt:data object=\"Veltrane.PropertyList.1\"><vlt:proplist><vlt:propval name=\"") + name +
           "\">" + value + "</vlt:propval></vlt:proplist></vlt:data>";
}

// The whole message stack of a failure, one line each.
inline std::string messagesOf(const kestrel::Exception& e) {
    std::string out;
    for (unsigned i = 0; i < e.getMessageTotal(); ++i) {
        out += xmltest::narrow(e.getErrorMessage(i)) + "\n";
    }
    return out;
}

}  // namespace xmltest
