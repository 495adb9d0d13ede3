// SharedRecordText: a text that many explorer records hold alike, kept once for the program.
#pragma once

#include <cstdint>

#include "kestrel/BaseString.h"

// A text that many records hold alike (the icon name of a catalogue entry, an owner): every
// distinct text is kept once for the whole program and a record refers to that one copy, so that a
// tree of many thousands of items neither allocates nor keeps a text of its own for it. Read as
// the string it stands for; null until set, and a null string set keeps it null, an empty one
// empty. Setting it looks the text up under a lock, so records may be filled on any thread; the
// texts once seen stay until the program ends.
class SharedRecordText {
public:
    SharedRecordText() = default;
    SharedRecordText& operator=(const kestrel::WideString& text);
    SharedRecordText& operator=(const char16_t* text);

    const kestrel::WideString& text() const { return m_text != nullptr ? *m_text : nullText(); }
    operator const kestrel::WideString&() const { return text(); }
    const char16_t* c_str() const { return text().c_str(); }
    std::uint32_t getLength() const { return text().getLength(); }
    bool isEmpty() const { return text().isEmpty(); }
    bool isNull() const { return m_text == nullptr; }
    bool equalsNoCase(const kestrel::WideString& other) const { return text().equalsNoCase(other); }
    bool equalsNoCase(const char16_t* other) const { return text().equalsNoCase(other); }
    std::uint32_t find(const char16_t* part, std::uint32_t start = 0) const { return text().find(part, start); }

private:
    static const kestrel::WideString& nullText();
    const kestrel::WideString* m_text = nullptr;
};
