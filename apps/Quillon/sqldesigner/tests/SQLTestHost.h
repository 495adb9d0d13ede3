// SQLTestHost: the designer dialog as the diagram's and the tree's tests give it: a mode, a real
// parser, the saved table positions, and nothing done for the rest; each test overrides the calls it
// records or answers.
#pragma once

#include <QtCore/QMap>
#include <QtCore/QPoint>
#include <QtGui/QFont>

#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/ui/SQLDesignerHost.h"

class SQLTestHost : public iSQLDesignerHost {
public:
    int GetMode() const override { return mode; }
    bool AreResultsShown() const override { return false; }
    SQLParser* GetParser() override { return &parser; }
    iSQLConditionTarget* GetConditionTarget() override { return nullptr; }
    void SwitchToGraphical() override {}
    void SwitchToEdit() override {}
    void ShowResults() override {}
    void UpdateGraphicsModeParameter(bool) override {}
    QFont GetWhereListFont() const override { return QFont(); }
    bool IsRunnable() const override { return false; }
    void PlaceHintLabels() override {}
    bool GetTableColumnsByName(const kestrel::WideString&, kestrel::Array<kestrel::WideString>&) override {
        return false;
    }
    bool DoCheckCol(bool, int, const kestrel::WideString&) override { return false; }
    bool DoTable(bool, int) override { return false; }
    bool DoJoin(bool, const kestrel::WideString&, const kestrel::WideString&, const kestrel::WideString&,
                const kestrel::WideString&) override {
        return false;
    }
    void DeleteTableConditions(const kestrel::WideString&, const kestrel::WideString&) override {}
    QMap<QString, QPoint>& GetTablePositions() override { return positions; }
    void InsertTextAndSelect(const kestrel::WideString&) override {}
    bool SetTableAlias(int, const kestrel::WideString&) override { return false; }

    int mode = 1;
    SQLParser parser;
    QMap<QString, QPoint> positions;
};
