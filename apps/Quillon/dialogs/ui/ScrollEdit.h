// CScrollEdit: a multi-line edit whose scroll bars show only while its text needs them.
#pragma once

#include <QtWidgets/QPlainTextEdit>

// The lines do not wrap. After SetText, each change of the text and each resize, a bar is shown
// exactly when the widest line is at least as wide as the client area (horizontal) or the lines,
// one blank's height each, are at least as high (vertical).
class CScrollEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit CScrollEdit(QWidget* parent = nullptr);

    void SetText(const QString& text);
    void ShowHorzScrollBar(bool show);
    void ShowVertScrollBar(bool show);
    // Decides both bars for the text.
    void CheckScrolling(const QString& text);
    bool IsHorzScrollBarShown() const { return m_horizontal; }
    bool IsVertScrollBarShown() const { return m_vertical; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Both start shown, as the window is made with both bars.
    bool m_horizontal = true;
    bool m_vertical = true;
};
