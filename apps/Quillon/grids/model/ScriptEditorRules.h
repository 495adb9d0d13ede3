// The rules of the script, text and data-source editors of the parameter grids: the triples of
// initial, main and final scripts, the script languages and the data-source connection texts.
#pragma once

#include <functional>

#include "kestrel/BaseString.h"

namespace scripteditors {

// The three names of a triple.
struct Triple {
    const char16_t* initial;
    const char16_t* main;
    const char16_t* final;
};

// The triple of a parameter: the script triple for "ScriptType", else the expression triple; the
// pass-port and fail-port triples by the name (A-Z folded) override both.
Triple ChooseTriple(const char16_t* type, const char16_t* name);

// The language of a "ScriptType" parameter from the text of "Script Language" (null: missing).
enum class Language : int { KestrelScript = 0, VBScript = 1, Python = 2, Perl = 3 };
Language ScriptLanguage(const char16_t* scriptLanguage);
const char16_t* LanguageLabel(Language language);

// Which roles the edited parameter and its partners play, and the editor's tab: 1 on the main
// name, 0 on the initial, 2 on the final, each only when both partners exist; -1 (edited alone)
// otherwise.
struct TripleChoice {
    int tab = -1;
    bool alone() const { return tab < 0; }
};
TripleChoice ChooseTripleTab(const Triple& triple, const char16_t* name,
                             const std::function<bool(const char16_t*)>& hasParameter);

// ---- Data sources.
extern const char16_t kDataSourcePrefix[];  // "DataSource="
extern const char16_t kNamePrefix[];        // "Name="
extern const char16_t kDriverPrefix[];      // "DRIVER="
extern const char16_t kUnresolved[];        // "-Unresolved-"

// The connection text the data-source dialog starts from: "DataSource=" before a non-empty value of
// the row named exactly "Data Source".
kestrel::WideString DataSourceDialogStart(const char16_t* name, const char16_t* rowText);
// The text written back: the "DataSource=" prefix (A-Z folded) cut off for the row "Data Source".
kestrel::WideString DataSourceDialogResult(const char16_t* name, const char16_t* connection);

// The data source the SQL designer gets from a resolved value: a "Name=" connection is looked up
// (empty when the lookup finds no data source name), "DRIVER=" texts stay, any other non-empty
// text gets "DataSource=".
kestrel::WideString SqlDataSource(const char16_t* resolved,
                                  const std::function<bool(const char16_t* connection,
                                                           kestrel::WideString& dataSource)>& findConnection);
// What a connection component of an enclosing protocol holds for the SQL designer.
struct ConnectionInfo {
    kestrel::WideString dataSource;
    kestrel::WideString userName;
    kestrel::WideString password;
    kestrel::WideString authentication;
    kestrel::WideString initialSql;
};

// A resolved user name or password, or "-Unresolved-".
kestrel::WideString ResolvedOrUnresolved(bool resolved, const char16_t* text);

// The text that Initialize Using KestrelScript starts from: a plain text of a parameter that is no
// expression, neither beginning with a double quote nor holding a single one, is quoted, and each
// line feed not already after a backslash gets one, so that the quoted text goes on over its
// lines. Anything else stays as it is.
kestrel::WideString InitialExpressionText(const char16_t* text, const char16_t* type);

}  // namespace scripteditors
