// CXMLComponentEventHandler, the reader of a "vlt:component" element, with its readers of "vlt:arg"
// and "vlt:metadata".
#pragma once

#include "Xylem/XMLEventHandler.h"
#include "Xylem/XMLPropListEventHandler.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/ClassTag.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/iProperty.h"

namespace kestrel {

struct iComponentInfo;
struct iComponentInfoProvider;
struct iParameter;
class Value;

// Reads one component into the context's current object (a component or a protocol): its name, its
// metadata, its arguments with their flags, help, scripts, legal values, values, metadata and
// references, and its comment. The arguments read are built together when the component ends or
// the next element that is no argument starts, in the order read: each building runs the same code
// of several libraries, which then stays in the processor's cache from one argument to the next,
// where building each one between the parses of its neighbours fetched all of it again. Group
// members are applied when the component ends, so that a group may name arguments declared after
// it. Arguments already built stay when a later one fails; a building that fails is reported where
// the buildings ran.
//
// "Veltrane.CXMLComponentEventHandler".
class CXMLComponentEventHandler : public CXMLEventHandler {
    KESTREL_CLASS(CXMLComponentEventHandler, kNoPool)

    // One "vlt:metadata" entry, or one attribute of "vlt:arg" that the layout does not list.
    struct MetaDataRecord {
        WideString name;
        ClassTag type;
        bool hidden = false;
        bool hasText = false;
        WideString text;
        MetaDataRecord();
        // How the arrays of records empty a slot they keep.
        friend void resetSlot(MetaDataRecord& slot) { slot = MetaDataRecord(); }
    };
    class MetaDataHandler;
    class ArgHandler;

    CXMLComponentEventHandler();
    CXMLComponentEventHandler(const CXMLComponentEventHandler& other);
    ~CXMLComponentEventHandler() override;

    // Fails with "iComponentInfoProvider is required for reference resolution." when the context
    // asks for resolution without a provider, and with "Could not find the component referenced by
    // '%ls' in the database." when a resolved component reference finds nothing.
    CXMLEventHandler* start(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                            const XMLAttributes& values) override;
    CXMLEventHandler* startElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                   const XMLAttributes& values) override;
    // An argument, the element of most of a component, is started from the parser's attributes.
    CXMLEventHandler* RouteRawElement(XMLContext* context, const char16_t* name, XMLRawAttributes attributes,
                                      bool& taken) override;
    void characters(XMLContext* context, const char16_t* text) override;
    void endElement(XMLContext* context, const char16_t* name) override;
    // Whether characters() would now change nothing: only a comment's text is read.
    bool IgnoresText() const override { return !m_inComment || m_component == nullptr; }

    void HandleGroupInfo();
    // A new entry of the record's type, or, when the collection has one of that name already, one
    // more item of its value.
    static void DefineMetadata(iPropertyCollection* metadata, const MetaDataRecord& record);
    static iComponentInfoProvider* GetComponentInfoProvider(const XMLContext* context);

private:
    iComponentInfo* m_component = nullptr;
    bool m_inComment = false;
    ObjPtr<ArgHandler> m_argHandler;
    ObjPtr<MetaDataHandler> m_metaDataHandler;
    // The component's own "vlt:metaproplist", read straight into its metadata.
    CXMLPropListEventHandler m_metadataList;
};

// "Veltrane.CXMLComponentEventHandler::MetaDataHandler": the attributes "name", "type" and
// "ishidden" and the text of one entry, for the component or for the argument being read.
class CXMLComponentEventHandler::MetaDataHandler : public CXMLEventHandler {
    KESTREL_CLASS(MetaDataHandler, kNoPool)

    MetaDataHandler();
    // Refused: "Unable to clone MetaDataHandler()".
    MetaDataHandler(const MetaDataHandler& other);
    ~MetaDataHandler() override;

    // Fails with "Found unknown vlt:metadata attribute: %ls" for any other attribute.
    CXMLEventHandler* start(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                            const XMLAttributes& values) override;
    // Always fails: "No elements allowed inside vlt:metadata: found %ls".
    CXMLEventHandler* startElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                   const XMLAttributes& values) override;
    void characters(XMLContext* context, const char16_t* text) override;
    void endElement(XMLContext* context, const char16_t* name) override;

    // The entry goes into the component's metadata; clears the record target.
    virtual void SetComponentTarget(iComponentInfo* component);
    // The entry is copied into the record; clears the component target.
    virtual void SetRecordTarget(MetaDataRecord* record);

private:
    iComponentInfo* m_component = nullptr;
    MetaDataRecord* m_recordTarget = nullptr;
    MetaDataRecord m_record;
};

// "Veltrane.CXMLComponentEventHandler::ArgHandler": the "vlt:arg" elements of a component, each
// kept as read when it ends and built into an argument of the component by BuildReadArguments.
class CXMLComponentEventHandler::ArgHandler : public CXMLEventHandler {
    KESTREL_CLASS(ArgHandler, kNoPool)

    ArgHandler();
    // Refused: "Unable to clone ArgHandler()".
    ArgHandler(const ArgHandler& other);
    ~ArgHandler() override;

    CXMLEventHandler* start(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                            const XMLAttributes& values) override;
    // start from the attributes as the parser gives them, which are widened only where kept.
    CXMLEventHandler* StartRaw(XMLRawAttributes attributes);
    CXMLEventHandler* startElement(XMLContext* context, const char16_t* name, const XMLAttributes& names,
                                   const XMLAttributes& values) override;
    // The text elements, most of an argument's children, are started from the parser's attributes;
    // metadata and their lists take the widened ones.
    CXMLEventHandler* RouteRawElement(XMLContext* context, const char16_t* name, XMLRawAttributes attributes,
                                      bool& taken) override;
    void characters(XMLContext* context, const char16_t* text) override;
    void TakeCharacters(XMLContext* context, WideString& text) override;
    void endElement(XMLContext* context, const char16_t* name) override;
    // Whether characters() would now change nothing: text directly inside "vlt:arg" is overwritten
    // by the next text element's start before anything reads it; inside a text element it counts.
    bool IgnoresText() const override { return m_openTexts.getSize() == 0; }

    // The "version" of the component's argument format: 1 (older expressions) unless it says 2.
    virtual void SetVersion(int version) { m_version = version; }
    // The arguments read and not yet built are dropped: they belonged to another component.
    virtual void SetComponent(iComponentInfo* component) {
        m_component = component;
        m_readCount = 0;
    }
    // Builds the arguments read since the last building into the component, in the order read.
    void BuildReadArguments();

    // The groups recorded so far, applied by the component reader at the end of the component.
    struct Group {
        WideString name;
        Array<WideString> members;
        friend void resetSlot(Group& slot) { slot = Group(); }
    };
    const Array<Group>& GetGroups() const { return m_groups; }
    void ClearGroups() { m_groups.resize(0); }

private:
    // A typed legal value's text and class.
    struct OutputTag {
        WideString text;
        ClassTag type;
        friend void resetSlot(OutputTag& slot) { slot = OutputTag(); }
    };
    // What one "vlt:arg" said, kept from its end until the component's arguments are built.
    struct ReadArgument {
        WideString name;
        WideString type;
        WideString help;
        WideString validationScript;
        WideString enablingScript;
        WideString legalValuesScript;
        WideString guid;
        WideString reference;
        Array<WideString> values;
        Array<WideString> legalValues;
        Array<WideString> members;
        bool required = true;
        bool multi = true;
        bool expanded = false;
        bool legalValuesEnforced = true;
        int visibility = 0;
        int userImpl = -1;
        bool encrypted = false;
        // The values are decoded passwords, which may hold a null unit.
        bool password = false;
        Array<MetaDataRecord> metadata;
        // Its "vlt:metaproplist" is in the handler's list.
        bool listed = false;
        // The output class tags of its typed legal values, set on the component before it is built.
        Array<OutputTag> outputTags;
        // The reference resolution of the context its end had.
        int resolution = 0;
        iComponentInfoProvider* provider = nullptr;
        friend void resetSlot(ReadArgument& slot) { slot = ReadArgument(); }
    };

    // Prepares the reader for the next argument.
    void begin();
    // Reads the argument's attributes, widened or as the parser gives them (see the .cpp); whether
    // a type was read.
    template <class Attributes>
    bool readAttributes(const Attributes& attributes);
    // One attribute of the argument's own, found by its first letter; false when the name is none
    // of them. typed is set when it is the type.
    template <class Attributes>
    bool readKnownAttribute(const Attributes& attributes, std::uint32_t i, bool& typed);
    // Starts a text element of the kind (see the .cpp), a legal value's with its type and whether it
    // is selected.
    void startText(std::uint8_t kind);
    template <class Attributes>
    void startLegalValue(const Attributes& attributes);
    // The end of the argument: it waits for the building, with the context's reference resolution.
    void endArgument(XMLContext* context);
    ObjPtr<Value> readValue(ReadArgument& read);
    void buildArgument(ReadArgument& read);
    void decodePasswords(const XMLContext* context);
    // The text after resolving its references of that kind, when the argument's resolution asks for
    // it; the tag reference then keeps the text as written.
    void resolveText(const ReadArgument& read, iParameter* argument, int kind, const WideString& text,
                     void (iParameter::*set)(const char16_t*));

    iComponentInfo* m_component = nullptr;
    int m_version = 1;
    // The arguments read: the first m_readCount wait for the building, the next is being read (m_read
    // points to it). The slots keep their buffers for the next component's arguments.
    Array<ReadArgument> m_readArguments;
    std::uint32_t m_readCount = 0;
    ReadArgument* m_read = nullptr;
    WideString m_text;
    // The kinds of the text elements (values, help, members, scripts, legal values) open inside the
    // argument, innermost last: each end is that of the innermost, so its kind needs no name test.
    Array<std::uint8_t> m_openTexts;
    bool m_legalValueTyped = false;
    bool m_legalValueSelected = false;
    ClassTag m_legalValueType;
    // One list serves the "vlt:metaproplist" of every argument: an argument that fills it is built at
    // its end.
    Ptr<iPropertyCollection> m_metadataList;
    Array<Group> m_groups;
    ObjPtr<MetaDataHandler> m_metaDataHandler;
    CXMLPropListEventHandler m_propertyList;
};

}  // namespace kestrel
