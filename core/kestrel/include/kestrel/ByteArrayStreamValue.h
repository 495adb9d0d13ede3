// kestrel::ByteArrayStreamValue, a byte array whose bytes can come from an attached file, read only
// when the bytes are first needed.
//
// Attaching a file costs nothing; the first operation that touches the bytes reads the file from its
// current position, up to the maximum read size, into the array and lets the file go. For every
// outside purpose (class tag, class object, binary and XML forms, conversions) the stream presents
// itself as a ByteArrayValue, so a value re-created from its recorded class is a plain byte array.
#pragma once

#include <cstdint>

#include "kestrel/ByteArrayValue.h"
#include "kestrel/Ptr.h"
#include "kestrel/iFileInterface.h"

namespace kestrel {

class ByteArrayStreamValue : public ByteArrayValue {
    KESTREL_CLASS(ByteArrayStreamValue, -1)

    // The most bytes read from a file unless setMaximumReadSize says otherwise.
    static constexpr std::uint32_t DefaultMaxReadSize = 4000000;

    // The conversions registered for the stream's own tag. A stream answers the byte array's tag,
    // so conversions find the byte array's pairs instead; these are registered all the same.
    static void registerConverters();

    // No file, the default maximum read size, no bytes.
    ByteArrayStreamValue() = default;
    // The copy holds no file: the source's file is read into the source and both hold its bytes.
    ByteArrayStreamValue(const ByteArrayStreamValue& other);
    ~ByteArrayStreamValue() override;
    // As the copy constructor; the file held so far is let go.
    ByteArrayStreamValue& operator=(const ByteArrayStreamValue& other);
    // The byte array's own assignments copy into the bytes held at that moment; a pending file
    // replaces them at the next operation that touches the bytes.
    using ByteArrayValue::operator=;

    // Attaches the file (or none); the bytes are replaced by its content at the next operation that
    // touches them.
    void setFile(iFileInterface* file);
    // The attached file, or null when none is attached or it has been read.
    iFileInterface* getFile() const { return m_file.get(); }
    // Limits the next reading of the file; 0 reads nothing.
    void setMaximumReadSize(std::uint32_t count) { m_maxReadSize = count; }

    // ---- Every operation below reads a pending file first, then acts as the byte array's.
    void append(unsigned char& element) override;
    void append(const unsigned char& element) override;
    void remove(std::uint32_t index) override;
    void clear() override;
    std::uint32_t getSize() const override;
    void resize(std::uint32_t count) override;
    unsigned char* getBuffer() override;
    std::uint32_t find(const unsigned char& element, std::uint32_t after) const override;
    std::uint32_t get(const unsigned char& element, std::uint32_t after) const override;
    void serialize(iByteOutputStream& out) const override;
    void deserialize(iByteInputStream& in) override;
    std::uint64_t hash() const override;
    void getArray(Array<bool>& out) const override;
    void getArray(Array<int>& out) const override;
    void getArray(Array<double>& out) const override;
    void getArray(Array<WideString>& out) const override;
    double getIthDouble(std::uint32_t index) const override;
    int getIthInteger(std::uint32_t index) const override;
    bool getIthBoolean(std::uint32_t index) const override;
    void getIthString(std::uint32_t index, WideString& text) const override;
    void getIthValue(std::uint32_t index, Value& target) const override;
    void getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const override;
    void setIthValue(std::uint32_t index, const Value& value) override;
    Array<unsigned char>& getArray() override;
    const Array<unsigned char>& getArray() const override;
    void appendValue(const Value& value) override;
    void insertValue(std::uint32_t index, const Value& value) override;
    Value* cloneValue() const override;
    // A stream target takes the stream assignment; another byte array takes this one's bytes; any
    // other target is left alone.
    void assignToSameClass(Value& target) const override;
    // Against a byte array or a stream (whose file is read too): byte by byte. Otherwise by class
    // name, this one's being the byte array's.
    int compare(const Value& other) const override;
    bool getXMLText(WideString& text, WideString& typeName) const override;
    void setFromXMLText(const WideString& text, const WideString& typeName) override;
    bool getAbridgedXMLText(WideString& text, WideString& typeName) const override;
    bool dump(WideString& out, int flags) const override;

    // ---- PooledObject
    // Lets the file go unread and restores the default maximum read size; the bytes stay.
    void onDeactivate() override;

private:
    // Reads a pending file; label names the operation in the debug line.
    void ResolveFileStream(const char16_t* label) const;

    Ptr<iFileInterface> m_file;
    // All bits set: DefaultMaxReadSize.
    std::uint32_t m_maxReadSize = 0xFFFFFFFF;
};

// The stream presents itself as a byte array (getClassTag, getClass): whatever identifies a value
// by its class sees one. Its own tag and class object still create streams.
template <>
struct PresentedClass<ByteArrayStreamValue> {
    using type = ByteArrayValue;
};

}  // namespace kestrel
