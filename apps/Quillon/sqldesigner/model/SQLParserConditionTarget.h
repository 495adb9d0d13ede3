// SQLParserConditionTarget: the WHERE grid's statement side, answered by the parser: the grid's
// column list, types and tool tips come from the catalogue, its row edits go into the statement.
#pragma once

#include "sqldesigner/model/SQLConditionRows.h"
#include "sqldesigner/model/SQLParser.h"

class SQLParserConditionTarget : public iSQLConditionTarget {
public:
    explicit SQLParserConditionTarget(SQLParser& parser) : m_parser(parser) {}

    bool GetQualifiedColumns(kestrel::Array<kestrel::WideString>& columns) override {
        return m_parser.GetQualifiedColumns(columns);
    }
    bool GetColumnType(const kestrel::WideString& column, kestrel::WideString& type) override {
        return m_parser.GetColumnType(column, type);
    }
    bool GetColumnToolTip(const kestrel::WideString& column, kestrel::WideString& tip) override {
        return m_parser.GetColumnToolTip(column, tip);
    }
    void AddContional(const kestrel::WideString& column, const kestrel::WideString& op, const kestrel::WideString& value,
                      const kestrel::WideString& oldOp, const kestrel::WideString& oldValue) override {
        m_parser.AddContional(column, op, value, oldOp, oldValue);
    }
    void RemoveConditional(const kestrel::WideString& column, const kestrel::WideString& op,
                           const kestrel::WideString& value) override {
        m_parser.RemoveConditional(column, op, value);
    }

private:
    SQLParser& m_parser;
};
