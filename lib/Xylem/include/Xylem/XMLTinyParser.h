// CXMLTinyParser: the small reader of a property-list XML file into a map from name to text.
#pragma once

#include <cstdint>
#include <string>

#include "kestrel/BaseString.h"
#include "kestrel/Class.h"
#include "kestrel/ExpatImpl.h"
#include "kestrel/HashMap.h"
#include "kestrel/iXML.h"

// Reads the "vlt:propval" and "vlt:mpropval" elements of a property-list file: each property's
// text goes into the caller's map under its "name" (letter case of A-Z ignored, the key keeps the
// file's case; a later property of the same name replaces the text). Of a "vlt:mpropval" only the
// first "vlt:value" counts; of a "vlt:propval" every character inside it, nested elements' too.
// A property whose "encrypt" attribute is "bf_1" (any case) holds a password text: it is
// decrypted with the default key text (CAuthUtils) and its entry's flags gain 32.
//
// Malformed XML, a password text that does not decrypt, or a refused document (expat's limits on
// entity expansion) end the reading at that point: what was stored before stays, nothing is
// thrown, and the failure is in the error log. No external entity is ever loaded.
//
// kestrel::kXMLTinyParserClassTag, not pooled; clone throws "Unable to clone CXMLTinyParser".
class CXMLTinyParser : public kestrel::CExpatImpl, public kestrel::iXMLTinyParser {
    KESTREL_CLASS(CXMLTinyParser, kestrel::kNoPool)

    CXMLTinyParser();
    CXMLTinyParser(const CXMLTinyParser& other);
    CXMLTinyParser& operator=(const CXMLTinyParser&) = delete;
    ~CXMLTinyParser() override;

    // ---- kestrel::iXMLTinyParser
    // Reads the file at path into values; true when a property called name occurred, and text then
    // holds its (last) text, otherwise text is empty. A file that is missing through 1000 checks,
    // or that cannot be opened through 1000 attempts 5 ms apart, leaves values as they were and
    // gives false. A null map fails with "map not initialized" at the first property, which ends
    // the reading.
    bool DoParse(const char16_t* path, const char16_t* name,
                 kestrel::HashMapNoCase<kestrel::WideString, kestrel::iXMLTinyParserValue>* values,
                 kestrel::WideString& text) override;

protected:
    // Elements and their text.
    void OnPostCreate() override {
        EnableElementHandler();
        EnableCharacterDataHandler();
    }
    void OnStartElement(const char* name, const char** attributes) override;
    void OnEndElement(const char* name) override;
    void OnCharacterData(const char* data, int length) override;

private:
    void ClearElementState();
    void StoreProperty();

    kestrel::HashMapNoCase<kestrel::WideString, kestrel::iXMLTinyParserValue>* m_values = nullptr;
    bool m_inProperty = false;
    bool m_inMultiProperty = false;
    bool m_inValue = false;
    bool m_found = false;
    bool m_nameMatches = false;
    bool m_collect = false;
    std::uint32_t m_encrypted = 0;
    kestrel::WideString m_name;
    kestrel::WideString m_value;
    std::string m_characters;
    kestrel::WideString m_wantedName;
    kestrel::WideString m_wantedValue;
};
