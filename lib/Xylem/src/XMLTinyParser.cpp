// CXMLTinyParser: property-list elements read into a name-to-text map.
#include "Xylem/XMLTinyParser.h"
#include "XylemCommon.h"


#include <chrono>
#include <thread>

#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Unicode.h"
#include "zqbaseclient/AuthUtils.h"
#include "zqcore/File.h"

KESTREL_DEFINE_CLASS(CXMLTinyParser, kestrel::kXMLTinyParserClassTag, kestrel::iXMLTinyParser)

namespace {

// Set on an entry whose text came from an encrypted element.
using kestrel::xylem_common::kEncryptedFlag;

constexpr const char16_t* kClass = u"CXMLTinyParser";
constexpr const char* kPropertyElement = "vlt:propval";
constexpr const char* kMultiPropertyElement = "vlt:mpropval";
constexpr const char* kValueElement = "vlt:value";
constexpr const char* kNameAttribute = "name";
constexpr const char* kEncryptAttribute = "encrypt";
constexpr const char* kBlowfishEncryption = "bf_1";
constexpr int kAttempts = 1000;

char folded(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameNoCase(const char* a, const char* b) {
    for (; *a != 0 && *b != 0; ++a, ++b) {
        if (folded(*a) != folded(*b)) {
            return false;
        }
    }
    return *a == *b;
}

bool sameNoCase(const kestrel::WideString& a, const kestrel::WideString& b) {
    if (a.getLength() != b.getLength()) {
        return false;
    }
    for (std::uint32_t i = 0; i < a.getLength(); ++i) {
        const char16_t x = a.c_str()[i] >= u'A' && a.c_str()[i] <= u'Z' ? a.c_str()[i] - u'A' + u'a' : a.c_str()[i];
        const char16_t y = b.c_str()[i] >= u'A' && b.c_str()[i] <= u'Z' ? b.c_str()[i] - u'A' + u'a' : b.c_str()[i];
        if (x != y) {
            return false;
        }
    }
    return true;
}

// Overwrites a text that held a clear password before it is emptied; the buffer is kept, so this
// cannot fail.
void wipe(kestrel::WideString& text) {
    if (!text.isNull()) {
        explicit_bzero(text.getBuffer(), std::size_t{text.getCapacity()} * sizeof(char16_t));
        text.setLength(0);
    }
}

}  // namespace

CXMLTinyParser::CXMLTinyParser() { AddToLeakDetector(); }

CXMLTinyParser::CXMLTinyParser(const CXMLTinyParser& other)
    : kestrel::Object(other), kestrel::CExpatImpl(), kestrel::iXMLTinyParser(other) {
    kestrel::guarded(kClass, u"CXMLTinyParser", [] { throw kestrel::Exception(u"Unable to clone CXMLTinyParser"); });
}

CXMLTinyParser::~CXMLTinyParser() {
    kestrel::guardedDestructor(kClass, [&] { RemoveFromLeakDetector(); });
}

bool CXMLTinyParser::DoParse(const char16_t* path, const char16_t* name,
                             kestrel::HashMapNoCase<kestrel::WideString, kestrel::iXMLTinyParserValue>* values,
                             kestrel::WideString& text) {
    return kestrel::guarded(kClass, u"DoParse", [&] {
        m_values = values;
        m_wantedName = name != nullptr ? name : u"";
        text = u"";
        m_found = false;
        m_wantedValue = u"";
        ClearElementState();
        m_inValue = false;
        m_collect = false;
        bool created = false;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            if (!zqFile::DoesPathExist(path)) {
                continue;
            }
            if (!created) {
                if (!Create()) {
                    return false;
                }
                created = true;
            }
            zqFile file;
            if (!file.Open(path, zqFile::ModeRead, zqFile::EncodingUTF8, false)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            // A failed parse has said so in the error log; what was read before it stays. The file
            // is read straight into expat's buffer; the last step is the empty one at the end.
            kestrel::ExpatBlocks blocks;
            for (bool parsing = true; parsing;) {
                const int size = blocks.next();
                void* buffer = GetBuffer(size);
                if (buffer == nullptr) {
                    break;
                }
                const auto count = static_cast<int>(file.Read(buffer, static_cast<std::uint32_t>(size)));
                parsing = ParseBlock(blocks, count, count == 0) && count > 0;
            }
            file.Close();
            break;
        }
        Destroy();
        if (m_found) {
            text = m_wantedValue;
        }
        return m_found;
    });
}

void CXMLTinyParser::OnStartElement(const char* name, const char** attributes) {
    kestrel::guarded(kClass, u"OnStartElement", [&] {
        const bool property = sameNoCase(name, kPropertyElement);
        const bool multiProperty = sameNoCase(name, kMultiPropertyElement);
        if (property) {
            m_inProperty = true;
            m_inMultiProperty = false;
            m_collect = false;
        } else if (multiProperty) {
            m_inProperty = false;
            m_inMultiProperty = true;
            m_collect = true;
        } else {
            m_inValue = sameNoCase(name, kValueElement);
            return;
        }
        for (const char** attribute = attributes; attribute[0] != nullptr; attribute += 2) {
            if (sameNoCase(attribute[0], kNameAttribute)) {
                kestrel::util::ConvertUTF8toString(m_name, attribute[1], -1, true, false);
                m_nameMatches = sameNoCase(m_name, m_wantedName);
                m_found = m_found || m_nameMatches;
            } else if (sameNoCase(attribute[0], kEncryptAttribute) && sameNoCase(attribute[1], kBlowfishEncryption)) {
                m_encrypted = 1;
            }
        }
    });
}

void CXMLTinyParser::OnEndElement(const char* name) {
    kestrel::guarded(kClass, u"OnEndElement", [&] {
        if ((m_inProperty && sameNoCase(name, kPropertyElement)) ||
            (m_inMultiProperty && sameNoCase(name, kMultiPropertyElement))) {
            StoreProperty();
        } else if (m_inValue && sameNoCase(name, kValueElement)) {
            m_inValue = false;
            m_collect = false;
        }
    });
}

void CXMLTinyParser::OnCharacterData(const char* data, int length) {
    kestrel::guarded(kClass, u"OnCharacterData", [&] {
        if (length > 0 && (m_inProperty || (m_inValue && m_collect))) {
            m_characters.append(data, static_cast<std::size_t>(length));
        }
    });
}

// The element's text, decrypted when it is a password text, into the map; the element state is
// cleared whether that works or not, so a refused password does not leak into the next property.
void CXMLTinyParser::StoreProperty() {
    struct ClearState {
        CXMLTinyParser& parser;
        ~ClearState() { parser.ClearElementState(); }
    } clear{*this};
    kestrel::util::ConvertUTF8toString(m_value, m_characters.c_str(), static_cast<int>(m_characters.size()), true,
                                       false);
    if (m_encrypted != 0) {
        kestrel::WideString clearText;
        struct WipeScratch {
            kestrel::WideString& text;
            ~WipeScratch() { wipe(text); }
        } wipeScratch{clearText};
        // The key is the default key text of password texts, a setting of the client services.
        CAuthUtils::DecryptPassword(m_value.c_str(), clearText, nullptr);
        m_value = clearText;
    }
    if (m_nameMatches) {
        m_wantedValue = m_value;
    }
    if (m_values == nullptr) {
        throw kestrel::Exception(u"%ls", u"map not initialized");
    }
    auto entry = m_values->find(m_name);
    if (entry == m_values->end()) {
        entry = m_values->put(m_name, kestrel::iXMLTinyParserValue{});
    }
    entry->getValue().text = m_value;
    if (m_encrypted != 0) {
        entry->getValue().flags = kEncryptedFlag;
    }
}

void CXMLTinyParser::ClearElementState() {
    m_inProperty = false;
    m_inMultiProperty = false;
    m_nameMatches = false;
    m_encrypted = 0;
    m_name = u"";
    wipe(m_value);
    m_characters.clear();
}
