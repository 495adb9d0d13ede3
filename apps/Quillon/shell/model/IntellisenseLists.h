// CIntellisenseLists: the words of the designer's script editors, read from the primary server's
// protocol database: KestrelScript's keywords and the functions of its four script types (with the
// server's own functions declared to the language), and the keyword and member lists of the
// VBScript, SQL, Perl, JavaScript and Python editors. The application object holds one.
#pragma once

#include <optional>
#include <vector>

#include "core/model/ServerDataSource.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"
#include "zqParser/FunctionFactory.h"

class iShellUI;

// The script types of KestrelScript, the index of its tables.
enum IntellisenseScriptType : int {
    IntellisenseGeneral = 0,      // expressions and scripts of parameter values
    IntellisenseValidation = 1,   // validation scripts
    IntellisenseEnabled = 2,      // enabled scripts
    IntellisenseLegalValues = 3,  // legal-value scripts
};

using IntellisenseDescriptionMap = kestrel::HashMapNoCase<kestrel::WideString, kestrel::NarrowString>;

// The words of one KestrelScript script type.
struct IntellisenseTable {
    IntellisenseDescriptionMap descriptions{31};  // function name -> its whole signature
    kestrel::NarrowString completionList;         // function names and keywords, own case, sorted
    kestrel::NarrowString functionNames;          // function names, lower case
};

// One object (package, class or object name) of the Perl, JavaScript or Python lists.
struct IntellisenseObject {
    kestrel::NarrowString name;
    kestrel::NarrowString completionList;         // the member names offered after the object
    kestrel::NarrowString memberList;             // JavaScript: property names, then function names
    IntellisenseDescriptionMap descriptions{31};  // member -> its whole entry, the call tip
    IntellisenseDescriptionMap memberTypes{31};   // JavaScript: member -> the name of its type
};

// Kept in decreasing length of the object names, so that a prefix match meets the longest first.
using IntellisenseObjects = std::vector<IntellisenseObject>;

struct IntellisenseLanguage {
    kestrel::NarrowString keywords;  // sorted, lower case
    IntellisenseObjects objects;
};

struct IntellisenseVBScript {
    kestrel::NarrowString keywords;           // sorted, lower case
    kestrel::NarrowString functions;          // sorted, own case
    kestrel::NarrowString componentFunctions; // offered after the component object
    kestrel::NarrowString propertyFunctions;  // offered after the objects that hold properties
    IntellisenseDescriptionMap descriptions{31};
};

// Every list is read from the server the first time an editor asks and kept: KestrelScript until
// ResetExpressionIntel (a new primary server, shut-down), the other languages for the life of the
// object. Lists are narrow texts, entries joined by "\n". User-interface thread only.
class CIntellisenseLists {
public:
    using Texts = kestrel::Array<kestrel::WideString>;
    static constexpr int kScriptTypes = 4;

    // The reads go through readers opened from the source; failures are reported through the UI.
    CIntellisenseLists(ServerDataSource source, iShellUI& ui);
    CIntellisenseLists(const CIntellisenseLists&) = delete;
    CIntellisenseLists& operator=(const CIntellisenseLists&) = delete;

    // ---- KestrelScript
    // Reads everything unless the reader extension map holds an entry; reports its own failures.
    void BuildExpressionIntel();
    // The table of the script type; any other type fails with "WyvNet::GetIntellisense: Unknown
    // script type: %i". It never builds.
    IntellisenseTable& GetIntellisense(int scriptType);
    // Entries emptied, then the text array "Functions" of the data object; a missing object leaves
    // them empty.
    void BuildExpressionIntelForObject(iServerDataReader& reader, const char16_t* name, Texts& entries);
    // Sorts the signatures and fills the type's description map and function-name list; each name
    // is appended to names.
    void AddFunctionsToIntel(int scriptType, Texts& signatures, Texts& names);
    // Appends names and keywords, sorted together, to the type's completion list.
    void AddKeywordsToIntel(int scriptType, const Texts& names, const Texts& keywords);
    // Each "name, least, greatest" declared to the language, keeping what it knows already. A
    // declaration of fewer fields fails with kestrel::InvalidIndexException and ends the rest.
    static void DeclareServerFunctions(const Texts& declarations);
    // The language's own words, offered beside the server's in every script type.
    struct LanguageWords {
        Texts keywords;
        std::vector<zqFunctionShape> functions;
        // KestrelScript's keywords and the functions a parse can build now (its built-ins).
        static LanguageWords OfTheLanguage();
    };
    // The language's words the lists add; the language's own unless set (a test sets its own).
    void SetLanguageWords(LanguageWords words) { m_language = std::move(words); }
    // Each language function the server's signatures do not name (A-Z folded) gets a signature of
    // its argument counts ("value left(a1, [a2])", "value concat(a1, ...)"); the language's
    // keywords join those the server gave.
    static void AddLanguageFunctions(const LanguageWords& words, Texts& signatures);
    static void AddLanguageKeywords(const LanguageWords& words, Texts& keywords);
    // The signature of a built-in of the argument counts (maximum -1: no maximum).
    static kestrel::WideString BuiltinSignature(const kestrel::WideString& name, int minimum, int maximum);
    // The language's keywords, sorted, lower case: keyword set 0 of the KestrelScript editor.
    const kestrel::NarrowString& KestrelScriptKeywords() const { return m_kestrelScriptKeywords; }
    // File extension (without its dot) -> the reader component for such files.
    const kestrel::HashMapNoCase<kestrel::WideString, kestrel::WideString>& ReaderExtensions() const {
        return m_readerExtensions;
    }
    // Marks the KestrelScript lists as not built, so that the next build reads a new server's.
    void ResetExpressionIntel() { m_readerExtensions.clear(); }

    // ---- The other editors; each builder returns at once when its language is built.
    void BuildVBIntel();
    void BuildSQLIntel();
    void BuildPerlIntel();
    void BuildJavaScriptIntel();
    void BuildPythonIntel();
    // Out set to the sorted text array of the data object's property, one per line; a missing data
    // object leaves it empty. A missing property fails with "Property '%ls' not found".
    void buildKeywordListString(iServerDataReader& reader, const char16_t* dataObject, const char16_t* property,
                                kestrel::NarrowString& out);
    // Sorts the entries and appends them one per line.
    static void AppendSortedList(Texts& entries, kestrel::NarrowString& out);
    // The completion list of the first object whose name is a prefix of name (A-Z folded), or null.
    static const kestrel::NarrowString* FindMemberList(const IntellisenseObjects& objects, const char16_t* name);
    // The first object whose name is a prefix of name, or null.
    static IntellisenseObject* FindObject(IntellisenseObjects& objects, const char16_t* name);
    const kestrel::NarrowString* GetPerlMemberList(const char16_t* name);
    const kestrel::NarrowString* GetPythonMemberList(const char16_t* name);
    // The description map that holds the function, or null; objectName is the one used last (an
    // empty name asks for "globals", then for "Functions").
    IntellisenseDescriptionMap* GetPerlFunctionMap(kestrel::WideString& objectName, const char16_t* functionName);
    // As GetPerlFunctionMap; an empty name asks for "Functions" only.
    IntellisenseDescriptionMap* GetPythonFunctionMap(kestrel::WideString& objectName, const char16_t* functionName);
    // The description of the function called at the end of text (which ends with "("), or null.
    const kestrel::NarrowString* GetJavaScriptCallTip(const char16_t* text);
    // The completion list for the member chain at the end of text (which ends with "."), or null;
    // it does not build.
    const kestrel::NarrowString* GetJavaScriptMemberList(const char16_t* text);
    // The parts of the member chain before the last character of text, the part nearest the caret
    // first; answers whether an index ("[") was met.
    static bool SplitMemberChain(const char16_t* text, Texts& parts);

    const IntellisenseVBScript& VBScript() const { return m_vbScript; }
    const kestrel::NarrowString& SQLKeywords() const { return m_sqlKeywords; }
    const IntellisenseLanguage& Perl() const { return m_perl; }
    const IntellisenseLanguage& JavaScript() const { return m_javaScript; }
    const IntellisenseLanguage& Python() const { return m_python; }

private:
    void ReadExpressionIntel(iServerDataReader& reader);
    void ClearExpressionTables();
    void ReadPerlObjects(iServerDataReader& reader);
    void ReadJavaScriptObjects(iServerDataReader& reader);
    void ReadPythonObjects(iServerDataReader& reader);

    ServerDataSource m_source;
    iShellUI& m_ui;

    std::optional<LanguageWords> m_language;
    IntellisenseTable m_tables[kScriptTypes];
    kestrel::NarrowString m_kestrelScriptKeywords;
    kestrel::HashMapNoCase<kestrel::WideString, kestrel::WideString> m_readerExtensions{31};

    IntellisenseVBScript m_vbScript;
    kestrel::NarrowString m_sqlKeywords;
    IntellisenseLanguage m_perl;
    IntellisenseLanguage m_javaScript;
    IntellisenseLanguage m_python;
};
