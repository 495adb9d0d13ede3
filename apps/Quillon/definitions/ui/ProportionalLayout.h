// CProportionalLayout: moves the children of a page, when it is resized, in proportion to the page
// or anchored to its edges, by two flag sets per child (proplayout::PlaceSpan).
#pragma once

#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class CProportionalLayout {
public:
    // Forgets every entry, then records the parent's size and one entry for each direct child
    // widget, topmost first. A null parent records nothing.
    void Attach(QWidget* parent);
    // One more entry for a child; nothing without a parent or for null.
    void AddWindow(QWidget* child);
    // The flags of the first entry of the child; false when it has none.
    bool SetWindowFlags(QWidget* child, int horizontal, int vertical);
    // The same for the child of the object name.
    bool SetItemFlags(const QString& name, int horizontal, int vertical);
    // Every entry whose class name is exactly the text; the number changed.
    int SetClassFlags(const char* className, int horizontal, int vertical);
    bool SetAllFlags(int horizontal, int vertical);
    // Places every child for the parent's current size; nothing once the parent is gone.
    void Apply();

private:
    struct Entry {
        QPointer<QWidget> child;
        QRect recorded;
        int horizontal = 0;
        int vertical = 0;
    };

    QPointer<QWidget> m_parent;
    QSize m_recordedSize;
    std::vector<Entry> m_entries;
};
