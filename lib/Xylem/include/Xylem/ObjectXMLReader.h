// kestrel::CCentralXMLHandler, the streaming reader of the object XML document ("b:datadoc"), with
// CBaseXMLHandler, the steps of its "b:" elements, and XMLHandlerState, what the element handlers
// share.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/BaseString.h"
#include "kestrel/ExpatImpl.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/Ptr.h"
#include "kestrel/Value.h"
#include "kestrel/iXML.h"

namespace kestrel {

struct iPropertyCollection;

// The open elements, level 0 being the document element. A handler reads the attributes of its
// element and of the elements above it, and leaves at its own level the object its element stands
// for (null for none); child elements find their parent there.
struct XMLHandlerState {
    struct Attribute {
        WideString name;
        WideString value;
        // The UTF-8 bytes name was converted from: the elements of a level mostly have the
        // attribute names of the one before.
        std::string nameBytes;
    };
    struct Level {
        WideString name;
        // The UTF-8 bytes name was converted from: the elements of a level mostly have the name of
        // the one before.
        std::string nameBytes;
        // The first attributeCount entries are the element's; the rest are kept for reuse.
        std::vector<Attribute> attributes;
        std::uint32_t attributeCount = 0;
        Object* object = nullptr;
        // The next item offset of an n-dimensional array element.
        std::uint32_t counter = 0;
        // What the element owns while it is open: a scratch property or value. Released when the
        // level closes, also after a failed document.
        Ptr<CountedObject> keep;
        ObjPtr<Value> ownedValue;
        // The property collection a "b:properties" or "b:metadata" element stands for (its object).
        iPropertyCollection* collection = nullptr;
        // The value a "b:val" element stands for (its object), as its start found it.
        Value* value = nullptr;
        // Metadata flags of a "b:property", applied when it ends.
        std::uint32_t flags = 0;
        // Whether the element's own text is gathered for its end: the text between the other
        // elements is only layout.
        bool takesText = false;
    };

    // -1 before the document element.
    int level = -1;
    // levels[0..level] are open; deeper ones are kept for reuse.
    std::vector<Level> levels;

    Level& current() { return levels[static_cast<std::size_t>(level)]; }
    // The level above the current one, or null at the document element.
    Level* parent() { return level > 0 ? &levels[static_cast<std::size_t>(level - 1)] : nullptr; }
    Object* parentObject() { return level > 0 ? parent()->object : nullptr; }
    // The element's attribute of that name (compared exactly), or null.
    const WideString* findAttribute(const Level& at, std::u16string_view name) const;
};

// The steps of the elements with the prefix "b:".
class CBaseXMLHandler {
public:
    CBaseXMLHandler() = default;
    CBaseXMLHandler(const CBaseXMLHandler&) = delete;
    CBaseXMLHandler& operator=(const CBaseXMLHandler&) = delete;

    // Whether the name begins with "b:".
    bool CanHandleElement(const char16_t* name) const;
    void HandleStartElement(const char16_t* name, XMLHandlerState& state);
    // The end of the element at the state's level, whose start this handler took.
    void HandleEndElement(const char16_t* name, const WideString& characters, XMLHandlerState& state);
    // Whether the element this handler has just started at the state's level reads its own text
    // ("b:val"): the text of the others is layout.
    bool TakesCharacters(const XMLHandlerState& state) const;
    // Encrypted property values ("encrypt" is "bf_1") are decrypted with the default key text;
    // otherwise the encrypted text is the value's text. Off at first.
    void AllowDecrypt(bool allow) { m_allowDecrypt = allow; }
    // Forgets the classes found for the document before; each document looks its names up anew.
    void ForgetClasses() {
        m_boundClasses.clear();
        m_nextBoundClass = 0;
        m_valueClasses.clear();
        m_nextValueClass = 0;
    }

private:
    enum class Element { Datadoc, Data, Node, Properties, Metadata, Property, ValVal, Val, Entries, Entry, Key, Item, Other };
    // The "b:" element the name is, Other for any other name.
    static Element elementOf(const char16_t* name);
    void HandleStartDatadoc(XMLHandlerState& state);
    void HandleStartData(XMLHandlerState& state);
    void HandleStartNode(XMLHandlerState& state);
    void HandleStartProperties(XMLHandlerState& state);
    void HandleStartMetadata(XMLHandlerState& state);
    void HandleStartProperty(XMLHandlerState& state);
    void HandleStartValVal(XMLHandlerState& state);
    void HandleStartVal(XMLHandlerState& state);
    void HandleStartEntries(XMLHandlerState& state);
    void HandleStartEntry(XMLHandlerState& state);
    void HandleStartKeyOrItem(XMLHandlerState& state);
    void HandleEndProperty(XMLHandlerState& state);
    void HandleEndVal(const WideString& characters, XMLHandlerState& state);
    void HandleEndEntry(XMLHandlerState& state);
    void HandleEndKeyOrItem(XMLHandlerState& state, std::uint32_t slot);
    // The class of that name when one is bound in the process, else null. A document names a few
    // classes over and over (a property's value class, a node's element name): the last ones
    // asked are remembered, so that a name is looked up in the tag table once.
    Class* findBoundClass(const WideString& name);
    // The bound value class that a property's type text ("b:integervalue") names, or null;
    // remembered by the type's text, so that the class name is not made again for each property.
    Class* findValueClass(const WideString& type);

    struct BoundClass {
        WideString name;
        Class* cls = nullptr;
    };
    // Remembers the name's class among the last ones asked.
    static void remember(std::vector<BoundClass>& known, std::uint32_t& next, const WideString& name, Class* cls);
    // The element started at each open level, found once by its name.
    std::vector<Element> m_open;
    std::vector<BoundClass> m_boundClasses;
    std::uint32_t m_nextBoundClass = 0;
    std::vector<BoundClass> m_valueClasses;
    std::uint32_t m_nextValueClass = 0;
    bool m_allowDecrypt = false;
};

// Reads an object XML document with expat and hands out each element directly below the document
// element as soon as its end tag is read:
//
//   CCentralXMLHandler reader;           // SetChemHandler, AllowDecrypt as wanted
//   reader.CreateParser();
//   reader.Parse(bytes, length, true);   // in pieces, the last one final
//   while (CountedObject* object = reader.getNextXMLRootChild()) { ... object->release(); }
//
// "b:node" and "b:data" come out as nodes, "b:properties" as a property collection of its own.
// Elements without the prefix go to the plug-in handler (SetChemHandler). A document that breaks
// the rules stops the parse: Parse answers false, the error code is "parsing aborted" and the
// reason is in the error log; the objects finished before stay in the queue.
//
// What a document may make is bounded: only value and node classes already bound in the process
// (no library is loaded for a document), at most MaxDepth open elements. The text callback is
// switched on for the elements that take text and off for the others. The other callbacks of the
// wrapper (comments, processing instructions, declarations) may be switched on by a caller; they
// do nothing here.
class CCentralXMLHandler : public CExpatImpl {
public:
    static constexpr int MaxDepth = 1000;

    CCentralXMLHandler();
    CCentralXMLHandler(const CCentralXMLHandler&) = delete;
    CCentralXMLHandler& operator=(const CCentralXMLHandler&) = delete;
    ~CCentralXMLHandler() override;

    // A new parser, and a clean state: the elements a failed document left open are closed.
    // False when expat has no memory for a parser.
    bool CreateParser();
    // Frees the parser and the state.
    void ClearParser();
    // The reader owns the plug-in from now on (destroyed with deleteInstance when replaced and with
    // the reader); no reference is taken.
    void SetChemHandler(iXMLHandler* handler);
    void AllowDecrypt(bool allow) { m_handler.AllowDecrypt(allow); }

    // The document element's object while the document is open, else null.
    Object* getXMLRoot() const { return m_root.get(); }
    // The oldest finished top-level object, whose one reference passes to the caller; null when
    // none waits.
    CountedObject* getNextXMLRootChild();
    // Releases the waiting objects and the root. In the middle of a document, the rest of it is not
    // read.
    void Clear();
    // Bytes held for the attribute texts of the open (and reusable) levels.
    int GetMemoryUsage() const;

    // The parser's own operations (Create, Reset, Parse, GetBuffer and ParseBuffer, the error and
    // position queries, the handler switches) are the wrapper's.

protected:
    // Every new or reset parser starts a clean document: the elements a failed document left open
    // are closed, and the element and text callbacks are switched on.
    void OnPostCreate() override;
    void OnStartElement(const char* name, const char** attributes) override;
    void OnEndElement(const char* name) override;
    void OnCharacterData(const char* data, int length) override;

private:
    // Closes every open level, releasing what each owned.
    void ResetState();
    void CloseLevel();
    void EndTopLevelElement();
    // Switches expat's text callback on or off, so that the layout between elements that take no
    // text costs no callbacks.
    void GatherCharacters(bool gather);

    std::string m_characters;
    CBaseXMLHandler m_handler;
    XMLHandlerState m_state;
    iXMLHandler* m_chemHandler = nullptr;
    Ptr<CountedObject> m_root;
    std::deque<CountedObject*> m_queue;
    WideString m_text;
    // A callback failed: the rest of the document is not read.
    bool m_stopped = false;
    // Whether the text callback is on.
    bool m_gathering = false;
};

}  // namespace kestrel
