// CXMLToolsUtils, padding: remembering the properties and children that records show, padding records
// with the ones they lack, and handing out cached records padded with everything seen.
#include <algorithm>
#include <memory>

#include "kestrel/Class.h"
#include "OrEmpty.h"
#include "kestrel/ClassTag.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/StringValue.h"
#include "kestrel/Value.h"
#include "kestrel/iDataRecord.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"
#include "kestrelCore/Unicode.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/XmlFlatten.h"
#include "zqcore/VltDir.h"

using kestrel::guarded;
using kestrel::iNode;
using kestrel::iProperty;
using kestrel::iPropertyCollection;
using kestrel::WideString;

namespace {

constexpr const char16_t* kClass = u"CXMLToolsUtils";

// Option names and their value texts (compared with A-Z folded).
constexpr const char16_t* kPadOption = u"Pad";
constexpr const char16_t* kPadTrue = u"True";
constexpr const char16_t* kPadTrueWithOldPadding = u"True with Old Padding";
constexpr const char16_t* kPadFalse = u"False";
constexpr const char16_t* kWhatToPadOption = u"What to Pad";
constexpr const char16_t* kRootProperties = u"Root Properties";
constexpr const char16_t* kNodeTypeProperties = u"Node Type Properties";
constexpr const char16_t* kPadPropertiesOption = u"Pad Properties";
constexpr const char16_t* kUsingAllData = u"Using All Data";
constexpr const char16_t* kForEachData = u"For Each Data";
constexpr const char16_t* kPadWhatOption = u"Pad What";
constexpr const char16_t* kPadWhatProperties = u"Properties";
constexpr const char16_t* kPadWhatChildren = u"Children";
constexpr const char16_t* kPadWhatChildArrays = u"Child Arrays";
constexpr const char16_t* kPadStringOption = u"Pad String";

// The metadata item that holds the path a property was flattened from.
constexpr const char16_t* kFlattenPathItem = u"FlattenPath";
// A node's value property, which the node-type tables leave out.
constexpr const char16_t* kNodeValueName = u"text-content";

constexpr std::uint32_t kTableBuckets = 31;

using zqbaseclient_text::orEmpty;

// Whether the option is defined with a value.
bool isPresent(const iPropertyCollection* options, const char16_t* name) {
    const iProperty* option = options != nullptr ? options->find(name) : nullptr;
    return option != nullptr && !option->hasNullValue();
}

// The text of the metadata item "FlattenPath" of the property, or empty.
WideString flattenPathOf(const iProperty* property) {
    WideString path;
    const kestrel::iMetaData* info = property->findInfo();
    const iPropertyCollection* items = info != nullptr ? info->findMetaData() : nullptr;
    const iProperty* item = items != nullptr ? items->find(kFlattenPathItem) : nullptr;
    if (item != nullptr) {
        item->getValue().getString(path);
    }
    return path;
}

// Adds to the table every property of the collection whose name it lacks, with its flatten path.
// The node's value property is left out when skipValue is set.
void rememberProperties(const iPropertyCollection* properties, CXMLToolsUtils::PadPropertyTable& table,
                        bool skipValue) {
    if (properties == nullptr) {
        return;
    }
    const std::uint32_t count = properties->getSize();
    for (std::uint32_t i = 0; i < count; ++i) {
        const iProperty* property = properties->get(i);
        if (property == nullptr) {
            continue;
        }
        const WideString name(property->getName());
        if (skipValue && name.equalsNoCase(kNodeValueName)) {
            continue;
        }
        if (table.find(name) == table.end()) {
            table.put(name, flattenPathOf(property));
        }
    }
}

// Defines in the node every property of the table that it lacks, with the pad text as value and the
// flatten path, when there is one, as its metadata item "FlattenPath".
void padProperties(iNode* node, const CXMLToolsUtils::PadPropertyTable& table, const WideString& padText) {
    iPropertyCollection* properties = node->getProperties();
    for (auto entry = table.begin(); entry != table.end(); ++entry) {
        const WideString& name = entry->getKey();
        if (properties->isDefined(name.c_str())) {
            continue;
        }
        iProperty* added = properties->define(name.c_str(), orEmpty(padText), 0);
        const WideString& path = entry->getValue();
        if (!path.isEmpty()) {
            added->getInfo()->getMetaData()->define(kFlattenPathItem, path.c_str(), 0);
        }
    }
}

// The counts of the node's children by name (A-Z folded).
void countChildren(const iNode* node, CXMLToolsUtils::PadChildTable& counts) {
    counts.clear();
    const std::uint32_t children = node->getNumberOfChildren();
    for (std::uint32_t i = 0; i < children; ++i) {
        const WideString name(node->getChildAt(i)->getName());
        auto found = counts.find(name);
        if (found == counts.end()) {
            counts.put(name, 1);
        } else {
            ++found->getValue();
        }
    }
}

// A new child to pad a node with. A name that is the tag of a class already bound in this process
// makes an instance of that class, which must be a data node; no library is loaded for a name read
// from data. Any other name makes a data node of that name holding the pad text.
kestrel::Ptr<iNode> newPadChild(const WideString& name, const WideString& padText) {
    kestrel::NarrowString tagName;
    kestrel::util::ConvertStringtoUTF8(name, tagName);
    kestrel::Class* cls = nullptr;
    if (!tagName.isEmpty()) {
        const kestrel::ClassTag tag = kestrel::ClassTag::lookup(tagName.c_str());
        cls = tag.isRegistered() ? kestrel::Class::findClass(tag) : nullptr;
    }
    kestrel::Ptr<iNode> child;
    if (cls != nullptr) {
        kestrel::Object* object = cls->newInstance();
        auto* node = static_cast<iNode*>(object->findAs(iNode::Tag()));
        if (node == nullptr) {
            object->deleteInstance();
            throw kestrel::NotImplementedException(iNode::Tag().getName());
        }
        child = node;
        return child;
    }
    child = CBaseNode::newInstance();
    child->setName(name.c_str());
    child->setValue(kestrel::StringValue(orEmpty(padText)));
    return child;
}

// "Pad": mode 1 for "True" and when absent, 2 for "True with Old Padding", 0 for "False". Answers
// whether it was present.
bool readPadMode(const iPropertyCollection* options, int& mode) {
    mode = 1;
    if (!isPresent(options, kPadOption)) {
        return false;
    }
    WideString text;
    options->find(kPadOption)->getValue().getString(text);
    if (text.equalsNoCase(kPadTrueWithOldPadding)) {
        mode = 2;
    } else if (text.equalsNoCase(kPadFalse)) {
        mode = 0;
    } else if (!text.equalsNoCase(kPadTrue)) {
        throw kestrel::BadParameterException(kPadOption, orEmpty(text));
    }
    return true;
}

// An option of two texts: flag is true for whenTrue (and when the option is absent or empty), false
// for whenFalse. Answers whether it was present.
bool readTwoWayOption(const iPropertyCollection* options, const char16_t* name, const char16_t* whenTrue,
                      const char16_t* whenFalse, bool& flag) {
    flag = true;
    WideString text;
    if (kestrel::util::FindStringProperty(options, name, text, false)) {
        if (text.equalsNoCase(whenFalse)) {
            flag = false;
        } else if (!text.equalsNoCase(whenTrue)) {
            throw kestrel::BadParameterException(name, orEmpty(text));
        }
    }
    return isPresent(options, name);
}

// "Pad What": when present, each item of its list sets its flag and the others stay false; when
// absent, all three are set. Answers whether it was present.
bool readPadWhat(const iPropertyCollection* options, bool& properties, bool& children, bool& childArrays) {
    bool found = false;
    kestrel::Array<WideString> items;
    kestrel::util::findStringArray(options, kPadWhatOption, items, nullptr, &found);
    properties = children = childArrays = !found;
    for (std::uint32_t i = 0; found && i < items.getSize(); ++i) {
        WideString item(items[i]);
        item.trimLeft();
        item.trimRight();
        if (item.equalsNoCase(kPadWhatProperties)) {
            properties = true;
        } else if (item.equalsNoCase(kPadWhatChildren)) {
            children = true;
        } else if (item.equalsNoCase(kPadWhatChildArrays)) {
            childArrays = true;
        } else if (!item.isEmpty()) {
            throw kestrel::BadParameterException(kPadWhatOption, orEmpty(items[i]));
        }
    }
    return found;
}

// The type number of the node's type (its name and its ancestors' names), given at first sight
// together with an empty property table and child table. typeText is working storage.
int padTypeNumber(const iNode* node, WideString& typeText, kestrel::HashMapNoCase<WideString, int>& types,
                  kestrel::Array<CXMLToolsUtils::PadPropertyTable*>& propertyTables,
                  kestrel::Array<CXMLToolsUtils::PadChildTable*>& childTables) {
    CXMLToolsUtils::GetNodeTypeWithAncestors(node, typeText);
    auto found = types.find(typeText);
    if (found != types.end()) {
        return found->getValue();
    }
    const int number = static_cast<int>(propertyTables.getSize());
    auto properties = std::make_unique<CXMLToolsUtils::PadPropertyTable>(kTableBuckets);
    auto children = std::make_unique<CXMLToolsUtils::PadChildTable>(kTableBuckets);
    propertyTables.add(properties.get());
    properties.release();
    childTables.add(children.get());
    children.release();
    types.put(typeText, number);
    return number;
}

}  // namespace

// ---- Options

bool CXMLToolsUtils::ReadPadPropertiesInterface(const iPropertyCollection* options) {
    return guarded(kClass, u"ReadPadPropertiesInterface", [&] {
        // Every option is read, so that each field has its value or its default afterwards.
        bool present = readPadMode(options, m_padMode);
        present = readTwoWayOption(options, kWhatToPadOption, kRootProperties, kNodeTypeProperties,
                                   m_padRootProperties) || present;
        present = readTwoWayOption(options, kPadPropertiesOption, kUsingAllData, kForEachData, m_padUsingAllData) ||
                  present;
        present = readPadWhat(options, m_padProperties, m_padChildren, m_padChildArrays) || present;
        if (isPresent(options, kPadStringOption)) {
            present = true;
            kestrel::util::FindStringProperty(options, kPadStringOption, m_padText, false);
        }
        m_padOptionsPresent = present;
        return present;
    });
}

// ---- Remembering

void CXMLToolsUtils::RememberPadProperties(kestrel::iDataRecord* record) {
    guarded(kClass, u"RememberPadProperties", [&] {
        if (record == nullptr) {
            return;
        }
        if (m_padRootProperties) {
            RememberPadRootProperties(static_cast<iPropertyCollection*>(record->getDataAs(iPropertyCollection::Tag())));
        } else {
            RememberPadNodeProperties(record->findRootNode(), m_padProperties, m_padChildren, m_padChildArrays);
        }
    });
}

void CXMLToolsUtils::RememberPadRootProperties(iPropertyCollection* properties) {
    guarded(kClass, u"RememberPadRootProperties", [&] { rememberProperties(properties, m_padRootTable, false); });
}

void CXMLToolsUtils::RememberPadNodeProperties(iNode* node, bool properties, bool children, bool childArrays) {
    guarded(kClass, u"RememberPadNodeProperties", [&] {
        if (node == nullptr) {
            return;
        }
        const int type = padTypeNumber(node, m_padNodeType, m_padNodeTypes, m_padTypeProperties, m_padTypeChildren);
        const auto index = static_cast<std::uint32_t>(type);
        if (node->hasProperties()) {
            rememberProperties(node->getProperties(), *m_padTypeProperties[index], true);
        }
        // A node named like one of its ancestors repeats a structure already counted above it.
        if ((children || childArrays) && !RecursiveNode(node)) {
            countChildren(node, m_padChildCounts);
            PadChildTable& known = *m_padTypeChildren[index];
            for (auto entry = m_padChildCounts.begin(); entry != m_padChildCounts.end(); ++entry) {
                auto found = known.find(entry->getKey());
                if (found == known.end()) {
                    known.put(entry->getKey(), entry->getValue());
                } else if (found->getValue() < entry->getValue()) {
                    found->getValue() = entry->getValue();
                }
            }
        }
        const std::uint32_t count = node->getNumberOfChildren();
        for (std::uint32_t i = 0; i < count; ++i) {
            RememberPadNodeProperties(node->getChildAt(i), properties, children, childArrays);
        }
    });
}

// ---- Padding

void CXMLToolsUtils::AddPadProperties(iNode* node) {
    guarded(kClass, u"AddPadProperties", [&] {
        if (node == nullptr) {
            return;
        }
        if (m_padRootProperties) {
            padProperties(node, m_padRootTable, m_padText);
        } else {
            AddPadNodeProperties(node, m_padText, m_padChildren, m_padChildArrays);
        }
    });
}

void CXMLToolsUtils::AddPadNodeProperties(iNode* node, const WideString& padText, bool children, bool childArrays) {
    guarded(kClass, u"AddPadNodeProperties", [&] {
        if (node == nullptr) {
            return;
        }
        const int type = padTypeNumber(node, m_padNodeType, m_padNodeTypes, m_padTypeProperties, m_padTypeChildren);
        const auto index = static_cast<std::uint32_t>(type);
        padProperties(node, *m_padTypeProperties[index], padText);

        if (children || childArrays) {
            countChildren(node, m_padChildCounts);
            const PadChildTable& known = *m_padTypeChildren[index];
            // With child arrays every name is padded to the largest count of any name.
            int arrayTarget = 1;
            for (auto entry = known.begin(); entry != known.end(); ++entry) {
                arrayTarget = std::max(arrayTarget, entry->getValue());
            }
            for (auto entry = known.begin(); entry != known.end(); ++entry) {
                const int target = childArrays ? arrayTarget : entry->getValue();
                auto present = m_padChildCounts.find(entry->getKey());
                const int have = present != m_padChildCounts.end() ? present->getValue() : 0;
                for (int added = have; added < target; ++added) {
                    node->appendChild(newPadChild(entry->getKey(), padText).get());
                }
            }
        }

        const std::uint32_t count = node->getNumberOfChildren();
        for (std::uint32_t i = 0; i < count; ++i) {
            AddPadNodeProperties(node->getChildAt(i), padText, children, childArrays);
        }
    });
}

void CXMLToolsUtils::ResetPadProperties(kestrel::iContext* context) {
    guarded(kClass, u"ResetPadProperties", [&] {
        if (m_padUsingAllData) {
            m_padCache.Clear(context);
            WideString folder;
            zqVltDir::GetLocalJobTempDirectory(context, folder);
            m_padCache.GetByteArrayCache().SetTempDirectory(folder.c_str());
            m_padOutputPosition = 0;
        }
        if (m_padRootProperties) {
            m_padRootTable.clear();
        } else {
            for (std::uint32_t i = 0; i < m_padTypeProperties.getSize(); ++i) {
                m_padTypeProperties[i]->clear();
                m_padTypeChildren[i]->clear();
            }
        }
    });
}

// ---- The record cache

void CXMLToolsUtils::AddToPadCache(iNode* node) {
    guarded(kClass, u"AddToPadCache", [&] {
        m_padCache.AddNode(node);
        m_padCache.SaveRecord();
    });
}

bool CXMLToolsUtils::GetPadOutput(kestrel::Ptr<iNode>& out) {
    return guarded(kClass, u"GetPadOutput", [&] {
        m_padCache.GetRecord(static_cast<std::uint32_t>(m_padOutputPosition));
        m_padCache.GetNode(out);
        ++m_padOutputPosition;
        AddPadProperties(out.get());
        return static_cast<std::uint32_t>(m_padOutputPosition) < m_padCache.GetCount();
    });
}
