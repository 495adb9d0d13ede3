// The SQL designer dialog's rules.
#include "sqldesigner/model/SQLBuilderRules.h"

#include <string>

#include "kestrel/BooleanValue.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/Value.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

namespace sqlbuilder {

namespace {

// Decides what the SQL designer dialog may do and remembers, with no window code. SQLBuilderState
// carries the shared state: start-up settles the graphics-mode parameter and the opening mode,
// edits update the pending and incompatible flags, Apply fixes the output, and Cancel writes the
// applied mode back to the parameter. Several of its methods act differently until
// initialisationComplete is set, which is left to the caller. The free functions around it keep no
// state. Texts are read through sqlUnits, which turns a null pointer into an empty string, since a
// std::u16string cannot be built from null.
const char16_t* sqlUnits(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

kestrel::WideString trimmedCopy(const kestrel::WideString& text) {
    kestrel::WideString copy(sqlUnits(text));
    copy.trimLeft();
    copy.trimRight();
    return copy;
}

bool sqlWordIs(const kestrel::WideString& a, const char16_t* b) {
    return kestrel::compareNoCase(sqlUnits(a), b) == 0;
}

// The white space the select test skips.
bool isSelectBlank(char16_t c) {
    // U+FEFF and U+200B are not in the set, so a text that starts with a byte order mark does not
    // count as a select.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || c == 0x180E ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Fields of a layout text split at ","; field 0 is the tag.
std::vector<std::u16string> layoutFields(const std::u16string& text) {
    // Starts with one empty field, so the result is never empty. Empty fields are kept in place:
    // "102,470,,820" gives "102", "470", "" and "820".
    std::vector<std::u16string> fields(1);
    for (char16_t c : text) {
        if (c == u',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// A field of decimal digits (an optional sign first); none for anything else.
bool layoutNumber(const std::u16string& field, int& value) {
    std::size_t at = 0;
    bool negative = false;
    if (at < field.size() && (field[at] == u'-' || field[at] == u'+')) {
        negative = field[at] == u'-';
        ++at;
    }
    // Refuses an empty field and a lone sign. The limit of nine digits keeps the sum below in
    // range of an int, as 999999999 still fits. On failure the caller's value is not written.
    if (at == field.size() || field.size() - at > 9) {
        return false;
    }
    int number = 0;
    for (; at < field.size(); ++at) {
        if (field[at] < u'0' || field[at] > u'9') {
            return false;
        }
        number = number * 10 + (field[at] - u'0');
    }
    value = negative ? -number : number;
    return true;
}

// Each size is written with a comma before it, so the result can follow the tag or another run of
// sizes directly.
void appendSizes(kestrel::WideString& text, const SplitterSizes& sizes, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        text += u",";
        text += sizes[i];
    }
}

}  // namespace

kestrel::WideString EffectiveDataSource(const kestrel::WideString& dataSource, const kestrel::WideString& userName,
                                        const kestrel::WideString& password) {
    kestrel::WideString effective = trimmedCopy(dataSource);
    // Only the data source is compared after trimming; the user name and password must match to
    // the character. One unresolved value empties the source, which is enough for IsRunnableText
    // to refuse the statement.
    if (effective == kUnresolved || userName == kUnresolved || password == kUnresolved) {
        effective = u"";
    }
    return effective;
}

bool UsesLoggedOnCredentials(const kestrel::WideString& authentication) {
    return sqlWordIs(authentication, VLT_UseVeltraneCredentials) || sqlWordIs(authentication, VLT_UseQuillonCredentials);
}

bool IsSelectQueryType(const kestrel::WideString& queryType) { return sqlWordIs(queryType, VLT_SQLSelectQueryType); }

bool StartsWithSelect(const kestrel::WideString& text) {
    const std::u16string units(sqlUnits(text));
    bool inComment = false;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (inComment) {
            if (units[i] == u'*' && i + 1 < units.size() && units[i + 1] == u'/') {
                inComment = false;
                // Steps over the closing slash, which would otherwise be read as the start of the
                // statement and give false.
                ++i;
            }
            continue;
        }
        // The length test comes first so the comparison stays inside the text. This three-argument
        // compareNoCase is true on a match, whereas the two-argument one in sqlWordIs gives 0.
        if (units.size() - i >= 6 && kestrel::compareNoCase(units.c_str() + i, u"SELECT", 6)) {
            return true;
        }
        if (units[i] == u'/' && i + 1 < units.size() && units[i + 1] == u'*') {
            inComment = true;
            ++i;
        } else if (!isSelectBlank(units[i])) {
            return false;
        }
    }
    // Reached by a text that is empty, all blanks and comments, or ends inside an open comment.
    return false;
}

bool IsRunnableText(bool connected, const kestrel::WideString& dataSource, const kestrel::WideString& text) {
    return connected && !dataSource.isEmpty() && !trimmedCopy(text).isEmpty() && StartsWithSelect(text);
}

GraphicalSwitchQuestion QuestionForGraphical(const kestrel::WideString& editorText,
                                             const kestrel::WideString& graphicalSql) {
    // A difference in case alone asks nothing here, although OnTextChanged, which compares
    // exactly, marks it incompatible. The editor text is not trimmed, so blanks alone count as a
    // statement.
    if (editorText.isEmpty() || editorText.equalsNoCase(graphicalSql)) {
        return GraphicalSwitchQuestion::None;
    }
    return graphicalSql.isEmpty() ? GraphicalSwitchQuestion::DeleteStatement : GraphicalSwitchQuestion::DiscardChanges;
}

// None would get the deletion wording too, so test for it before asking.
kestrel::WideString QuestionText(GraphicalSwitchQuestion question) {
    kestrel::WideString text(
        u"You have a SQL statement that is not directly from the graphical builder. You can return to the graphical "
        u"builder, ");
    if (question == GraphicalSwitchQuestion::DiscardChanges) {
        text += u"but any changes you made will be discarded.\r\n\tPress OK to discard changes.\r\n\tPress Cancel to "
                u"stay in Edit mode and keep changes.";
    } else {
        text += u"but your SQL statement will be deleted.\r\n\tPress OK to discard your SQL statement.\r\n\tPress "
                u"Cancel to stay in Edit mode.";
    }
    return text;
}

bool SQLGraphicsModeParameter::Exists() const {
    return m_parameters != nullptr && m_parameters->find(VLT_SQLGraphicsMode) != nullptr;
}

bool SQLGraphicsModeParameter::Get() const {
    const kestrel::iProperty* mode = m_parameters != nullptr ? m_parameters->find(VLT_SQLGraphicsMode) : nullptr;
    bool value = false;
    // A value with no boolean reading counts as false, whatever the failed call left in the
    // variable.
    if (mode != nullptr && !mode->getValue().findBoolean(value)) {
        value = false;
    }
    return value;
}

void SQLGraphicsModeParameter::Set(bool value) {
    if (m_parameters == nullptr) {
        return;
    }
    kestrel::iProperty* mode = m_parameters->find(VLT_SQLGraphicsMode);
    if (mode == nullptr) {
        // A new name can be declared only through the iParameterCollection interface. A collection
        // that does not offer it drops the write silently.
        auto* declared =
            static_cast<kestrel::iParameterCollection*>(m_parameters->getAs(kestrel::iParameterCollection::Tag()));
        if (declared == nullptr) {
            return;
        }
        declared->declare(VLT_SQLGraphicsMode);
        mode = m_parameters->get(VLT_SQLGraphicsMode);
    }
    mode->setValue(kestrel::BooleanValue(value));
}

// The input is both the applied text and the output, so an unchanged text shows nothing to apply
// and leaving without Apply gives the input back.
SQLBuilderState::SQLBuilderState(SQLGraphicsModeParameter modeParameter, const kestrel::WideString& inputSql)
    : appliedText(sqlUnits(inputSql)), outputSql(sqlUnits(inputSql)), parameter(modeParameter) {}

bool SQLBuilderState::CreateParameterIfMissing(const kestrel::WideString& sqlText) {
    if (parameter.Exists()) {
        return false;
    }
    // Without a parameter collection nothing is stored, yet the method still reports a creation.
    parameter.Set(sqlText.isEmpty());
    return true;
}

int SQLBuilderState::OpeningMode(bool dataSourceEmpty, bool parameterCreated, bool selectQueryType,
                                 const kestrel::WideString& editorText) {
    // CreateParameterIfMissing has to run first, as the answer rests on the parameter. With a
    // statement present and a parameter just created as false, the mode is 0. The result is only
    // returned; the mode field is not set here.
    if (dataSourceEmpty || (parameterCreated && !selectQueryType) || !CanUseGraphicalMode(dataSourceEmpty, editorText)) {
        return 0;
    }
    return 1;
}

bool SQLBuilderState::CanUseGraphicalMode(bool dataSourceEmpty, const kestrel::WideString& editorText) {
    if (dataSourceEmpty) {
        return false;
    }
    if (!trimmedCopy(editorText).isEmpty()) {
        // After start-up an existing graphical SQL is enough to allow graphical mode. Before that,
        // or without one, the stored parameter decides.
        return initialisationComplete && !graphicalSql.isEmpty() ? true : parameter.Get();
    }
    // This query also writes: a blank text turns the parameter on, but not during start-up, where
    // the stored value must survive the check.
    if (initialisationComplete) {
        parameter.Set(true);
    }
    return true;
}

void SQLBuilderState::UpdateGraphicsModeParameter(bool entering, const kestrel::WideString& editorText) {
    if (!initialisationComplete) {
        return;
    }
    // Leaving graphical mode with no graphical SQL recorded takes the editor's text as that SQL.
    // The SELECT test runs before the trim and skips no blanks or comments, so " SELECT A" is not
    // taken while "SELECT A " is stored as "SELECT A".
    if (parameter.Get() && !entering && graphicalSql.isEmpty()) {
        graphicalSql = sqlUnits(editorText);
        const std::u16string units(sqlUnits(graphicalSql));
        if (units.size() < 6 || !kestrel::compareNoCase(units.c_str(), u"SELECT", 6)) {
            graphicalSql = u"";
        }
        graphicalSql = trimmedCopy(graphicalSql);
    }
    // Comes after the capture above because it depends on its result. On leaving, the parameter
    // stays true only while there is a graphical SQL and the editor has not departed from it.
    parameter.Set(entering || (!graphicalSql.isEmpty() && !incompatible));
}

bool SQLBuilderState::OnTextChanged(const kestrel::WideString& editorText) {
    // Compared exactly with the last applied text, so typing back to that text clears the flag
    // again.
    applyPending = !(editorText == appliedText);
    if (graphicalSql.isEmpty()) {
        return false;
    }
    const bool was = incompatible;
    incompatible = !(editorText == graphicalSql);
    // With graphical SQL "SELECT A", typing "SELECT AB" returns true, a further letter returns
    // false as the flag stays set, and restoring "SELECT A" returns true.
    return was != incompatible;
}

void SQLBuilderState::Apply(const kestrel::WideString& editorText) {
    outputSql = sqlUnits(editorText);
    // In mode 2 the text is applied but the applied mode keeps its earlier value, possibly
    // kNotApplied.
    if (mode != 2) {
        appliedGraphicsMode = mode;
        // Text mode still counts as graphical when the applied text is exactly the graphical SQL.
        if (mode == 0 && !graphicalSql.isEmpty() && graphicalSql == outputSql) {
            appliedGraphicsMode = 1;
        }
    }
    appliedText = sqlUnits(outputSql);
    applyPending = false;
}

void SQLBuilderState::StoreAppliedGraphicsMode() {
    // Without this test a Cancel before any Apply would store false, as kNotApplied is not 1.
    if (appliedGraphicsMode != kNotApplied) {
        parameter.Set(appliedGraphicsMode == 1);
    }
}

// The applied text and the output are left alone, so the output follows only with the next Apply.
void SQLBuilderState::ResetAll() {
    parameterTypes = u"in";
    graphicalSql = u"";
    parameter.Set(true);
}

int SQLAliasMaps::FindTableIndexForAlias(const kestrel::WideString& alias) const {
    const auto found = m_aliasToIndex.find(alias);
    return found != m_aliasToIndex.end() ? found->getValue() : -1;
}

kestrel::WideString SQLAliasMaps::LookupTableAlias(int tableIndex) const {
    const auto found = m_indexToAlias.find(tableIndex);
    return found != m_indexToAlias.end() ? kestrel::WideString(sqlUnits(found->getValue())) : kestrel::WideString(u"");
}

void SQLAliasMaps::StoreTableAlias(int tableIndex, const kestrel::WideString& alias) {
    // The maps add a second entry for a key they hold: each old one goes first.
    const auto old = m_indexToAlias.find(tableIndex);
    if (old != m_indexToAlias.end()) {
        const kestrel::WideString oldAlias(sqlUnits(old->getValue()));
        m_aliasToIndex.remove(oldAlias, true);
        m_indexToAlias.remove(tableIndex, true);
    }
    // An empty alias ends here, after the table's old entries are gone, and so serves as removal.
    if (alias.isEmpty()) {
        return;
    }
    if (m_aliasToIndex.find(alias) != m_aliasToIndex.end()) {
        m_aliasToIndex.remove(alias, true);
    }
    m_indexToAlias.put(tableIndex, alias);
    m_aliasToIndex.put(alias, tableIndex);
}

void SQLAliasMaps::Clear() {
    m_aliasToIndex.clear();
    m_indexToAlias.clear();
}

SplitterSizes RestoreSplitterSizes(const kestrel::WideString& editText, const kestrel::WideString& graphicalText,
                                   bool graphicalLayout) {
    std::u16string text(sqlUnits(editText));
    if (graphicalLayout) {
        // Joined with no separator, as the graphical text begins with its own comma. The edit text
        // must hold exactly three sizes for the graphical ones to land from index 3 on.
        text += sqlUnits(graphicalText);
    }
    SplitterSizes sizes = kDefaultSplitterSizes;
    if (text.size() < 3 || !kestrel::compareNoCase(text.c_str(), u"102", 3)) {
        return sizes;
    }
    const std::vector<std::u16string> fields = layoutFields(text);
    const std::size_t used = graphicalLayout ? sizes.size() : 3;
    // Field 0 is the tag, so size i comes from field i + 1. In edit layout "102,500,x,1" gives
    // 500, then the default 120 for "x", then 1 raised to 3; the other six keep their defaults.
    for (std::size_t i = 0; i < used && i + 1 < fields.size(); ++i) {
        int value = 0;
        if (layoutNumber(fields[i + 1], value)) {
            sizes[i] = value < kMinimumPaneSize ? kMinimumPaneSize : value;
        }
    }
    return sizes;
}

// The default sizes give "102,470,120,820".
kestrel::WideString EditLayoutText(const SplitterSizes& sizes) {
    kestrel::WideString text(u"102");
    appendSizes(text, sizes, 0, 3);
    return text;
}

// Carries no tag and is readable only after an edit text: the defaults give
// ",320,760,140,320,480,270".
kestrel::WideString GraphicalLayoutText(const SplitterSizes& sizes) {
    kestrel::WideString text(u"");
    appendSizes(text, sizes, 3, sizes.size());
    return text;
}

ClassifiedError ClassifyRunError(const kestrel::WideString& errorText, bool executeRun) {
    static const char16_t* const kMissing = u"Error: Unable to load protocol";
    static const char16_t* const kTrailer = u"zqODBC::HandleError: Quillon exception rethrown";
    const std::u16string text(sqlUnits(errorText));
    ClassifiedError result;
    // 30 is the length of kMissing, so this tests the start of the text; a shorter text does not
    // match. The order of the tests matters: in an execute run a query error wins over a log-on
    // error in the same text.
    if (text.compare(0, 30, kMissing) == 0) {
        result.kind = RunFailure::ProtocolMissing;
        result.message = text.c_str();
    } else if (executeRun && (text.find(u"Error executing query:") != std::u16string::npos ||
                              text.find(u"Error fetching row:") != std::u16string::npos)) {
        const std::size_t trailer = text.find(kTrailer);
        result.kind = RunFailure::QueryFailed;
        // Cuts the text at the trailer. When there is none, the position is npos and the whole
        // text is kept.
        result.message = text.substr(0, trailer).c_str();
    } else if (text.find(u"Error logging into data source") != std::u16string::npos) {
        result.kind = RunFailure::LogOnFailed;
        result.message = text.c_str();
    } else {
        result.kind = RunFailure::Failed;
        result.message.format(u"Error from SQLProtocol: %ls", text.c_str());
    }
    return result;
}

kestrel::WideString SchemaOwnerFilter(bool ownerOnly, bool loggedOnCredentials, const kestrel::WideString& logOnUser) {
    if (!ownerOnly) {
        return kestrel::WideString(u"");
    }
    // An empty log-on name gives the same empty text as no owner filter.
    return loggedOnCredentials ? kestrel::WideString(sqlUnits(logOnUser)) : kestrel::WideString(u"{Owner}");
}

}  // namespace sqlbuilder
