// The editor view's completion list: a frameless popup under the caret over a model that keeps
// the entries as the one text they came in, so that a list of thousands shows without an item made
// for each entry.
#pragma once

#include <vector>

#include <QtCore/QAbstractListModel>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtGui/QPixmap>
#include <QtWidgets/QListView>

namespace editor {

class CompletionRowDelegate;

// The entries of one list, read where they stand in the text they were given in: entries are
// separated by line feeds (empty ones are dropped), and an entry may end in "?n" to show the image
// registered under n, which is not part of its text.
class CompletionListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setEntries(const QString& entries, const QHash<int, QPixmap>& images);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // An entry's text, without its image number.
    QStringView entryText(int row) const;
    // The first entry that begins with typed, the letters A-Z in either case (other letters only
    // as written); -1 when none does.
    int firstMatch(QStringView typed) const;

private:
    struct Entry {
        int start = 0;
        int length = 0;
        int image = -1;
    };

    QString m_text;
    std::vector<Entry> m_entries;
    QHash<int, QPixmap> m_images;
};

// The popup itself: a list that never takes the focus, so that the keys stay with the editor,
// which moves the choice and closes the list. It is as high as ten rows and as wide as its widest
// entry, 45 characters at most.
class CompletionPopup : public QListView {
public:
    static constexpr int kMaxRows = 10;
    static constexpr int kMaxCharacters = 45;

    // A top-level window owned by the editor.
    explicit CompletionPopup(QWidget* editor);

    void setEntries(const QString& entries, const QHash<int, QPixmap>& images, const QFont& font);
    const CompletionListModel& entries() const { return *m_model; }

    // The chosen row, -1 for none.
    int chosenRow() const;
    // Chooses the row (clamped to the rows there are) and brings it into view; -1 chooses none.
    void choose(int row);
    // Moves the choice by rows; from no choice, down starts at the first row and up at the last.
    void moveChoice(int rows);
    int visibleRows() const;

    // Sizes the popup for its entries and shows it with its top left at below, or with its bottom
    // left at above when the screen has no room below.
    void showAt(const QPoint& below, const QPoint& above);

private:
    int widestEntryRow() const;

    CompletionListModel* m_model = nullptr;
    CompletionRowDelegate* m_delegate = nullptr;
};

}  // namespace editor
