// CXMLPathFormat and CXMLToolsUtils: reading the path and flatten options, flattening node trees
// into path-named properties, rebuilding nodes from them, and the node utilities beside them.
#include "zqbaseclient/XmlFlatten.h"

#include <cstdint>
#include <initializer_list>

#include "XmlQueryNames.h"
#include "kestrel/ArrayValue.h"
#include "kestrel/CText.h"
#include "kestrel/OnFailure.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/ValueArrayValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"

using kestrel::iNode;
using kestrel::iProperty;
using kestrel::iPropertyCollection;
using kestrel::WideString;

namespace {

constexpr const char16_t* kClass = u"CXMLToolsUtils";

// The property that holds a node's value.
constexpr const char16_t* kValueProperty = u"Text-Content";
// The metadata items that carry a flattened property's path and its wish to stay.
constexpr const char16_t* kFlattenPath = u"FlattenPath";
constexpr const char16_t* kDontRemove = u"DontRemove";
// The metadata item that carries index texts while a tree is flattened.
constexpr const char16_t* kIndexMeta = u"__IndexMeta__";

// Trees come from outside, so their depth does: the walks below refuse to go deeper than this
// rather than exhaust the stack.
constexpr unsigned kMaxTreeDepth = 1000;

void checkDepth(unsigned depth) {
    if (depth > kMaxTreeDepth) {
        throw kestrel::Exception(u"Node tree exceeds %d levels of nesting", static_cast<int>(kMaxTreeDepth));
    }
}

const iProperty* findOption(const iPropertyCollection* options, const char16_t* name) {
    return options != nullptr ? options->find(name) : nullptr;
}

bool readBooleanOption(const iPropertyCollection* options, const char16_t* name, bool& value) {
    const iProperty* option = findOption(options, name);
    if (option != nullptr) {
        value = option->getValue().getBoolean();
    }
    return option != nullptr;
}

bool readTextOption(const iPropertyCollection* options, const char16_t* name, WideString& text) {
    const iProperty* option = findOption(options, name);
    text = u"";
    if (option != nullptr) {
        option->getValue().getString(text);
    }
    return option != nullptr;
}

// The position of text among choices (A-Z folded); BadParameterException naming the option when
// it is none of them.
int choose(const char16_t* optionName, const WideString& text, std::initializer_list<const char16_t*> choices) {
    int index = 0;
    for (const char16_t* choice : choices) {
        if (text.equalsNoCase(choice)) {
            return index;
        }
        ++index;
    }
    throw kestrel::BadParameterException(optionName, text.c_str() != nullptr ? text.c_str() : u"");
}

bool isValueProperty(const iProperty* property) {
    return property != nullptr && xmlquery::namesEqual(property->getName(), kValueProperty);
}

// The metadata list of the property or node, or null when it has none.
const iPropertyCollection* findMetadataList(const kestrel::iMetaData* info) {
    return info != nullptr ? info->findMetaData() : nullptr;
}

// A name beginning with "/", which a collection with an owner reads as a place in its tree.
bool isTreePath(const char16_t* name) { return name != nullptr && name[0] == u'/'; }

void copyMetadata(iProperty* target, const iProperty* source) {
    if (source != nullptr && source->findInfo() != nullptr) {
        target->getInfo()->assignMetaDataFrom(source->findInfo());
    }
}

// Appends text to the item of that name in the list, or defines the item with it.
void appendOrDefineText(iPropertyCollection* list, const char16_t* name, const WideString& text) {
    iProperty* item = list->find(name);
    if (item != nullptr) {
        item->appendValue(kestrel::StringValue(text.c_str()));
    } else {
        list->define(name, text.c_str(), 0);
    }
}

void clearMetadataItem(iNode* node, const char16_t* name, unsigned depth) {
    checkDepth(depth);
    if (findMetadataList(node->findInfo()) != nullptr) {
        iPropertyCollection* list = node->getInfo()->getMetaData();
        if (list->isDefined(name)) {
            list->remove(name);
        }
    }
    for (std::uint32_t i = 0; i < node->getNumberOfChildren(); ++i) {
        clearMetadataItem(node->getChildAt(i), name, depth + 1);
    }
}

bool hierarchyHas(iNode* node, const char16_t* name, unsigned depth) {
    checkDepth(depth);
    if (CXMLToolsUtils::FindPropertyOrMetadata(node, name) != nullptr) {
        return true;
    }
    for (std::uint32_t i = 0; i < node->getNumberOfChildren(); ++i) {
        if (hierarchyHas(node->getChildAt(i), name, depth + 1)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// ---- CXMLPathFormat

CXMLPathFormat::CXMLPathFormat() : m_separator(u"/"), m_attributeCharacter(u"@") {}

bool CXMLPathFormat::ReadXPathFormatInterface(const iPropertyCollection* options) {
    return kestrel::guarded(u"CXMLPathFormat", u"ReadXPathFormatInterface", [&] {
        using kestrel::util::FindBooleanProperty;
        using kestrel::util::FindStringProperty;
        bool any = false;
        WideString text;
        m_separator = u"/";
        if (FindStringProperty(options, u"Separator Character", text, false)) {
            m_separator = text;
            any = true;
        }
        m_attributeCharacter = u"@";
        if (FindStringProperty(options, u"Attribute Character", text, false)) {
            m_attributeCharacter = text;
            any = true;
        }
        m_includeInitialSeparator = true;
        any = FindBooleanProperty(options, u"Include Initial Separator in Path", m_includeInitialSeparator) || any;
        m_includeArrayInfo = true;
        any = FindBooleanProperty(options, u"Include Array Info in Path", m_includeArrayInfo) || any;
        m_includeMetadata = false;
        any = FindBooleanProperty(options, u"Include Metadata", m_includeMetadata) || any;
        m_propertiesAreElements = false;
        if (FindStringProperty(options, u"Properties Are", text, false)) {
            m_propertiesAreElements =
                choose(u"Properties Are", text, {u"Attributes", u"Elements", u"Leaf Elements"}) != 0;
            m_propertiesAre = text;
            any = true;
        }
        return any;
    });
}

// ---- CXMLToolsUtils: life

CXMLToolsUtils::CXMLToolsUtils() = default;

CXMLToolsUtils::CXMLToolsUtils(const CXMLToolsUtils&) { throw kestrel::Exception(u"Cannot clone CXMLToolsUtils"); }

CXMLToolsUtils& CXMLToolsUtils::operator=(const CXMLToolsUtils&) {
    throw kestrel::Exception(u"Cannot copy CXMLToolsUtils");
}

CXMLToolsUtils::~CXMLToolsUtils() {
    kestrel::guardedDestructor(kClass, [this] {
        for (std::uint32_t i = 0; i < m_padTypeProperties.getSize(); ++i) {
            delete m_padTypeProperties[i];
        }
        for (std::uint32_t i = 0; i < m_padTypeChildren.getSize(); ++i) {
            delete m_padTypeChildren[i];
        }
    });
}

// ---- Options

void CXMLToolsUtils::readListOption(const iProperty* option, kestrel::Array<WideString>& texts) {
    kestrel::StringArrayValue list;
    option->getValue().assignTo(list);
    texts = list.getArray();
}

bool CXMLToolsUtils::ReadXPathQueryInterface(const iPropertyCollection* options, const CXMLPathFormat& format) {
    return kestrel::guarded(kClass, u"ReadXPathQueryInterface", [&] {
        m_selection.clear();
        m_selectionTexts.resize(0);
        m_simple = true;
        WideString text;
        const bool parserPresent = readTextOption(options, u"Parser", text);
        if (parserPresent) {
            m_simple = choose(u"Parser", text, {u"Simple XPath", u"Sablot", u"Full XPath"}) == 0;
        }
        const iProperty* select = findOption(options, u"Select");
        if (select != nullptr) {
            readListOption(select, m_selectionTexts);
            // An empty selection means every node below the root's level: the root itself.
            if (m_selectionTexts.getSize() == 0 || (m_selectionTexts.getSize() == 1 && m_selectionTexts[0].isEmpty())) {
                m_selectionTexts.resize(0);
                WideString all(format.m_separator);
                all += u"*";
                m_selectionTexts.add(all);
            }
            m_selection.setQueries(m_selectionTexts, format.m_separator.c_str(), format.m_attributeCharacter.c_str(),
                                   m_simple);
        }
        m_anyQueryOption = parserPresent || select != nullptr;
        return m_anyQueryOption;
    });
}

bool CXMLToolsUtils::ReadFlattenInterface(const iPropertyCollection* options) {
    return kestrel::guarded(kClass, u"ReadFlattenInterface", [&] {
        WideString text;
        m_flatten = true;
        readBooleanOption(options, u"Flatten", m_flatten);
        m_putPathIn = PutPathInPropertyName;
        const bool putPathInPresent = readTextOption(options, u"Put Path In", text);
        if (putPathInPresent) {
            m_putPathIn =
                static_cast<PutPathInEnum>(choose(u"Put Path In", text, {u"Property Name", u"MetaData", u"Nothing"}));
        }
        m_removeHierarchy = true;
        const bool removePresent = readBooleanOption(options, u"Remove Hierarchy", m_removeHierarchy);
        if (!removePresent) {
            bool preserve = false;
            if (readBooleanOption(options, u"Preserve Hierarchy", preserve)) {
                m_removeHierarchy = !preserve;
            }
        }
        m_flattenArraysAsSingleItems = true;
        readBooleanOption(options, u"Flatten Arrays as Single Items", m_flattenArraysAsSingleItems);
        m_directionUp = true;
        if (readTextOption(options, u"Direction", text)) {
            m_directionUp = choose(u"Direction", text, {u"Up To Selection", u"Down From Selection"}) == 0;
        }
        m_onDuplicate = DuplicateAppendValues;
        if (readTextOption(options, u"On Duplicate Properties", text)) {
            m_onDuplicate = choose(u"On Duplicate Properties", text,
                                   {u"Append Values", u"Keep First", u"Keep Last", u"Throw Error"});
        }
        m_includeNodeValues = NodeValuesFalse;
        if (readTextOption(options, u"Include Node Values", text)) {
            m_includeNodeValues = choose(u"Include Node Values", text, {u"False", u"Only Non Null", u"True"});
        }
        m_newFlattenOptions = putPathInPresent || removePresent;
        return m_newFlattenOptions;
    });
}

bool CXMLToolsUtils::ReadIndexPropertiesInterface(const iPropertyCollection* options, const CXMLPathFormat& format) {
    return kestrel::guarded(kClass, u"ReadIndexPropertiesInterface", [&] {
        m_indexOptionPresent = false;
        m_indexActive = false;
        m_indexQueries.clear();
        m_indexTexts.resize(0);
        const iProperty* option = findOption(options, u"Index Properties");
        if (option == nullptr) {
            return false;
        }
        m_indexOptionPresent = true;
        readListOption(option, m_indexTexts);
        if (m_indexTexts.getSize() == 1 && m_indexTexts[0].isEmpty()) {
            m_indexTexts.resize(0);
        }
        for (std::uint32_t i = 0; i < m_indexTexts.getSize(); ++i) {
            m_indexActive = m_indexActive || !m_indexTexts[i].isEmpty();
        }
        m_indexQueries.setQueries(m_indexTexts, format.m_separator.c_str(), format.m_attributeCharacter.c_str(),
                                  m_simple);
        return true;
    });
}

// ---- Flattening

void CXMLToolsUtils::FlattenData(iNode* root, CXMLPathFormat& format, kestrel::Array<QueryResult>& selected) {
    kestrel::guarded(kClass, u"FlattenData", [&] {
        kestrel::OnFailure undoFlatten([&] {
            selected.resize(0);
            if (m_indexActive && root != nullptr) {
                kestrel::guardedDestructor(kClass, [&] { ClearMetadataProperty(root, kIndexMeta); });
            }
        });
        selected.resize(0);
        m_selection.executeQuery(root, SimpleQueryNone, selected);
        AssertNodeResults(selected, u"Flatten Hierarchy");
        const char16_t* indexName = nullptr;
        if (m_indexActive) {
            AddIndexProperties(root, kIndexMeta, m_indexQueries);
            indexName = kIndexMeta;
        }
        const WideString noPath(u"");
        for (std::uint32_t i = 0; i < selected.getSize(); ++i) {
            iNode* node = selected[i].getNode();
            // The collection stays alive while the node's properties are redefined under it.
            kestrel::Ptr<iPropertyCollection> held(node->getProperties());
            AddPropertiesFromNode(node, node, noPath, format, indexName);
        }
        if (m_indexActive) {
            ClearMetadataProperty(root, kIndexMeta);
        }
    });
}

void CXMLToolsUtils::AddIndexProperties(iNode* root, const char16_t* name, XMLQueryList& indexQueries) {
    kestrel::guarded(kClass, u"AddIndexProperties", [&] {
        ClearMetadataProperty(root, name);
        kestrel::OnFailure forgetResults([this] { m_indexResults.resize(0); });
        indexQueries.executeQuery(root, SimpleQueryNone, m_indexResults);
        AssertPropertyResults(m_indexResults, u"Index properties");
        for (std::uint32_t i = 0; i < m_indexResults.getSize(); ++i) {
            const QueryResult& result = m_indexResults[i];
            WideString valueText;
            result.getProperty()->getValue().getString(valueText);
            // Always "@": the text is an index predicate of the simple query language.
            WideString text(u"[@");
            text += result.getProperty()->getName();
            text += u"='";
            text += valueText;
            text += u"']";
            appendOrDefineText(result.getNode()->getInfo()->getMetaData(), name, text);
        }
        m_indexResults.resize(0);
    });
}

void CXMLToolsUtils::AddPropertiesFromNode(iNode* target, iNode* source, const WideString& path,
                                           const CXMLPathFormat& format, const char16_t* indexName) const {
    kestrel::guarded(kClass, u"AddPropertiesFromNode",
                     [&] { addPropertiesFromNode(target, source, path, format, indexName, 0); });
}

void CXMLToolsUtils::addPropertiesFromNode(iNode* target, iNode* source, const WideString& path,
                                           const CXMLPathFormat& format, const char16_t* indexName,
                                           unsigned depth) const {
    checkDepth(depth);
    if (source == nullptr) {
        return;
    }
    if (!m_directionUp && target == source) {
        // The selected node itself passes its properties down: each child starts the walk.
        for (std::uint32_t i = 0; i < source->getNumberOfChildren(); ++i) {
            addPropertiesFromNode(source->getChildAt(i), source, path, format, indexName, depth + 1);
        }
        return;
    }
    WideString newPath(path);
    if (format.m_includeInitialSeparator || !path.isEmpty()) {
        newPath += format.m_separator;
    }
    newPath += source->getName();
    if (format.m_includeArrayInfo && target != source) {
        newPath += NodeIndexText(source, indexName, format.m_propertiesAreElements);
    }
    // Every property the source holds now, its value property included, for the removal below.
    kestrel::Array<WideString> heldNames;
    iPropertyCollection* sourceProperties = source->getProperties();
    for (std::uint32_t i = 0; i < sourceProperties->getSize(); ++i) {
        heldNames.add(WideString(sourceProperties->get(i)->getName()));
    }
    addNodeValue(target, source, newPath, format);
    kestrel::Array<kestrel::Ptr<iProperty>> others;
    collectNonValueProperties(source, others);
    for (std::uint32_t i = 0; i < others.getSize(); ++i) {
        DefineFlattenedProperty(target, source, newPath, others[i].get(), format, m_putPathIn);
    }
    if (m_directionUp) {
        for (std::uint32_t i = 0; i < source->getNumberOfChildren(); ++i) {
            addPropertiesFromNode(target, source->getChildAt(i), newPath, format, indexName, depth + 1);
        }
    } else {
        for (std::uint32_t i = 0; i < target->getNumberOfChildren(); ++i) {
            addPropertiesFromNode(target->getChildAt(i), target, newPath, format, indexName, depth + 1);
        }
    }
    if (m_removeHierarchy && m_directionUp) {
        if (m_putPathIn == PutPathInPropertyName) {
            for (std::uint32_t i = 0; i < heldNames.getSize(); ++i) {
                sourceProperties->remove(heldNames[i].c_str());
            }
        }
        source->removeAllChildren();
    }
}

void CXMLToolsUtils::addNodeValue(iNode* target, iNode* source, const WideString& path,
                                  const CXMLPathFormat& format) const {
    if (m_includeNodeValues == NodeValuesFalse) {
        return;
    }
    const iProperty* valueProperty = source->getProperties()->find(kValueProperty);
    if (!source->hasNullValue() && valueProperty != nullptr) {
        DefineFlattenedProperty(target, source, path, valueProperty, format, m_putPathIn);
    } else if (m_includeNodeValues == NodeValuesTrue) {
        DefineFlattenedProperty(target, source, path, nullptr, format, m_putPathIn);
    }
}

// Taken into a list first: flattening may define properties in the very collection walked.
void CXMLToolsUtils::collectNonValueProperties(iNode* source, kestrel::Array<kestrel::Ptr<iProperty>>& list) const {
    iPropertyCollection* properties = source->getProperties();
    for (std::uint32_t i = 0; i < properties->getSize(); ++i) {
        iProperty* property = properties->get(i);
        if (!isValueProperty(property)) {
            list.add(kestrel::Ptr<iProperty>(property));
        }
    }
}

void CXMLToolsUtils::DefineFlattenedProperty(iNode* target, const iNode* source, const WideString& path,
                                             const iProperty* property, const CXMLPathFormat& format,
                                             PutPathInEnum putPathIn) const {
    kestrel::guarded(kClass, u"DefineFlattenedProperty", [&] {
        const bool valueProperty = isValueProperty(property);
        const char16_t* ownName = property != nullptr ? property->getName() : source->getName();
        WideString fullName(path);
        if (!valueProperty) {
            fullName += format.m_separator;
            if (!format.m_propertiesAreElements) {
                fullName += format.m_attributeCharacter;
            }
            fullName += ownName;
            if (format.m_propertiesAreElements && format.m_includeArrayInfo && target != source &&
                ChildNodeHasName(source, ownName)) {
                fullName += u"[1]";
            }
        }
        if (!m_directionUp && ownName != nullptr && kestrel::textLength(ownName) > 0 &&
            WideString(ownName).find(u"/") != WideString::npos) {
            // Flattened on an earlier level: the name is its path already.
            fullName = ownName;
        }
        WideString name;
        if (property == nullptr) {
            name = source->getName();
        } else if (putPathIn == PutPathInPropertyName) {
            name = fullName;
        } else {
            name = valueProperty ? source->getName() : property->getName();
        }
        iPropertyCollection* targetProperties = target->getProperties();
        bool stays = false;
        bool skipMetadata = false;
        iProperty* defined = nullptr;
        if (format.m_includeArrayInfo && putPathIn == PutPathInPropertyName) {
            defined = NonHierarchicalDefine(targetProperties, name.c_str(), property);
        } else {
            iProperty* existing = NonHierarchicalFind(targetProperties, name.c_str());
            if (existing == nullptr) {
                defined = NonHierarchicalDefine(targetProperties, name.c_str(), property);
            } else {
                defined = existing;
                if (putPathIn != PutPathInPropertyName && target == source) {
                    stays = true;
                } else if (property == nullptr) {
                    existing->appendValue(kestrel::StringValue());
                    skipMetadata = true;
                } else {
                    defined = mergeDuplicate(targetProperties, existing, name, property);
                }
            }
        }
        if (property != nullptr && !skipMetadata && format.m_includeMetadata) {
            const iPropertyCollection* items = findMetadataList(property->findInfo());
            for (std::uint32_t i = 0; items != nullptr && i < items->getSize(); ++i) {
                DefineFlattenedMetaData(targetProperties, fullName, items->get(i), format);
            }
        }
        if (putPathIn == PutPathInMetaData) {
            iPropertyCollection* metadata = defined->getInfo()->getMetaData();
            appendOrDefineText(metadata, kFlattenPath, fullName);
            if (stays) {
                metadata->define(kDontRemove, u"True", 0);
            }
        }
    });
}

iProperty* CXMLToolsUtils::mergeDuplicate(iPropertyCollection* targetProperties, iProperty* existing,
                                          const WideString& name, const iProperty* property) const {
    switch (m_onDuplicate) {
        case DuplicateKeepFirst:
            return existing;
        case DuplicateKeepLast:
            return NonHierarchicalDefine(targetProperties, name.c_str(), property);
        case DuplicateThrowError:
            throw kestrel::Exception(u"Flatten found a duplicate property: %ls", existing->getName());
        default:
            appendDuplicate(existing, property);
            return existing;
    }
}

void CXMLToolsUtils::appendDuplicate(iProperty* existing, const iProperty* property) const {
    const kestrel::Value& added = property->getValue();
    if (!m_flattenArraysAsSingleItems || !added.isA(kestrel::ArrayValue::Tag())) {
        existing->appendValue(added);
        return;
    }
    // An array joins the values as one item, so that its own items stay together.
    kestrel::ValueArrayValue joined;
    const kestrel::Value& old = existing->getValue();
    if (old.isA(kestrel::ArrayValue::Tag())) {
        old.assignTo(joined);
    } else {
        joined.appendValue(old);
    }
    joined.appendValue(added);
    existing->setValue(joined);
}

void CXMLToolsUtils::DefineFlattenedMetaData(iPropertyCollection* target, const WideString& propertyName,
                                             const iProperty* item, const CXMLPathFormat& format) const {
    kestrel::guarded(kClass, u"DefineFlattenedMetaData", [&] {
        WideString name(propertyName);
        name += format.m_separator;
        name += format.m_attributeCharacter;
        if (!format.m_propertiesAreElements) {
            name += format.m_attributeCharacter;
        }
        name += item->getName();
        NonHierarchicalDefine(target, name.c_str(), item);
    });
}

// ---- Un-flattening

bool CXMLToolsUtils::CreateFromFlattened(XMLQuery& query, iNode* root, iProperty* flattened,
                                         const CXMLPathFormat& format, bool simple, bool renameRoot) {
    return kestrel::guarded(kClass, u"CreateFromFlattened", [&] {
        kestrel::Array<WideString> paths;
        bool stays = readFlattenedPaths(flattened, paths);
        if (paths.getSize() == 0) {
            return false;
        }
        const kestrel::Value& whole = flattened->getValue();
        const bool shared = paths.getSize() > 1 && whole.getSize() == paths.getSize();
        kestrel::ValueArrayValue items;
        if (shared) {
            whole.assignTo(items);
        }
        bool used = false;
        const unsigned flags = SimpleQueryCreate | (renameRoot ? SimpleQueryRenameRoot : SimpleQueryNone);
        kestrel::OnFailure forgetResults([this] { m_createResults.resize(0); });
        for (std::uint32_t j = 0; j < paths.getSize(); ++j) {
            const WideString& path = paths[j];
            if (path.isEmpty() || path.find(format.m_separator.c_str()) == WideString::npos) {
                continue;
            }
            WideString text;
            if (path.c_str()[0] != format.m_separator.c_str()[0]) {
                text = format.m_separator;
            }
            text += path;
            query.setQuery(text.c_str(), format.m_separator.c_str(), format.m_attributeCharacter.c_str(), simple);
            query.executeQuery(root, flags, m_createResults);
            if (!shared && j > 0 && m_createResults.getSize() > 0) {
                // Only the first of several paths takes a value that does not split evenly.
                throw kestrel::InvalidIndexException(static_cast<int>(j), 0);
            }
            const kestrel::Value& value = shared ? items.getIthValue(j) : whole;
            applyCreated(flattened, value);
            m_createResults.resize(0);
            used = true;
        }
        return used && !stays;
    });
}

// paths: the flatten paths of the property, or its name. True when the property asked to stay; its
// "FlattenPath" and "DontRemove" items are then removed.
bool CXMLToolsUtils::readFlattenedPaths(iProperty* flattened, kestrel::Array<WideString>& paths) const {
    paths.resize(0);
    paths.add(WideString(flattened->getName()));
    const iPropertyCollection* metadata = findMetadataList(flattened->findInfo());
    if (metadata == nullptr) {
        return false;
    }
    const iProperty* flattenPath = metadata->find(kFlattenPath);
    if (flattenPath != nullptr) {
        flattenPath->getValue().getArray(paths);
    }
    const iProperty* dontRemove = metadata->find(kDontRemove);
    if (dontRemove == nullptr || !dontRemove->getValue().getBoolean()) {
        return false;
    }
    iPropertyCollection* items = flattened->getInfo()->getMetaData();
    items->remove(kFlattenPath);
    items->remove(kDontRemove);
    return true;
}

void CXMLToolsUtils::applyCreated(iProperty* flattened, const kestrel::Value& value) {
    const kestrel::iMetaData* info = flattened->findInfo();
    for (std::uint32_t i = 0; i < m_createResults.getSize(); ++i) {
        const QueryResult& result = m_createResults[i];
        switch (result.getType()) {
            case QueryResult::ResultNode:
                result.getNode()->setValue(value);
                if (info != nullptr) {
                    result.getNode()->getInfo()->assignMetaDataFrom(info);
                }
                break;
            case QueryResult::ResultProperty:
                if (result.getProperty() != flattened) {
                    result.getProperty()->setValue(value);
                    if (info != nullptr) {
                        result.getProperty()->getInfo()->assignMetaDataFrom(info);
                    }
                }
                break;
            case QueryResult::ResultMetadata:
                throw kestrel::Exception(u"METADATA ERROR");
            default:
                break;
        }
    }
}

// ---- Node utilities

unsigned CXMLToolsUtils::NodeIndex(const iNode* node, bool propertiesAreElements) const {
    return kestrel::guarded(kClass, u"NodeIndex", [&]() -> unsigned {
        const iNode* parent = node->findParent();
        if (parent == nullptr) {
            return 0;
        }
        const char16_t* name = node->getName();
        // A property of the parent named like the node takes the first place among the elements.
        unsigned count = 0;
        if (propertiesAreElements) {
            const iPropertyCollection* properties = parent->getProperties();
            if (properties != nullptr && properties->find(name) != nullptr) {
                count = 1;
            }
        }
        bool reached = false;
        for (std::uint32_t i = 0; i < parent->getNumberOfChildren(); ++i) {
            const iNode* child = parent->getChildAt(i);
            if (child == node) {
                if (count > 0) {
                    return count + 1;
                }
                reached = true;
            } else if (xmlquery::namesEqual(child->getName(), name)) {
                if (reached) {
                    return 1;
                }
                ++count;
            }
        }
        return 0;
    });
}

const WideString& CXMLToolsUtils::NodeIndexText(const iNode* node, const char16_t* indexName,
                                                bool propertiesAreElements) const {
    return kestrel::guarded(kClass, u"NodeIndexText", [&]() -> const WideString& {
        m_indexText = u"";
        const iPropertyCollection* metadata = findMetadataList(node->findInfo());
        const iProperty* item = indexName != nullptr && metadata != nullptr ? metadata->find(indexName) : nullptr;
        if (item != nullptr) {
            const kestrel::Value& value = item->getValue();
            if (value.getSize() == 1) {
                value.getString(m_indexText);
            } else {
                const auto* texts = static_cast<const kestrel::ArrayValue*>(value.findAs(kestrel::ArrayValue::Tag()));
                for (std::uint32_t i = 0; texts != nullptr && i < texts->getSize(); ++i) {
                    WideString text;
                    texts->getIthString(i, text);
                    m_indexText += text;
                }
            }
            return m_indexText;
        }
        const unsigned index = NodeIndex(node, propertiesAreElements);
        if (index >= 1) {
            m_indexText = u"[";
            m_indexText += index;
            m_indexText += u"]";
        }
        return m_indexText;
    });
}

bool CXMLToolsUtils::ChildNodeHasName(const iNode* node, const char16_t* name) const {
    for (std::uint32_t i = 0; i < node->getNumberOfChildren(); ++i) {
        if (xmlquery::namesEqual(node->getChildAt(i)->getName(), name)) {
            return true;
        }
    }
    return false;
}

// A collection with an owner reads a name beginning with "/" as a place in the owner's tree;
// flattened names are plain names, so the owner is detached for the lookup.
iProperty* CXMLToolsUtils::NonHierarchicalFind(iPropertyCollection* collection, const char16_t* name) {
    return kestrel::guarded(kClass, u"NonHierarchicalFind", [&] {
        if (!isTreePath(name)) {
            return collection->find(name);
        }
        const kestrel::Object* owner = collection->findOwner();
        collection->_setOwner(nullptr);
        iProperty* found = nullptr;
        {
            kestrel::OnFailure restoreOwner([&] { collection->_setOwner(owner); });
            found = collection->find(name);
        }
        collection->_setOwner(owner);
        return found;
    });
}

iProperty* CXMLToolsUtils::NonHierarchicalDefine(iPropertyCollection* collection, const char16_t* name,
                                                 const iProperty* property) {
    return kestrel::guarded(kClass, u"NonHierarchicalDefine", [&] {
        iProperty* defined = nullptr;
        if (isTreePath(name)) {
            // Defining by name alone refuses a name that exists, so an existing one is updated.
            defined = NonHierarchicalFind(collection, name);
            if (defined == nullptr) {
                defined = collection->define(name, 0);
            }
            if (property != nullptr) {
                defined->setValue(property->getValue());
            }
        } else if (property != nullptr) {
            defined = collection->define(name, property->getValue(), 0);
        } else {
            defined = collection->find(name);
            if (defined == nullptr) {
                defined = collection->define(name, 0);
            }
        }
        copyMetadata(defined, property);
        return defined;
    });
}

iProperty* CXMLToolsUtils::FindPropertyOrMetadata(iNode* node, const char16_t* name) {
    return kestrel::guarded(kClass, u"FindPropertyOrMetadata", [&]() -> iProperty* {
        const iPropertyCollection* metadata = findMetadataList(node->findInfo());
        if (metadata != nullptr && metadata->find(name) != nullptr) {
            return node->getInfo()->getMetaData()->find(name);
        }
        return node->getProperties()->find(name);
    });
}

iProperty* CXMLToolsUtils::DefinePropertyOrMetadata(iNode* node, const char16_t* name, const kestrel::Value& value,
                                                    bool metadata) {
    return kestrel::guarded(kClass, u"DefinePropertyOrMetadata", [&] {
        iPropertyCollection* list = metadata ? node->getInfo()->getMetaData() : node->getProperties();
        return list->define(name, value, 0);
    });
}

void CXMLToolsUtils::RemovePropertyOrMetadata(iNode* node, const char16_t* name) {
    kestrel::guarded(kClass, u"RemovePropertyOrMetadata", [&] {
        if (findMetadataList(node->findInfo()) != nullptr && node->getInfo()->getMetaData()->remove(name)) {
            return;
        }
        node->getProperties()->remove(name);
    });
}

bool CXMLToolsUtils::HierarchyHasPropertyOrMetadata(iNode* node, const char16_t* name) {
    return kestrel::guarded(kClass, u"HierarchyHasPropertyOrMetadata", [&] { return hierarchyHas(node, name, 0); });
}

void CXMLToolsUtils::ClearMetadataProperty(iNode* node, const char16_t* name) {
    kestrel::guarded(kClass, u"ClearMetadataProperty", [&] { clearMetadataItem(node, name, 0); });
}

void CXMLToolsUtils::GetNodeTypeWithAncestors(const iNode* node, WideString& type) {
    kestrel::guarded(kClass, u"GetNodeTypeWithAncestors", [&] {
        type = node->getName();
        for (const iNode* ancestor = node->findParent(); ancestor != nullptr; ancestor = ancestor->findParent()) {
            type += u" ";
            type += ancestor->getName();
        }
    });
}

bool CXMLToolsUtils::RecursiveNode(const iNode* node) {
    return kestrel::guarded(kClass, u"RecursiveNode", [&] {
        const char16_t* name = node->getName();
        for (const iNode* ancestor = node->findParent(); ancestor != nullptr; ancestor = ancestor->findParent()) {
            // Here a missing name equals only a missing one.
            if (kestrel::compareNoCase(ancestor->getName(), name) == 0 &&
                (ancestor->getName() == nullptr) == (name == nullptr)) {
                return true;
            }
        }
        return false;
    });
}

void CXMLToolsUtils::AssertNodeResults(const kestrel::Array<QueryResult>& results, const char16_t* context) {
    kestrel::guarded(kClass, u"AssertNodeResults", [&] {
        for (std::uint32_t i = 0; i < results.getSize(); ++i) {
            if (results[i].getType() == QueryResult::ResultProperty) {
                throw kestrel::Exception(u"Query returned a property, illegal in context of: \"%ls\"", context);
            }
            if (results[i].getType() == QueryResult::ResultMetadata) {
                throw kestrel::Exception(u"Query returned metadata property, illegal in context of: \"%ls\"", context);
            }
        }
    });
}

void CXMLToolsUtils::AssertPropertyResults(const kestrel::Array<QueryResult>& results, const char16_t* context) {
    kestrel::guarded(kClass, u"AssertPropertyResults", [&] {
        for (std::uint32_t i = 0; i < results.getSize(); ++i) {
            if (results[i].getType() == QueryResult::ResultNode) {
                throw kestrel::Exception(u"Query returned a node, illegal in context of: \"%ls\"", context);
            }
            if (results[i].getType() == QueryResult::ResultMetadata) {
                throw kestrel::Exception(u"Query returned metadata property, illegal in context of: \"%ls\"", context);
            }
        }
    });
}
