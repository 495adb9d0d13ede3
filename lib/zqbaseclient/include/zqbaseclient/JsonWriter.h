// CJsonWriter, a streaming JSON text writer over a character sink; CJsonFileWriter, its sink over a
// file; and JsonUtilities, which writes data nodes and data records as JSON objects.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kestrel/Array.h"

class zqFile;

namespace kestrel {
class Value;
struct iDataRecord;
struct iFileInterface;
struct iNode;
}  // namespace kestrel

// The caller opens objects and arrays and writes keys and values in document order; the writer
// checks the order, places the separators, escapes texts and repairs number texts. Every call that
// the writer refuses is refused before anything is written, so the caller may go on with a call
// that fits. Every writing operation answers the writer, so calls chain.
class CJsonWriter {
public:
    // Where in the document the writer stands.
    enum Mode {
        ModeArray = 1,   // inside an array: values are expected
        ModeDone = 2,    // the top-level object or array is closed
        ModeInit = 3,    // nothing written yet
        ModeKey = 4,     // inside an object: a key is expected
        ModeObject = 5,  // a value is expected after a key (or the top-level object is opening)
    };

    // The character sink. writeString writes a text unchanged; writeQuoted writes it with JSON
    // escaping.
    class Writer {
    public:
        Writer() = default;
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;
        virtual ~Writer();
        virtual void writeChar(char16_t unit) = 0;
        virtual void writeString(const char16_t* text) = 0;
        // The file that the sink writes to when its pieces are to go to that file's own text
        // writes (its UTF-8) rather than to writeChar and writeString: the writer then encodes
        // each piece as it gathers it, straight into room of the file's stream buffer
        // (zqFile::Utf8Room, then CommitUtf8 where the piece ends) or, where there is none, into
        // bytes of its own for zqFile::WriteUtf8; a text too long for a piece goes to the file's
        // WriteString. Asked once, when the writer is made. Null here.
        virtual zqFile* utf8File() const;

        // The text as a JSON string body, between quotation marks when quote is set. Every
        // character a reader could take for something else is escaped: control characters,
        // quotation marks, backslashes, the "/" of "</", the characters of the ranges that
        // script engines treat as line ends or formatting, and surrogates without their partner.
        void writeQuoted(const char16_t* text, bool quote);
    };

    // output: owned by the writer from here on; null throws "Invalid null output stream". A name
    // that is neither null nor empty wraps the document as "var name = ...;".
    CJsonWriter(Writer* output, const char16_t* name);
    CJsonWriter(const CJsonWriter&) = delete;
    CJsonWriter& operator=(const CJsonWriter&) = delete;
    virtual ~CJsonWriter();

    CJsonWriter& object();
    CJsonWriter& array();
    CJsonWriter& key(const char16_t* name);
    // UTF-8.
    CJsonWriter& key(const char* name);
    CJsonWriter& endObject();
    CJsonWriter& endArray();

    CJsonWriter& value(bool flag);
    CJsonWriter& value(double number);
    CJsonWriter& value(std::int32_t number);
    CJsonWriter& value(std::uint32_t number);
    // With quote the text is written as a JSON string; without it is written as it stands (null,
    // numbers, prepared JSON). A null text counts as empty. The narrow text is UTF-8.
    CJsonWriter& value(const char* text, bool quote = true);
    CJsonWriter& value(const char16_t* text, bool quote = true);

    // A line feed goes out at the next separator, value or closing bracket.
    CJsonWriter& writeNewLine();
    // With strictness every number carries a decimal point (3 becomes 3.0).
    void setDecimalPlaceStrictness(bool strict);

private:
    void append(const char16_t* text, bool quote);
    // The same for a text whose length is known (not read when quote is set).
    void append(const char16_t* text, std::size_t length, bool quote);
    // An ASCII text (a number's) of length bytes, as it stands.
    void appendAscii(const char* text, std::size_t length);
    template <class Integer>
    void appendInteger(Integer number);
    // One value's piece: its separator, what put puts into the run, a pending line feed.
    template <class Put>
    void appendPiece(Put&& put);
    void end(Mode mode, char16_t closing);
    void push(bool isObject);
    void pop(Mode mode);
    // Whether a line feed is due at this point; it is no longer pending then.
    bool takePendingNewLine();
    // Repairs the number text in place so that it reads as a JSON number with a decimal place
    // where one is due; throws when the buffer has no room for the repair.
    static void fixUpDoubles(char* buffer, std::size_t size, bool strict);

    bool m_comma = false;
    bool m_newLinePending = false;
    Mode m_mode = ModeInit;
    bool m_varOpen = false;
    // One entry per open container, innermost last: true for an object, false for an array.
    kestrel::Stack<bool> m_nesting;
    Writer* m_output = nullptr;
    // The file the output's pieces go to as UTF-8 (Writer::utf8File), asked once; null for none.
    zqFile* m_utf8File = nullptr;
    bool m_strictDecimalPlace = false;
};

// The sink over a file that it does not own: characters and texts go to the file's own writes,
// which choose the bytes (UTF-8 for zqFile). A zqFile is the sink's utf8File: the writer puts the
// pieces straight into it as UTF-8 bytes, as its text writes would write their text.
class CJsonFileWriter : public CJsonWriter::Writer {
public:
    explicit CJsonFileWriter(kestrel::iFileInterface* file);
    ~CJsonFileWriter() override;
    void writeChar(char16_t unit) override;
    void writeString(const char16_t* text) override;
    zqFile* utf8File() const override;

private:
    kestrel::iFileInterface* m_file;
    // The file when it is a zqFile.
    zqFile* m_utf8File;
};

namespace JsonUtilities {

// A new writer on a new file sink; the caller owns the writer and the file, the writer owns its
// sink. A null file throws "Null file writer".
CJsonWriter* CreateJsonWriter(kestrel::iFileInterface* file, const char16_t* name);
// Destroys the writer and sets the pointer to null; a null pointer does nothing.
void DestroyJsonWriter(CJsonWriter*& writer);
// The node as one JSON object: its properties as members, then (withChildren) its children, either
// as an array under "children" (childrenAsArray) or as members grouped by name. Children whose key
// is also a property's name go under that property's key, in one array before the property's
// items, so that no key is written twice. newline puts a line feed after the object.
void AppendElementToArray(CJsonWriter& writer, const kestrel::iNode& node, bool newline, bool withChildren,
                          bool childrenAsArray);
// The record's data node by AppendElementToArray; a record without a node writes nothing.
void AppendRecordToArray(CJsonWriter& writer, kestrel::iDataRecord& record, bool newline, bool withChildren,
                         bool childrenAsArray);
// A property value as JSON, by the value's own class.
void writeValue(CJsonWriter& writer, const kestrel::Value& value);

}  // namespace JsonUtilities
