// The SQL designer's table catalogue: an entry's columns read from the server on first use, and the
// column lists, types and tool tips the panes ask for.
#include <string>

#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "kestrelCore/ExceptionKinds.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/model/SQLProtocol.h"

namespace {

const char16_t* const kCatalogueClass = u"SQLParser";
const char16_t* const kNoContentMessage =
    u"Error: did not find 'Content' property in return from ReadSchemaTables protocol";

// Turns a null text into an empty one, since neither std::u16string nor a %ls argument may be
// given a null pointer.
const char16_t* catalogueUnits(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

// The part without one enclosing pair of double quotes, each inner "" read as one quote.
kestrel::WideString unquotedPart(const std::u16string& part) {
    if (part.size() < 2 || part.front() != u'"' || part.back() != u'"') {
        return kestrel::WideString(part.c_str());
    }
    std::u16string out;
    for (std::size_t i = 1; i + 1 < part.size(); ++i) {
        out += part[i];
        // The first quote of a pair has just been copied, so the second is skipped: "a""b" in its
        // quotes gives a"b. The bound keeps the enclosing quote at the end from being taken for
        // the second half of a pair.
        if (part[i] == u'"' && i + 2 < part.size() && part[i + 1] == u'"') {
            ++i;
        }
    }
    return kestrel::WideString(out.c_str());
}

// The parallel array of the record; a missing or shorter one is refused, naming it.
void catalogueArray(const kestrel::iPropertyCollection& record, const char16_t* name, std::uint32_t count,
                    kestrel::Array<kestrel::WideString>& out) {
    const kestrel::iProperty* property = record.find(name);
    if (property == nullptr) {
        kestrel::WideString message;
        message.format(u"The columns record has no '%ls' property", name);
        throw kestrel::Exception(message.c_str());
    }
    property->getValue().getArray(out);
    // Only too few values are refused. A longer array passes, and callers read just the first
    // count values of it.
    if (out.getSize() < count) {
        kestrel::WideString message;
        message.format(u"The columns record's '%ls' property has %u values for %u columns", name,
                       static_cast<unsigned>(out.getSize()), static_cast<unsigned>(count));
        throw kestrel::Exception(message.c_str());
    }
}

// Reads leading blanks, one optional sign and then digits up to the first other character, so "
// -12x" gives -12. Empty text or text without digits gives 0, not an error.
int catalogueInteger(const kestrel::WideString& text) {
    const std::u16string digits(catalogueUnits(text));
    std::size_t i = 0;
    while (i < digits.size() && digits[i] == u' ') {
        ++i;
    }
    const bool negative = i < digits.size() && digits[i] == u'-';
    // The whole || expression is the condition of the ?:, so exactly one sign is stepped over,
    // minus or plus; "+-5" stops at the second sign and gives 0.
    i += negative || (i < digits.size() && digits[i] == u'+') ? 1 : 0;
    long long value = 0;
    for (; i < digits.size() && digits[i] >= u'0' && digits[i] <= u'9' && value < 0x7fffffff; ++i) {
        value = value * 10 + (digits[i] - u'0');
    }
    return static_cast<int>(negative ? -value : value);
}

bool catalogueTrue(const kestrel::WideString& text) {
    // Any other text, the empty one included, counts as false. For "IsNullable" that makes the
    // column NOT NULL, because SetTableInfo inverts the value.
    return text.equalsNoCase(u"true") || text == u"1" || text.equalsNoCase(u"yes");
}

kestrel::WideString trimmedName(const kestrel::WideString& text) {
    kestrel::WideString out(catalogueUnits(text));
    out.trimLeft();
    out.trimRight();
    return out;
}

// Every occurrence of the lower-case word "identity" taken out; what is left is not trimmed.
kestrel::WideString withoutIdentity(const kestrel::WideString& type) {
    std::u16string text(catalogueUnits(type));
    const std::u16string word = u"identity";
    // The search goes on from the place of the cut, so a type "int identity" ends as "int " with
    // its blank.
    for (std::size_t at = text.find(word); at != std::u16string::npos; at = text.find(word, at)) {
        text.erase(at, word.size());
    }
    return kestrel::WideString(text.c_str());
}

SQLColumnDef syntheticColumn(const char16_t* name, const char16_t* type) {
    SQLColumnDef column;
    column.name = name;
    column.type = type;
    return column;
}

// Whether the upper-case ASCII part occurs in the text with its letters A to Z folded.
bool mentionsNoCase(const kestrel::WideString& text, const char16_t* part) {
    std::u16string upper(catalogueUnits(text));
    for (char16_t& unit : upper) {
        unit = unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
    }
    return upper.find(part) != std::u16string::npos;
}


}  // namespace

const SQLTableDef& SQLParser::tableAt(int index) const {
    // Index 0 passes, so the placeholder can be read through here. The exception carries the index
    // asked for and the highest valid one.
    if (index < 0 || static_cast<std::uint32_t>(index) >= m_tables.getSize()) {
        throw kestrel::InvalidIndexException(index, static_cast<int>(m_tables.getSize()) - 1);
    }
    return m_tables[static_cast<std::uint32_t>(index)];
}

// Compares names as the catalogue stores them, that is after QuoteName: a column kept in double
// quotes is found only when the quotes are given too. The synthetic "*" and "[All]" entries are
// found like real columns.
int SQLParser::columnOf(const SQLTableDef& table, const kestrel::WideString& column) const {
    for (std::uint32_t i = 0; i < table.columns.getSize(); ++i) {
        if (table.columns[i].name.equalsNoCase(column)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SQLParser::SplitCatalogueName(const kestrel::WideString& name, kestrel::WideString& owner,
                                   kestrel::WideString& entity) {
    const std::u16string text(catalogueUnits(name));
    // A doubled quote flips this twice and so leaves it as it was. The name "a.b".t gives owner
    // a.b and entity t; a.b.c gives owner a and entity b.c, as only the first free dot cuts; a
    // plain t has an empty owner.
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'"') {
            quoted = !quoted;
        } else if (text[i] == u'.' && !quoted) {
            owner = unquotedPart(text.substr(0, i));
            entity = unquotedPart(text.substr(i + 1));
            return;
        }
    }
    owner = u"";
    entity = unquotedPart(text);
}

bool SQLParser::SplitQualifiedColumn(const kestrel::WideString& qualified, kestrel::WideString& table,
                                     kestrel::WideString& column) {
    const std::u16string text(catalogueUnits(qualified));
    std::size_t dot = std::u16string::npos;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'"') {
            quoted = !quoted;
        } else if (text[i] == u'.' && !quoted) {
            // Overwritten at each free dot, so the last one counts: own.tab.col gives table
            // own.tab and column col. Quotes stay on both parts, unlike in SplitCatalogueName, so
            // that the table part matches the catalogue's name in FindTable.
            dot = i;
        }
    }
    if (dot == std::u16string::npos) {
        return false;
    }
    table = text.substr(0, dot).c_str();
    column = text.substr(dot + 1).c_str();
    return true;
}

// Runs the server request at most once for each entry that succeeds, and waits for it. A failed
// run throws and an unusable answer returns false; in both cases the loaded flag stays off, so the
// next call asks again.
bool SQLParser::EnsureTableDefLoaded(int index) {
    return kestrel::guarded(kCatalogueClass, u"EnsureTableDefLoaded", [&] {
        const SQLTableDef& table = tableAt(index);
        if (table.loaded) {
            return true;
        }
        kestrel::WideString owner;
        kestrel::WideString entity;
        SplitCatalogueName(table.name, owner, entity);
        kestrel::WideString type = table.kind;
        // Only the type sent to the server changes here; the entry keeps its own kind. A nickname
        // is asked for as a table, whatever its function flag says.
        if (type == u"Nickname") {
            type = u"Table";
        } else if (table.isFunction) {
            type = u"Function";
        }
        // Once the global keys are loaded, SetTableInfo ignores key records, so the entry is asked
        // for as a view. This test comes after the nickname step so that nicknames are covered
        // too.
        if (m_globalForeignKeysLoaded && type == u"Table") {
            type = u"View";
        }
        const sqlprotocol::ConnectionSettings connection =
            m_owner != nullptr ? m_owner->GetConnectionInfo() : sqlprotocol::ConnectionSettings();
        CSQLProtocol protocol;
        protocol.ExecuteReadSchemaTables(catalogueUnits(connection.dataSource),
                                         catalogueUnits(connection.authenticationMethod),
                                         catalogueUnits(connection.userName), catalogueUnits(connection.password),
                                         u"Entity Content", catalogueUnits(owner), catalogueUnits(entity),
                                         catalogueUnits(type));
        // The records are read only after the run has completed; any other final state is turned
        // into an exception with the protocol's own error text.
        if (protocol.WaitForCompletion() != CSQLProtocol::StateCompleted) {
            kestrel::WideString message;
            message.format(u"Error from SQLProtocol: %ls", catalogueUnits(protocol.GetErrorText()));
            throw kestrel::Exception(message.c_str());
        }
        const kestrel::iPropertyCollection* columns = nullptr;
        const kestrel::iPropertyCollection* keysFrom = nullptr;
        const kestrel::iPropertyCollection* keysTo = nullptr;
        const auto& records = protocol.GetResultRecords();
        for (std::uint32_t i = 0; i < records.getSize(); ++i) {
            // The record is borrowed, not owned: the pointers kept below rely on protocol living
            // until SetTableInfo has returned.
            const kestrel::iPropertyCollection* record = records[i].get();
            const kestrel::iProperty* content = record != nullptr ? record->find(u"Content") : nullptr;
            kestrel::WideString role;
            // One record without a readable "Content" ends the whole read, even when the columns
            // were already found, and nothing has been written to the entry by then.
            if (content == nullptr || !content->getValue().findString(role)) {
                if (m_owner != nullptr) {
                    m_owner->ShowMessage(kestrel::WideString(kNoContentMessage));
                }
                return false;
            }
            // The order of the records does not matter. Of two with the same role the later one
            // wins, and unknown roles are passed over.
            if (role == u"Columns") {
                columns = record;
            } else if (role == u"ForeignKeysFrom") {
                keysFrom = record;
            } else if (role == u"ForeignKeysTo") {
                keysTo = record;
            }
        }
        if (columns == nullptr) {
            return false;
        }
        SetTableInfo(index, columns, keysFrom, keysTo);
        // Set last, so that an exception from SetTableInfo leaves the entry unloaded.
        m_tables[static_cast<std::uint32_t>(index)].loaded = true;
        return true;
    });
}

void SQLParser::SetTableInfo(int index, const kestrel::iPropertyCollection* columns,
                             const kestrel::iPropertyCollection* keysFrom, const kestrel::iPropertyCollection* keysTo) {
    kestrel::guarded(kCatalogueClass, u"SetTableInfo", [&] {
        // Called only for its range check, which must come before the unchecked access to m_tables
        // below.
        tableAt(index);
        if (!m_globalForeignKeysLoaded) {
            // A malformed key answer is refused before the columns change, not after.
            CheckForeignKeyResult(keysFrom);
            CheckForeignKeyResult(keysTo);
        }
        SQLTableDef& table = m_tables[static_cast<std::uint32_t>(index)];
        // Without names the entry ends with no columns and its keys stay as they were. This is a
        // normal return, so EnsureTableDefLoaded then marks the entry as loaded.
        if (columns == nullptr || columns->find(u"Name") == nullptr) {
            table.columns.resize(0);
            return;
        }
        kestrel::Array<kestrel::WideString> names;
        columns->find(u"Name")->getValue().getArray(names);
        const std::uint32_t count = names.getSize();
        kestrel::Array<kestrel::WideString> types;
        kestrel::Array<kestrel::WideString> widths;
        catalogueArray(*columns, u"Type", count, types);
        catalogueArray(*columns, u"Width", count, widths);
        // The columns are gathered here and assigned in one go at the end. The calls to
        // catalogueArray can throw, and until then the entry must keep its old columns.
        kestrel::Array<SQLColumnDef> read;
        if (table.kind == u"Procedure") {
            kestrel::Array<kestrel::WideString> kinds;
            kestrel::Array<kestrel::WideString> positions;
            catalogueArray(*columns, u"ColumnType", count, kinds);
            catalogueArray(*columns, u"Position", count, positions);
            for (std::uint32_t i = 0; i < count; ++i) {
                // The return value is a column only for a function. Rows return, in, out give two
                // columns for a plain procedure and three for a function.
                if (kinds[i] == u"return" && !table.isFunction) {
                    continue;
                }
                SQLColumnDef column;
                column.name = QuoteName(names[i]);
                column.type = trimmedName(types[i]);
                column.width = catalogueInteger(widths[i]);
                column.parameterKind = catalogueUnits(kinds[i]);
                column.position = catalogueInteger(positions[i]);
                read.add(column);
            }
            table.columns = read;
            // A procedure has no keys, so these are cleared even when global keys are loaded.
            table.foreignKeys.resize(0);
            return;
        }
        kestrel::Array<kestrel::WideString> primary;
        kestrel::Array<kestrel::WideString> nullable;
        catalogueArray(*columns, u"IsPrimary", count, primary);
        catalogueArray(*columns, u"IsNullable", count, nullable);
        kestrel::Array<kestrel::WideString> defaults;
        kestrel::Array<kestrel::WideString> remarks;
        // Defaults and remarks are optional, unlike the arrays above: when absent, each column
        // gets an empty text. When present they must still cover every column, or catalogueArray
        // throws.
        const bool hasDefaults = columns->find(u"ColumnDefault") != nullptr;
        const bool hasRemarks = columns->find(u"Remarks") != nullptr;
        if (hasDefaults) {
            catalogueArray(*columns, u"ColumnDefault", count, defaults);
        }
        if (hasRemarks) {
            catalogueArray(*columns, u"Remarks", count, remarks);
        }
        // These two must stay at positions 0 and 1: GetQualifiedColumns takes everything from
        // position 2 on as a real column.
        read.add(syntheticColumn(u"*", u"All"));
        read.add(syntheticColumn(u"[All]", u"Select All"));
        for (std::uint32_t i = 0; i < count; ++i) {
            SQLColumnDef column;
            // Stored in the form SQL needs, so that other methods can put the name into a
            // statement without quoting it again.
            column.name = QuoteName(names[i]);
            column.type = withoutIdentity(trimmedName(types[i]));
            column.isPrimaryKey = catalogueTrue(primary[i]);
            column.notNull = !catalogueTrue(nullable[i]);
            column.width = catalogueInteger(widths[i]);
            column.defaultValue = hasDefaults ? kestrel::WideString(catalogueUnits(defaults[i])) : kestrel::WideString(u"");
            column.remarks = hasRemarks ? kestrel::WideString(catalogueUnits(remarks[i])) : kestrel::WideString(u"");
            read.add(column);
        }
        table.columns = read;
        if (!m_globalForeignKeysLoaded) {
            // SetForeignKeyInfo appends, so the old keys are cleared first; otherwise setting the
            // same table again would list its keys twice. The first call adds the keys this table
            // holds, the second those that point at it.
            table.foreignKeys.resize(0);
            SetForeignKeyInfo(index, true, keysFrom);
            SetForeignKeyInfo(index, false, keysTo);
        }
    });
}

bool SQLParser::GetTableColumns(int index, kestrel::Array<kestrel::WideString>& names) {
    // Emptied before the load, so a false result comes with an empty list and not with an earlier
    // table's names.
    names.resize(0);
    if (!EnsureTableDefLoaded(index)) {
        return false;
    }
    const SQLTableDef& table = tableAt(index);
    for (std::uint32_t i = 0; i < table.columns.getSize(); ++i) {
        names.add(table.columns[i].name);
    }
    return true;
}

bool SQLParser::GetTableColumnsByName(const kestrel::WideString& nameOrAlias, kestrel::Array<kestrel::WideString>& names) {
    const int index = FindTable(nameOrAlias);
    // Above 0 rules out both -1 for not found and the placeholder at 0. GetTableColumns is not
    // reached then, which is why the caller's list stays as it was.
    return index > 0 && GetTableColumns(index, names);
}

bool SQLParser::GetTableDefinition(const kestrel::WideString& nameOrAlias, kestrel::Array<SQLColumnDef>& columns,
                                   kestrel::Array<SQLForeignKey>& keys) {
    // Both arrays should be read only after a true result: the columns are emptied even when no
    // table is found, while the keys are left alone until the copy below.
    columns.resize(0);
    const int index = FindTable(nameOrAlias);
    if (index <= 0 || !EnsureTableDefLoaded(index)) {
        return false;
    }
    const SQLTableDef& table = tableAt(index);
    columns = table.columns;
    keys = table.foreignKeys;
    return true;
}

// Being const it cannot load the entry, so a column of a table not yet read gives false just as an
// unknown column does. For e.id the table part e may be an alias, which FindTable resolves through
// the owner.
bool SQLParser::GetColumnType(const kestrel::WideString& qualified, kestrel::WideString& type) const {
    kestrel::WideString tableName;
    kestrel::WideString column;
    if (!SplitQualifiedColumn(qualified, tableName, column)) {
        return false;
    }
    const int index = FindTable(tableName);
    if (index < 0) {
        return false;
    }
    const SQLTableDef& table = tableAt(index);
    const int found = columnOf(table, column);
    if (found < 0) {
        return false;
    }
    type = table.columns[static_cast<std::uint32_t>(found)].type;
    return true;
}

bool SQLParser::GetColumnToolTip(const kestrel::WideString& qualified, kestrel::WideString& text) const {
    kestrel::WideString tableName;
    kestrel::WideString column;
    if (!SplitQualifiedColumn(qualified, tableName, column)) {
        return false;
    }
    const int index = FindTable(tableName);
    // A text ending in its dot, such as "tab.", has an empty column part, and DescribeColumn then
    // describes the table itself.
    return index >= 0 && DescribeColumn(index, column, text);
}

// Builds the text step by step from the stored entry. A varchar column of width 20 that is not
// null and has the default 0 gives "varchar(20) NOT NULL DEFAULT 0"; remarks follow on a line of
// their own.
bool SQLParser::DescribeColumn(int index, const kestrel::WideString& column, kestrel::WideString& text) const {
    const SQLTableDef& table = tableAt(index);
    if (column.isEmpty()) {
        if (table.remarks.isEmpty()) {
            return false;
        }
        text = table.name;
        text += u"\r\n";
        text += table.remarks;
        return true;
    }
    const int found = columnOf(table, column);
    if (found < 0) {
        return false;
    }
    const SQLColumnDef& described = table.columns[static_cast<std::uint32_t>(found)];
    text = catalogueUnits(described.type);
    // Matches every type with CHAR in its name, in either letter case, such as nchar or VARCHAR2.
    // A width of 0, which is also what unreadable text gives, is not shown.
    if (mentionsNoCase(described.type, u"CHAR") && described.width > 0) {
        kestrel::WideString width;
        width.format(u"(%d)", static_cast<int>(described.width));
        text += width;
    }
    if (table.kind == u"Procedure") {
        text += u" ";
        text += described.parameterKind;
    } else {
        // A primary key is shown as such only; NOT NULL is not added to it.
        if (described.isPrimaryKey) {
            text += u" PRIMARY KEY";
        } else if (described.notNull) {
            text += u" NOT NULL";
        }
        if (!described.defaultValue.isEmpty()) {
            text += u" DEFAULT ";
            text += described.defaultValue;
        }
    }
    if (!described.remarks.isEmpty()) {
        text += u"\r\n";
        text += described.remarks;
    }
    return true;
}

bool SQLParser::GetQualifiedColumns(kestrel::Array<kestrel::WideString>& columns) {
    columns.resize(0);
    // Reads the SQL view anew and refills m_clauses, so the result follows the text as it stands
    // now. Empty text passes here but has no FROM clause, and so gives false just below.
    if (!ParseTopLevelSQL(true)) {
        return false;
    }
    const int from = FindClause(kestrel::WideString(u"FROM"), false);
    if (from < 0) {
        return false;
    }
    kestrel::Array<kestrel::WideString> items;
    ParseSqlPiece(kestrel::WideString(u","), m_clauses[static_cast<std::uint32_t>(from)].text, items);
    if (items.getSize() == 0) {
        return false;
    }
    kestrel::Array<kestrel::WideString> names;
    kestrel::Array<kestrel::WideString> aliases;
    SplitTableAliases(items, names, aliases);
    // Goes through the catalogue and not the FROM list, so the columns come in catalogue order and
    // a table named twice in FROM is listed once. Tables the catalogue does not hold add nothing.
    for (std::uint32_t t = 1; t < m_tables.getSize(); ++t) {
        const SQLTableDef& table = m_tables[t];
        // An entry without real columns (never read, in a large catalogue nearly all) adds nothing:
        // it is passed over before its name is compared.
        if (table.columns.getSize() <= 2) {
            continue;
        }
        bool named = false;
        for (std::uint32_t n = 0; n < names.getSize() && !named; ++n) {
            // Letter case is ignored here, but the owner and any quotes must be written as in the
            // catalogue.
            named = table.name.equalsNoCase(names[n]);
        }
        if (!named) {
            continue;
        }
        kestrel::WideString qualifier;
        // The qualifier is the alias the owner records for this index; an empty one, also the case
        // without an owner, falls back to the table's name.
        GetTableAlias(static_cast<int>(t), qualifier);
        if (qualifier.isEmpty()) {
            qualifier = table.name;
        }
        // Starts behind "*" and "[All]". With alias e and the columns *, [All], id, name the
        // result is e.id and e.name.
        for (std::uint32_t c = 2; c < table.columns.getSize(); ++c) {
            kestrel::WideString qualified(catalogueUnits(qualifier));
            qualified += u".";
            qualified += table.columns[c].name;
            columns.add(qualified);
        }
    }
    return columns.getSize() > 0;
}
