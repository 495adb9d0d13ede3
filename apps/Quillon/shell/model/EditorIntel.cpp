// CIntellisenseLists, the other editors: the VBScript, SQL, Perl, JavaScript and Python keyword and
// member lists read from the server.
#include "shell/model/IntellisenseLists.h"
#include "core/model/IntellisenseText.h"
#include "core/model/ShellUI.h"

#include <algorithm>

#include "Farwire2/SoapExceptions.h"
#include "kestrel/Constants.h"
#include "kestrel/Throw.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/ExceptionKinds.h"

using intellisense::kAppClass;
using intellisense::LowerAscii;
using intellisense::Narrow;

namespace {

// Longest names first, so that the prefix match meets MathUtils before Math.
void sortByDecreasingNameLength(IntellisenseObjects& objects) {
    // The stable sort leaves names of equal length in the order they were read: Date, Globals,
    // Math becomes Globals, Date, Math.
    std::stable_sort(objects.begin(), objects.end(), [](const IntellisenseObject& a, const IntellisenseObject& b) {
        return a.name.getLength() > b.name.getLength();
    });
}

// Keeps the entries in the order given, unlike AppendSortedList, so the callers write their names
// in the order the list is to have.
kestrel::NarrowString joinedLines(std::initializer_list<const char16_t*> entries) {
    kestrel::NarrowString list;
    for (const char16_t* entry : entries) {
        intellisense::AppendLine(list, kestrel::WideString(entry));
    }
    return list;
}

// The keys are the bare names that BuildVBIntel joins into its component and property function
// lists. A name added there needs an entry here too, or it has no description.
void fillVBScriptDescriptions(IntellisenseDescriptionMap& map) {
    const std::pair<const char16_t*, const char*> entries[] = {
        {u"Calculate", "None Calculate(String propertyName)"},
        {u"GetAbsolutePath", "AbsolutePath GetAbsolutePath(String path)"},
        {u"ExtractAbsolutePathsForReading", "AbsolutePaths ExtractAbsolutePathsForReading(String fileList)"},
        {u"GetHTMLGUIProgID", "String GetHTMLGUIProgID()"},
        {VLT_ClientProcessState, "[ReadyForData, DoneProcessingData, ReadyToCreateData]"},
        {VLT_ClientReturnCode, "[PassData, FailData, DeleteData]"},
        {u"GetPropertyValue", "Value GetPropertyValue(String propertyName)"},
        {u"SetPropertyValue", "None SetPropertyValue(String propertyName, Value val)"},
        {u"GetPropertyValues", "Values GetPropertyValues(String propertyName)"},
        {u"SetPropertyValues", "None SetPropertyValues(String propertyName, Array values)"},
        {u"IsPropertyDefined", "Bool IsPropertyDefined(String propertyName)"},
        {u"GetNumPropertiesDefined", "NumProperties GetNumPropertiesDefined()"},
        {u"GetNumPropertyValues", "NumValues GetNumPropertyValues(string propertyName)"},
        {u"GetIthPropertyName", "PropertyName GetIthPropertyName(number propIndex)"},
        {u"RemoveProperty", "None RemoveProperty(String propertyName)"},
        {u"RemoveAllProperties", "None RemoveAllProperties()"},
        {u"RenameProperty", "None RenameProperty(String oldPropertyName, String newPropertyName)"},
        // The call tip's text as it is shown, its spelling included.
        {u"ReorderProperties", "None ReorderProperites(Array propertyNames, Bool createPropertyIfMissing)"},
    };
    for (const auto& [key, text] : entries) {
        intellisense::PutOrReplace(map, kestrel::WideString(key), kestrel::NarrowString(text));
    }
}

}  // namespace

// Fills one list from one property of a server data object. The text is replaced, not extended, so
// a repeated build does not double the entries.
void CIntellisenseLists::buildKeywordListString(iServerDataReader& reader, const char16_t* dataObject,
                                                const char16_t* property, kestrel::NarrowString& out) {
    constexpr const char16_t* kMethod = u"buildKeywordListString()";
    try {
        // Emptied before the load: when loading throws, the list is empty, and a build function
        // that tests this list reads it again at its next call.
        out = "";
        kestrel::Ptr<kestrel::iPropertyCollection> object;
        reader.LoadData(dataObject, object);
        // A data object the server does not deliver gives an empty list, not an error.
        if (object.get() == nullptr) {
            return;
        }
        Texts entries;
        object->get(property)->getValue().getArray(entries);
        AppendSortedList(entries, out);
    } catch (...) {
        shellui::rethrowCurrentException(kAppClass, kMethod);
    }
}

// Sorts the caller's array in place and appends to what the text already holds.
// ReadJavaScriptObjects relies on the appending when it puts two groups into one member list.
void CIntellisenseLists::AppendSortedList(Texts& entries, kestrel::NarrowString& out) {
    intellisense::SortNoCase(entries);
    intellisense::AppendLines(out, entries);
}

// Fills the VBScript lists from two server objects and from fixed names. The server is asked only
// while the keyword list is empty.
void CIntellisenseLists::BuildVBIntel() {
    shellui::catchForUI(m_ui, kAppClass, u"BuildVBIntel", [&] {
        // The keywords mark the load as done. They are read after the functions, so a failure
        // while reading the functions leaves them empty and the next call starts over.
        if (!m_vbScript.keywords.isEmpty()) {
            return;
        }
        const std::unique_ptr<iServerDataReader> reader = m_source();
        buildKeywordListString(*reader, u"VBFunctions", u"Functions", m_vbScript.functions);
        buildKeywordListString(*reader, u"VBKeyWords", u"Keywords", m_vbScript.keywords);
        // Only the keywords are lowered; the function names keep the server's spelling.
        LowerAscii(m_vbScript.keywords);
        m_vbScript.componentFunctions = joinedLines({u"Calculate", u"ExtractAbsolutePathsForReading", u"GetAbsolutePath",
                                                     u"GetHTMLGUIProgID", VLT_ClientProcessState, VLT_ClientReturnCode});
        m_vbScript.propertyFunctions = joinedLines(
            {u"GetIthPropertyName", u"GetNumPropertiesDefined", u"GetNumPropertyValues", u"GetPropertyValue",
             u"GetPropertyValues", u"IsPropertyDefined", u"RemoveAllProperties", u"RemoveProperty", u"RenameProperty",
             u"ReorderProperties", u"SetPropertyValue", u"SetPropertyValues"});
        fillVBScriptDescriptions(m_vbScript.descriptions);
    });
}

void CIntellisenseLists::BuildSQLIntel() {
    shellui::catchForUI(m_ui, kAppClass, u"BuildSQLIntel", [&] {
        // The single SQL list is both the result and the mark that it was read; a server that
        // answers no keywords is asked again at each call.
        if (!m_sqlKeywords.isEmpty()) {
            return;
        }
        const std::unique_ptr<iServerDataReader> reader = m_source();
        buildKeywordListString(*reader, u"SQLKeyWords", u"Keywords", m_sqlKeywords);
        LowerAscii(m_sqlKeywords);
    });
}

void CIntellisenseLists::BuildPerlIntel() {
    shellui::catchForUI(m_ui, kAppClass, u"BuildPerlIntel", [&] {
        // The objects mark the load here, not the keywords. ReadPerlObjects ends by adding the
        // globals object even when the server has no functions, so a completed read is not
        // repeated.
        if (!m_perl.objects.empty()) {
            return;
        }
        const std::unique_ptr<iServerDataReader> reader = m_source();
        ReadPerlObjects(*reader);
        buildKeywordListString(*reader, u"PerlKeyWords", u"Keywords", m_perl.keywords);
        LowerAscii(m_perl.keywords);
    });
}

// Turns each property of the server's object into one completion object, except those named
// "globals" in whatever case: their entries are gathered in a single object that is added after
// the loop.
void CIntellisenseLists::ReadPerlObjects(iServerDataReader& reader) {
    IntellisenseObject globals;
    globals.name = "Globals";
    Texts globalNames;
    kestrel::Ptr<kestrel::iPropertyCollection> functions;
    reader.LoadData(u"PerlFunctions", functions);
    // The null test belongs to the loop condition so that a missing data object skips the loop but
    // still reaches the code that adds the globals.
    for (std::uint32_t p = 0; functions.get() != nullptr && p < functions->getSize(); ++p) {
        const kestrel::iProperty* property = functions->get(p);
        const kestrel::WideString objectName(property->getName());
        // The built-in functions keep their whole entry ("ref EXPR"); members of a package lose
        // the type before their name.
        const bool dropFirstWord = !objectName.equalsNoCase(u"Functions");
        const bool isGlobals = objectName.equalsNoCase(u"globals");
        IntellisenseObject object;
        object.name = Narrow(objectName);
        // Descriptions go straight to their final owner. For a globals property the local object
        // stays without content and is dropped at the end of the pass.
        IntellisenseDescriptionMap& descriptions = isGlobals ? globals.descriptions : object.descriptions;
        Texts entries;
        property->getValue().getArray(entries);
        Texts names;
        for (std::uint32_t e = 0; e < entries.getSize(); ++e) {
            const kestrel::WideString name = intellisense::NameOfSignature(entries[e], dropFirstWord);
            // When two entries share a name, such as two forms of one function, the later
            // description replaces the earlier one, while the name is added to the list both
            // times.
            intellisense::PutOrReplace(descriptions, name, Narrow(entries[e]));
            names.add(name);
        }
        // Global names wait until all properties are read, because sorting each property's names
        // on its own would leave several sorted runs in one list.
        if (isGlobals) {
            for (std::uint32_t n = 0; n < names.getSize(); ++n) {
                globalNames.add(names[n]);
            }
        } else {
            AppendSortedList(names, object.completionList);
            m_perl.objects.push_back(std::move(object));
        }
    }
    AppendSortedList(globalNames, globals.completionList);
    m_perl.objects.push_back(std::move(globals));
    sortByDecreasingNameLength(m_perl.objects);
}

void CIntellisenseLists::BuildJavaScriptIntel() {
    shellui::catchForUI(m_ui, kAppClass, u"BuildJavaScriptIntel", [&] {
        // No object is added beyond those the server names, so an empty answer leaves this open
        // and the next call reads again.
        if (!m_javaScript.objects.empty()) {
            return;
        }
        const std::unique_ptr<iServerDataReader> reader = m_source();
        ReadJavaScriptObjects(*reader);
        buildKeywordListString(*reader, u"JavaScriptKeywords", u"Keywords", m_javaScript.keywords);
        LowerAscii(m_javaScript.keywords);
    });
}

// Splits each entry at its first blank into type and rest, and the rest at its first bracket.
// "String charAt(pos)" gives type "String", function "charAt" and the marked text "charAt?1";
// "Number length" has no bracket and gives the property "length" and "length?2".
void CIntellisenseLists::ReadJavaScriptObjects(iServerDataReader& reader) {
    kestrel::Ptr<kestrel::iPropertyCollection> functions;
    reader.LoadData(u"JavaScriptFunctions", functions);
    for (std::uint32_t p = 0; functions.get() != nullptr && p < functions->getSize(); ++p) {
        const kestrel::iProperty* property = functions->get(p);
        IntellisenseObject object;
        object.name = Narrow(kestrel::WideString(property->getName()));
        Texts entries;
        property->getValue().getArray(entries);
        Texts functionNames;
        Texts propertyNames;
        Texts marked;
        for (std::uint32_t e = 0; e < entries.getSize(); ++e) {
            const kestrel::WideString& entry = entries[e];
            // Both start as the whole entry, which is what they keep when there is no blank:
            // "eval(code)" then has the type "eval(code)" and the name "eval".
            kestrel::WideString type(entry);
            kestrel::WideString rest(entry);
            const std::uint32_t blank = entry.find(u" ");
            if (blank != kestrel::WideString::npos) {
                entry.mid(0, blank, type);
                entry.mid(blank + 1, entry.getLength() - blank - 1, rest);
            }
            const std::uint32_t bracket = rest.find(u"(");
            kestrel::WideString name(rest);
            // "?1" and "?2" choose the editor's image of a function and of a property.
            if (bracket != kestrel::WideString::npos) {
                name.setLength(bracket);
                intellisense::PutOrReplace(object.descriptions, name, Narrow(entry));
                functionNames.add(name);
                // The mark is appended to the element just added to this array; the name itself
                // stays bare, as the type map below needs it for its key.
                marked.add(name) += u"?1";
            } else {
                // A property gets a type but no description, since it has no call to describe.
                propertyNames.add(name);
                marked.add(name) += u"?2";
            }
            intellisense::PutOrReplace(object.memberTypes, name, Narrow(type));
        }
        AppendSortedList(marked, object.completionList);
        // Properties come first and functions after them, each group sorted by itself, so the
        // member list as a whole is not in alphabetical order. The completion list above mixes
        // both kinds in one sort.
        AppendSortedList(propertyNames, object.memberList);
        AppendSortedList(functionNames, object.memberList);
        m_javaScript.objects.push_back(std::move(object));
    }
    sortByDecreasingNameLength(m_javaScript.objects);
}

void CIntellisenseLists::BuildPythonIntel() {
    shellui::catchForUI(m_ui, kAppClass, u"BuildPythonIntel()", [&] {
        // The keywords decide whether Python is read, and they are loaded before the objects.
        if (!m_python.keywords.isEmpty()) {
            return;
        }
        const std::unique_ptr<iServerDataReader> reader = m_source();
        buildKeywordListString(*reader, u"PythonKeywords", u"Keywords", m_python.keywords);
        LowerAscii(m_python.keywords);
        ReadPythonObjects(*reader);
    });
}

void CIntellisenseLists::ReadPythonObjects(iServerDataReader& reader) {
    // A server without "PythonKeywords" has Python read again at each request: the objects are
    // replaced, not added a second time.
    m_python.objects.clear();
    kestrel::Ptr<kestrel::iPropertyCollection> functions;
    reader.LoadData(u"PythonFunctions", functions);
    // Perl and JavaScript accept a missing function object as empty; here it is an error that ends
    // the build.
    if (functions.get() == nullptr) {
        kestrel::throwNullDereference();
    }
    for (std::uint32_t p = 0; p < functions->getSize(); ++p) {
        const kestrel::iProperty* property = functions->get(p);
        IntellisenseObject object;
        object.name = Narrow(kestrel::WideString(property->getName()));
        Texts entries;
        property->getValue().getArray(entries);
        // The server's order, duplicates kept, each name followed by a line feed.
        for (std::uint32_t e = 0; e < entries.getSize(); ++e) {
            const kestrel::WideString name = intellisense::NameOfSignature(entries[e]);
            // A repeated name keeps only its last description, although the completion list shows
            // the name each time.
            intellisense::PutOrReplace(object.descriptions, name, Narrow(entries[e]));
            object.completionList += Narrow(name);
            object.completionList += '\n';
        }
        m_python.objects.push_back(std::move(object));
    }
    // Only the objects are reordered, by name length; the names inside each completion list stay
    // as read.
    sortByDecreasingNameLength(m_python.objects);
}
