/*
 * Turns a component's stored version information into one XML property list and back, and reads
 * the lock out of the item's own tags. Each of the three public functions makes its own XmlTools,
 * gives up when the reader or writer is absent, and works on property collections read from the
 * stored documents. They keep no state between calls: what lasts is in the Component passed in,
 * and no lock is taken here. Exceptions do not leave these functions; they become an empty result
 * or false.
 */
#include "VersionsInfo.h"

#include <cctype>
#include <map>

#include "kestrel/BooleanValue.h"
#include "kestrel/ByteArrayValue.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/PropertyUtils.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrel/iXML.h"
#include "kestrelCore/Unicode.h"
#include "zqbaseclient/PropertyCollection.h"

namespace standin {
namespace {

// The reader and writer are made by their class tags, as the client libraries make them: the
// programs that serve version information bind the XML library (XmlReaderBinding.cpp).
struct XmlTools {
    // An object that could not be made, or that lacks the interface, leaves its pointer null, and
    // ready() then reports false. Callers must ask ready() before read() or write(), which use the
    // pointers unchecked.
    XmlTools()
        : readerObject(kestrel::newInstance(VLT_XMLReaderFunctionsTag)),
          writerObject(kestrel::newInstance(VLT_XMLWriterFunctionsTag)) {
        if (readerObject.get() != nullptr) {
            reader = static_cast<kestrel::iXMLReaderFunctions*>(
                readerObject->getAs(kestrel::iXMLReaderFunctions::Tag()));
        }
        if (writerObject.get() != nullptr) {
            writer = static_cast<kestrel::iXMLWriterFunctions*>(
                writerObject->getAs(kestrel::iXMLWriterFunctions::Tag()));
        }
    }
    bool ready() const { return reader != nullptr && writer != nullptr; }

    // The result is never a null collection: an empty document, or one the reader makes nothing
    // of, gives a new empty collection. One reader serves several documents in turn, hence the
    // Reset before each.
    kestrel::Ptr<kestrel::iPropertyCollection> read(const std::string& document) {
        kestrel::Ptr<kestrel::iPropertyCollection> collection;
        if (!document.empty()) {
            reader->Reset();
            reader->ReadXMLFromBuffer(bytesOf(document), collection, false, true);
        }
        if (collection.get() == nullptr) {
            collection = kestrel::Ptr<kestrel::iPropertyCollection>(CPropertyCollection::newInstance());
        }
        return collection;
    }
    std::string write(const kestrel::iPropertyCollection& collection) {
        kestrel::Array<unsigned char> bytes;
        writer->WriteToBuffer(bytes, &collection, false, nullptr);
        return std::string(reinterpret_cast<const char*>(bytes.getSize() == 0 ? nullptr : &bytes[0]), bytes.getSize());
    }
    static kestrel::Array<unsigned char> bytesOf(const std::string& text) {
        kestrel::Array<unsigned char> bytes;
        bytes.append(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint32_t>(text.size()));
        return bytes;
    }

    // These own the objects that the two raw pointers below point into, so they must live as long
    // as the pointers are used.
    kestrel::ObjPtr<kestrel::Object> readerObject;
    kestrel::ObjPtr<kestrel::Object> writerObject;
    kestrel::iXMLReaderFunctions* reader = nullptr;
    kestrel::iXMLWriterFunctions* writer = nullptr;
};

std::string utf8Of(const char16_t* text) {
    kestrel::NarrowString out;
    kestrel::util::ConvertStringtoUTF8(kestrel::WideString(text), out);
    // A std::string cannot be built from a null pointer, so null becomes the empty string.
    return out.c_str() != nullptr ? std::string(out.c_str()) : std::string();
}

kestrel::WideString wideOf(const std::string& text) {
    kestrel::WideString out;
    kestrel::util::ConvertUTF8toString(out, text.c_str(), static_cast<int>(text.size()), false, false);
    return out;
}

// A version number: digits only.
std::optional<int> versionNamed(const std::string& name) {
    // At most nine digits: 999999999 still fits an int, so std::stoi below cannot overflow. A
    // longer number counts as no version at all.
    if (name.empty() || name.size() > 9) {
        return std::nullopt;
    }
    for (const char c : name) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
            return std::nullopt;
        }
    }
    return std::stoi(name);
}

}  // namespace

std::optional<std::string> allVersionsInfo(const Component& component) {
    try {
        XmlTools xml;
        if (!xml.ready()) {
            return std::nullopt;
        }
        // The list starts as the item's own properties, and the versions are added to it.
        kestrel::Ptr<kestrel::iPropertyCollection> all = xml.read(component.itemInfo);
        for (const auto& [version, unused] : component.versions) {
            // A version with no information, or an empty one, gets the document of an empty
            // collection, so its property still holds XML that can be read.
            const auto info = component.info.find(version);
            const std::string document =
                info != component.info.end() && !info->second.empty() ? info->second : xml.write(*xml.read(""));
            const kestrel::Array<unsigned char> bytes = XmlTools::bytesOf(document);
            all->define(wideOf(std::to_string(version)).c_str(), kestrel::ByteArrayValue(bytes), 0);
        }
        all->define(VLT_HasWritePermission, kestrel::BooleanValue(component.writable), 0);
        return xml.write(*all);
    } catch (...) {
        return std::nullopt;
    }
}

bool applyAllVersionsInfo(Component& component, const std::string& document) {
    try {
        XmlTools xml;
        if (!xml.ready()) {
            return false;
        }
        kestrel::Ptr<kestrel::iPropertyCollection> changes = xml.read(document);
        kestrel::Ptr<kestrel::iPropertyCollection> item = xml.read(component.itemInfo);
        // The loop edits copies of the information and the owner, so that meeting an unknown
        // version halfway through the list returns with the component as it was.
        std::map<int, std::string> info = component.info;
        std::string owner = component.owner;
        for (std::uint32_t i = 0; i < changes->getSize(); ++i) {
            kestrel::iProperty* property = changes->get(i);
            const std::string name = utf8Of(property->getName());
            // The name alone decides: "3" is version 3, VLT_Registrant is the owner, and any other
            // name goes to the item.
            if (const std::optional<int> version = versionNamed(name)) {
                if (component.versions.count(*version) == 0) {
                    return false;
                }
                kestrel::Ptr<kestrel::iPropertyCollection> change;
                kestrel::util::getPropertyCollectionValue(property, change, xml.reader);
                // The changes are merged, not swapped in: properties of the version that the list
                // does not mention stay. A version without information yet starts from an empty
                // collection, since info[] makes an empty entry for it.
                kestrel::Ptr<kestrel::iPropertyCollection> stored = xml.read(info[*version]);
                // A value that yields no collection changes nothing; the version's document is
                // then only written anew.
                for (std::uint32_t j = 0; change.get() != nullptr && j < change->getSize(); ++j) {
                    kestrel::iProperty* changed = change->get(j);
                    stored->define(changed->getName(), changed->getValue(), 0);
                }
                info[*version] = xml.write(*stored);
            } else if (name == utf8Of(VLT_Registrant)) {
                kestrel::WideString text;
                property->getValue().getString(text);
                owner = utf8Of(text.c_str());
            } else {
                item->define(property->getName(), property->getValue(), 0);
            }
        }
        component.info = std::move(info);
        component.owner = owner;
        component.itemInfo = xml.write(*item);
        return true;
    } catch (...) {
        return false;
    }
}

std::optional<LockTags> lockOf(const Component& component) {
    if (component.itemInfo.empty()) {
        return std::nullopt;
    }
    try {
        XmlTools xml;
        if (!xml.ready()) {
            return std::nullopt;
        }
        kestrel::Ptr<kestrel::iPropertyCollection> item = xml.read(component.itemInfo);
        const kestrel::iProperty* tags = item->find(VLT_RegistrationTags);
        if (tags == nullptr) {
            return std::nullopt;
        }
        kestrel::Array<kestrel::WideString> texts;
        tags->getValue().getArray(texts);
        // Each prefix includes the delimiter, so only a tag with a value part can match. "GA
        // Version;2" with "Locked By;ann" gives public version 2 and holder "ann".
        const std::string publicPrefix = utf8Of(VLT_GAVersionTag) + utf8Of(VLT_TagDelimiter);
        const std::string holderPrefix = utf8Of(VLT_LockedBy) + utf8Of(VLT_TagDelimiter);
        std::optional<int> publicVersion;
        std::string holder;
        for (std::uint32_t i = 0; i < texts.getSize(); ++i) {
            const std::string text = utf8Of(texts[i].c_str());
            // rfind from position 0 tests whether the text starts with the prefix. When a tag
            // occurs twice, the later one counts.
            if (text.rfind(publicPrefix, 0) == 0) {
                publicVersion = versionNamed(text.substr(publicPrefix.size()));
            } else if (text.rfind(holderPrefix, 0) == 0) {
                holder = text.substr(holderPrefix.size());
            }
        }
        // Half a lock is no lock: a public version that is not a number, or an empty holder, gives
        // nothing.
        if (!publicVersion || holder.empty()) {
            return std::nullopt;
        }
        return LockTags{*publicVersion, holder};
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace standin
