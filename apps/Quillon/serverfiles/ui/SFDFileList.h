// CSFDFileList: the server file dialog's list of one folder, on the server or on this machine, or
// of the welcome page when there is no folder to show. It lists, sorts and filters through the
// dialog's adapter, renames in place, is a drag source (local files as file addresses, server files
// as the designer's server file list and, fetched only when asked, as local copies) and takes local
// files dropped into its folder, uploading them when the folder is on the server.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QtWidgets/QTreeWidget>

#include "serverfiles/model/SFDFileListRules.h"
#include "serverfiles/ui/SFDIconCache.h"
#include "serverfiles/ui/SFDServerFiles.h"

class CSFDAdapter;
class QMimeData;

// What the list tells its dialog, each with the selection.
class iSFDFileListEvents {
public:
    virtual ~iSFDFileListEvents() = default;
    virtual void OnFileListItemChanged(const std::vector<CSFDListItem>& selection) = 0;
    virtual void OnFileListDblClick(const std::vector<CSFDListItem>& selection) = 0;
    virtual void OnFileListRtClick(const std::vector<CSFDListItem>& selection) = 0;
    virtual void OnFileListItemRenamed(const std::vector<CSFDListItem>& selection) = 0;
};

class CSFDFileList : public QTreeWidget {
    Q_OBJECT

public:
    using Text = std::u16string;
    static constexpr int MarkerRole = Qt::UserRole + 1;  // a welcome page marker, 0 for a record's row
    static constexpr int RecordRole = Qt::UserRole + 2;  // the index of the row's record
    static constexpr unsigned LocalBackground = 0xEBEBEB;

    CSFDFileList(iSFDFileListEvents* events, CSFDAdapter* adapter, QWidget* parent = nullptr);
    ~CSFDFileList() override;

    void Init(bool multiSelect, bool foldersOnly);
    // Lists the folder (path null: the current one again; an empty one: the welcome page), or shows
    // the welcome page for a folder that does not exist. Failures are shown in the error box unless
    // quiet; false then.
    bool LoadFolder(const Text* path, bool isLocal, bool quiet, const Text* pattern);
    void FilterByPattern(const Text& pattern);
    // 1 details, anything else the list of names only; ignored on the welcome page.
    void SetViewMode(int mode);
    // The selected rows' records (rows without one, and files when only folders may be chosen, are
    // deselected); answers the side.
    bool GetSelectedItems(std::vector<CSFDListItem>& out);
    void SelectItemByName(const Text& name, bool scrollIntoView);
    void AddFileToSelect(const Text& name);
    void ClearItems();
    void SetBrowseScope(int scope) { m_browseScope = scope; }

    bool IsWelcomePageShown() const { return m_welcomePage; }
    const Text& CurrentFolder() const { return m_folder; }
    bool IsLocal() const { return m_isLocal; }
    int SortColumn() const { return m_sortColumn; }
    bool SortAscending() const { return m_ascending[m_sortColumn]; }
    // A click on a column's header: the same column flips its direction, another keeps the one it had.
    void OnColumnClick(int column);

    bool CanAcceptDrop() const;
    // Copies or uploads the local files into the current folder, then reloads it.
    bool DropFiles(const std::vector<Text>& paths);
    // What a drag of the selection carries now; null when nothing can be dragged from here.
    std::unique_ptr<QMimeData> MakeDragData();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool loadWelcomePage();
    void setColumnsFor(bool welcome);
    void setBackground(bool local);
    QTreeWidgetItem* makeRow(const CSFDListItem& record, const QIcon& icon, const QString& size, const QString& date);
    void addRow(const CSFDListItem& record, const QIcon& icon, const QString& size, const QString& date);
    void addMarkerRow(const Text& text, int marker);
    const CSFDListItem* recordOf(const QTreeWidgetItem* row) const;
    QIcon iconFor(const CSFDListItem& record);
    bool acceptsDropData(const QMimeData* data) const;
    void onItemChanged(QTreeWidgetItem* row, int column);
    std::vector<CSFDListItem> selection();
    bool folderIsARoot() const;

    iSFDFileListEvents* m_events;
    CSFDAdapter* m_adapter;
    CSFDServerFiles m_serverFiles;
    CSFDIconCache m_icons;
    bool m_multiSelect = false;
    bool m_foldersOnly = false;
    bool m_ascending[3] = {true, true, true};
    int m_sortColumn = 0;
    Text m_folder;
    bool m_isLocal = true;
    bool m_welcomePage = false;
    bool m_dragRunning = false;
    bool m_dropAccepted = false;  // the entering drag's files can be copied in
    bool m_loading = false;
    int m_viewMode = 0;
    int m_browseScope = 2;
    std::vector<CSFDListItem> m_records;
    std::vector<Text> m_pending;
};
