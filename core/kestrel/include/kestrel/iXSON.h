// The XSON interfaces: objects that write and read themselves as XSON (iXSONSerializable), and the
// writer (iXSONGenerator), reader (iXSONParser) and elements (iXSONElement) of XSON documents.
//
// XSON is a keyed document model of objects, arrays and typed values. Its writer and reader come
// from outside the system: whoever asks an object for its XSON form hands in their own generator or
// parser. Keys are UTF-8 text; inside an array each element's key is its index in decimal.
//
// Operations are declared in the order of their operation table: implementations in several
// libraries share the one layout, so an operation is never moved or inserted between others.
#pragma once

#include <cstdint>

#include "kestrel/Interface.h"

namespace kestrel {

struct iXSONGenerator;
struct iXSONParser;

struct iXSONSerializable : public virtual CountedObject {
    VLT_INTERFACE(iXSONSerializable)

    virtual void serializeToXSON(iXSONGenerator* generator, int flags) const = 0;
    virtual void deserializeFromXSON(iXSONParser* parser, int flags) = 0;
};

// Every member of an object or array begun here is written through the generator that the begin
// operation answers, and the matching end is called on that same generator.
struct iXSONGenerator : public virtual CountedObject {
    VLT_INTERFACE(iXSONGenerator)

    // The document as a whole; the system's own forms never call these four.
    virtual void reset() = 0;
    virtual void beginDocument() = 0;
    virtual void endDocument() = 0;
    virtual std::uint32_t getDocumentSize() const = 0;

    virtual iXSONGenerator* beginObject(const char* key, bool) = 0;
    virtual void endObject() = 0;
    virtual iXSONGenerator* beginArray(const char* key, bool) = 0;
    virtual void endArray() = 0;
    virtual void writeInteger(const char* key, int value) = 0;
    virtual void writeDouble(const char* key, double value) = 0;
    virtual void writeBoolean(const char* key, bool value) = 0;
    // UTF-8 text.
    virtual void writeString(const char* key, const char* text) = 0;
    virtual void writeNull(const char* key) = 0;
    virtual void writeBinary(const char* key, const unsigned char* bytes, std::uint32_t length) = 0;
    // Milliseconds since 1970-01-01.
    virtual void writeDateTime(const char* key, std::int64_t milliseconds) = 0;
};

// One element of a parsed document. Texts and bytes it answers stay valid while its parser lives.
struct iXSONElement : public virtual CountedObject {
    VLT_INTERFACE(iXSONElement)

    // 1 boolean, 2 integer, 4 double, 5 null, 7 date-time, 8 object, 9 array; the reader may
    // answer other kinds, such as text and bytes.
    virtual int getType() = 0;
    // UTF-8; null for an element without a key.
    virtual const char* getKey() = 0;
    virtual const char* getString() = 0;
    virtual bool getBoolean() = 0;
    virtual int getInteger() = 0;
    // A 64-bit integer; the system's own forms never ask for one.
    virtual std::int64_t getLong() = 0;
    virtual double getDouble() = 0;
    // The element's bytes, their number in length; the system's own forms never ask for them.
    virtual const unsigned char* getBinary(std::uint32_t& length) = 0;
    // Milliseconds since 1970-01-01.
    virtual std::int64_t getDateTime() = 0;
    // A parser over the members of an object or array element, starting at the first.
    virtual iXSONParser* getChildParser() = 0;
};

struct iXSONParser : public virtual CountedObject {
    VLT_INTERFACE(iXSONParser)

    // Takes a whole document; the system's own forms never call it.
    virtual bool parse(const unsigned char* bytes, std::uint32_t length) = 0;
    // The next element in document order; null after the last.
    virtual iXSONElement* nextElement() = 0;
    // The next nextElement starts again at the first element.
    virtual void rewind() = 0;
};

}  // namespace kestrel
