// CPropertyChooserListCtrl: the property chooser's table of a data preview, one column per property,
// with its header column selection.
#pragma once

#include <string>
#include <vector>

#include "dialogs/model/PropertyChooserRules.h"
#include "grids/ReportControl.h"

// Shows a loading message, an error message (one row per line) or the preview data. The user
// selects columns by clicking their headers (Shift and Ctrl extend the selection) and reorders them
// by dragging headers; the shown columns in display order are the properties kept. Used on the UI
// thread only.
class CPropertyChooserListCtrl : public grids::ReportControl {
    Q_OBJECT

public:
    enum DisplayState { Empty = 0, Loading = 1, Error = 2, Data = 3 };
    static constexpr int kMinimumWidth = 24;

    explicit CPropertyChooserListCtrl(QWidget* parent = nullptr);

    // Fills the table from the preview text and applies the keep list (see propertychooser::
    // ApplyKeepList); true when the list was empty or "-". More than 1024 properties throw
    // kestrel::Exception with the message and leave no columns.
    bool UpdatePropertyDisplay(const std::u16string& previewText, const std::u16string& keepText, std::size_t recordLimit);
    void SetUpdateMessage();
    void SetErrorMessage(const std::u16string& message);
    DisplayState GetDisplayState() const { return m_state; }

    propertychooser::VisibleNames GetVisibleColumnNames(const std::u16string& separator) const;
    // The index of the first column with the caption (A-Z folded), else -1.
    int GetColumnIndex(const std::u16string& caption) const;
    void RetainAll();
    bool RetainNamedProperty(const std::u16string& caption);
    void DiscardAll();
    void DiscardSelectedProperties();
    void ResizeColumnsToUseEmptySpace();
    // The captions of the hidden columns.
    std::vector<std::u16string> DiscardedNames() const;

    // A header click with its keys: Shift selects the block from the anchor (adding with Ctrl), Ctrl
    // alone toggles the column, else the column alone is selected.
    void ClickHeader(int column, Qt::KeyboardModifiers keys);
    void ClearColumnSelection();
    const propertychooser::ColumnSelection& ColumnSelection() const { return m_selection; }

Q_SIGNALS:
    // Columns were shown or hidden.
    void columnsShownChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    propertychooser::ColumnLayout CurrentLayout() const;
    std::vector<std::u16string> Captions() const;
    void ShowSelection();
    void MessageColumn(const QString& caption, bool fixed);
    void ColumnShown(int index, bool shown);

    DisplayState m_state = Empty;
    std::vector<std::u16string> m_names;
    propertychooser::ColumnSelection m_selection;
    Qt::KeyboardModifiers m_pressKeys;
};
