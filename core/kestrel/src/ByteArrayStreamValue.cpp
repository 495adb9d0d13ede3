// kestrel::ByteArrayStreamValue: reading the attached file on first use, and the conversions
// registered for the stream's own tag.
#include "kestrel/ByteArrayStreamValue.h"

#include <algorithm>

#include "kestrel/BitsetValue.h"
#include "kestrel/ByteValue.h"
#include "kestrel/Constants.h"
#include "kestrel/IntegerArrayValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrelCore/CatchProtocol.h"
#include "ByteArrayConversions.h"

namespace kestrel {

// Presents a file as a byte array and puts off reading it until the bytes are needed. setFile only
// stores the file; the methods that use the bytes first call ResolveFileStream, which loads up to
// the read limit into m_array and detaches the file, and then forward to ByteArrayValue. After
// that the object behaves as a plain byte array until another file is attached. A new method that
// touches the bytes has to follow the same order. Even a const call can therefore cause file
// input.
KESTREL_DEFINE_CLASS(ByteArrayStreamValue, "Veltrane.value.ByteArrayStreamValue", ByteArrayValue)

namespace {

// The file is read in requests of at most this many bytes into one buffer.
constexpr std::uint32_t kReadRequestBytes = 4096;
// Marks a stream without a limit of its own. It is kept as it is in m_maxReadSize and replaced by
// DefaultMaxReadSize only when a file is read.
constexpr std::uint32_t kDefaultMaxReadSizeMark = 0xFFFFFFFF;

}  // namespace

ByteArrayStreamValue::ByteArrayStreamValue(const ByteArrayStreamValue& other)
    : ByteArrayValue(), m_maxReadSize(other.m_maxReadSize) {
    // Copying loads the source's pending file first, so the source itself changes from pending to
    // loaded. The copy takes the bytes and the limit but no file, so the two objects never share
    // one read position.
    other.ResolveFileStream(u"copy constructor");
    m_array = other.m_array;
}

ByteArrayStreamValue::~ByteArrayStreamValue() = default;

ByteArrayStreamValue& ByteArrayStreamValue::operator=(const ByteArrayStreamValue& other) {
    // Without this test, self-assignment would drop a pending file before its bytes had been read.
    if (this != &other) {
        // This object's own pending file is dropped unread, since its bytes would be overwritten
        // anyway. Left attached, it would replace the assigned bytes on the next use.
        m_file = nullptr;
        m_maxReadSize = other.m_maxReadSize;
        other.ResolveFileStream(u"operator =");
        m_array = other.m_array;
    }
    return *this;
}

// Nothing is read here. Bytes already in m_array stay until the next use, when the new file's
// content replaces them; a second call before then discards the first file unread.
void ByteArrayStreamValue::setFile(iFileInterface* file) { m_file = file; }

// Resolution changes the value inside operations that only read it. That is sound: a file can be
// attached only through setFile, which a const object does not offer, so an object with a pending
// file is never a const object.
void ByteArrayStreamValue::ResolveFileStream(const char16_t* label) const {
    // Once the file is detached, this test is all that later calls pay.
    if (m_file.get() == nullptr) {
        return;
    }
    Exception::debug(VLT_ByteArrayStreamDebugTarget,
                     u"ByteArrayStreamValue::ResolveFileStream: Resolving active file from %ls", label);
    guarded(u"ByteArrayStreamValue", u"ResolveFileStream", [&] {
        auto& self = const_cast<ByteArrayStreamValue&>(*this);
        // Emptying the array makes the file's bytes replace the old content. The code works on
        // m_array directly because the public methods, such as resize and append, call back into
        // this function while the file is still attached and would recurse without end.
        self.m_array.resize(0);
        const std::uint32_t limit = m_maxReadSize == kDefaultMaxReadSizeMark ? DefaultMaxReadSize : m_maxReadSize;
        unsigned char buffer[kReadRequestBytes];
        std::uint32_t total = 0;
        for (;;) {
            // With a limit of 10000 the requests are 4096, 4096 and 1808 bytes, and then 0, which
            // ends the loop. The subtraction cannot wrap, because total grows by no more than was
            // requested. A limit of 0 reads nothing.
            const std::uint32_t request = std::min(limit - total, kReadRequestBytes);
            if (request == 0) {
                break;
            }
            // A file that claims more than it was asked for is held to the request.
            const std::uint32_t got = std::min(m_file->Read(buffer, request), request);
            // Only a read of zero bytes ends the input; a short read just leads to another
            // request.
            if (got == 0) {
                break;
            }
            self.m_array.append(buffer, got);
            total += got;
        }
        // The cap holds, but a cut payload must not pass for the whole file.
        if (total == limit && m_file->GetPosition() < m_file->GetLength()) {
            // Starting from position 0 with a limit of 10000, a file of exactly 10000 bytes ends
            // with position equal to length and gives no warning, while one of 10001 bytes does.
            Exception::warnClass(u"ByteArrayStreamValue", u"ResolveFileStream",
                                 u"The attached file holds more than the maximum read size: only its first %u "
                                 u"bytes were read",
                                 limit);
        }
        // Detaching marks the content as loaded. It comes after the last use of m_file and keeps
        // later calls from reading again.
        self.m_file = nullptr;
    });
}

void ByteArrayStreamValue::append(unsigned char& element) {
    // Loading first puts the new byte after the file's content. If it were added first, the next
    // resolution would empty the array and lose it.
    ResolveFileStream(u"append");
    // The qualified call runs the base version directly; an unqualified one would select this
    // class's own method and recurse.
    ByteArrayValue::append(element);
}

void ByteArrayStreamValue::append(const unsigned char& element) {
    ResolveFileStream(u"append(const byte)");
    ByteArrayValue::append(element);
}

void ByteArrayStreamValue::remove(std::uint32_t index) {
    // The index refers to the loaded bytes, so the file has to be in the array before anything is
    // removed.
    ResolveFileStream(u"remove");
    ByteArrayValue::remove(index);
}

void ByteArrayStreamValue::clear() {
    // The file is read although its bytes are dropped at once, because resolving also detaches it.
    // Otherwise the next use would load the file and undo the clear.
    ResolveFileStream(u"clear");
    ByteArrayValue::clear();
}

std::uint32_t ByteArrayStreamValue::getSize() const {
    // The result counts the bytes actually loaded, which is less than the file's length when the
    // read limit cut it.
    ResolveFileStream(u"getSize");
    return ByteArrayValue::getSize();
}

void ByteArrayStreamValue::resize(std::uint32_t count) {
    ResolveFileStream(u"resize");
    ByteArrayValue::resize(count);
}

unsigned char* ByteArrayStreamValue::getBuffer() {
    // The pointer leads to the loaded bytes. A file attached later refills the array on the next
    // use, so a pointer must not be kept across setFile.
    ResolveFileStream(u"getBuffer");
    return ByteArrayValue::getBuffer();
}

std::uint32_t ByteArrayStreamValue::find(const unsigned char& element, std::uint32_t after) const {
    ResolveFileStream(u"find");
    return ByteArrayValue::find(element, after);
}

std::uint32_t ByteArrayStreamValue::get(const unsigned char& element, std::uint32_t after) const {
    ResolveFileStream(u"get");
    return ByteArrayValue::get(element, after);
}

void ByteArrayStreamValue::serialize(iByteOutputStream& out) const {
    // The base class writes the bytes and knows nothing of m_file or the read limit, so the file's
    // content must be in the array by now.
    ResolveFileStream(u"serialize");
    ByteArrayValue::serialize(out);
}

void ByteArrayStreamValue::deserialize(iByteInputStream& in) {
    // This detaches a pending file, which would otherwise replace the deserialized bytes on the
    // next use.
    ResolveFileStream(u"deserialize");
    ByteArrayValue::deserialize(in);
}

std::uint64_t ByteArrayStreamValue::hash() const {
    // Hashing covers the content, so asking for a hash can trigger the whole file read.
    ResolveFileStream(u"hash");
    return ByteArrayValue::hash();
}

void ByteArrayStreamValue::getArray(Array<bool>& out) const {
    ResolveFileStream(u"getArray(bool)");
    ByteArrayValue::getArray(out);
}

void ByteArrayStreamValue::getArray(Array<int>& out) const {
    ResolveFileStream(u"getArray(int)");
    ByteArrayValue::getArray(out);
}

void ByteArrayStreamValue::getArray(Array<double>& out) const {
    ResolveFileStream(u"getArray(double)");
    ByteArrayValue::getArray(out);
}

void ByteArrayStreamValue::getArray(Array<WideString>& out) const {
    ResolveFileStream(u"getArray(String)");
    ByteArrayValue::getArray(out);
}

double ByteArrayStreamValue::getIthDouble(std::uint32_t index) const {
    ResolveFileStream(u"getIthDouble()");
    return ByteArrayValue::getIthDouble(index);
}

int ByteArrayStreamValue::getIthInteger(std::uint32_t index) const {
    ResolveFileStream(u"getIthInteger");
    return ByteArrayValue::getIthInteger(index);
}

bool ByteArrayStreamValue::getIthBoolean(std::uint32_t index) const {
    ResolveFileStream(u"getIthBoolean");
    return ByteArrayValue::getIthBoolean(index);
}

void ByteArrayStreamValue::getIthString(std::uint32_t index, WideString& text) const {
    ResolveFileStream(u"getIthString");
    ByteArrayValue::getIthString(index, text);
}

void ByteArrayStreamValue::getIthValue(std::uint32_t index, Value& target) const {
    ResolveFileStream(u"getIthValue");
    ByteArrayValue::getIthValue(index, target);
}

void ByteArrayStreamValue::getIthValue(std::uint32_t index, ObjPtr<Value>& holder) const {
    ResolveFileStream(u"getIthValue(objPtr)");
    ByteArrayValue::getIthValue(index, holder);
}

void ByteArrayStreamValue::setIthValue(std::uint32_t index, const Value& value) {
    // The write must land on loaded bytes; a later resolution would overwrite it.
    ResolveFileStream(u"setIthValue");
    ByteArrayValue::setIthValue(index, value);
}

Array<unsigned char>& ByteArrayStreamValue::getArray() {
    // The caller may change the array through this reference, so no file may still be pending when
    // it is handed out.
    ResolveFileStream(u"Array<byte> getArray()");
    return ByteArrayValue::getArray();
}

const Array<unsigned char>& ByteArrayStreamValue::getArray() const {
    ResolveFileStream(u"Array<byte> getArray const");
    return ByteArrayValue::getArray();
}

void ByteArrayStreamValue::appendValue(const Value& value) {
    ResolveFileStream(u"appendValue");
    ByteArrayValue::appendValue(value);
}

void ByteArrayStreamValue::insertValue(std::uint32_t index, const Value& value) {
    ResolveFileStream(u"insertValue");
    ByteArrayValue::insertValue(index, value);
}

Value* ByteArrayStreamValue::cloneValue() const {
    ByteArrayStreamValue* made = newInstance();
    // The holder owns the new object during the assignment, which may have to read the file. If
    // that throws, the object is released; on success release passes it to the caller.
    ObjPtr<Value> copy(made);
    *made = *this;
    return copy.release();
}

void ByteArrayStreamValue::assignToSameClass(Value& target) const {
    // The stream test has to come first, because a stream is a ByteArrayValue too and the second
    // branch would copy only the base part, without the read limit.
    if (void* stream = target.findAs(Tag())) {
        *static_cast<ByteArrayStreamValue*>(stream) = *this;
        return;
    }
    if (void* bytes = target.findAs(ByteArrayValue::Tag())) {
        // The base assignment below sees only the byte array part of this object, so the file must
        // be loaded beforehand.
        ResolveFileStream(u"assignToSameClass");
        *static_cast<ByteArrayValue*>(bytes) = *this;
    }
}

int ByteArrayStreamValue::compare(const Value& other) const {
    if (!(other.getClassTag() == ByteArrayValue::Tag())) {
        return compareClassNames(other);
    }
    ResolveFileStream(u"compare");
    if (const void* stream = other.findAs(Tag())) {
        // The other side may have a pending file as well. It is loaded here because the comparison
        // receives it as a plain ByteArrayValue.
        static_cast<const ByteArrayStreamValue*>(stream)->ResolveFileStream(u"compare (bval)");
    }
    return compareValues(*static_cast<const ByteArrayValue*>(other.getAs(ByteArrayValue::Tag())));
}

bool ByteArrayStreamValue::getXMLText(WideString& text, WideString& typeName) const {
    ResolveFileStream(u"getXMLText");
    return ByteArrayValue::getXMLText(text, typeName);
}

void ByteArrayStreamValue::setFromXMLText(const WideString& text, const WideString& typeName) {
    // As in deserialize, a file left pending would replace the bytes taken from the text.
    ResolveFileStream(u"setFromXMLText");
    ByteArrayValue::setFromXMLText(text, typeName);
}

bool ByteArrayStreamValue::getAbridgedXMLText(WideString& text, WideString& typeName) const {
    ResolveFileStream(u"getAbridgedXMLText");
    return ByteArrayValue::getAbridgedXMLText(text, typeName);
}

bool ByteArrayStreamValue::dump(WideString& out, int flags) const {
    // A dump shows the content too, so even diagnostic output can cause the file to be read.
    ResolveFileStream(u"dump");
    return ByteArrayValue::dump(out, flags);
}

void ByteArrayStreamValue::onDeactivate() {
    // The file is let go without being read, and the limit returns to the default mark so that a
    // reused object does not inherit the previous one.
    m_file = nullptr;
    m_maxReadSize = kDefaultMaxReadSizeMark;
}

// ---- Conversions

namespace {

void toStream(const ByteArrayStreamValue& from, ByteArrayStreamValue& to) { to = from; }
void toByteArray(const ByteArrayStreamValue& from, ByteArrayValue& to) { to = static_cast<const ByteArrayValue&>(from); }
void toByteValue(const ByteArrayStreamValue& from, ByteValue& to) { byteArrayToByteValue(from, to); }
// The shared helpers take a ByteArrayValue, so the stream is passed as its base class and follows
// the same conversion rules as a plain byte array.
void toIntegerArray(const ByteArrayStreamValue& from, IntegerArrayValue& to) { byteArrayToIntegerArray(from, to); }
void toStringArray(const ByteArrayStreamValue& from, StringArrayValue& to) { byteArrayToStringArray(from, to); }
void toBitset(const ByteArrayStreamValue& from, BitsetValue& to) { byteArrayToBitset(from, to); }

}  // namespace

void ByteArrayStreamValue::registerConverters() {
    // These converters are registered for the stream as the source class. Being statics, they are
    // built once, on the first call, and last until the program ends.
    static const FunctionConverter<ByteArrayStreamValue, ByteArrayStreamValue, &toStream> stream;
    static const FunctionConverter<ByteArrayStreamValue, ByteArrayValue, &toByteArray> byteArray;
    static const FunctionConverter<ByteArrayStreamValue, ByteValue, &toByteValue> byteValue;
    static const FunctionConverter<ByteArrayStreamValue, IntegerArrayValue, &toIntegerArray> integerArray;
    static const FunctionConverter<ByteArrayStreamValue, StringArrayValue, &toStringArray> stringArray;
    static const FunctionConverter<ByteArrayStreamValue, BitsetValue, &toBitset> bitset;
}

}  // namespace kestrel
