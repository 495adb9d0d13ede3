// The SQL designer dialog's rules apart from its windows: its inputs, when a statement can run, the
// graphics-mode parameter it keeps on the component, Apply and Reset All, the table aliases, the
// questions of the mode switch, the stored splitter layouts and the server's error texts. Qt-free.
#pragma once

#include <array>
#include <cstdint>

#include "kestrel/BaseString.h"
#include "kestrel/HashMap.h"

namespace kestrel {
struct iPropertyCollection;
}

namespace sqlbuilder {

inline constexpr const char16_t* kUnresolved = u"-Unresolved-";
inline constexpr const char16_t* kNoMatch = u"No Match";

// The data source as the dialog uses it: trimmed, and empty when it, the user name or the password
// is exactly "-Unresolved-" (the caller found no value).
kestrel::WideString EffectiveDataSource(const kestrel::WideString& dataSource, const kestrel::WideString& userName,
                                        const kestrel::WideString& password);
// The authentication method names the logged-on user's credentials (A-Z folded, no trimming).
bool UsesLoggedOnCredentials(const kestrel::WideString& authentication);
bool IsSelectQueryType(const kestrel::WideString& queryType);

// The text, past blanks and /* */ comments, begins with SELECT (A-Z folded); what follows is not
// examined. "--" comments are not skipped.
bool StartsWithSelect(const kestrel::WideString& text);
// A statement the dialog may send: connected, a data source, and a trimmed text that is a select.
bool IsRunnableText(bool connected, const kestrel::WideString& dataSource, const kestrel::WideString& text);

// What returning to graphical mode from text mode asks first.
enum class GraphicalSwitchQuestion { None, DiscardChanges, DeleteStatement };
GraphicalSwitchQuestion QuestionForGraphical(const kestrel::WideString& editorText,
                                             const kestrel::WideString& graphicalSql);
kestrel::WideString QuestionText(GraphicalSwitchQuestion question);

// The component's boolean "SQLGraphicsMode" parameter, over its parameter collection (none: absent,
// and writes go nowhere).
class SQLGraphicsModeParameter {
public:
    explicit SQLGraphicsModeParameter(kestrel::iPropertyCollection* parameters) : m_parameters(parameters) {}
    bool Exists() const;
    // False when absent.
    bool Get() const;
    // Declares the parameter when it is missing.
    void Set(bool value);

private:
    kestrel::iPropertyCollection* m_parameters;
};

// The state the dialog's modes, Apply, Cancel and Reset All share, and the graphics-mode parameter
// they keep.
class SQLBuilderState {
public:
    static constexpr int kNotApplied = 3;

    SQLBuilderState(SQLGraphicsModeParameter parameter, const kestrel::WideString& inputSql);

    // Start-up: a missing parameter is created, true for an empty SQL text; whether it was.
    bool CreateParameterIfMissing(const kestrel::WideString& sqlText);
    // Start-up: the mode the dialog opens in.
    int OpeningMode(bool dataSourceEmpty, bool parameterCreated, bool selectQueryType,
                    const kestrel::WideString& editorText);

    bool CanUseGraphicalMode(bool dataSourceEmpty, const kestrel::WideString& editorText);
    void UpdateGraphicsModeParameter(bool entering, const kestrel::WideString& editorText);
    // The editor's text changed: apply pending and the incompatible flag follow; whether that flag
    // changed.
    bool OnTextChanged(const kestrel::WideString& editorText);
    void Apply(const kestrel::WideString& editorText);
    // Cancel: the parameter takes the applied mode, unless nothing was applied.
    void StoreAppliedGraphicsMode();
    // Reset All's share: graphical SQL emptied, the parameter true, the types "in".
    void ResetAll();

    int mode = 1;
    bool initialisationComplete = false;
    bool applyPending = false;
    bool incompatible = false;
    int appliedGraphicsMode = kNotApplied;
    kestrel::WideString graphicalSql;
    kestrel::WideString appliedText;
    kestrel::WideString outputSql;
    kestrel::WideString parameterTypes;
    SQLGraphicsModeParameter parameter;
};

// Alias to table index and table index to alias, keys compared exactly.
class SQLAliasMaps {
public:
    int FindTableIndexForAlias(const kestrel::WideString& alias) const;
    kestrel::WideString LookupTableAlias(int tableIndex) const;
    void StoreTableAlias(int tableIndex, const kestrel::WideString& alias);
    void Clear();

private:
    kestrel::HashMap<kestrel::WideString, std::int32_t> m_aliasToIndex{31};
    kestrel::HashMap<std::int32_t, kestrel::WideString> m_indexToAlias{31};
};

// The nine splitter sizes: the outer row 0 height, tree column and right column; the right
// splitter's row 0 height, column 0 width and row 1 height; the top splitter's row 0 height,
// diagram column and WHERE column.
using SplitterSizes = std::array<int, 9>;
inline constexpr SplitterSizes kDefaultSplitterSizes{470, 120, 820, 320, 760, 140, 320, 480, 270};
inline constexpr int kMinimumPaneSize = 3;
// The sizes from the stored texts ("SplitterLayoutEdit" and, in graphical layout, then
// "SplitterLayoutGraphical"). A text not tagged "102" gives the defaults; a missing field or one
// that is no number takes its default; none is below the minimum.
SplitterSizes RestoreSplitterSizes(const kestrel::WideString& editText, const kestrel::WideString& graphicalText,
                                   bool graphicalLayout);
kestrel::WideString EditLayoutText(const SplitterSizes& sizes);
kestrel::WideString GraphicalLayoutText(const SplitterSizes& sizes);

// How a failed run's error text is taken.
enum class RunFailure { ProtocolMissing, QueryFailed, LogOnFailed, Failed };
struct ClassifiedError {
    RunFailure kind = RunFailure::Failed;
    kestrel::WideString message;
};
ClassifiedError ClassifyRunError(const kestrel::WideString& errorText, bool executeRun);

// The owner of the schema load: none unless owner-only; then the logged-on user's name with the
// logged-on credentials, else "{Owner}".
kestrel::WideString SchemaOwnerFilter(bool ownerOnly, bool loggedOnCredentials, const kestrel::WideString& logOnUser);

}  // namespace sqlbuilder
