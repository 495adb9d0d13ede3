// CNodeImplBase and CBaseNode: the XSON form of data nodes (properties, children grouped by name,
// metadata and the node class's own data).
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "XsonUtilsPrivate.h"
#include "kestrel/Class.h"
#include "kestrel/ClassTag.h"
#include "kestrel/DateTimeValue.h"
#include "kestrel/MetaDataFlags.h"
#include "kestrel/ObjPtr.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/NumberText.h"
#include "zqbaseclient/BaseNode.h"
#include "zqbaseclient/NodeImplBase.h"
#include "zqbaseclient/XsonUtils.h"

using kestrel::iNode;
using kestrel::iProperty;
using kestrel::iPropertyCollection;
using kestrel::iXSONElement;
using kestrel::iXSONGenerator;
using kestrel::iXSONParser;
using kestrel::WideString;
using XSONUtils::detail::fromUTF8;
using XSONUtils::detail::indexKey;
using XSONUtils::detail::orEmpty;
using XSONUtils::detail::toUTF8;

namespace {

constexpr const char16_t* kClass = u"CNodeImplBase";

// Bits of the flags of the XSON operations.
constexpr int kTopLevelKeys = 0x1;
// Affects writing alone: with this bit a name borne by a single child still gets an array. The
// reader accepts both shapes whatever its flags are.
constexpr int kGroupsAsArrays = 0x2;
// Affects reading: objects, and arrays that start with an object, found beside the properties
// become children named by their keys instead of property values.
constexpr int kObjectsAsChildren = 0x4;
// Adds the object that the node class fills and reads through its NonGeneric methods.
constexpr int kNodeData = 0x8;
constexpr int kMetaData = 0x10;
// Independent of kMetaData: either bit alone is enough for a node to write or look for its
// metadata object.
constexpr int kDateTimeDetails = 0x20;

// Not among the reserved keys below, because the main reading pass itself must meet this element
// to create the children.
constexpr const char* kNodesKey = "__nodes__";
// The same key serves at three depths: the metadata object of a node, the node's own entry inside
// it, and the flags word inside an entry. A node with flags word 4 holds {"__meta__": {"__meta__":
// {"__meta__": 4}}}, and the entries of its properties stand beside the middle one.
constexpr const char* kMetaKey = "__meta__";
constexpr const char* kPropsKey = "__props__";

// The bits of a property's flags word that never appear in its XSON metadata.
constexpr std::uint32_t kUnwrittenFlags = kestrel::MetaDataFlags::NameUncounted | kestrel::MetaDataFlags::HasEntries;

bool keyIs(const char* key, const char* expected) { return key != nullptr && std::strcmp(key, expected) == 0; }

// Tells which keys the main reading pass must skip, since it would otherwise turn them into
// properties or children. The class tag is read when a parent creates the node; the data and
// metadata keys are picked up by later passes.
bool isReservedKey(const char* key, int flags) {
    if (keyIs(key, XSONUtils::kClassTagKey) || keyIs(key, XSONUtils::kDataKey) || keyIs(key, kMetaKey)) {
        return true;
    }
    // These two keys are reserved at the top level alone. Children are read with the bit cleared,
    // so the same keys inside a child are ordinary elements.
    return (flags & kTopLevelKeys) != 0 && (keyIs(key, "__ntag__") || keyIs(key, "__ver__"));
}

bool isDateTime(const kestrel::Value& value) {
    return XSONUtils::getValueTagType(value.getClassTag()) == XSONUtils::dateTimeType;
}

// The value must have passed isDateTime first, as the result of getAs is dereferenced without a
// check.
const kestrel::DateTimeValue& asDateTime(const kestrel::Value& value) {
    return *static_cast<const kestrel::DateTimeValue*>(value.getAs(kestrel::DateTimeValue::Tag()));
}

// False for missing metadata, for metadata without a list and for an empty list, so a true result
// also proves that metaData is not null.
bool holdsMetaDataProperties(const kestrel::iMetaData* metaData) {
    const iPropertyCollection* list = metaData != nullptr ? metaData->findMetaData() : nullptr;
    return list != nullptr && list->getSize() != 0;
}

// ---- Writing

void writeProperties(iXSONGenerator* generator, const iPropertyCollection* properties) {
    for (std::uint32_t i = 0; i < properties->getSize(); ++i) {
        const iProperty* property = properties->get(i);
        XSONUtils::serializeProperty(toUTF8(property->getName()).c_str(), property->getValue(), generator);
    }
}

// The zone, its offset and the text format of a date-time value, and the fields it leaves undefined.
void writeDateTimeDetails(iXSONGenerator* generator, const kestrel::DateTimeValue& date) {
    // This object goes inside the property's metadata entry, not beside the value, which
    // writeProperties has already written under the property's own name.
    const XSONUtils::iXSONObjectGeneratorGuard details(generator, XSONUtils::kDataKey, true);
    iXSONGenerator* out = details.generator();
    out->writeString("tz", toUTF8(date.getTimeZone()).c_str());
    char offset[80];
    // The offset travels as text, and readDateTimeDetails turns it back with stringToDouble.
    kestrel::util::doubleToString(date.getTimeZoneOffset(), offset, sizeof offset, kestrel::util::FormatDefault);
    out->writeString("tzOffset", offset);
    out->writeString("format", toUTF8(date.getDateTimeFormat()).c_str());
    std::vector<int> undefined;
    // Both ends are included, and the loop relies on the field constants from Year to Millisecond
    // being consecutive integers. The array stores these integers, so renumbering the constants
    // would change the meaning of documents already written.
    for (int field = kestrel::DateTimeValue::Year; field <= kestrel::DateTimeValue::Millisecond; ++field) {
        if (!date.isFieldDefined(field)) {
            undefined.push_back(field);
        }
    }
    // A value with all its fields defined gets no array, and the reader then marks none as
    // undefined.
    if (!undefined.empty()) {
        const XSONUtils::iXSONArrayGeneratorGuard fields(out, "undef", true);
        for (std::uint32_t i = 0; i < undefined.size(); ++i) {
            fields.generator()->writeInteger(indexKey(i).c_str(), undefined[i]);
        }
    }
}

// The metadata object of the node or of one property: its flags, its metadata properties and, for a
// date-time value, the value's details.
void writeMetaDataObject(iXSONGenerator* generator, std::uint32_t word, const iPropertyCollection* list,
                         const kestrel::Value* dateValue, int flags) {
    // A zero word is left out, and on reading a missing word leaves the current flags alone.
    if ((flags & kMetaData) != 0 && word != 0) {
        // The cast keeps all 32 bits: a word of 0x80000000 is written as -2147483648, and the
        // reader casts it back to the same word.
        generator->writeInteger(kMetaKey, static_cast<int>(word));
    }
    if ((flags & kMetaData) != 0 && list != nullptr && list->getSize() != 0) {
        const XSONUtils::iXSONObjectGeneratorGuard props(generator, kPropsKey, false);
        writeProperties(props.generator(), list);
    }
    // A non-null dateValue must be a date-time; the caller has checked that and passes null for
    // other values and for the node's own entry.
    if ((flags & kDateTimeDetails) != 0 && dateValue != nullptr) {
        writeDateTimeDetails(generator, asDateTime(*dateValue));
    }
}

// A child in its own object, or an empty object with a warning when it has no XSON form.
void writeChild(iXSONGenerator* generator, const char* key, const iNode* child, const std::string& name,
                int flags) {
    // The object is begun before the child is asked for its interface, so an array of same-named
    // children keeps one element for each of them even when one cannot be written.
    const XSONUtils::iXSONObjectGeneratorGuard object(generator, key, false);
    const auto* serializable =
        static_cast<const kestrel::iXSONSerializable*>(child->findAs(kestrel::iXSONSerializable::Tag()));
    if (serializable == nullptr) {
        kestrel::Exception::warn("Child node %hs doesn't support iXSONSerializable and cannot be serialized",
                                 name.c_str());
        return;
    }
    serializable->serializeToXSON(object.generator(), flags);
}

using NamedChildren = std::pair<std::u16string, std::vector<const iNode*>>;

// Children grouped by exact name, the groups in the order of their first members.
std::vector<NamedChildren> groupByName(const kestrel::Array<iNode*>& children) {
    // Order holds within a name but not between names: children a, b, a form the groups a (first
    // and third) and b (second), and are read back as a, a, b.
    std::vector<NamedChildren> groups;
    for (std::uint32_t i = 0; i < children.getSize(); ++i) {
        // A child without a name joins the group of the empty name.
        const char16_t* text = children[i]->getName();
        const std::u16string name(text != nullptr ? text : u"");
        auto group = groups.begin();
        // A linear search keeps the groups in first-seen order; its cost grows with the number of
        // children times the number of distinct names.
        while (group != groups.end() && group->first != name) {
            ++group;
        }
        if (group == groups.end()) {
            groups.emplace_back(name, std::vector<const iNode*>());
            // Adding a group may move the vector's storage, so the iterator is taken afresh and
            // points to the group just added.
            group = groups.end() - 1;
        }
        group->second.push_back(children[i]);
    }
    return groups;
}

void writeChildren(iXSONGenerator* generator, const kestrel::Array<iNode*>& children, int flags) {
    const XSONUtils::iXSONObjectGeneratorGuard nodes(generator, kNodesKey, false);
    for (const NamedChildren& group : groupByName(children)) {
        const std::string name = toUTF8(group.first.c_str());
        // One child named item gives "item": {...}, two give "item": [{...}, {...}]. With
        // kGroupsAsArrays the single one is wrapped in an array as well.
        if (group.second.size() == 1 && (flags & kGroupsAsArrays) == 0) {
            writeChild(nodes.generator(), name.c_str(), group.second.front(), name, flags);
            continue;
        }
        const XSONUtils::iXSONArrayGeneratorGuard members(nodes.generator(), name.c_str(), false);
        for (std::uint32_t i = 0; i < group.second.size(); ++i) {
            // Inside an array the key is just the index. The child's name is the key of the array,
            // and it is passed here for the warning text.
            writeChild(members.generator(), indexKey(i).c_str(), group.second[i], name, flags);
        }
    }
}

// ---- Reading

// Reads the elements of one metadata object into a flags word and a metadata list; the details of a
// date-time value go to the property's value.
void readDateTimeDetails(iProperty* property, iXSONElement* element) {
    kestrel::Value& value = property->getEditableValue();
    // The value itself must already be in place from the main pass, as the details merely refine
    // it. A property that now holds another type, or details that are not an object, are passed
    // over.
    if (!isDateTime(value) || element->getType() != XSONUtils::xsonObject) {
        return;
    }
    auto& date = *static_cast<kestrel::DateTimeValue*>(value.getAs(kestrel::DateTimeValue::Tag()));
    // The keys may come in any order, so the offset is kept aside until it is known whether a zone
    // was named.
    bool hasZone = false;
    bool hasOffset = false;
    double offset = 0.0;
    iXSONParser* details = element->getChildParser();
    while (iXSONElement* detail = details->nextElement()) {
        const char* key = detail->getKey();
        WideString text;
        if (keyIs(key, "tz")) {
            fromUTF8(detail->getString(), text);
            date.setTimeZone(text, true);
            hasZone = true;
        } else if (keyIs(key, "tzOffset")) {
            offset = kestrel::util::stringToDouble(orEmpty(detail->getString()));
            hasOffset = true;
        } else if (keyIs(key, "format")) {
            fromUTF8(detail->getString(), text);
            date.setDateTimeFormat(text.c_str());
        } else if (keyIs(key, "undef") && detail->getType() == XSONUtils::xsonArray) {
            iXSONParser* fields = detail->getChildParser();
            while (iXSONElement* field = fields->nextElement()) {
                // The numbers are the field constants stored by writeDateTimeDetails.
                date.setFieldUndefined(field->getInteger());
            }
        }
    }
    // The offset is a fallback for details without a "tz" key. If no zone has that offset, the
    // value keeps the zone it had.
    if (hasOffset && !hasZone) {
        if (const char16_t* zone = kestrel::DateTimeValue::findTimeZoneWithOffset(offset)) {
            date.setTimeZone(WideString(zone), true);
        }
    }
}

void deserializeMetadataFromXSON(kestrel::MetaDataFlags& word, iPropertyCollection* list, iProperty* property,
                                 iXSONParser* entry, int flags) {
    // Serves both the node's own entry, with a null property, and the entry of a property. Only
    // the latter can take date-time details.
    kestrel::guarded(kClass, u"deserializeMetadataFromXSON", [&] {
        // The flags word is put in place once the whole entry is read: a read-only marker written
        // before the date-time details of the same entry must not refuse restoring them.
        std::optional<std::uint32_t> newWord;
        while (iXSONElement* element = entry->nextElement()) {
            const char* key = element->getKey();
            const int type = element->getType();
            const bool container = type == XSONUtils::xsonObject || type == XSONUtils::xsonArray;
            // The metadata properties are accepted from an object or an array, though the writer
            // produces an object.
            if ((flags & kMetaData) != 0 && keyIs(key, kPropsKey) && container) {
                iXSONParser* props = element->getChildParser();
                while (iXSONElement* prop = props->nextElement()) {
                    XSONUtils::deserializeProperty(prop, list);
                }
            } else if ((flags & kMetaData) != 0 && keyIs(key, kMetaKey)) {
                // If the key is repeated, the last word wins.
                newWord = static_cast<std::uint32_t>(element->getInteger());
            } else if (property != nullptr && (flags & kDateTimeDetails) != 0 && keyIs(key, XSONUtils::kDataKey)) {
                readDateTimeDetails(property, element);
            } else {
                // A warning does not stop the reading. Parts whose flag is not set end up here
                // too: with kDateTimeDetails alone, a flags word in the entry is reported and
                // ignored.
                kestrel::Exception::warn("Unexpected tag %hs while deserializing metadata", orEmpty(key));
            }
        }
        if (newWord) {
            // The name-uncounted marker belongs to the running program, never to the document.
            const bool uncounted = word.isSet(kestrel::MetaDataFlags::NameUncounted);
            word.setWord(*newWord);
            if (uncounted) {
                word.set(kestrel::MetaDataFlags::NameUncounted);
            }
        }
    });
}

}  // namespace

// ---- CNodeImplBase

void CNodeImplBase::SerializeToXSON(iXSONGenerator* generator, int flags) const {
    // Writes the class tag, the properties, the children, the metadata and the class's own data,
    // in that order. The recursion into children runs through writeChildren and writeChild, which
    // hand the flags on unchanged.
    kestrel::guarded(kClass, u"SerializeToXSON", [&] {
        const kestrel::ClassTag& tag = GetINode()->getClassTag();
        // A plain CBaseNode carries no tag, so in a document a missing tag stands for the base
        // class.
        if (tag.getId() != CBaseNode::Tag().getId()) {
            kestrel::NarrowString shortTag;
            XSONUtils::getShortNodeClassTag(tag, shortTag);
            generator->writeString(XSONUtils::kClassTagKey, orEmpty(shortTag.c_str()));
        }
        // The collection may not exist yet and writing must not create it, hence the null checks
        // here and in the metadata loop.
        const iPropertyCollection* properties = FindPropCollection();
        if (properties != nullptr) {
            writeProperties(generator, properties);
        }
        if (m_children.getSize() != 0) {
            writeChildren(generator, m_children, flags);
        }
        if ((flags & (kMetaData | kDateTimeDetails)) != 0) {
            // The outer object is begun at its first entry, so that a node with nothing to say has none.
            std::optional<XSONUtils::iXSONObjectGeneratorGuard> outer;
            // Each entry asks for its generator through this lambda, and the first call begins the
            // outer object. That object lives to the end of the enclosing block, so it is finished
            // before the node's own data begins beside it.
            auto entries = [&] {
                if (!outer) {
                    outer.emplace(generator, kMetaKey, false);
                }
                return outer->generator();
            };
            const kestrel::iMetaData* own = FindMetaDataIfExists();
            // The node's own entry comes before those of the properties; the reader takes the
            // first entry with this key as the node's.
            if ((flags & kMetaData) != 0 && own != nullptr &&
                (own->getMetaDataFlags().getWord() != 0 || holdsMetaDataProperties(own))) {
                const XSONUtils::iXSONObjectGeneratorGuard entry(entries(), kMetaKey, false);
                writeMetaDataObject(entry.generator(), own->getMetaDataFlags().getWord(), own->findMetaData(), nullptr,
                                    flags);
            }
            for (std::uint32_t i = 0; properties != nullptr && i < properties->getSize(); ++i) {
                const iProperty* property = properties->get(i);
                const kestrel::iMetaData* info = property->findInfo();
                // The mask comes before the test for zero, so a property whose word has nothing
                // but unwritten bits counts as having no flags and gets no entry on their account.
                const std::uint32_t word = info != nullptr ? info->getMetaDataFlags().getWord() & ~kUnwrittenFlags : 0;
                const bool hasList = holdsMetaDataProperties(info);
                const kestrel::Value& value = property->getValue();
                const bool dateDetails = (flags & kDateTimeDetails) != 0 && isDateTime(value);
                // An entry needs something that the flags ask for. With kDateTimeDetails alone, a
                // text property is skipped even when it has flags or a metadata list.
                if (!dateDetails && !((flags & kMetaData) != 0 && (word != 0 || hasList))) {
                    continue;
                }
                const XSONUtils::iXSONObjectGeneratorGuard entry(entries(), toUTF8(property->getName()).c_str(), false);
                writeMetaDataObject(entry.generator(), word, hasList ? info->findMetaData() : nullptr,
                                    dateDetails ? &value : nullptr, flags);
            }
        }
        if ((flags & kNodeData) != 0) {
            // The object is begun before the class is asked for its data, so it appears even if
            // the class writes nothing.
            const XSONUtils::iXSONObjectGeneratorGuard data(generator, XSONUtils::kDataKey, false);
            SerializeNonGenericNodeDataToXSON(data.generator(), flags);
        }
    });
}

void CNodeImplBase::DeserializeFromXSON(iXSONParser* parser, int flags) {
    // Reads in up to three passes over the same parser: properties and children, then metadata,
    // then the class's own data. Metadata must follow the properties because its entries are
    // matched to them by name. The rewinds make the order of the keys in the document irrelevant.
    kestrel::guarded(kClass, u"DeserializeFromXSON", [&] {
        const NestingLevel level;
        // Clearing comes before the first element is read, so that it cannot touch the new
        // content.
        CleanOutNodeData(false);
        iPropertyCollection* properties = EnsurePropCollectionExists();
        // Flags 0x19 become 0x18 for the children and the metadata. The node itself still tests
        // its reserved keys against the full flags.
        const int inner = flags & ~kTopLevelKeys;

        // A child named by the key, of the class its object names, appended before it is filled.
        // Only a node class already bound in this process is made: a name read from a document
        // never loads a library, and an object of any other family is disposed of unused.
        auto addChild = [&](const char* name, iXSONParser* childParser) {
            kestrel::guarded(kClass, u"deserializeChildNodeFromXSON", [&] {
                kestrel::NarrowString tagText;
                // The class has to be known before the node can be made, so the tag is taken from
                // the child's parser first; the child skips that key in its own main pass.
                XSONUtils::getNodeClassTag(childParser, tagText);
                iNode* child = AppendNewChild(orEmpty(tagText.c_str()));
                WideString wideName;
                fromUTF8(name, wideName);
                child->setName(wideName.c_str());
                auto* serializable =
                    static_cast<kestrel::iXSONSerializable*>(child->findAs(kestrel::iXSONSerializable::Tag()));
                // The child is already appended and named at this point, so it stays in the tree
                // without content.
                if (serializable == nullptr) {
                    kestrel::Exception::warn(
                        "Child node %hs doesn't support iXSONSerializable and cannot be deserialized", orEmpty(name));
                    return;
                }
                serializable->deserializeFromXSON(childParser, inner);
            });
        };

        // Every object of an array, each a child named by the array's key.
        auto addChildren = [&](iXSONElement* array) {
            iXSONParser* members = array->getChildParser();
            while (iXSONElement* member = members->nextElement()) {
                // Members before the offending one have already been appended when this is thrown.
                if (member->getType() != XSONUtils::xsonObject) {
                    throw kestrel::Exception(
                        "A non-object element is encountered during deserialization of an array of nodes");
                }
                // "item": [{}, {}] gives two children, both named item.
                addChild(array->getKey(), member->getChildParser());
            }
        };

        auto readElement = [&](iXSONElement* element) {
            kestrel::guarded(kClass, u"deserializeXSONElement", [&] {
                const int type = element->getType();
                // An element with this key that is not an object gets no special treatment and
                // falls to the branches below.
                if (type == XSONUtils::xsonObject && keyIs(element->getKey(), kNodesKey)) {
                    iXSONParser* groups = element->getChildParser();
                    while (iXSONElement* group = groups->nextElement()) {
                        if (group->getType() == XSONUtils::xsonObject) {
                            addChild(group->getKey(), group->getChildParser());
                        } else if (group->getType() == XSONUtils::xsonArray) {
                            addChildren(group);
                        } else {
                            throw kestrel::Exception("Unexpected type %d is encountered during deserialization of %hs",
                                                     group->getType(), kNodesKey);
                        }
                    }
                } else if (type == XSONUtils::xsonObject && (inner & kObjectsAsChildren) != 0) {
                    addChild(element->getKey(), element->getChildParser());
                } else if (type == XSONUtils::xsonArray && (inner & kObjectsAsChildren) != 0) {
                    // The first element decides for the whole array. An empty array or one
                    // starting with a plain value becomes a property; one starting with an object
                    // is taken as children, and a later non-object in it throws.
                    iXSONParser* members = element->getChildParser();
                    iXSONElement* first = members->nextElement();
                    if (first != nullptr && first->getType() == XSONUtils::xsonObject) {
                        addChildren(element);
                    } else {
                        // Undoes the look at the first element, so that the property is read from
                        // the start of the array.
                        members->rewind();
                        XSONUtils::deserializeProperty(element, properties);
                    }
                } else {
                    XSONUtils::deserializeProperty(element, properties);
                }
            });
        };

        while (iXSONElement* element = parser->nextElement()) {
            if (!isReservedKey(element->getKey(), flags)) {
                readElement(element);
            }
        }

        if ((flags & (kMetaData | kDateTimeDetails)) != 0) {
            // The main pass has run the parser to its end, so the search has to start over.
            parser->rewind();
            iXSONElement* meta = XSONUtils::findElementByKey(parser, kMetaKey);
            if (meta != nullptr && meta->getType() == XSONUtils::xsonObject) {
                // Only the first entry with the metadata key belongs to the node. A later one is
                // looked up as the name of a property, as are all entries with this key when
                // kMetaData is not set.
                bool ownEntryRead = false;
                iXSONParser* entries = meta->getChildParser();
                while (iXSONElement* entry = entries->nextElement()) {
                    if (entry->getType() != XSONUtils::xsonObject) {
                        kestrel::Exception::warn("Unexpected tag %hs while deserializing metadata",
                                                 orEmpty(entry->getKey()));
                        continue;
                    }
                    if ((flags & kMetaData) != 0 && !ownEntryRead && keyIs(entry->getKey(), kMetaKey)) {
                        ownEntryRead = true;
                        // The node's metadata is created here on demand, when the document has an
                        // entry for it.
                        kestrel::iMetaData* own = EnsureMetaDataExists();
                        deserializeMetadataFromXSON(own->getMetaDataFlags(), own->getMetaData(), nullptr,
                                                    entry->getChildParser(), inner);
                        continue;
                    }
                    WideString name;
                    fromUTF8(entry->getKey(), name);
                    iProperty* property = properties->find(name.isNull() ? u"" : name.c_str());
                    // An entry whose property was not read is dropped without a warning.
                    if (property != nullptr) {
                        kestrel::iMetaData* info = property->getInfo();
                        // The property goes along so that the date-time details can reach its
                        // value.
                        deserializeMetadataFromXSON(info->getMetaDataFlags(), info->getMetaData(), property,
                                                    entry->getChildParser(), inner);
                    }
                }
            }
        }

        if ((flags & kNodeData) != 0) {
            parser->rewind();
            iXSONElement* data = XSONUtils::findElementByKey(parser, XSONUtils::kDataKey);
            // Without a data object the class's reading method is not called at all, so a class
            // cannot count on that call to set its defaults.
            if (data != nullptr && data->getType() == XSONUtils::xsonObject) {
                DeserializeNonGenericNodeDataFromXSON(data->getChildParser(), flags);
            }
        }
    });
}

// ---- CBaseNode

void CBaseNode::serializeToXSON(iXSONGenerator* generator, int flags) const {
    // Forwards to the capitalised method that does the work. Its name and parameters match the
    // call writeChild makes on a child, which is how the writing descends the tree.
    kestrel::guarded(u"CBaseNode", u"serializeToXSON", [&] { SerializeToXSON(generator, flags); });
}

void CBaseNode::deserializeFromXSON(iXSONParser* parser, int flags) {
    // The reading counterpart, matching the call addChild makes on a newly appended child. The
    // node's previous content is cleared by the method it forwards to.
    kestrel::guarded(u"CBaseNode", u"deserializeFromXSON", [&] { DeserializeFromXSON(parser, flags); });
}
