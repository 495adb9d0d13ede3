// CIntellisenseLists, KestrelScript: the keywords, the functions of the four script types with
// their descriptions, the reader extension map, and the server's function declarations.
#include "shell/model/IntellisenseLists.h"

#include <algorithm>

#include "core/model/IntellisenseText.h"
#include "core/model/ShellUI.h"

#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"
#include "zqParser/FunctionFactory.h"
#include "zqParser/ScriptLexicon.h"

using intellisense::AppendLines;
using intellisense::kAppClass;
using intellisense::LowerAscii;
using intellisense::Narrow;
using intellisense::SortNoCase;

namespace {

void appendAll(CIntellisenseLists::Texts& to, const CIntellisenseLists::Texts& from) {
    for (std::uint32_t i = 0; i < from.getSize(); ++i) {
        to.add(from[i]);
    }
}

}  // namespace

CIntellisenseLists::CIntellisenseLists(ServerDataSource source, iShellUI& ui) : m_source(std::move(source)), m_ui(ui) {}

void CIntellisenseLists::BuildExpressionIntel() {
    shellui::catchForUI(m_ui, kAppClass, u"BuildExpressionIntel", [&] {
        // A server without reader extensions never marks the lists built: each call reads them
        // again, and emptying first keeps the result the same.
        if (m_readerExtensions.getCount() != 0) {
            return;
        }
        ClearExpressionTables();
        const std::unique_ptr<iServerDataReader> reader = m_source();
        ReadExpressionIntel(*reader);
    });
}

void CIntellisenseLists::ClearExpressionTables() {
    m_kestrelScriptKeywords = "";
    for (IntellisenseTable& table : m_tables) {
        table.descriptions.clear();
        table.completionList = "";
        table.functionNames = "";
    }
}

void CIntellisenseLists::ReadExpressionIntel(iServerDataReader& reader) {
    kestrel::Ptr<kestrel::iPropertyCollection> extensions;
    reader.LoadData(VLT_ReaderExtensionMap, extensions);
    if (extensions.get() != nullptr) {
        for (std::uint32_t i = 0; i < extensions->getSize(); ++i) {
            const kestrel::iProperty* property = extensions->get(i);
            kestrel::WideString component;
            property->getValue().getString(component);
            intellisense::PutOrReplace(m_readerExtensions, kestrel::WideString(property->getName()), component);
        }
    }

    Texts signatures[kScriptTypes];
    Texts declarations;
    Texts entries;
    BuildExpressionIntelForObject(reader, u"KestrelScriptFunctions", entries);
    for (Texts& list : signatures) {
        appendAll(list, entries);
    }
    BuildExpressionIntelForObject(reader, u"ServerKestrelScriptFunctions", entries);
    appendAll(signatures[IntellisenseGeneral], entries);
    BuildExpressionIntelForObject(reader, u"ServerKestrelScriptFunctionDecls", declarations);
    BuildExpressionIntelForObject(reader, u"AllValidationScriptFunctions", entries);
    for (int type = IntellisenseValidation; type < kScriptTypes; ++type) {
        appendAll(signatures[type], entries);
    }
    BuildExpressionIntelForObject(reader, u"ValidationScriptFunctions", entries);
    appendAll(signatures[IntellisenseValidation], entries);
    BuildExpressionIntelForObject(reader, u"EnabledScriptFunctions", entries);
    appendAll(signatures[IntellisenseEnabled], entries);
    BuildExpressionIntelForObject(reader, u"LegalValuesScriptFunctions", entries);
    appendAll(signatures[IntellisenseLegalValues], entries);

    // A server that declares no functions leaves the language's own; they are offered beside the
    // server's in every script type.
    const LanguageWords language = m_language ? *m_language : LanguageWords::OfTheLanguage();
    for (Texts& list : signatures) {
        AddLanguageFunctions(language, list);
    }
    Texts names[kScriptTypes];
    for (int type = 0; type < kScriptTypes; ++type) {
        AddFunctionsToIntel(type, signatures[type], names[type]);
    }

    Texts keywords;
    kestrel::Ptr<kestrel::iPropertyCollection> keywordObject;
    reader.LoadData(u"ExpKeyWords", keywordObject);
    if (keywordObject.get() != nullptr) {
        keywordObject->get(u"Keywords")->getValue().getArray(keywords);
    }
    AddLanguageKeywords(language, keywords);
    SortNoCase(keywords);
    AppendLines(m_kestrelScriptKeywords, keywords);
    LowerAscii(m_kestrelScriptKeywords);
    for (int type = 0; type < kScriptTypes; ++type) {
        AddKeywordsToIntel(type, names[type], keywords);
    }
    DeclareServerFunctions(declarations);
}

IntellisenseTable& CIntellisenseLists::GetIntellisense(int scriptType) {
    if (scriptType < 0 || scriptType >= kScriptTypes) {
        throw kestrel::Exception(u"WyvNet::GetIntellisense: Unknown script type: %i", scriptType);
    }
    return m_tables[scriptType];
}

void CIntellisenseLists::BuildExpressionIntelForObject(iServerDataReader& reader, const char16_t* name,
                                                       Texts& entries) {
    kestrel::guarded(kAppClass, u"BuildExpressionIntelForObject", [&] {
        entries.resize(0);
        kestrel::Ptr<kestrel::iPropertyCollection> object;
        reader.LoadData(name, object);
        if (object.get() != nullptr) {
            object->get(u"Functions")->getValue().getArray(entries);
        }
    });
}

void CIntellisenseLists::AddFunctionsToIntel(int scriptType, Texts& signatures, Texts& names) {
    kestrel::guarded(kAppClass, u"AddFunctionsToIntel", [&] {
        IntellisenseTable& table = GetIntellisense(scriptType);
        // Whole signatures sort, return type first: the later of two signatures of one name
        // describes it.
        SortNoCase(signatures);
        for (std::uint32_t i = 0; i < signatures.getSize(); ++i) {
            const kestrel::WideString name = intellisense::NameOfSignature(signatures[i]);
            if (i > 0) {
                table.functionNames += '\n';
            }
            table.functionNames += Narrow(name);
            intellisense::PutOrReplace(table.descriptions, name, Narrow(signatures[i]));
            names.add(name);
        }
        LowerAscii(table.functionNames);
    });
}

void CIntellisenseLists::AddKeywordsToIntel(int scriptType, const Texts& names, const Texts& keywords) {
    kestrel::guarded(kAppClass, u"AddKeywordsToIntel", [&] {
        IntellisenseTable& table = GetIntellisense(scriptType);
        Texts words(names);
        appendAll(words, keywords);
        SortNoCase(words);
        AppendLines(table.completionList, words);
    });
}

kestrel::WideString CIntellisenseLists::BuiltinSignature(const kestrel::WideString& name, int minimum, int maximum) {
    kestrel::WideString signature(u"value ");
    signature += name;
    signature += u"(";
    const int shown = maximum < 0 ? std::max(minimum, 1) : maximum;
    for (int i = 1; i <= shown; ++i) {
        kestrel::WideString argument;
        argument.format(i <= minimum ? u"a%d" : u"[a%d]", i);
        if (i > 1) {
            signature += u", ";
        }
        signature += argument;
    }
    if (maximum < 0) {
        signature += shown > 0 ? u", ..." : u"...";
    }
    signature += u")";
    return signature;
}

CIntellisenseLists::LanguageWords CIntellisenseLists::LanguageWords::OfTheLanguage() {
    LanguageWords words;
    for (const char16_t* keyword : scriptLexicon::kKeywords) {
        words.keywords.add(kestrel::WideString(keyword));
    }
    zqFunctionFactory::GetBuildableFunctions(words.functions);
    return words;
}

void CIntellisenseLists::AddLanguageFunctions(const LanguageWords& words, Texts& signatures) {
    kestrel::guarded(kAppClass, u"AddLanguageFunctions", [&] {
        kestrel::HashMapNoCase<kestrel::WideString, bool> named{31};
        for (std::uint32_t i = 0; i < signatures.getSize(); ++i) {
            intellisense::PutOrReplace(named, intellisense::NameOfSignature(signatures[i]), true);
        }
        for (const zqFunctionShape& function : words.functions) {
            if (named.find(function.name) == named.end()) {
                signatures.add(BuiltinSignature(function.name, function.minimum, function.maximum));
            }
        }
    });
}

void CIntellisenseLists::AddLanguageKeywords(const LanguageWords& words, Texts& keywords) {
    for (std::uint32_t i = 0; i < words.keywords.getSize(); ++i) {
        if (keywords.findNoCase(words.keywords[i].c_str()) == Texts::npos) {
            keywords.add(words.keywords[i]);
        }
    }
}

void CIntellisenseLists::DeclareServerFunctions(const Texts& declarations) {
    for (std::uint32_t i = 0; i < declarations.getSize(); ++i) {
        Texts fields;
        kestrel::util::singleStringToMultipleStrings(declarations[i].c_str(), u",", fields, false);
        // A missing field fails here, for index 1 or 2, and ends the declarations after it.
        const kestrel::WideString& least = fields.get(1);
        const kestrel::WideString& greatest = fields.get(2);
        zqFunctionFactory::DeclareFunction(fields.get(0).c_str(), kestrel::util::stringToInteger(least.c_str(), nullptr, true),
                                           kestrel::util::stringToInteger(greatest.c_str(), nullptr, true), true);
    }
}
