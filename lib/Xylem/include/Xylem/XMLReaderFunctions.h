// kestrel::CXMLReaderFunctions, the reader entry object: expat over a byte source, a stack of element
// handlers and the objects they build.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "Xylem/XMLContext.h"
#include "Xylem/XMLEventHandler.h"
#include "Xylem/XMLUnknownEncodingHandler.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/iAuthentication.h"
#include "kestrel/iXML.h"

class zqCompress;

class CXMLRead;

namespace kestrel {

class XMLVeltraneDataEventHandler;

// Reads "vlt:data" items (through the document helper that their class name calls for), lists of
// them under "vlt:datadoc", and any other XML into one flat property collection. With reset per call
// (the default) every read starts a fresh document; without it one document may be fed in pieces,
// the last with the final flag.
//
// A failure inside a handler stops the parse, and the read fails with that failure (its own message,
// then the position where the parse stopped); a document that nests elements deeper than
// kMaxNestingDepth is refused the same way. Expat's own limit on entity amplification refuses
// documents whose entities expand without bound.
//
// VLT_XMLReaderFunctionsTag.
class CXMLReaderFunctions : public iXMLReaderFunctions, public CXMLUnknownEncodingHandler {
    KESTREL_CLASS(CXMLReaderFunctions, kNoPool)

    static constexpr std::uint32_t kMaxNestingDepth = 1024;
    // The largest source parsed in one step: expat's buffer for it doubles up to the next power of
    // two, which must stay an int.
    static constexpr std::uint32_t kWholeStepLimit = 1u << 29;

    // A byte source: fills at most count bytes and returns how many; 0 at the end.
    using ByteSource = std::function<int(unsigned char* buffer, int count)>;

    CXMLReaderFunctions();
    // Refused: "Unable to clone CXMLReaderFunctions".
    CXMLReaderFunctions(const CXMLReaderFunctions& other);
    ~CXMLReaderFunctions() override;

    // ---- iXMLReaderFunctions
    // One collection per "vlt:data" item. A non-empty secret asks for an encrypted document. With
    // compressed the source is a gzip stream, or, where a secret is taken and is not empty, an
    // encrypted one, as the writer makes them.
    void ReadXMLFromFile(const char16_t* path, Array<Ptr<iPropertyCollection>>& collections,
                         const char16_t* secret) override;
    bool ReadXMLFromFile(const char16_t* path, Ptr<iPropertyCollection>& collection, bool compressed) override;
    bool ReadXMLFromFile(const char16_t* path, Ptr<CountedObject>& object, bool compressed) override;
    void ReadXMLFromBuffer(const Array<unsigned char>& buffer, Array<Ptr<iPropertyCollection>>& collections,
                           const char16_t* secret) override;
    void ReadXMLFromBuffer(const Array<unsigned char>& buffer, Ptr<iPropertyCollection>& collection, bool compressed,
                           bool final) override;
    void ReadXMLFromBuffer(const Array<unsigned char>& buffer, Ptr<CountedObject>& object, bool compressed, bool final,
                           const char16_t* secret) override;
    void ReadXMLFromBufferWithRepeatTag(const Array<unsigned char>& buffer, const char16_t* repeatTag,
                                        Array<Ptr<CountedObject>>& objects, bool compressed, bool final) override;
    // The top level of a protocol document: its text up to its first "<vlt:protocol>", closed so
    // that it parses alone (a protocol's own parameters without its members). A document without
    // that tag is copied whole. A file is read by its name: ".xmlx" and ".qnxmlx" encrypted under
    // the reader's secret, ".xml.gz" compressed (both matched exactly), anything else as text,
    // line by line, where the tag may be indented and in any letter case.
    void ReadTopLevelXMLFromBuffer(const Array<unsigned char>& buffer, Array<unsigned char>& topLevel,
                                   bool compressed) override;
    void ReadTopLevelXMLFromFile(const char16_t* path, Array<unsigned char>& topLevel) override;
    void ReadTopLevelParameters(const Array<unsigned char>& buffer, Ptr<iPropertyCollection>& parameters,
                                bool compressed) override;
    void SetEncryptionSecret(const char* secret) override;
    void Reset() override;
    void setResetParserOnEachCall(bool reset) override { m_resetPerCall = reset; }
    void SetReferenceResolutionHandling(int mode, iComponentInfoProvider* provider) override;

    void SetEncryptionSecretW(const char16_t* secret);
    const char* GetEncryptionSecret() const { return m_context.GetEncryptionSecret(); }
    void SetAllowDecryption(bool allow) { m_context.SetAllowDecryption(allow); }
    void SetShareLocalReferences(bool share) override { m_context.SetShareLocalReferences(share); }
    void SetKeepShortcutCopies(bool keep) override { m_context.SetKeepShortcutCopies(keep); }
    void SetResetParserOnEachCall(bool reset) { m_resetPerCall = reset; }
    void SetFlatteningMode(bool flatten, const char16_t* missingValueText, bool padAttributes);
    // The file context given to every file the reader opens as a document (plain, compressed or
    // encrypted), so that a server address read through it is fetched in the context's session;
    // the plain-text read of a protocol's top level opens its file without it. Counted; the
    // previous one is released.
    void SetContext(iFileContext* context);
    void ClearContext() { SetContext(nullptr); }
    // Copies data into topLevel from written on, up to a "<vlt:protocol>" tag, whose bytes matched so
    // far wait in pending between calls; true, with the document closed behind the copied text,
    // once the tag is complete.
    static bool CopyTopLevelBuffer(const unsigned char* data, std::uint64_t length, Array<unsigned char>& topLevel,
                                   unsigned int& written, Array<unsigned char>& pending);
    // Always empty: failures are thrown.
    const char16_t* GetErrorMessage() const { return m_errorMessage.c_str() != nullptr ? m_errorMessage.c_str() : u""; }
    bool HaveErrorMessage() const { return !m_errorMessage.isEmpty(); }

protected:
    // Parses what the source gives, in steps whose size grows with the longest token left
    // unfinished (see ExpatBlocks), or, for a final read of a source known to hold wholeSize bytes
    // (0: not known), in one step of that size up to kWholeStepLimit; the name (or null) names the
    // source in parse errors. A source that sets sourceEnded (when given) once it has given its last
    // byte makes the step that took that byte a final read's last, without an empty step after it.
    void ReadXML(const ByteSource& source, const char16_t* sourceName, bool final, std::uint32_t wholeSize = 0,
                 const bool* sourceEnded = nullptr);
    void Clear();
    void GetObjectForReturn(Ptr<CountedObject>& object);
    void InitializeHelperMap();

private:
    static void startElementCallback(void* self, const char* name, const char** attributes);
    static void endElementCallback(void* self, const char* name);
    static void characterDataCallback(void* self, const char* data, int length);
    // Runs a callback's work; a failure is kept (the first one) and stops the parser.
    template <class Body>
    void inCallback(Body&& body);

    void startElement(const char* name, const char** attributes);
    void endElement(const char* name);
    void deliverPendingText(CXMLEventHandler* handler);
    // Ends the run of text at a tag: what was collected is dropped, and the next run is reported by
    // the parser only if the handler on top would read it.
    void endTextRun();
    // Whether the handler on top would ignore text now.
    bool textIgnoredNow() const;
    // Whether the element name is the repeat tag, lengths first: every element of an item is tested.
    bool isRepeatTag(const WideString& name) const {
        return name.getLength() == m_repeatTag.getLength() && !m_repeatTag.isEmpty() && name == m_repeatTag;
    }
    // Reads at most size bytes of the source into the parser and parses them, as the document's
    // last bytes when last, or when lastWhenEmpty and the source gave none or has ended; the count
    // read. A refused parse throws, with the handler's failure when there is one.
    int parseStep(const ByteSource& source, int size, bool last, const char16_t* sourceName,
                  bool lastWhenEmpty = false, const bool* sourceEnded = nullptr);
    [[noreturn]] void failParse(const char16_t* sourceName);
    void readSource(CXMLRead& source, bool final, std::uint32_t wholeSize = 0);
    // The buffer, through the decompressing layer when compressed, or through the decrypting one
    // when compressed with a non-empty secret.
    void readBuffer(const Array<unsigned char>& buffer, bool final, bool compressed = false,
                    const char16_t* secret = nullptr);
    // A compressed buffer without a secret, decompressed by the reader's own decompressor straight
    // into the parser's buffer.
    void readCompressedBuffer(const Array<unsigned char>& buffer, bool final);
    // The file, through the same layers.
    void readFile(const char16_t* path, bool compressed, const char16_t* secret);
    void readTopLevelText(const char16_t* path, Array<unsigned char>& topLevel);
    void collectionsFromResults(Array<Ptr<iPropertyCollection>>& collections);

    Array<Ptr<CountedObject>> m_results;
    WideString m_repeatTag;
    int m_repeatDepth = 0;
    Ptr<iPropertyCollection> m_helperMap;
    XML_ParserStruct* m_parser = nullptr;
    XMLContext m_context;
    // The name and the attributes of an open element, widened at its start (the attributes unless
    // the handler they go to reads them as the parser gives them), one level per depth. A
    // level keeps its buffers for the next element at that depth, which mostly has as many attributes
    // of the same lengths (the arguments of a component, the values of an argument): the attribute
    // arrays are then neither emptied nor grown slot by slot from one element to the next.
    struct OpenLevel {
        WideString name;
        XMLAttributes attributeNames;
        XMLAttributes attributeValues;
        friend void resetSlot(OpenLevel& slot) { slot = OpenLevel(); }
    };
    Array<OpenLevel> m_openLevels;
    WideString m_elementName;
    bool m_textPending = false;
    // The current run of text is of no use to the handler on top (it said so at the run's start):
    // the parser has no text handler, so its pieces are neither collected nor delivered.
    bool m_textIgnored = false;
    WideString m_text;
    // One piece of text data as it is decoded, kept so that its buffer serves the next piece.
    WideString m_textPiece;
    ObjPtr<CXMLEventHandler> m_documentHandler;
    // The document handler when it is the one of "vlt:data" items, whose handlers are asked whether
    // they read a run of text; null otherwise (every run is then delivered).
    XMLVeltraneDataEventHandler* m_dataDocumentHandler = nullptr;
    // The handler of "vlt:data" items that the last document read whole and well left, with its
    // helpers, for the next document's items: a small document (a job's statistics, read at every
    // poll) costs less to parse than that handler costs to make and free. Any failure drops it.
    ObjPtr<XMLVeltraneDataEventHandler> m_keptDataHandler;
    // The last read parsed its document to the end without failing.
    bool m_documentEnded = false;
    // One open element: the handler that takes its events itself, handed out by the handler of its
    // parent through RouteElement (null: it and everything in it are ignored), and the adaptor whose
    // routing context that handler's starts get (null: the reader's own context).
    struct OpenElement {
        CXMLEventHandler* handler;
        XMLEventHandlerAdaptor* owner;
    };
    Stack<OpenElement> m_handlers;
    bool m_resetPerCall = true;
    bool m_flatten = false;
    bool m_padAttributes = false;
    WideString m_missingValueText;
    WideString m_errorMessage;
    std::uint32_t m_depth = 0;
    // Bytes handed to the parser since its reset: where a document fed over several calls stands.
    std::int64_t m_bytesHanded = 0;
    std::exception_ptr m_failure;
    Ptr<iFileContext> m_fileContext;
    // The decompressor of compressed buffers, kept after a buffer whose stream it read to the end:
    // zlib makes its state and window anew for each stream it starts, where a reset serves.
    std::unique_ptr<zqCompress> m_inflater;
};

}  // namespace kestrel
