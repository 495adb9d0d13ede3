// kestrel::CXMLWriterFunctions, the one object that produces the text of every "vlt:" XML document:
// the declaration, line breaks, indentation, escaping, element-name encoding and the buffered UTF-8
// output, and the whole-document writes into files and byte arrays, plain, compressed or encrypted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "kestrel/Ptr.h"
#include "kestrel/iXML.h"

class CXMLEncryptAdaptor;
class CXMLWrite;
class zqFile;

namespace kestrel {

class CXMLDataWriter;

// Text conventions of the output: UTF-8; every line feed is written as CR LF; a start tag is
// indented by one tab per level of nesting; the declaration comes first and the first start tag of
// a document carries the declaration of the "vlt" prefix.
//
// VLT_XMLWriterFunctionsTag. One object writes one document at a time, on one thread.
// Copying is refused ("Unable to clone CXMLWriterFunctions").
class CXMLWriterFunctions : public virtual iXMLWriterFunctions {
    KESTREL_CLASS(CXMLWriterFunctions, kNoPool)

    // Bits of the writer flags, read by the writers of components and protocols.
    enum XMLWriterFlags : std::uint32_t {
        WriteLegacyStickyNote = 0x01,
        LegacyProtocolLayout = 0x02,
        WriteRunTimeIDs = 0x04,
        CheckParameterFlags = 0x08,
        ExpandInternalShortcuts = 0x10,
        SanitizeFilePaths = 0x20,
    };
    // How names that are not XML names are written: unchanged (no test at all), without their
    // illegal characters, or with each replaced by "_".
    enum ElementEncoding { EncodeNone = 0, EncodeRemove = 1, EncodeUnderscore = 2 };

    static constexpr std::uint32_t MaxBufSize = 4096;

    CXMLWriterFunctions();
    explicit CXMLWriterFunctions(bool writeMolAsCTab);
    CXMLWriterFunctions(const CXMLWriterFunctions& other);
    CXMLWriterFunctions& operator=(const CXMLWriterFunctions&) = delete;
    ~CXMLWriterFunctions() override;

    // ---- Options; each keeps its value across documents until changed.
    bool WriteMolAsCTab() const { return m_writeMolAsCTab; }
    bool getIndent() const { return m_indent; }
    void setIndent(bool indent) { m_indent = indent; }
    bool getXMLHeaderFlag() const { return m_xmlHeader; }
    void setXMLHeaderFlag(bool header) { m_xmlHeader = header; }
    // Files written with it set are flushed to the disk before they replace their target.
    void SetSyncOnClose(bool sync) { m_syncOnClose = sync; }
    void SetElementEncoding(ElementEncoding encoding) { m_elementEncoding = encoding; }
    void SetExportVersion(std::uint32_t version) { m_exportVersion = version; }
    std::uint32_t GetExportVersion() const { return m_exportVersion; }
    void SetKeepReferencesFlags(int flags) { m_keepReferencesFlags = flags; }
    int GetKeepReferencesFlags() const { return m_keepReferencesFlags; }
    void SetWriterFlag(std::uint32_t flags) { m_writerFlags |= flags; }
    void UnsetWriterFlag(std::uint32_t flags) { m_writerFlags &= ~flags; }
    // True when any of the bits is set.
    bool IsWriterFlagSet(std::uint32_t flags) const { return (m_writerFlags & flags) != 0; }
    void ClearWriterFlags() { m_writerFlags = 0; }
    // The nesting level of the innermost open element; -1 when none is open.
    int GetXMLLevel() const { return m_depth; }
    // The key text with which the property-list writer encrypts password values (null: the
    // password text's default key). Never written to any output or log.
    void SetEncryptionSecret(const char* secret);
    void SetEncryptionSecret(const char16_t* secret);
    const char* GetEncryptionSecret() const { return m_encryptionSecret.c_str(); }
    // Character data written from now on has every occurrence of this folder's path replaced
    // (zqSanitizePath), so that a local folder does not travel in the document.
    void SetFilePathSanitization(const char16_t* folder);

    // ---- Whole documents: the object as "vlt:data", with compressed a gzip stream, with compressed
    // and a non-empty key that stream encrypted under the key (without compressed the key is not
    // used). A file is written beside the path and replaces it only once complete: a failure leaves
    // the file as it was. The array is emptied first.
    void WriteToFile(const char16_t* path, const CountedObject* object, bool compressed,
                     const char16_t* key) override;
    void WriteToFile(const char16_t* path, const iPropertyCollection* collection, bool compressed,
                     const char16_t* key) override;
    void WriteToBuffer(Array<unsigned char>& buffer, const CountedObject* object, bool compressed,
                       const char16_t* key) override;
    void WriteToBuffer(Array<unsigned char>& buffer, const iPropertyCollection* collection, bool compressed,
                       const char16_t* key) override;

    // ---- Documents written over several calls. StartBuffer empties the array and begins a document
    // in it (encrypted, and so compressed, under a non-empty key); with dataDocument the objects
    // go into one "vlt:datadoc". AppendToBuffer writes one object into the document under way
    // (nothing without one); StopBuffer ends the document (with closeDataDocument also the
    // "vlt:datadoc") and finishes its stream. The file forms write to the caller's open file,
    // which they never close; without a document under way AppendToOpenFile and StopFile write
    // straight to the file.
    void StartBuffer(Array<unsigned char>& buffer, const char16_t* key, bool dataDocument);
    void AppendToBuffer(const CountedObject* object);
    void StopBuffer(bool closeDataDocument);
    void StartFile(zqFile& file, const char16_t* key, bool dataDocument);
    // A document started in an array without saying how it is framed is not offered: it fails with
    // the not-implemented error "Implement it yourself" (StartBuffer is the form that works).
    void StartFile(Array<unsigned char>& buffer);
    void AppendToOpenFile(zqFile& file, const CountedObject* object, bool unused);
    void StopFile(zqFile& file, bool closeDataDocument);

    // ---- Element primitives of the writers. values is indexed by the positions of names.
    void StartElement(const char16_t* name, const Array<WideString>& names, const Array<WideString>& values);
    // A start tag without attributes, to which WriteAttribute adds them; no namespace declaration.
    void StartEmptyElement(const char16_t* name);
    void WriteAttribute(const char16_t* name, const char16_t* value);
    // name may be null.
    void EndElement(const char16_t* name);
    // Nothing for an empty text, so that an element without text closes as "<name/>".
    void Characters(const char16_t* text, bool escape);
    // Bytes through the narrow escape: every byte above 0x7F becomes a blank.
    void CCharacters(const Array<char>& bytes);
    void CDataSection(const char16_t* text);
    // The name as the element encoding writes it, valid until the next encoding; true when a
    // character was dropped or replaced. Throws "Invalid element name: %ls" when no name is left.
    bool EncodeElementName(const char16_t* name, const char16_t*& encoded);
    bool EncodeElementName(const char16_t* name, WideString& encoded);
    // The internal shortcut definitions written in the current document, by GUID text (A-Z folded).
    // AddShortcutGuid is false when the GUID was there already.
    bool AddShortcutGuid(const char16_t* guid);
    bool HasShortcutGuid(const char16_t* guid) const;

protected:
    // Hands what is buffered to the sink, writes the declaration when it is on, and makes the next
    // start tag carry the namespace declaration.
    void StartFile();
    void EndFile();
    void FlushBuffer();
    // One code point as UTF-8.
    void WriteBuffer(std::uint32_t codePoint);
    void WriteTabs(int count);
    void WriteEscapedXML(const char16_t* text);
    void WriteEscapedXML(const char* bytes, std::uint32_t length);
    void WriteDataDocHeader();
    void WriteDataDocClosing();
    static bool LegalElementFirstChar(char16_t c);
    static bool LegalElementChar(char16_t c);

private:
    // One byte of ASCII, and what follows when the buffer reaches the threshold.
    void WriteByte(unsigned char c);
    void BufferFull();
    // Copies the units of text below 0x80 that plain (indexed by unit) marks as their own byte, up
    // to the first other unit or until the buffer reaches the threshold; the count copied.
    std::size_t CopyPlainRun(const char16_t* text, const bool* plain);
    // Raw text: UTF-8, line feeds as CR LF, nothing escaped.
    void WriteRaw(const char16_t* text);
    // Escaped or raw.
    void WriteText(const char16_t* text, bool escape);
    void WriteLineBreak();
    // Ends an open start tag with ">".
    void CloseStartTag();
    // Runs body as one document into the sink (through a compressing or encrypting layer when
    // asked), from the declaration to the last byte; a failure leaves the object ready for the next
    // document.
    template <class Body>
    void WriteDocument(CXMLWrite& sink, bool compressed, const char16_t* key, Body&& body);
    // The state of a document under way back to that of no document.
    void ResetDocument();
    // The sink of a document written over several calls becomes the current sink.
    void BeginDocument(std::unique_ptr<CXMLWrite> base, const char16_t* key, bool dataDocument);
    void EndDocument(bool closeDataDocument);

    CXMLWrite* m_sink = nullptr;
    bool m_dataDocOpen = false;
    bool m_namespacePending = false;
    bool m_hasContent = false;
    bool m_startTagOpen = false;
    bool m_syncOnClose = false;
    int m_depth = -1;
    // UTF-8 not yet handed to the sink: a threshold of MaxBufSize - 10 bytes and room for the
    // longest entity or sequence after it.
    unsigned char m_buffer[MaxBufSize + 4];
    std::uint32_t m_bufferLength = 0;
    Ptr<CXMLDataWriter> m_dataWriter;
    bool m_writeMolAsCTab = true;
    NarrowString m_encryptionSecret;
    WideString m_filePathSanitization;
    int m_keepReferencesFlags = 0;
    HashMapNoCase<WideString, int> m_shortcutGuids{31};
    std::uint32_t m_exportVersion;
    std::uint32_t m_writerFlags = 0;
    bool m_indent = true;
    bool m_xmlHeader = true;
    ElementEncoding m_elementEncoding = EncodeNone;
    WideString m_encodedName;
    // The sink of a document written over several calls, its layers included, and its encrypting
    // layer when it has one.
    std::unique_ptr<CXMLWrite> m_documentSink;
    CXMLEncryptAdaptor* m_documentEncrypt = nullptr;
};

}  // namespace kestrel
