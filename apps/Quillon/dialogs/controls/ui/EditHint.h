// CEditHint and CEditBoxButtonHint: the toolbar edit box that shows a grey hint while it is empty and unfocused.
#pragma once

#include <QtWidgets/QLineEdit>

#include "dialogs/controls/model/HintEditState.h"
#include "grids/ToolbarControls.h"

// The hint is the window text while it shows (grey), so a typed text equal to the hint is the hint.
// Delete is the edit's own: the toolbar's shortcuts never take it.
class CEditHint : public QLineEdit {
    Q_OBJECT

public:
    explicit CEditHint(QWidget* parent = nullptr);

    void SetHint(const QString& hint);
    QString GetHint() const;
    bool IsHintShowing();
    void DeleteForward();

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void takeText();
    void showState();

    HintEditState m_state;
};

// The command-bar edit box whose edits are CEditHint; they show the box's tooltip (its caption until
// one is set).
class CEditBoxButtonHint : public grids::ControlEdit {
    Q_OBJECT

public:
    explicit CEditBoxButtonHint(const QString& caption, int width = 200, QObject* parent = nullptr);

    void SetHint(const QString& hint);
    // The hint of the first edit made; a null text when none is.
    QString GetHint() const;

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    QString m_hint;
    int m_width;
};
