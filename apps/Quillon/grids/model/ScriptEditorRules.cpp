// The rules of the script, text and data-source editors of the parameter grids: the triples of
// initial, main and final scripts, the script languages and the data-source connection texts.
#include "grids/model/ScriptEditorRules.h"

#include <string>

#include "kestrel/CText.h"
#include "kestrel/Constants.h"

namespace scripteditors {

const char16_t kDataSourcePrefix[] = u"DataSource=";
const char16_t kNamePrefix[] = u"Name=";
const char16_t kDriverPrefix[] = u"DRIVER=";
const char16_t kUnresolved[] = u"-Unresolved-";

namespace {

constexpr Triple kExpressionTriple{u"Initial Expression", u"Expression", u"Final Expression"};
constexpr Triple kScriptTriple{u"Initial Script", u"Script", u"Final Script"};
constexpr Triple kPassPortTriple{u"Pass Port Initial Expression", u"Pass Port Expression",
                                 u"Pass Port Final Expression"};
constexpr Triple kFailPortTriple{u"Fail Port Initial Expression", u"Fail Port Expression",
                                 u"Fail Port Final Expression"};

bool sameFolded(const char16_t* a, const char16_t* b) {
    return a != nullptr && b != nullptr && kestrel::compareNoCase(a, b) == 0;
}

bool startsFolded(const char16_t* text, const char16_t* prefix) {
    return text != nullptr && kestrel::compareNoCase(text, prefix, kestrel::textLength(prefix));
}

}  // namespace

Triple ChooseTriple(const char16_t* type, const char16_t* name) {
    if (sameFolded(name, kPassPortTriple.main)) {
        return kPassPortTriple;
    }
    if (sameFolded(name, kFailPortTriple.main)) {
        return kFailPortTriple;
    }
    return sameFolded(type, VLT_ScriptType) ? kScriptTriple : kExpressionTriple;
}

Language ScriptLanguage(const char16_t* scriptLanguage) {
    if (sameFolded(scriptLanguage, u"VBScript")) {
        return Language::VBScript;
    }
    if (sameFolded(scriptLanguage, u"Python")) {
        return Language::Python;
    }
    return Language::Perl;
}

const char16_t* LanguageLabel(Language language) {
    switch (language) {
        case Language::VBScript:
            return u"VBScript";
        case Language::Python:
            return u"Python";
        case Language::KestrelScript:
            return u"KestrelScript";
        case Language::Perl:
            break;
    }
    return u"PerlScript";
}

TripleChoice ChooseTripleTab(const Triple& triple, const char16_t* name,
                             const std::function<bool(const char16_t*)>& hasParameter) {
    TripleChoice choice;
    if (sameFolded(name, triple.main) && hasParameter(triple.initial) && hasParameter(triple.final)) {
        choice.tab = 1;
    } else if (sameFolded(name, triple.initial) && hasParameter(triple.main) && hasParameter(triple.final)) {
        choice.tab = 0;
    } else if (sameFolded(name, triple.final) && hasParameter(triple.initial) && hasParameter(triple.main)) {
        choice.tab = 2;
    }
    return choice;
}

kestrel::WideString DataSourceDialogStart(const char16_t* name, const char16_t* rowText) {
    kestrel::WideString start(rowText != nullptr ? rowText : u"");
    if (kestrel::compare(name, VLT_DataSource) && !start.isEmpty()) {
        start.insert(0, kDataSourcePrefix);
    }
    return start;
}

kestrel::WideString DataSourceDialogResult(const char16_t* name, const char16_t* connection) {
    kestrel::WideString result(connection != nullptr ? connection : u"");
    if (kestrel::compare(name, VLT_DataSource) && startsFolded(connection, kDataSourcePrefix)) {
        result.remove(0, kestrel::textLength(kDataSourcePrefix));
    }
    return result;
}

kestrel::WideString SqlDataSource(const char16_t* resolved,
                                  const std::function<bool(const char16_t* connection,
                                                           kestrel::WideString& dataSource)>& findConnection) {
    kestrel::WideString source(u"");
    if (resolved == nullptr || *resolved == 0) {
        return source;
    }
    if (startsFolded(resolved, kNamePrefix)) {
        kestrel::WideString found;
        if (findConnection(resolved + kestrel::textLength(kNamePrefix), found) && !found.isEmpty()) {
            source = kDataSourcePrefix;
            source += found.c_str();
        }
        return source;
    }
    if (startsFolded(resolved, kDriverPrefix)) {
        return kestrel::WideString(resolved);
    }
    source = kDataSourcePrefix;
    source += resolved;
    return source;
}

kestrel::WideString ResolvedOrUnresolved(bool resolved, const char16_t* text) {
    return kestrel::WideString(resolved ? (text != nullptr ? text : u"") : kUnresolved);
}

kestrel::WideString InitialExpressionText(const char16_t* text, const char16_t* type) {
    const std::u16string plain(text != nullptr ? text : u"");
    if (plain.empty() || kestrel::compareNoCase(type != nullptr ? type : u"", u"ExpressionType") == 0 ||
        plain.front() == u'"' || plain.find(u'\'') != std::u16string::npos) {
        return kestrel::WideString(plain.c_str());
    }
    std::u16string quoted(1, u'\'');
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == u'\n' && (i == 0 || plain[i - 1] != u'\\')) {
            quoted += u'\\';
        }
        quoted += plain[i];
    }
    quoted += u'\'';
    return kestrel::WideString(quoted.c_str());
}

}  // namespace scripteditors
