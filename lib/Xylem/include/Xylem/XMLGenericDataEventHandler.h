// XMLGenericDataEventHandler: any XML document read into one flat property collection, element paths
// and attributes as property names.
#pragma once

#include <cstdint>

#include "Xylem/XMLEventHandler.h"
#include "kestrel/HashMap.h"
#include "kestrel/StringValue.h"
#include "kestrel/iProperty.h"

namespace kestrel {

// The text of an element becomes a value of the property named by its path ("root/child/..."), an
// attribute one of "path.attribute". A repeated element or attribute makes the property multi-valued.
// In flattening mode the values of the properties of one group (the elements under one parent path)
// are kept aligned row by row: gaps are filled with the context's missing value, and, with pad
// attributes, attributes are repeated over the rows their element produced.
//
// "Veltrane.XMLGenericDataEventHandler".
class XMLGenericDataEventHandler : public CXMLEventHandler {
    KESTREL_CLASS(XMLGenericDataEventHandler, kNoPool)

    XMLGenericDataEventHandler();
    XMLGenericDataEventHandler(const XMLGenericDataEventHandler& other);
    ~XMLGenericDataEventHandler() override;

    void characters(XMLContext* context, const char16_t* text) override;
    void endElement(XMLContext* context, const char16_t* name) override;
    CXMLEventHandler* startElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                   const XMLAttributes& values) override;
    CXMLEventHandler* start(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                            const XMLAttributes& values) override;
    void Reset() override;
    void ResetForNewRepeatTag() override;

private:
    // How far the rows of one group have come.
    struct NameTracker {
        NameTracker() : valueCounts(31), attributeCounts(31) {}
        HashMapNoCase<WideString, std::uint32_t> valueCounts;
        HashMapNoCase<WideString, std::uint32_t> attributeCounts;
        std::uint32_t maximum = 0;
        std::uint32_t level = 0;
    };

    NameTracker& UpdateNameTracker(const WideString& path);
    void PadTrailingNulls(XMLContext* context, const WideString& path);
    void SetOrAppendPropertyValue(XMLContext* context);
    std::uint32_t SetOrAppendProperty(XMLContext* context, const WideString& name, const char16_t* value,
                                      const WideString& group, bool attribute);
    void DefineAttributeProperties(XMLContext* context, const XMLAttributes& names, const XMLAttributes& values);
    void pushPath(const char16_t* name);
    void clearTrackers();

    HashMapNoCase<WideString, NameTracker*> m_trackers;
    Stack<WideString> m_paths;
    iPropertyCollection* m_collection = nullptr;
    WideString m_text;
    bool m_textPending = false;
};

}  // namespace kestrel
