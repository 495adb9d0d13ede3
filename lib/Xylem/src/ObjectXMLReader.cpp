// kestrel::CCentralXMLHandler and kestrel::CBaseXMLHandler: object XML read back into nodes,
// property collections, properties and values.
#include "Xylem/ObjectXMLReader.h"
#include "XylemCommon.h"

#include <string.h>

#include <cstring>
#include <exception>
#include <initializer_list>
#include <string_view>

#include "kestrel/ArrayValue.h"
#include "kestrel/Class.h"
#include "kestrel/DoubleValue.h"
#include "kestrel/FlexValue.h"
#include "kestrel/HashTableValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/NDimensionalValueArrayValue.h"
#include "kestrel/OnFailure.h"
#include "kestrel/TextEscaping.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrel/iNode.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/ListParsing.h"
#include "kestrelCore/Unicode.h"
#include "zqbaseclient/AuthUtils.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/Property.h"
#include "zqbaseclient/PropertyCollection.h"

namespace kestrel {

namespace {

using kestrel::xylem_common::kReadOnlyFlag;
using kestrel::xylem_common::kTextFlag;
using kestrel::xylem_common::kEncryptedFlag;

using kestrel::xylem_common::kValueClassPrefix;
using kestrel::xylem_common::kAttributeFlag;

constexpr const char16_t* kBaseClass = u"CBaseXMLHandler";
constexpr const char16_t* kCentralClass = u"CCentralXMLHandler";

// Setting the dimensions makes every cell at once, so a few bytes of "dim" could otherwise ask for
// any amount of memory.
constexpr std::uint64_t kMaxDocumentCells = 1u << 20;

// A text as a view; a null text is empty.
std::u16string_view view(const char16_t* text) {
    // The view ends at the first null unit, as a view made from a bare pointer does.
    return text != nullptr ? std::u16string_view(text) : std::u16string_view();
}
std::u16string_view view(const WideString& text) { return view(text.c_str()); }

// The length first, which a string knows and a literal's view tells without a scan.
bool same(const WideString& a, std::u16string_view b) {
    // memcmp is reached only when both lengths are equal and not zero, so an empty string whose
    // c_str is null never gets that pointer to memcmp.
    return a.getLength() == b.size() && (b.empty() || std::memcmp(a.c_str(), b.data(), b.size() * sizeof(char16_t)) == 0);
}
bool same(const WideString& a, const WideString& b) {
    return a.getLength() == b.getLength() &&
           (a.getLength() == 0 || std::memcmp(a.c_str(), b.c_str(), std::size_t{a.getLength()} * sizeof(char16_t)) == 0);
}

using kestrel::xylem_common::isOneOf;

// The cast to T has no check of its own; it relies on findAs answering for exactly T's tag. A null
// object gives null, so callers pass parentObject() or a level's object straight in and test only
// the result.
template <class T>
T* part(Object* object) {
    return object != nullptr ? static_cast<T*>(object->findAs(T::Tag())) : nullptr;
}

// The class a document names, when one is already bound in this process: a document never
// registers a name or loads a library.
Class* lookUpBoundClass(const WideString& name) {
    // Gives null both for a name without a registered tag and for a tag without a class. Callers
    // treat the two alike: startNode falls back to a plain node, newValue throws.
    NarrowString narrow;
    util::ConvertStringtoUTF8(name, narrow);
    const ClassTag tag = ClassTag::lookup(narrow.isNull() ? "" : narrow.c_str());
    return tag.isRegistered() ? Class::findClass(tag) : nullptr;
}

// A value of the class the text names after "Veltrane.value.". An XML Schema type ("xsd:integer",
// and "b:wstring" and "b:cstring", as flexible values carry them) names a flexible value, which
// reads its text by that type. cls: the bound class of className, or null.
Value* newValue(Class* cls, const WideString& className, const WideString& typeText) {
    // The type text is tested before cls, so an "xsd:" type gives a flexible value even when cls
    // is null. rfind from position 0 matches only a text that starts with "xsd:".
    const std::u16string_view type = view(typeText);
    if (type.rfind(u"xsd:", 0) == 0 || type == u"b:wstring" || type == u"b:cstring") {
        return FlexValue::newInstance();
    }
    if (cls == nullptr) {
        throw Exception(u"Class %ls not registered.", className.c_str());
    }
    // The new object is held here until it has proved to be a value, so the throw below destroys
    // it. On success release hands it to the caller, who then owns the returned pointer.
    ObjPtr<Object> made(cls->newInstance());
    auto* value = part<Value>(made.get());
    if (value == nullptr) {
        throw Exception(u"Class %ls is not a value class.", className.c_str());
    }
    made.release();
    return value;
}

// "Veltrane.value." and the type text after its first colon (all of it without one).
void valueClassOf(const WideString& type, WideString& className) {
    // With the prefix given above, "b:Sample" becomes "Veltrane.value.Sample", and so does plain
    // "Sample". Only the first colon counts: "a:b:c" leaves "b:c" after the prefix.
    const std::u16string_view text = view(type);
    const std::size_t colon = text.find(u':');
    className = kValueClassPrefix;
    const std::u16string_view rest = colon == std::u16string_view::npos ? text : text.substr(colon + 1);
    className.append(rest.data(), static_cast<std::uint32_t>(rest.size()));
}

// newValue for a value class named by a type text (valueClassOf), found as cls: the class name is
// made only for the failures that name it.
Value* newValueOfType(Class* cls, const WideString& type) {
    // This is the usual path and builds no text. An object that is no value is destroyed when made
    // leaves the block, and control goes on to the failure below.
    if (cls != nullptr) {
        ObjPtr<Object> made(cls->newInstance());
        if (auto* value = part<Value>(made.get())) {
            made.release();
            return value;
        }
    }
    // Reached only when no value came out above. newValue then names the reason: a null cls is
    // reported as not registered, any other class as not a value class.
    WideString className;
    valueClassOf(type, className);
    return newValue(cls, className, WideString());
}

// A new property takes the value itself where the collection is the library's own.
iProperty* defineTaking(iPropertyCollection& collection, const WideString& name, ObjPtr<Value>& value) {
    // On the first path the collection may take the value out of the caller's pointer. On the
    // second it gets only a reference, and the caller's pointer still owns the value and destroys
    // it afterwards. A caller must therefore not use value after this call.
    if (auto* plain = static_cast<CPropertyCollection*>(collection.findAs(CPropertyCollection::Tag()))) {
        return plain->defineTaking(name.c_str(), value, 0);
    }
    return collection.define(name.c_str(), *value, 0);
}

// The returned reference points into the level's own attribute storage, which the next element at
// that depth writes over; use it only while this element is open. The message goes through "%ls",
// so a percent sign in it is not read as a format.
const WideString& requiredAttribute(const XMLHandlerState& state, const XMLHandlerState::Level& level,
                                    const char16_t* name, const char16_t* message) {
    const WideString* value = state.findAttribute(level, name);
    if (value == nullptr) {
        throw Exception(u"%ls", message);
    }
    return *value;
}

// A missing attribute counts as no match, and the comparison is exact: "True" is not "true".
bool attributeIs(const XMLHandlerState& state, const XMLHandlerState::Level& level, const char16_t* name,
                 const char16_t* word) {
    const WideString* value = state.findAttribute(level, name);
    return value != nullptr && same(*value, word);
}

// The property collection of a parent object: its own properties, or the parent itself.
iPropertyCollection* collectionOf(Object* parent) {
    // The order decides for an object that answers to several of these types: properties of its
    // own come first, then those of a node, and the object itself is taken as the collection last.
    // A holder whose hasProperties is false is still tried as the other two. A null parent gives
    // null.
    if (auto* holder = part<iHaveProperties>(parent); holder != nullptr && holder->hasProperties()) {
        return holder->getProperties();
    }
    if (auto* node = part<iNode>(parent)) {
        return node->getProperties();
    }
    return part<iPropertyCollection>(parent);
}

// "invarianttype" and the required "dim" of an n-dimensional array element.
void applyDimensions(const XMLHandlerState& state, const XMLHandlerState::Level& level,
                     NDimensionalValueArrayValue& array) {
    // The element type is settled before setDimensions makes the cells. HandleStartVal and
    // HandleEndVal later ask for this type to decide which of them stores a cell and moves the
    // counter on.
    if (attributeIs(state, level, u"invarianttype", u"true")) {
        array.SetArrayElementType(NDimensionalValueArrayValue::DoubleType);
    }
    const WideString& text =
        requiredAttribute(state, level, u"dim", u"NDimensionalValueArrayValue is missing a 'dim' attribute");
    Array<unsigned int> sizes;
    util::stringToUIntegerArray(text.c_str() != nullptr ? text.c_str() : u"", sizes, false);
    // An array without sizes counts as no cells, not as the empty product 1.
    std::uint64_t cells = sizes.getSize() != 0 ? 1 : 0;
    for (std::uint32_t i = 0; i < sizes.getSize(); ++i) {
        cells *= sizes[i];
        // Testing after each factor keeps the product from overflowing: cells is at most 2^20
        // before a multiplication and a size is below 2^32, so the result stays below 2^52. Sizes
        // 1024 and 1024 give 1048576 and pass; a third size of 2 gives 2097152 and is refused.
        if (cells > kMaxDocumentCells) {
            throw Exception(u"NDimensionalValueArrayValue dimensions %ls are too large", text.c_str());
        }
    }
    array.setDimensions(sizes);
}

}  // namespace

// ---- XMLHandlerState

const WideString* XMLHandlerState::findAttribute(const Level& at, std::u16string_view name) const {
    // Only the first attributeCount entries belong to this element. CloseLevel resets the count
    // but leaves the entries for reuse, so a search through the whole vector could find an
    // attribute of an earlier element at the same depth.
    for (std::uint32_t i = 0; i < at.attributeCount; ++i) {
        if (same(at.attributes[i].name, name)) {
            return &at.attributes[i].value;
        }
    }
    return nullptr;
}

// ---- CBaseXMLHandler

void CBaseXMLHandler::remember(std::vector<BoundClass>& known, std::uint32_t& next, const WideString& name, Class* cls) {
    // The memory is a short list that the finders scan from the start, replaced in turn once it is
    // full. With next at 0, the ninth name goes over entry 0, the tenth over entry 1, and the
    // seventeenth over entry 0 again. next does not move while the list is still growing.
    constexpr std::uint32_t kRemembered = 8;
    if (known.size() < kRemembered) {
        known.push_back(BoundClass{name, cls});
    } else {
        known[next] = BoundClass{name, cls};
        next = (next + 1) % kRemembered;
    }
}

// A null result is remembered as well, so a name that no class is bound to is not looked up again
// for each element that carries it. The answer stands until its entry is replaced or the memory is
// dropped, even if a class of that name is bound meanwhile.
Class* CBaseXMLHandler::findBoundClass(const WideString& name) {
    for (const BoundClass& known : m_boundClasses) {
        if (same(known.name, name)) {
            return known.cls;
        }
    }
    Class* const cls = lookUpBoundClass(name);
    remember(m_boundClasses, m_nextBoundClass, name, cls);
    return cls;
}

// Keyed by the type text as the document writes it, so a hit builds no class name. A miss goes
// through findBoundClass and its own memory, and null is kept here too.
Class* CBaseXMLHandler::findValueClass(const WideString& type) {
    for (const BoundClass& known : m_valueClasses) {
        if (same(known.name, type)) {
            return known.cls;
        }
    }
    WideString className;
    valueClassOf(type, className);
    Class* const cls = findBoundClass(className);
    remember(m_valueClasses, m_nextValueClass, type, cls);
    return cls;
}

// Only the prefix is tested. An unknown name such as "b:other" is therefore claimed here and
// refused by HandleStartElement; it never reaches the handler set with SetChemHandler.
bool CBaseXMLHandler::CanHandleElement(const char16_t* name) const {
    return name != nullptr && name[0] == u'b' && name[1] == u':';
}

namespace {

// Whether the text equals the literal, stopping at the first unit that differs: the names of a
// document mostly differ from the names they are compared with in their first letters.
bool isName(const char16_t* text, const char16_t* literal) {
    // The loop needs no test for the end of text, because a terminator differs from any unit of
    // the literal that is left. The last comparison demands that both end together: "valval"
    // against "val" stops at 'v' against the terminator and is no match.
    while (*literal != 0 && *text == *literal) {
        ++text;
        ++literal;
    }
    return *text == *literal;
}

}  // namespace

// Each element is looked up by its name at its start and its end: by the letter after "b:", then
// the whole name.
CBaseXMLHandler::Element CBaseXMLHandler::elementOf(const char16_t* name) {
    if (name == nullptr || name[0] != u'b' || name[1] != u':') {
        return Element::Other;
    }
    const char16_t* rest = name + 2;
    // Both names are compared to their ends, so it does not matter that "val" begins "valval" or
    // "data" begins "datadoc".
    auto either = [rest](const char16_t* first, Element a, const char16_t* second, Element b) {
        return isName(rest, first) ? a : isName(rest, second) ? b : Element::Other;
    };
    // For a bare "b:" the unit read here is the terminator, which falls to the default.
    switch (rest[0]) {
        case u'v': return either(u"val", Element::Val, u"valval", Element::ValVal);
        case u'p': return either(u"property", Element::Property, u"properties", Element::Properties);
        case u'n': return isName(rest, u"node") ? Element::Node : Element::Other;
        case u'd': return either(u"data", Element::Data, u"datadoc", Element::Datadoc);
        case u'm': return isName(rest, u"metadata") ? Element::Metadata : Element::Other;
        case u'e': return either(u"entry", Element::Entry, u"entries", Element::Entries);
        case u'k': return isName(rest, u"key") ? Element::Key : Element::Other;
        case u'i': return isName(rest, u"item") ? Element::Item : Element::Other;
        default: return Element::Other;
    }
}

// Finds the element once, notes it in m_open under its depth, and passes on to the method for it.
// HandleEndElement and TakesCharacters read that note instead of comparing names again.
void CBaseXMLHandler::HandleStartElement(const char16_t* name, XMLHandlerState& state) {
    guarded(kBaseClass, u"HandleStartElement", [&] {
        const Element element = elementOf(name);
        const auto at = static_cast<std::size_t>(state.level);
        // m_open can lag more than one level behind when outer elements went to the other handler;
        // the gap is filled with Other.
        if (m_open.size() <= at) {
            m_open.resize(at + 1, Element::Other);
        }
        // A sibling writes over the entry of the one before it. That is enough, as one element at
        // most is open at each depth.
        m_open[at] = element;
        switch (element) {
            case Element::Datadoc: HandleStartDatadoc(state); return;
            case Element::Data: HandleStartData(state); return;
            case Element::Node: HandleStartNode(state); return;
            case Element::Properties: HandleStartProperties(state); return;
            case Element::Metadata: HandleStartMetadata(state); return;
            case Element::Property: HandleStartProperty(state); return;
            case Element::ValVal: HandleStartValVal(state); return;
            case Element::Val: HandleStartVal(state); return;
            case Element::Entries: HandleStartEntries(state); return;
            case Element::Entry: HandleStartEntry(state); return;
            case Element::Key:
            case Element::Item: HandleStartKeyOrItem(state); return;
            case Element::Other: break;
        }
        // Reached for a name with the "b:" prefix that elementOf does not know.
        throw Exception(u"CBaseXMLHandler::HandleStartElement unable to handle type %ls", name);
    });
}

void CBaseXMLHandler::HandleEndElement(const char16_t* name, const WideString& characters, XMLHandlerState& state) {
    guarded(kBaseClass, u"HandleEndElement", [&] {
        // The parser has matched the end tag with its start: the element is the one found then.
        static_cast<void>(name);
        // The entry is this element's own: the central handler sends an end here only for a "b:"
        // name, and the start of such an element wrote m_open at this level.
        switch (m_open[static_cast<std::size_t>(state.level)]) {
            case Element::Val: HandleEndVal(characters, state); return;
            case Element::Entry: HandleEndEntry(state); return;
            case Element::Key: HandleEndKeyOrItem(state, 0); return;
            case Element::Item: HandleEndKeyOrItem(state, 1); return;
            case Element::Property: HandleEndProperty(state); return;
            // The remaining elements did all their work at their start.
            default: return;
        }
    });
}

// Of the "b:" elements only b:val has text that is used. For the others the central handler turns
// character data off, so the white space between tags is not gathered.
bool CBaseXMLHandler::TakesCharacters(const XMLHandlerState& state) const {
    return m_open[static_cast<std::size_t>(state.level)] == Element::Val;
}

void CBaseXMLHandler::HandleStartDatadoc(XMLHandlerState& state) {
    guarded(kBaseClass, u"HandleStartDatadoc", [&] {
        if (state.level != 0) {
            throw Exception(u"%ls", u"b:datadoc can only be the document element");
        }
        // The level only points at the new node. OnStartElement takes it into m_root as soon as
        // this handler returns, and m_root keeps it while the document is read.
        state.current().object = static_cast<iNode*>(CBaseNode::newInstance());
    });
}

namespace {

// A new node, made from the bound class the name gives when that is a node class (cls), appended
// to the parent node.
void startNode(XMLHandlerState& state, Class* cls) {
    Ptr<iNode> node;
    // A name that is no bound node class is carried by a plain node.
    if (cls != nullptr) {
        ObjPtr<Object> made(cls->newInstance());
        if (auto* madeNode = part<iNode>(made.get())) {
            // Ownership passes from the single owner to the counted pointer. An object that is no
            // node is not released here; it is destroyed with made, and the plain node below takes
            // its place.
            made.release();
            node = madeNode;
        }
    }
    if (node.get() == nullptr) {
        node = static_cast<iNode*>(CBaseNode::newInstance());
    }
    auto* parent = part<iNode>(state.parentObject());
    // This also covers an element without any object above it, since part gives null for null. The
    // new node then goes with its counted pointer.
    if (parent == nullptr) {
        throw Exception(u"%ls needs a node above it", state.current().name.c_str());
    }
    // The node joins its parent before the local reference ends, and only then is it put in the
    // level, which does not count as a holder.
    parent->appendChild(node.get());
    state.current().object = node.get();
}

}  // namespace

// Unlike b:node, b:data gives a plain node without a name, and its attributes are not read.
void CBaseXMLHandler::HandleStartData(XMLHandlerState& state) {
    guarded(kBaseClass, u"HandleStartData", [&] { startNode(state, nullptr); });
}

void CBaseXMLHandler::HandleStartNode(XMLHandlerState& state) {
    guarded(kBaseClass, u"HandleStartNode", [&] {
        XMLHandlerState::Level& level = state.current();
        const WideString& name =
            requiredAttribute(state, level, u"elementname", u"elementname attribute not defined!");
        // startNode has set level.object when it returns, and that object is a node whichever
        // branch made it; hence no null test below.
        startNode(state, findBoundClass(name));
        auto* node = part<iNode>(level.object);
        node->setName(name.c_str());
        // The infrastructure mark comes back, so that a node written again is written the same.
        if (attributeIs(state, level, u"infra", u"true")) {
            node->getInfo()->getMetaDataFlags().set(kAttributeFlag);
        }
        // elementname was required above, so a count of one means nothing is left for the metadata
        // and the collection need not be fetched.
        if (level.attributeCount > 1) {
            iPropertyCollection* metadata = node->getInfo()->getMetaData();
            if (metadata == nullptr) {
                throw Exception(u"%ls", u"Cannot dereference a NULL pointer");
            }
            for (std::uint32_t i = 0; i < level.attributeCount; ++i) {
                const XMLHandlerState::Attribute& attribute = level.attributes[i];
                // The other attributes become metadata entries: elementname="A" infra="true"
                // unit="mm" defines only unit. An infra with a value other than "true" is dropped,
                // neither setting the flag nor becoming an entry.
                if (!isOneOf(attribute.name.c_str(), {u"elementname", u"infra"})) {
                    metadata->define(attribute.name.c_str(), attribute.value.c_str(), 0);
                }
            }
        }
    });
}

void CBaseXMLHandler::HandleStartProperties(XMLHandlerState& state) {
    guarded(kBaseClass, u"HandleStartProperties", [&] {
        XMLHandlerState::Level& level = state.current();
        if (state.level == 1) {
            // Directly below the document element: a collection of its own, handed out as the
            // level's object.
            iPropertyCollection* collection = CPropertyCollection::newInstance();
            // No node owns this collection, so the level's keep holds it while the element is
            // open. EndTopLevelElement adds the queue's reference before CloseLevel drops this
            // one.
            level.keep = collection;
            level.object = collection;
            level.collection = collection;
            return;
        }
        iPropertyCollection* collection = collectionOf(state.parentObject());
        if (collection == nullptr) {
            throw NotImplementedException(u"CBaseXMLHandler::HandleStartProperties");
        }
        // object and collection are set to the same thing on purpose: HandleStartProperty takes
        // that equality as the sign that it may use the collection without calling collectionOf.
        level.object = collection;
        level.collection = collection;
    });
}

void CBaseXMLHandler::HandleStartMetadata(XMLHandlerState& state) {
    guarded(kBaseClass, u"HandleStartMetadata", [&] {
        Object* parent = state.parentObject();
        iPropertyCollection* metadata = nullptr;
        // A property is tried before a node, and any other parent leaves metadata null and is
        // refused below. The b:property elements inside are then defined in this collection just
        // as in b:properties.
        if (auto* property = part<iProperty>(parent)) {
            metadata = property->getInfo()->getMetaData();
        } else if (auto* node = part<iNode>(parent)) {
            metadata = node->getInfo()->getMetaData();
        }
        if (metadata == nullptr) {
            throw NotImplementedException(u"CBaseXMLHandler::HandleStartMetadata");
        }
        state.current().object = metadata;
        state.current().collection = metadata;
    });
}

// Defines the property with an empty value of the named type; its text comes later through the
// b:val inside. Both the flags and the property itself stay in the level for HandleEndVal and
// HandleEndProperty.
void CBaseXMLHandler::HandleStartProperty(XMLHandlerState& state) {
    guarded(kBaseClass, u"HandleStartProperty", [&] {
        XMLHandlerState::Level& level = state.current();
        // One pass over the attributes (a name stands once in an element): the name, the type and
        // the flags, and whether any other attribute is left for the metadata.
        const WideString* nameAttribute = nullptr;
        const WideString* typeAttribute = nullptr;
        std::uint32_t flags = 0;
        bool others = false;
        for (std::uint32_t i = 0; i < level.attributeCount; ++i) {
            const XMLHandlerState::Attribute& attribute = level.attributes[i];
            const char16_t* text = attribute.name.c_str();
            if (text == nullptr) {
                // An attribute whose name has no text matches none of the known names, so it
                // counts as one of the others.
                others = true;
            } else if (isName(text, u"name")) {
                nameAttribute = &attribute.value;
            } else if (isName(text, u"xsi:type")) {
                typeAttribute = &attribute.value;
            } else if (isName(text, u"readonly")) {
                // A known attribute with an unexpected value, such as readonly="yes", sets no flag
                // and does not go to the metadata either.
                flags |= same(attribute.value, u"true") ? kReadOnlyFlag : 0;
            } else if (isName(text, u"xmlflag")) {
                flags |= same(attribute.value, u"attribute") ? kAttributeFlag : 0;
                flags |= same(attribute.value, u"text") ? kTextFlag : 0;
            } else if (isName(text, u"encrypt")) {
                flags |= same(attribute.value, u"bf_1") ? kEncryptedFlag : 0;
            } else {
                others = true;
            }
        }
        // Tested after the loop, so the attributes may stand in any order.
        if (nameAttribute == nullptr) {
            throw Exception(u"%ls", u"name attribute not defined!");
        }
        const WideString& name = *nameAttribute;
        if (typeAttribute == nullptr) {
            throw Exception(u"%ls", u"xsi:type attribute not defined!");
        }
        const WideString& type = *typeAttribute;
        Class* const cls = findValueClass(type);
        iPropertyCollection* collection = nullptr;
        if (const XMLHandlerState::Level* parent = state.parent(); parent != nullptr) {
            // Inside "b:properties" or "b:metadata" the collection is the one that element found.
            const bool found = parent->collection != nullptr && parent->object == parent->collection;
            collection = found ? parent->collection : collectionOf(parent->object);
        }
        if (collection == nullptr) {
            throw NotImplementedException(u"CBaseXMLHandler::HandleStartProperty");
        }
        // Owned here until defineTaking; if the definition fails, the value goes with this
        // pointer. value may be empty afterwards, and the code below works only with the property.
        ObjPtr<Value> value(newValueOfType(cls, type));
        iProperty* property = defineTaking(*collection, name, value);
        // The second pass is skipped when the first saw only known names, the common case.
        for (std::uint32_t i = 0; others && i < level.attributeCount; ++i) {
            const XMLHandlerState::Attribute& attribute = level.attributes[i];
            if (!isOneOf(attribute.name.c_str(), {u"name", u"readonly", u"xmlflag", u"encrypt", u"xsi:type"})) {
                iPropertyCollection* metadata = property->getInfo()->getMetaData();
                if (metadata == nullptr) {
                    throw Exception(u"%ls", u"Cannot dereference a NULL pointer");
                }
                metadata->define(attribute.name.c_str(), attribute.value.c_str(), 0);
            }
        }
        // The flags are set when the element ends: a read-only property refuses its value before.
        level.flags = flags;
        level.object = property;
    });
}

void CBaseXMLHandler::HandleEndProperty(XMLHandlerState& state) {
    guarded(kBaseClass, u"HandleEndProperty", [&] {
        XMLHandlerState::Level& level = state.current();
        // level.object is still the property set at the start, as the elements inside work on
        // levels of their own.
        if (level.flags != 0) {
            part<iProperty>(level.object)->getInfo()->getMetaDataFlags().set(level.flags);
        }
    });
}

void CBaseXMLHandler::HandleStartValVal(XMLHandlerState& state) {
    guarded(kBaseClass, u"HandleStartValVal", [&] {
        XMLHandlerState::Level& level = state.current();
        // A second b:valval inside the first would find the same property as its parent and append
        // to the same array, flattening the nesting.
        if (state.parent() != nullptr && same(state.parent()->name, u"b:valval")) {
            throw Exception(u"%ls", u"Cannot handle nested ValueArrayValues in the old XML format.");
        }
        const WideString& type = requiredAttribute(state, level, u"xsi:type", u"xsi:type attribute not defined!");
        // "b:val" and the lowered class name: the four characters after the colon go.
        const std::u16string_view text = view(type);
        const std::size_t colon = text.find(u':');
        const std::size_t start = colon == std::u16string_view::npos ? 0 : colon + 1 + 4;
        WideString className(kValueClassPrefix);
        if (start < text.size()) {
            className.append(text.data() + start, static_cast<std::uint32_t>(text.size() - start));
        }
        Object* parent = state.parentObject();
        if (parent == nullptr) {
            throw NotImplementedException(u"CBaseXMLHandler::HandleStartValVal");
        }
        auto* property = part<iProperty>(parent);
        if (property == nullptr) {
            throw Exception(u"%ls", u"CBaseXMLHandler::HandleStartValVal: Parent is not a property.");
        }
        auto* array = part<ValueArrayValue>(&property->getEditableRawValue());
        if (array == nullptr) {
            throw Exception(u"%ls", u"CBaseXMLHandler::HandleStartValVal: Parent does not hold a ValueArrayValue.");
        }
        // The array takes over the new value, which the b:val elements inside then fill. The level
        // points at the property, not the new value: HandleStartVal thus finds the whole array,
        // and HandleEndVal, seeing b:valval as the parent, writes to the array's last entry.
        array->appendValue(newValue(findBoundClass(className), className, type));
        level.object = property;
    });
}

// Finds the value that the element's text belongs to. Directly in a property it is the property's
// own value; inside an array value it is a new item. Where level.object stays null, HandleEndVal
// works on the parent's value instead.
void CBaseXMLHandler::HandleStartVal(XMLHandlerState& state) {
    guarded(kBaseClass, u"HandleStartVal", [&] {
        XMLHandlerState::Level& level = state.current();
        level.object = nullptr;
        level.value = nullptr;
        Object* parent = state.parentObject();
        if (state.level == 0 || parent == nullptr) {
            return;
        }
        if (auto* property = part<iProperty>(parent)) {
            Value& value = property->getEditableRawValue();
            level.object = &value;
            level.value = &value;
            // An n-dimensional array gets its dimensions from the b:val that holds the cells,
            // before the first cell arrives.
            if (auto* cells = part<NDimensionalValueArrayValue>(&value)) {
                applyDimensions(state, level, *cells);
            }
            return;
        }
        auto* parentValue = static_cast<Value*>(parent->getAs(Value::Tag()));
        auto* cells = part<NDimensionalValueArrayValue>(parentValue);
        auto* array = part<ValueArrayValue>(parentValue);
        if ((cells == nullptr && array == nullptr) || (array != nullptr && same(state.parent()->name, u"b:valval"))) {
            return;
        }
        // The element's own type wins; deftype on the enclosing element serves the items that name
        // none. An array of one type can so name it once.
        const WideString* ownType = state.findAttribute(level, u"xsi:type");
        const WideString* type = ownType != nullptr ? ownType : state.findAttribute(*state.parent(), u"deftype");
        if (type == nullptr || type->getLength() == 0) {
            throw Exception(u"%ls", u"StartVal type is empty");
        }
        // "b:Sample" becomes "Veltrane.value.Sample". An "xsd:" type holds no "b:" and stays as it
        // is, which does no harm, as newValue goes by the type text first and makes a flexible
        // value.
        WideString className(*type);
        className.replace(u"b:", kValueClassPrefix);
        ObjPtr<Value> item(newValue(findBoundClass(className), className, *type));
        if (auto* itemCells = part<NDimensionalValueArrayValue>(item.get())) {
            applyDimensions(state, level, *itemCells);
        }
        if (cells != nullptr) {
            std::uint32_t& counter = state.parent()->counter;
            // item stays owned here and is destroyed on return, so the level must point at the
            // array's cell and not at item.
            cells->setValueAtFromOffset(counter, *item);
            // Exactly one place moves the counter on for each cell. Cells that hold values are
            // counted here. For an array of doubles the level keeps no object, and HandleEndVal
            // writes the number at the same offset and counts then. Counting in both places would
            // leave every second cell unfilled.
            if (cells->GetArrayElementType() == NDimensionalValueArrayValue::ValueType) {
                level.value = cells->findValueAtFromOffset(counter);
                level.object = level.value;
                ++counter;
            }
            return;
        }
        // The array owns the item from here on. Its last entry is fetched back, so that elements
        // inside and the end of this one work on what the array holds.
        array->appendValue(item.release());
        level.value = &array->getIthValue(array->getSize() - 1);
        level.object = level.value;
    });
}

void CBaseXMLHandler::HandleEndVal(const WideString& characters, XMLHandlerState& state) {
    guarded(kBaseClass, u"HandleEndVal", [&] {
        XMLHandlerState::Level& level = state.current();
        Object* parentObject = state.parentObject();
        // Without an object of its own the element writes to its parent's value. This is how the
        // b:val elements inside a list item reach that list, and how numbers reach an array of
        // doubles.
        Object* own = level.object != nullptr ? level.object : parentObject;
        if (own == nullptr) {
            throw Exception(u"%ls", u"Cannot dereference a NULL pointer");
        }
        // The value the element's start found, unless its object has changed since.
        Value* value = level.value != nullptr && own == level.value ? level.value
                                                                    : static_cast<Value*>(own->getAs(Value::Tag()));
        static const WideString kNoType;
        const WideString* typeAttribute = state.findAttribute(level, u"xsi:type");
        const WideString& type = typeAttribute != nullptr ? *typeAttribute : kNoType;
        if (auto* cells = part<NDimensionalValueArrayValue>(value)) {
            // Only a number cell is stored here. When the element is the array itself its object
            // is set, its cells are already in place, and its text is ignored.
            if (level.object == nullptr && cells->GetArrayElementType() == NDimensionalValueArrayValue::DoubleType) {
                DoubleValue number;
                number.setFromXMLText(characters, WideString());
                std::uint32_t& counter = state.parent()->counter;
                cells->setValueAtFromOffset(counter, number);
                ++counter;
            }
            return;
        }
        if (auto* array = part<ValueArrayValue>(value)) {
            // Outside b:valval the items have set themselves at their own ends, so nothing is left
            // to do when the array's element closes.
            if (state.parent() == nullptr || !same(state.parent()->name, u"b:valval") || array->getSize() == 0) {
                return;
            }
            // The last entry is changed as a copy and then put back, so a text that cannot be read
            // leaves the array's entry as it was.
            ObjPtr<Value> last(array->getIthValue(array->getSize() - 1).cloneValue());
            auto* list = part<ArrayValue>(last.get());
            // Several b:val elements in one b:valval each add an element to such a list: three of
            // them give a list of three. A value of another kind takes the whole text, so a later
            // b:val replaces an earlier one.
            if (list != nullptr && !list->hasXMLText()) {
                list->appendValueFromXMLText(characters, type);
            } else {
                last->setFromXMLText(characters, type);
            }
            array->setIthValue(array->getSize() - 1, *last);
            return;
        }
        if (auto* list = part<ArrayValue>(value); list != nullptr && !list->hasXMLText()) {
            // A list that is itself an array's item was filled by the b:val elements inside it;
            // appending at its own end would add one element too many. Directly in a property, or
            // for a b:val inside the list, the parent is no array and the text is added.
            if (part<NDimensionalValueArrayValue>(parentObject) == nullptr &&
                part<ValueArrayValue>(parentObject) == nullptr) {
                list->appendValueFromXMLText(characters, type);
            }
            return;
        }
        // Only the value directly inside an encrypted property is a password text, as written.
        const XMLHandlerState::Level* parent = state.parent();
        // The flag is read from the parent's level, where HandleStartProperty left it; the
        // property does not carry it yet. Without m_allowDecrypt the text falls through to the
        // last line and is stored still encrypted.
        if (m_allowDecrypt && parent != nullptr && same(parent->name, u"b:property") &&
            (parent->flags & kEncryptedFlag) != 0) {
            WideString clear;
            // The clear text does not outlive the step in this buffer.
            struct Wipe {
                WideString& text;
                ~Wipe() {
                    if (!text.isNull()) {
                        explicit_bzero(text.getBuffer(), std::size_t{text.getCapacity()} * sizeof(char16_t));
                    }
                }
            } wipe{clear};
            CAuthUtils::DecryptPassword(characters.c_str(), clear, nullptr);
            // The text was escaped before it was encrypted.
            util::XMLDecode(clear);
            value->setFromXMLText(clear, type);
            return;
        }
        value->setFromXMLText(characters, type);
    });
}

void CBaseXMLHandler::HandleStartEntries(XMLHandlerState& state) {
    guarded(kBaseClass, u"HandleStartEntries", [&] {
        auto* property = part<iProperty>(state.parentObject());
        if (property == nullptr) {
            throw Exception(u"%ls", u"CBaseXMLHandler::HandleStartEntries: Parent is not a property.");
        }
        auto* table =
            static_cast<HashTableValue*>(property->getEditableRawValue().getAs(HashTableValue::Tag()));
        XMLHandlerState::Level& level = state.current();
        // Both settings are made before the first entry arrives. An attribute that is missing
        // leaves the table's own setting, while any value other than "true" turns it off.
        for (std::uint32_t i = 0; i < level.attributeCount; ++i) {
            const XMLHandlerState::Attribute& attribute = level.attributes[i];
            if (same(attribute.name, u"casesensitive")) {
                table->setCaseSensitive(same(attribute.value, u"true"));
            } else if (same(attribute.name, u"keystostring")) {
                table->setConvertKeysToStrings(same(attribute.value, u"true"));
            }
        }
        // Each b:entry inside finds the table through this object, at its start and again when
        // HandleEndEntry adds to it.
        level.object = table;
    });
}

void CBaseXMLHandler::HandleStartEntry(XMLHandlerState& state) {
    guarded(kBaseClass, u"HandleStartEntry", [&] {
        Object* parent = state.parentObject();
        if (parent == nullptr) {
            throw Exception(u"%ls", u"CBaseXMLHandler::HandleStartEntry: Parent is not a HashTableValue.");
        }
        parent->getAs(HashTableValue::Tag());
        XMLHandlerState::Level& level = state.current();
        // The pair waits in a value array of two places, the key in 0 and the item in 1, owned by
        // this level until HandleEndEntry has added it to the table.
        level.ownedValue = ValueArrayValue::newInstance();
        static_cast<ValueArrayValue*>(level.ownedValue.get())->resize(2);
        level.object = level.ownedValue.get();
    });
}

void CBaseXMLHandler::HandleStartKeyOrItem(XMLHandlerState& state) {
    guarded(kBaseClass, u"HandleStartKeyOrItem", [&] {
        XMLHandlerState::Level& level = state.current();
        // The order of the two tests matters: the parent level is used for its name only once its
        // object has proved to exist. The name is needed too, as a b:val can also have a value
        // array for its object.
        if (part<ValueArrayValue>(state.parentObject()) == nullptr || !same(state.parent()->name, u"b:entry")) {
            throw Exception(u"%ls can only stand inside b:entry", level.name.c_str());
        }
        const WideString& type = requiredAttribute(state, level, u"xsi:type", u"xsi:type attribute not defined!");
        // A property without a collection stands in as the parent, so that the b:val inside is
        // read just as in b:property. keep holds it after the local pointer ends.
        Ptr<CProperty> property(CProperty::newInstance());
        property->AttachValue(newValueOfType(findValueClass(type), type));
        level.keep = static_cast<iProperty*>(property.get());
        level.object = static_cast<iProperty*>(property.get());
    });
}

void CBaseXMLHandler::HandleEndKeyOrItem(XMLHandlerState& state, std::uint32_t slot) {
    guarded(kBaseClass, u"HandleEndKeyOrItem", [&] {
        auto* entry = part<ValueArrayValue>(state.parentObject());
        auto* property = part<iProperty>(state.current().object);
        // The value goes into the entry before the property that holds it is let go. A second
        // b:key in the same entry writes over the first.
        entry->setIthValue(slot, property->getRawValue());
        // The plain pointer is cleared before the reference it depends on, so it never points at a
        // property that is gone.
        state.current().object = nullptr;
        state.current().keep = nullptr;
    });
}

void CBaseXMLHandler::HandleEndEntry(XMLHandlerState& state) {
    guarded(kBaseClass, u"HandleEndEntry", [&] {
        auto* table = static_cast<HashTableValue*>(state.parentObject()->getAs(HashTableValue::Tag()));
        auto* entry = static_cast<ValueArrayValue*>(state.current().ownedValue.get());
        // The pair is added only when the entry ends, so b:item may stand before b:key. The
        // level's array is dropped right after.
        table->addKeyAndItem(entry->getIthValue(0), entry->getIthValue(1));
        state.current().object = nullptr;
        state.current().ownedValue.reset();
    });
}

// ---- CCentralXMLHandler

namespace {

// A name into its text, converted only when its bytes differ from those the text was converted
// from before, which bytes holds (none while the text holds no converted name).
void convertName(const char* name, std::string& bytes, WideString& text) {
    // The names at one depth mostly repeat from element to element, so the byte comparison saves
    // most conversions. An empty bytes never matches.
    if (!bytes.empty() && std::strcmp(name, bytes.c_str()) == 0) {
        return;
    }
    // bytes is emptied before the conversion and filled after it. If the conversion throws, text
    // may be in any state, and the empty bytes make the next call convert again instead of
    // trusting it.
    bytes.clear();
    util::ConvertUTF8toString(text, name, -1, true, false);
    bytes = name;
}

// Once a callback has failed, expat may still report the end of the element it was in (an empty
// element's end comes with its start): nothing more is taken from that document. A catch, which
// costs nothing until an error comes: a guard object would ask the runtime for the errors in
// flight twice in every callback.
template <class Body>
void stoppingOnFailure(bool& stopped, Body&& body) {
    // Every parser callback runs inside this and returns at once when the flag is set. ResetState
    // lowers the flag for the next document.
    undoOnFailure([&] { stopped = true; }, body);
}

}  // namespace

CCentralXMLHandler::CCentralXMLHandler() = default;

CCentralXMLHandler::~CCentralXMLHandler() {
    guardedDestructor(kCentralClass, [&] {
        // The levels are closed first, so Clear finds no open element and only has the queue and
        // the root to let go.
        ResetState();
        Clear();
        // The handler set with SetChemHandler is owned here and goes last, after the levels it may
        // have filled.
        if (m_chemHandler != nullptr) {
            m_chemHandler->deleteInstance();
        }
    });
}

bool CCentralXMLHandler::CreateParser() {
    return guarded(kCentralClass, u"CreateParser", [&] {
        // A parser that cannot be made leaves no document half-read either.
        ResetState();
        return Create();
    });
}

void CCentralXMLHandler::OnPostCreate() {
    guarded(kCentralClass, u"OnPostCreate", [&] {
        ResetState();
        // The parser now sends character data, and m_gathering must say so: GatherCharacters acts
        // only on a difference and would otherwise leave the parser in the wrong mode.
        EnableCharacterDataHandler();
        m_gathering = true;
        EnableElementHandler();
    });
}

void CCentralXMLHandler::ClearParser() {
    guarded(kCentralClass, u"ClearParser", [&] {
        // The parser goes first. ResetState must then run before the levels are cleared, because
        // CloseLevel writes to each open level. Clearing them also gives up the text buffers that
        // ResetState keeps for the next document.
        Destroy();
        ResetState();
        m_state.levels.clear();
    });
}

void CCentralXMLHandler::SetChemHandler(iXMLHandler* handler) {
    guarded(kCentralClass, u"SetChemHandler", [&] {
        // This object owns the handler and deletes it when another, or null, is set. Setting the
        // same one again keeps it.
        iXMLHandler* old = m_chemHandler;
        m_chemHandler = handler;
        if (old != nullptr && old != handler) {
            old->deleteInstance();
        }
    });
}

// Hands out the finished elements in document order, and null when none is waiting. The queue's
// reference passes to the caller, who must release it.
CountedObject* CCentralXMLHandler::getNextXMLRootChild() {
    if (m_queue.empty()) {
        return nullptr;
    }
    CountedObject* object = m_queue.front();
    m_queue.pop_front();
    return object;
}

void CCentralXMLHandler::Clear() {
    guarded(kCentralClass, u"Clear", [&] {
        // The open elements stand for objects under the root that goes now: the rest of a document
        // cleared half-way is not read.
        if (m_state.level >= 0) {
            // ResetState lowers m_stopped, so the flag has to be raised after it; the other way
            // round, the rest of the document would be read without its open levels.
            ResetState();
            m_stopped = true;
        }
        while (!m_queue.empty()) {
            // Each object is out of the queue before its reference is dropped, so the queue never
            // holds a released one.
            CountedObject* object = m_queue.front();
            m_queue.pop_front();
            object->release();
        }
        m_root = nullptr;
    });
}

// Counts two bytes for each character the attribute texts have room for, over all levels kept,
// closed ones included. Names of elements, gathered text and nodes are not counted. The sum is 64
// bits wide and is capped at the largest int.
int CCentralXMLHandler::GetMemoryUsage() const {
    std::uint64_t bytes = 0;
    for (const XMLHandlerState::Level& level : m_state.levels) {
        for (const XMLHandlerState::Attribute& attribute : level.attributes) {
            bytes += (std::uint64_t{attribute.name.getCapacity()} + attribute.value.getCapacity()) * 2;
        }
    }
    return bytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(bytes);
}

// Brings the reader back to the state before a document, whether the last one ended, failed or
// never began; a second call changes nothing more. Finished elements in the queue and m_root are
// left to Clear.
void CCentralXMLHandler::ResetState() {
    m_stopped = false;
    m_handler.ForgetClasses();
    while (m_state.level >= 0) {
        CloseLevel();
    }
    m_characters.clear();
}

// The level's slot stays in the vector with its name and attribute texts, which the next element
// at this depth reuses. Everything that says what the element was must be reset here, or that next
// element would start with the flags, counter or value of this one.
void CCentralXMLHandler::CloseLevel() {
    XMLHandlerState::Level& level = m_state.current();
    // The plain pointer goes before keep and ownedValue, which may hold the last reference to what
    // it points at.
    level.object = nullptr;
    level.keep = nullptr;
    level.ownedValue.reset();
    level.flags = 0;
    level.counter = 0;
    level.attributeCount = 0;
    level.takesText = false;
    level.collection = nullptr;
    level.value = nullptr;
    --m_state.level;
}

// Elements that take no text mostly follow one another, so the parser is told only when the answer
// changes.
void CCentralXMLHandler::GatherCharacters(bool gather) {
    if (gather != m_gathering) {
        m_gathering = gather;
        EnableCharacterDataHandler(gather);
    }
}

void CCentralXMLHandler::OnStartElement(const char* name, const char** attributes) {
    stoppingOnFailure(m_stopped, [&] {
        guarded(kCentralClass, u"OnStartElement", [&] {
            if (m_stopped) {
                return;
            }
            // Text is dropped at each start and each end of an element, so an element sees only
            // what follows its last child: "ab", a child, then "cd" gives "cd".
            m_characters.clear();
            // Tested before the level is opened. The depths run from 0 to MaxDepth - 1, and a
            // refused element leaves m_state as it was.
            if (m_state.level + 1 >= MaxDepth) {
                throw Exception(u"Object XML nesting is deeper than %d levels", MaxDepth);
            }
            if (m_state.levels.size() <= static_cast<std::size_t>(m_state.level + 1)) {
                m_state.levels.emplace_back();
            }
            // Raised only after the slot exists, so a failed allocation does not leave the level
            // pointing past the vector.
            ++m_state.level;
            XMLHandlerState::Level& level = m_state.current();
            convertName(name, level.nameBytes, level.name);
            const WideString& element = level.name;
            std::uint32_t count = 0;
            // The parser passes names and values by turns, ended by a null: two attributes come as
            // name, value, name, value, null.
            for (const char** attribute = attributes; attribute[0] != nullptr; attribute += 2, ++count) {
                if (level.attributes.size() <= count) {
                    level.attributes.emplace_back();
                }
                XMLHandlerState::Attribute& held = level.attributes[count];
                convertName(attribute[0], held.nameBytes, held.name);
                util::ConvertUTF8toString(held.value, attribute[1], -1, true, false);
                // Raised one by one, after both texts are converted, so a failure in the middle
                // leaves only whole attributes counted.
                level.attributeCount = count + 1;
            }
            // A top-level element must leave an object that EndTopLevelElement can queue, and of
            // the "b:" elements only these three do so here. The rest are refused at their start,
            // before anything inside them is read.
            if (m_state.level == 1 && m_root.get() != nullptr && m_handler.CanHandleElement(element.c_str()) &&
                !same(element, u"b:node") && !same(element, u"b:data") && !same(element, u"b:properties")) {
                throw Exception(u"%ls cannot stand directly inside b:datadoc", element.c_str());
            }
            // A "b:" element other than b:datadoc is always refused here. A foreign document
            // element is let through only when another handler is set, which then still has to
            // accept it below.
            if (m_state.level == 0 && !same(element, u"b:datadoc") &&
                (m_handler.CanHandleElement(element.c_str()) || m_chemHandler == nullptr)) {
                throw Exception(u"The document element must be b:datadoc, not %ls", element.c_str());
            }
            if (m_handler.CanHandleElement(element.c_str())) {
                m_handler.HandleStartElement(element.c_str(), m_state);
            } else if (m_chemHandler != nullptr && m_chemHandler->CanHandleElement(element.c_str())) {
                m_chemHandler->HandleStartElement(element.c_str(), m_state);
            } else {
                throw Exception(u"OnStartElement cannot handle %ls", element.c_str());
            }
            // The root is known only after the handler has made its object, and from here m_root
            // holds the reference that keeps it.
            if (m_state.level == 0) {
                m_root = part<CountedObject>(level.object);
            }
            // TakesCharacters reads the note made by HandleStartElement, so it is asked only for
            // "b:" elements and only after their start was handled. Elements of the other handler
            // always get their text.
            level.takesText = !m_handler.CanHandleElement(element.c_str()) || m_handler.TakesCharacters(m_state);
            GatherCharacters(level.takesText);
        });
    });
}

void CCentralXMLHandler::OnEndElement(const char* name) {
    stoppingOnFailure(m_stopped, [&] {
        guarded(kCentralClass, u"OnEndElement", [&] {
            if (m_stopped) {
                return;
            }
            // The parser has matched the end tag with its start: the name is the open level's.
            static_cast<void>(name);
            // An element is open here for certain: its start succeeded, or m_stopped would have
            // ended this call above.
            const WideString& element = m_state.current().name;
            // Converted once for the element, and only for one that takes text.
            static const WideString kNoText;
            const WideString* text = &kNoText;
            // The length is given with the text, so the gathered pieces need no scan for their
            // end. An element that takes no text gets the empty one.
            if (m_state.current().takesText) {
                util::ConvertUTF8toString(m_text, m_characters.c_str(), static_cast<int>(m_characters.size()), true,
                                          false);
                text = &m_text;
            }
            if (m_handler.CanHandleElement(element.c_str())) {
                m_handler.HandleEndElement(element.c_str(), *text, m_state);
            } else if (m_chemHandler != nullptr && m_chemHandler->CanHandleElement(element.c_str())) {
                m_chemHandler->HandleEndElement(element.c_str(), text->c_str(), m_state);
            } else {
                throw Exception(u"OnEndElement cannot handle %ls", element.c_str());
            }
            // Done after the handler's own end and before CloseLevel, since EndTopLevelElement
            // still needs the level's object. The root can go at level 0: the queued elements
            // carry references of their own.
            if (m_state.level == 0) {
                m_root = nullptr;
            } else if (m_state.level == 1) {
                EndTopLevelElement();
            }
            m_characters.clear();
            CloseLevel();
            // The child may have switched character data on or off, so the parent's own choice is
            // set again for the text that follows.
            if (m_state.level >= 0) {
                GatherCharacters(m_state.current().takesText);
            }
        });
    });
}

// The finished element leaves the root and waits in the queue with one reference of its own.
void CCentralXMLHandler::EndTopLevelElement() {
    auto* object = part<CountedObject>(m_state.current().object);
    if (object == nullptr) {
        throw Exception(u"%ls", u"Expecting an iNode at level 1!");
    }
    auto* root = part<iNode>(m_root.get());
    if (root == nullptr) {
        throw Exception(u"%ls", u"Expecting an iNode at level 0!");
    }
    // The place in the queue is made first, as that can fail for want of memory. The reference is
    // added after it, so a failure there leaves no reference without an owner.
    m_queue.push_back(nullptr);
    object->addRef();
    m_queue.back() = object;
    auto* node = part<iNode>(object);
    // The queue's reference already exists when the node leaves the root, so the node survives
    // losing its parent. A b:properties collection is no node and never hung on the root. Removing
    // each finished node keeps the root from growing with the document.
    if (node != nullptr && node->findParent() == root) {
        root->removeChild(node);
    }
}

void CCentralXMLHandler::OnCharacterData(const char* data, int length) {
    stoppingOnFailure(m_stopped, [&] {
        guarded(kCentralClass, u"OnCharacterData", [&] {
            if (m_stopped) {
                return;
            }
            // The text is cut at a null byte: the five bytes "ab", null, "cd" add only "ab". A
            // length of zero or less adds nothing.
            const void* end = length > 0 ? std::memchr(data, 0, static_cast<std::size_t>(length)) : nullptr;
            const std::size_t count = end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - data)
                                                     : static_cast<std::size_t>(length > 0 ? length : 0);
            // The parser may deliver one run of text in several calls, so the pieces are joined
            // here and converted once at the element's end. That also keeps a character whose
            // bytes fall into two pieces whole.
            m_characters.append(data, count);
        });
    });
}

}  // namespace kestrel
