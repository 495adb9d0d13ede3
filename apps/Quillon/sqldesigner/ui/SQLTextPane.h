// iSQLTextPane: the SQL text pane as the designer dialog holds it. The pane is an editor view of a
// higher layer; the program installs the factory that makes it at start-up.
#pragma once

#include <functional>

#include <QtCore/QObject>

#include "kestrel/BaseString.h"

class QWidget;
class CSQLViewTabs;
class iSQLDesignerHost;

// The pane's notice that its text changed.
class CSQLTextNotice : public QObject {
    Q_OBJECT

public:
    void Send() { Q_EMIT textChanged(); }

Q_SIGNALS:
    void textChanged();
};

class iSQLTextPane {
public:
    virtual ~iSQLTextPane() = default;
    virtual QWidget* Widget() = 0;
    virtual void SetOwner(iSQLDesignerHost* owner) = 0;
    // Lexer, keywords and styles; read-only in graphical mode.
    virtual void InitializeLexer(bool readOnly) = 0;
    virtual void SetGraphicalMode(bool graphical) = 0;
    // The read-only state alone, the mode kept: lifted while the statement model writes the text.
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual bool IsGraphicalMode() const = 0;
    // Inserts the text at the caret and leaves it selected, the caret after it.
    virtual void InsertTextAndSelect(const kestrel::WideString& text) = 0;
    virtual kestrel::WideString GetSQLText() const = 0;
    virtual void SetSQLText(const kestrel::WideString& text) = 0;
    virtual CSQLViewTabs& Tabs() = 0;
    virtual CSQLTextNotice& TextNotice() = 0;
};

namespace sqltextpane {

// Makes a pane as a child of the parent window; null until the program installs it.
using Factory = std::function<iSQLTextPane*(QWidget* parent)>;
void SetFactory(Factory factory);
iSQLTextPane* Make(QWidget* parent);

}  // namespace sqltextpane
