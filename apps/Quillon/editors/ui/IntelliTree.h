// CIntelliTree: the completion popup of calculable property names beside a script editor.
#pragma once

#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtWidgets/QTreeWidget>

#include <functional>

class QsciScintilla;
namespace kestrel {
struct iPropertyCollection;
}

// Lists the categories of calculable properties, each loaded with its property names when first
// expanded, opens next to the caret of its editor and writes the chosen name over the partial word
// in front of the caret. The categories come from the application's calculable-property cache
// unless the maker gives another source. UI thread only.
class CIntelliTree : public QTreeWidget {
    Q_OBJECT

public:
    // The collection of categories: one property per category, named after it, whose value is the
    // array of its property names.
    using CategorySource = std::function<kestrel::iPropertyCollection*()>;

    static constexpr char kLoading[] = "Loading...";

    explicit CIntelliTree(QWidget* parent = nullptr, CategorySource source = CategorySource());
    ~CIntelliTree() override;

    void FillCategories();
    // Records the editor, finds the partial word and places and shows the popup (editorClient in
    // the editor's viewport coordinates); always true.
    bool ShowAtCaret(const QRect& editorClient, QsciScintilla* editor);
    // Hides the popup; without cancel a selected leaf replaces the partial word. The editor takes
    // the focus last.
    void Close(bool cancel);
    // Selects the first child of parent (the root for null) beginning with the prefix, A-Z folded.
    void SelectMatch(QTreeWidgetItem* parent, const QString& prefix);

    int WidestText() const { return m_widestText; }
    int WordStart() const { return m_wordStart; }
    int CaretPos() const { return m_caretPos; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void LoadCategory(QTreeWidgetItem* item);
    void HideAndReturnFocus();
    kestrel::iPropertyCollection* Categories() const;
    long Send(unsigned message, unsigned long wParam = 0, long lParam = 0) const;

    CategorySource m_source;
    QFont m_font;
    QPointer<QsciScintilla> m_owner;
    int m_widestText = 0;
    int m_wordStart = 0;
    int m_caretPos = 0;
};
