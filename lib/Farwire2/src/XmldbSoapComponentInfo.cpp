// CXmldbSoap: component information read into the protocol model, the provider role that resolves
// shared components for the protocol reader, and its cache.
#include "Farwire2/XmldbSoap.h"
#include "XmldbSoapSupport.h"

#include "kestrel/Constants.h"
#include "kestrel/iXML.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

using Farwire2::xmldb::MadeByTag;
using Farwire2::xmldb::kXmldbClass;

bool CXmldbSoap::readComponent(const Bytes& xml, bool compressed, int referenceFlags, bool shareLocalReferences,
                               bool keepShortcutCopies, kestrel::Ptr<kestrel::iComponentInfo>& info) {
    MadeByTag<kestrel::iXMLReaderFunctions> reader(VLT_XMLReaderFunctionsTag);
    reader->SetReferenceResolutionHandling(referenceFlags, static_cast<kestrel::iComponentInfoProvider*>(this));
    reader->SetShareLocalReferences(shareLocalReferences);
    reader->SetKeepShortcutCopies(keepShortcutCopies);
    kestrel::Ptr<kestrel::CountedObject> object;
    try {
        // The reader may call findComponentInfo of this client, on this thread, for each shared
        // component the XML refers to.
        reader->ReadXMLFromBuffer(xml, object, compressed, true, nullptr);
    } catch (kestrel::Exception&) {
        return false;  // a rejected document is an answer: closed here, without this class's line
    }
    if (object.get() == nullptr) {
        kestrel::throwNullDereference();
    }
    info = static_cast<kestrel::iComponentInfo*>(object->findAs(kestrel::iComponentInfo::Tag()));
    return true;
}

bool CXmldbSoap::GetComponentInfo(const char16_t* componentName, int& version, bool topLevelOnly,
                                  kestrel::Ptr<kestrel::iComponentInfo>& info, int referenceFlags,
                                  bool shareLocalReferences, bool keepShortcutCopies) {
    bool read = false;
    kestrel::guardedCatch(kXmldbClass, u"GetComponentInfo", [&] {
        checkReady();
        // The lock is held while the reader runs; its calls back into this client come on this
        // thread, which the wrapper lock admits.
        lockedFrame([&](SoapUtils::SoapStruct&) {
            Bytes xml;
            if (topLevelOnly) {
                GetComponentTopLevelXML(componentName, version, xml);
            } else {
                int answered = version;
                kestrel::WideString fullName;
                GetComponentVersion(componentName, version, Compressed, answered, fullName, xml);
                version = answered;
            }
            if (xml.getSize() == 0) {
                return;
            }
            kestrel::Ptr<kestrel::iComponentInfo> found;
            if (readComponent(xml, !topLevelOnly, referenceFlags, shareLocalReferences, keepShortcutCopies, found)) {
                info = found;
                read = true;
            }
        });
    });
    return read;
}

void CXmldbSoap::findComponentInfo(const char16_t* componentName, kestrel::Ptr<kestrel::iComponentInfo>& info,
                                   int flags) {
    kestrel::guarded(kXmldbClass, u"findComponentInfo", [&] {
        const kestrel::WideString key(componentName != nullptr ? componentName : u"");
        std::uint64_t generation = 0;
        {
            std::lock_guard<std::mutex> guard(m_cache->lock);
            if (m_cache->enabled) {
                const auto hit = m_cache->entries.find(key);
                if (hit != m_cache->entries.end()) {
                    info = hit->getValue();
                    return;
                }
            }
            generation = m_cache->generation;
        }
        int version = -1;
        kestrel::Ptr<kestrel::iComponentInfo> found = info;
        if (!GetComponentInfo(componentName, version, false, found, flags, false, true)) {
            return;
        }
        std::lock_guard<std::mutex> guard(m_cache->lock);
        if (m_cache->enabled && m_cache->generation == generation) {
            const auto hit = m_cache->entries.find(key);
            if (hit != m_cache->entries.end()) {
                found = hit->getValue();  // another thread read it meanwhile: one object per name
            } else {
                m_cache->entries.put(key, found);
            }
        }
        info = found;
    });
}

void CXmldbSoap::findComponentInfoAndPath(const char16_t*, kestrel::Ptr<kestrel::iComponentInfo>&,
                                          kestrel::WideString&, int) {
    kestrel::guarded(kXmldbClass, u"findComponentInfoAndPath", [] { throw kestrel::Exception(u"Not Implemented"); });
}

void CXmldbSoap::EnableComponentInfoCaching(bool on) {
    std::lock_guard<std::mutex> guard(m_cache->lock);
    if (on == m_cache->enabled) {
        return;
    }
    m_cache->enabled = on;
    ++m_cache->generation;
    // The entries go at once, with the references they hold.
    m_cache->entries.freeAll();
}
