// The SQL designer's foreign keys: the server's key rows, for the whole data source or for one
// table, turned into the key records the diagram draws its joins from.
#include <cstdint>
#include <functional>

#include "kestrel/StringArrayValue.h"
#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "sqldesigner/model/SQLParser.h"

namespace {

const char16_t* const kForeignKeysClass = u"SQLParser";

// The eight parallel arrays of a key result, one element per column pair, read and checked
// before any key changes: the server's answer must not leave a table with half its keys.
struct ForeignKeyRows {
    kestrel::Array<kestrel::WideString> keyName;
    kestrel::Array<kestrel::WideString> pkTable;
    kestrel::Array<kestrel::WideString> pkOwner;
    kestrel::Array<kestrel::WideString> fkTable;
    kestrel::Array<kestrel::WideString> fkOwner;
    kestrel::Array<kestrel::WideString> fkColumn;
    kestrel::Array<kestrel::WideString> pkColumn;
    kestrel::Array<kestrel::WideString> keySeq;
};

// The text array of that name; a missing one, one of another value class, or one shorter than the
// key names is refused, naming it.
void foreignKeyArray(const kestrel::iPropertyCollection& result, const char16_t* name, std::uint32_t count,
                     kestrel::Array<kestrel::WideString>& out) {
    const kestrel::iProperty* property = result.find(name);
    if (property == nullptr) {
        throw kestrel::Exception(u"The foreign-key result has no '%ls' property", name);
    }
    const auto* texts = dynamic_cast<const kestrel::StringArrayValue*>(&property->getValue());
    if (texts == nullptr) {
        throw kestrel::Exception(u"The foreign-key result's '%ls' property is no text array", name);
    }
    out = texts->getArray();
    if (out.getSize() < count) {
        throw kestrel::Exception(u"The foreign-key result's '%ls' property has %u values for %u key rows", name,
                                 static_cast<unsigned>(out.getSize()), static_cast<unsigned>(count));
    }
}

// False when the result has no "FkName" (no keys reported); throws when it is malformed.
bool readForeignKeyRows(const kestrel::iPropertyCollection* result, ForeignKeyRows& rows) {
    if (result == nullptr || result->find(u"FkName") == nullptr) {
        return false;
    }
    foreignKeyArray(*result, u"FkName", 0, rows.keyName);
    const std::uint32_t count = rows.keyName.getSize();
    foreignKeyArray(*result, u"PKTableName", count, rows.pkTable);
    foreignKeyArray(*result, u"PKOwner", count, rows.pkOwner);
    foreignKeyArray(*result, u"FKTableName", count, rows.fkTable);
    foreignKeyArray(*result, u"FKOwner", count, rows.fkOwner);
    foreignKeyArray(*result, u"FKColumnName", count, rows.fkColumn);
    foreignKeyArray(*result, u"PKColumnName", count, rows.pkColumn);
    foreignKeyArray(*result, u"KeySeq", count, rows.keySeq);
    return true;
}

// Which arrays make a key as one of its two tables sees it.
struct ForeignKeyView {
    bool joinSide;
    const kestrel::Array<kestrel::WideString>* ownTable;  // the table that receives the record
    const kestrel::Array<kestrel::WideString>* ownOwner;
    const kestrel::Array<kestrel::WideString>* otherTable;
    const kestrel::Array<kestrel::WideString>* otherOwner;
    const kestrel::Array<kestrel::WideString>* ownColumns;
    const kestrel::Array<kestrel::WideString>* otherColumns;
};

// The referenced table's view of its keys, and the referencing table's.
ForeignKeyView referencedView(const ForeignKeyRows& rows, bool joinSide) {
    return {joinSide, &rows.pkTable, &rows.pkOwner, &rows.fkTable, &rows.fkOwner, &rows.pkColumn, &rows.fkColumn};
}
ForeignKeyView referencingView(const ForeignKeyRows& rows, bool joinSide) {
    return {joinSide, &rows.fkTable, &rows.fkOwner, &rows.pkTable, &rows.pkOwner, &rows.fkColumn, &rows.pkColumn};
}

// The rows of one key follow each other, the first with key sequence "1"; rows before the first
// such row belong to no key and are dropped, as is a key whose table (found at its first row) is
// not in the catalogue.
void attachForeignKeys(const ForeignKeyRows& rows, const ForeignKeyView& view,
                       const std::function<int(std::uint32_t row)>& tableOfKey, kestrel::Array<SQLTableDef>& tables) {
    SQLForeignKey key;
    int keyTable = -1;
    bool open = false;
    auto close = [&] {
        if (open && keyTable > 0 && keyTable < static_cast<int>(tables.getSize())) {
            tables[static_cast<std::uint32_t>(keyTable)].foreignKeys.add(key);
        }
    };
    for (std::uint32_t i = 0; i < rows.keyName.getSize(); ++i) {
        if (rows.keySeq[i] == u"1") {
            close();
            open = true;
            key = SQLForeignKey();
            key.keyName = rows.keyName[i];
            key.joinSide = view.joinSide;
            key.otherTable = (*view.otherTable)[i];
            key.otherOwner = (*view.otherOwner)[i];
            keyTable = tableOfKey(i);
        }
        if (open) {
            // Stored as the catalogue stores column names, so the diagram finds their rows.
            key.ownColumns.add(SQLParser::QuoteName((*view.ownColumns)[i]));
            key.otherColumns.add(SQLParser::QuoteName((*view.otherColumns)[i]));
        }
    }
    close();
}

}  // namespace

void SQLParser::SetGlobalForeignKeyInfo(const kestrel::iPropertyCollection* result) {
    kestrel::guarded(kForeignKeysClass, u"SetGlobalForeignKeyInfo", [&] {
        ForeignKeyRows rows;
        if (!readForeignKeyRows(result, rows)) {
            m_globalForeignKeysLoaded = true;
            return;
        }
        for (std::uint32_t t = 0; t < m_tables.getSize(); ++t) {
            m_tables[t].foreignKeys.resize(0);
        }
        // A run of rows naming the same table looks it up once.
        kestrel::WideString lastName(u"");
        int lastIndex = -1;
        auto finder = [&](const ForeignKeyView& view) {
            return [&, view](std::uint32_t row) {
                const kestrel::WideString name = CatalogueName((*view.ownOwner)[row], (*view.ownTable)[row]);
                if (lastIndex == -1 || name != lastName) {
                    lastName = name;
                    lastIndex = FindTable(name);
                }
                return lastIndex;
            };
        };
        const ForeignKeyView referenced = referencedView(rows, true);
        const ForeignKeyView referencing = referencingView(rows, false);
        attachForeignKeys(rows, referenced, finder(referenced), m_tables);
        attachForeignKeys(rows, referencing, finder(referencing), m_tables);
        m_globalForeignKeysLoaded = true;
    });
}

void SQLParser::SetForeignKeyInfo(int index, bool referencing, const kestrel::iPropertyCollection* result) {
    kestrel::guarded(kForeignKeysClass, u"SetForeignKeyInfo", [&] {
        tableAt(index);
        ForeignKeyRows rows;
        if (!readForeignKeyRows(result, rows)) {
            return;
        }
        // The table's own read marks its side of each key as the one the diagram draws from.
        const ForeignKeyView view = referencing ? referencingView(rows, true) : referencedView(rows, false);
        attachForeignKeys(rows, view, [index](std::uint32_t) { return index; }, m_tables);
    });
}

void SQLParser::CheckForeignKeyResult(const kestrel::iPropertyCollection* result) {
    ForeignKeyRows rows;
    readForeignKeyRows(result, rows);
}

kestrel::WideString SQLParser::CatalogueName(const kestrel::WideString& owner, const kestrel::WideString& table) {
    kestrel::WideString name(u"");
    if (!owner.isEmpty() && !owner.equalsNoCase(u"dbo") && !owner.equalsNoCase(u"none")) {
        name = QuoteName(owner);
        name += u".";
    }
    const kestrel::WideString quoted = QuoteName(table);
    name += quoted.c_str() != nullptr ? quoted.c_str() : u"";
    return name;
}
