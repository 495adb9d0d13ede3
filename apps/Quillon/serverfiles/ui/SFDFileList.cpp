/*
 * Shows one folder, local or on the server, or the welcome page as flat rows, and handles
 * selection, renaming and drag and drop on them. LoadFolder reads and sorts the entries through
 * the adapter and makes rows whose RecordRole is an index into m_records; recordOf leads back from
 * a row to its record. m_loading is raised while the code itself changes rows, so that the
 * widget's signals are not taken for the user's actions. What the user does is reported to
 * m_events, which may be null, with the selection as GetSelectedItems cleans it up.
 */
#include "serverfiles/ui/SFDFileList.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDrag>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>

#include "appframe/Text.h"
#include "core/model/ClientTempFiles.h"
#include "document/model/DragFormats.h"
#include "document/ui/DragMimeData.h"
#include "document/ui/OleServerDataSource.h"
#include "kestrelCore/Exception.h"
#include "serverfiles/model/SFDAdapter.h"
#include "serverfiles/model/SFDWelcomePage.h"
#include "serverfiles/ui/SFDQtText.h"
#include "zqcore/File.h"

namespace {

using Rules = CSFDFileListRules;
using Text = std::u16string;

using sfdui::qs;
using sfdui::us;

// Welcome page separators as a blue line under the title instead of their hyphens.
class SFDRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.data(CSFDFileList::MarkerRole).toInt() == CSFDWelcomePage::MarkerSeparator) {
            painter->save();
            painter->setPen(QPen(QColor(0, 0, 255), 1));
            painter->drawLine(option.rect.left(), option.rect.top(), option.rect.right(), option.rect.top());
            painter->restore();
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }
};

// The application's wait cursor while a file system is asked, nested as the calls nest.
class ListWaitCursor {
public:
    ListWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ListWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor twice for a single override.
    ListWaitCursor(const ListWaitCursor&) = delete;
    ListWaitCursor& operator=(const ListWaitCursor&) = delete;
};

std::vector<Text> localPathsOf(const QMimeData* data) {
    std::vector<Text> paths;
    for (const QUrl& url : data->urls()) {
        // Links that name no local file, such as web addresses, are passed over.
        if (url.isLocalFile()) {
            paths.push_back(us(url.toLocalFile()));
        }
    }
    return paths;
}

}  // namespace

// The adapter is dereferenced at once and must not be null; the events may be, and are tested
// before use.
CSFDFileList::CSFDFileList(iSFDFileListEvents* events, CSFDAdapter* adapter, QWidget* parent)
    : QTreeWidget(parent), m_events(events), m_adapter(adapter), m_serverFiles(*adapter) {
    setRootIsDecorated(false);
    // setItemDelegate takes no ownership; the parent given here deletes the delegate.
    setItemDelegate(new SFDRowDelegate(this));
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // The header sends sectionClicked for clickable sections only. Sorting is done by
    // OnColumnClick reloading the folder, not by the widget.
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, &CSFDFileList::OnColumnClick);
    connect(this, &QTreeWidget::itemChanged, this, &CSFDFileList::onItemChanged);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_loading && m_events != nullptr) {
            m_events->OnFileListItemChanged(selection());
        }
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] {
        const std::vector<CSFDListItem> chosen = selection();
        // A double click on a title or separator ends here, since selection() leaves marker rows
        // out.
        if (!chosen.empty() && m_events != nullptr) {
            m_events->OnFileListDblClick(chosen);
        }
    });
}

// ClearItems raises m_loading, so clearing a selection sends nothing to m_events while the list is
// being destroyed.
CSFDFileList::~CSFDFileList() { ClearItems(); }

void CSFDFileList::Init(bool multiSelect, bool foldersOnly) {
    m_multiSelect = multiSelect;
    m_foldersOnly = foldersOnly;
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(m_sortColumn, m_ascending[m_sortColumn] ? Qt::AscendingOrder : Qt::DescendingOrder);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    if (!m_welcomePage) {
        SetViewMode(0);
    }
}

// Has to run before rows are made: makeRow and SetViewMode both test for three columns. Outside
// mode 1 the size and date columns are hidden but still filled, so SetViewMode can show them
// without a reload.
void CSFDFileList::setColumnsFor(bool welcome) {
    if (welcome) {
        setColumnCount(1);
        setHeaderLabels({QStringLiteral("Name")});
        setColumnWidth(0, 400);
        setHeaderHidden(true);
        return;
    }
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Date Modified")});
    setColumnWidth(0, 150);
    setColumnWidth(1, 100);
    setColumnWidth(2, 200);
    setHeaderHidden(m_viewMode != 1);
    setColumnHidden(1, m_viewMode != 1);
    setColumnHidden(2, m_viewMode != 1);
}

void CSFDFileList::SetViewMode(int mode) {
    if (m_welcomePage) {
        return;
    }
    // Any value but 1 counts as 0, so a mode of 5 gives the plain list of names.
    m_viewMode = mode == 1 ? 1 : 0;
    if (columnCount() == 3) {
        setHeaderHidden(m_viewMode != 1);
        setColumnHidden(1, m_viewMode != 1);
        setColumnHidden(2, m_viewMode != 1);
    }
}

void CSFDFileList::setBackground(bool local) {
    // Taken once, on the first call, before setPalette has changed Base. Afterwards palette() may
    // return the local colour, and the way back to the server's would be lost.
    static const QColor serverColour = palette().color(QPalette::Base);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, local ? QColor::fromRgb(LocalBackground) : serverColour);
    setPalette(colours);
}

void CSFDFileList::ClearItems() {
    // The former value is put back, not false, so a caller that is loading already stays so.
    const bool was = m_loading;
    m_loading = true;
    clear();
    m_records.clear();
    m_loading = was;
}

void CSFDFileList::AddFileToSelect(const Text& name) {
    if (std::find(m_pending.begin(), m_pending.end(), name) == m_pending.end()) {
        m_pending.push_back(name);
    }
}

const CSFDListItem* CSFDFileList::recordOf(const QTreeWidgetItem* row) const {
    // Marker rows carry no RecordRole, which would read as 0 and pass for the first record, so the
    // marker has to be tested first. The pointer returned holds until m_records changes.
    if (row == nullptr || row->data(0, MarkerRole).toInt() != CSFDWelcomePage::MarkerNone) {
        return nullptr;
    }
    const qsizetype index = row->data(0, RecordRole).toLongLong();
    return index >= 0 && static_cast<std::size_t>(index) < m_records.size() ? &m_records[static_cast<std::size_t>(index)]
                                                                           : nullptr;
}

QIcon CSFDFileList::iconFor(const CSFDListItem& record) {
    if (record.kind == CSFDListItem::KindPlace || record.kind == CSFDListItem::KindUserShortcut ||
        record.kind == CSFDListItem::KindServerShortcut) {
        // The order matters: the network neighbourhood is told by its name before the kinds are
        // looked at. Places other than the user folder then get the server's icon, and shortcuts
        // and the user folder the special one.
        if (record.name == CSFDWelcomePage::NetworkNeighborhoodName) {
            return m_icons.FixedIcon(CSFDIconCache::NetworkNeighborhood);
        }
        if (record.kind == CSFDListItem::KindPlace && record.name != CSFDWelcomePage::MyUserFolderName) {
            return m_icons.FixedIcon(CSFDIconCache::ServerPlace);
        }
        return m_icons.FixedIcon(CSFDIconCache::SpecialFolder);
    }
    if (record.isDirectory) {
        return m_icons.FixedIcon(CSFDIconCache::Folder);
    }
    // Goes by the path and not the shown name, so an entry with a target gets the icon of the
    // target's extension.
    const QIcon icon = m_icons.GetIcon(CSFDIconCache::ExtensionOf(qs(record.path)));
    return icon.isNull() ? m_icons.FixedIcon(CSFDIconCache::Document) : icon;
}

QTreeWidgetItem* CSFDFileList::makeRow(const CSFDListItem& record, const QIcon& icon, const QString& size,
                                       const QString& date) {
    // Made without a parent, so that LoadFolder can collect its rows and insert them in one go.
    auto* row = new QTreeWidgetItem();
    row->setText(0, qs(record.name));
    row->setIcon(0, icon);
    if (columnCount() == 3) {
        row->setText(1, size);
        row->setText(2, date);
    }
    row->setData(0, MarkerRole, CSFDWelcomePage::MarkerNone);
    // The index is taken before the record is appended: with 3 records held, the row stores 3 and
    // its record becomes m_records[3]. It is no row number, as marker rows on the welcome page
    // take up rows but no records.
    row->setData(0, RecordRole, static_cast<qlonglong>(m_records.size()));
    // On the welcome page just the user's own shortcuts can be renamed; in a folder every row can.
    const bool editable = !m_welcomePage || record.kind == CSFDListItem::KindUserShortcut;
    row->setFlags(row->flags() | Qt::ItemIsDragEnabled | (editable ? Qt::ItemIsEditable : Qt::NoItemFlags));
    m_records.push_back(record);
    return row;
}

void CSFDFileList::addRow(const CSFDListItem& record, const QIcon& icon, const QString& size, const QString& date) {
    addTopLevelItem(makeRow(record, icon, size, date));
}

void CSFDFileList::addMarkerRow(const Text& text, int marker) {
    // The row is in the tree from here on, so the changes below send itemChanged; the caller keeps
    // m_loading raised meanwhile.
    auto* row = new QTreeWidgetItem(this);
    row->setText(0, qs(text));
    row->setData(0, MarkerRole, marker);
    // Without the selectable, editable and drag flags, the row is text to look at.
    row->setFlags(Qt::ItemIsEnabled);
    if (marker == CSFDWelcomePage::MarkerTitle) {
        QFont bold = font();
        bold.setBold(true);
        row->setFont(0, bold);
    }
}

bool CSFDFileList::loadWelcomePage() {
    if (!m_welcomePage) {
        // Going from a folder to the page sets the detailed mode, and the next folder opens in it,
        // because SetViewMode does nothing while the page is shown.
        m_viewMode = 1;
    }
    m_welcomePage = true;
    setColumnsFor(true);
    setBackground(false);
    m_folder.clear();
    ClearItems();
    Text error;
    // Rows that came back are shown even when an error was set as well; the error is reported
    // after them and makes the result false.
    const std::vector<CSFDWelcomePage::Row> rows = CSFDWelcomePage::Build(*m_adapter, m_browseScope, error);
    m_loading = true;
    for (const CSFDWelcomePage::Row& row : rows) {
        if (row.marker == CSFDWelcomePage::MarkerNone) {
            addRow(row.item, iconFor(row.item), QString(), QString());
        } else {
            addMarkerRow(row.text, row.marker);
        }
    }
    m_loading = false;
    if (!error.empty()) {
        ShowSFDError(this, qs(error));
        return false;
    }
    return true;
}

// Returns true when the folder or the welcome page was loaded. An empty path asks for the page. A
// null path reloads the present folder, or with quiet asks for the page. The pattern holds for
// this load alone.
bool CSFDFileList::LoadFolder(const Text* path, bool isLocal, bool quiet, const Text* pattern) {
    try {
        // Lives inside the try block, so its cursor is taken back before the handler below shows
        // the error box.
        const ListWaitCursor waiting;
        // Say m_folder is "/data" and path is null: without quiet the folder becomes "/data"
        // again, with quiet it becomes empty and leads to the welcome page.
        const Text folder = path != nullptr || quiet ? (path != nullptr ? *path : Text()) : m_folder;
        const int type = folder.empty() ? fu::kTypeMissing : m_adapter->GetFileType(folder, isLocal);
        // Thrown before anything is changed, so a refused folder leaves the old list standing.
        // With quiet the welcome page takes its place instead.
        if (type == fu::kTypeAccessDenied && !quiet) {
            throw kestrel::Exception(fu::kAccessDenied);
        }
        if (folder.empty() || type == fu::kTypeMissing || type == fu::kTypeAccessDenied ||
            (path == nullptr && m_welcomePage)) {
            const bool built = loadWelcomePage();
            // The page is already up when a missing folder is reported: the user gets the message
            // and the caller false, with the welcome page behind it.
            if (path != nullptr && !path->empty() && !quiet) {
                throw kestrel::Exception(u"Directory does not exist.");
            }
            return built;
        }
        if (m_welcomePage) {
            m_welcomePage = false;
        }
        setColumnsFor(false);
        Rules::Items entries;
        // Reading and sorting come before ClearItems, so if the read throws, the old rows,
        // m_folder and m_isLocal remain.
        m_adapter->GetItems(folder, entries, isLocal);
        CSFDDateReader dates;
        // Outside mode 1 the header is hidden and the order is by name, ascending, whatever column
        // was clicked before.
        Rules::Sort(entries, m_viewMode == 1 ? m_sortColumn : Rules::ColumnName, m_viewMode == 1 ? m_ascending[m_sortColumn] : true,
                    &dates);
        ClearItems();
        m_loading = true;
        const bool ignoreCase = !isLocal && m_adapter->IsWindowsServer();
        m_icons.ForgetMisses();
        QList<QTreeWidgetItem*> made;
        made.reserve(static_cast<qsizetype>(entries.size()));
        Rules::Items listed;
        for (const fu::DirectoryItem& entry : entries) {
            // The pattern applies to files; folders stay listed so that the user can still move
            // through them.
            if (pattern != nullptr && !pattern->empty() && !entry.isFolder &&
                !fu::matches(entry.name.c_str(), pattern->c_str(), ignoreCase)) {
                continue;
            }
            CSFDListItem record;
            record.name = entry.name.c_str();
            record.date = entry.lastModified.c_str() != nullptr ? entry.lastModified.c_str() : u"";
            record.isDirectory = entry.isFolder;
            record.size = entry.size;
            record.flag = entry.flag;
            // An entry with a target keeps its own name but takes the target as its path; others
            // get the folder and name joined.
            record.path = entry.target.isEmpty() ? m_adapter->Join(folder, record.name, isLocal) : Text(entry.target.c_str());
            record.isLocal = isLocal;
            made.append(makeRow(record, iconFor(record), qs(Rules::SizeText(entry)), qs(dates.Shown(record.date))));
            if (!m_pending.empty()) {
                listed.push_back(entry);
            }
        }
        addTopLevelItems(made);
        // Lowered before the pending names are selected, so that those selections reach m_events.
        m_loading = false;
        const std::vector<Text> toSelect = Rules::PendingSelection(m_pending, listed);
        for (std::size_t i = 0; i < toSelect.size(); ++i) {
            // Just the first name scrolls, or the view would jump on to the last one.
            SelectItemByName(toSelect[i], i == 0);
        }
        m_folder = folder;
        m_isLocal = isLocal;
        setBackground(isLocal);
        return true;
    } catch (const kestrel::Exception& e) {
        // The exception may have come halfway through filling the rows; a flag left raised would
        // silence later selections and renames.
        m_loading = false;
        if (!quiet) {
            ShowSFDError(this, QStringLiteral("Error: %1 (%2)").arg(qs(Rules::UnableToLoadText), appframe::toQString(e.what())));
        }
        return false;
    }
}

void CSFDFileList::FilterByPattern(const Text& pattern) {
    // A copy, because loadWelcomePage clears m_folder. If the folder has gone, LoadFolder tests
    // the path after that, and a pointer to m_folder would then look empty and hide the error.
    const Text folder = m_folder;
    LoadFolder(&folder, m_isLocal, m_welcomePage, &pattern);
}

void CSFDFileList::OnColumnClick(int column) {
    if (m_welcomePage || column < 0 || column > 2) {
        return;
    }
    // Each column remembers its own direction. With Name ascending, a click on Size sorts by Size
    // in the direction it last had, a second click turns it round, and a click on Name brings back
    // Name ascending.
    if (column == m_sortColumn) {
        m_ascending[column] = !m_ascending[column];
    } else {
        m_sortColumn = column;
    }
    header()->setSortIndicator(m_sortColumn, m_ascending[m_sortColumn] ? Qt::AscendingOrder : Qt::DescendingOrder);
    LoadFolder(nullptr, m_isLocal, false, nullptr);
}

std::vector<CSFDListItem> CSFDFileList::selection() {
    std::vector<CSFDListItem> out;
    GetSelectedItems(out);
    return out;
}

bool CSFDFileList::GetSelectedItems(std::vector<CSFDListItem>& out) {
    out.clear();
    bool side = m_isLocal;
    const bool was = m_loading;
    // Deselecting a row below sends itemSelectionChanged, whose handler calls selection() and so
    // this method again; the raised flag stops that.
    m_loading = true;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = topLevelItem(i);
        if (!row->isSelected()) {
            continue;
        }
        const CSFDListItem* record = recordOf(row);
        // Marker rows, and files when folders alone may be chosen, are deselected as well as left
        // out, so the screen agrees with the result.
        if (record == nullptr || (m_foldersOnly && !record->isDirectory)) {
            row->setSelected(false);
            continue;
        }
        CSFDListItem item = *record;
        item.date.clear();
        item.path = Rules::PathOf(*m_adapter, m_folder, *record, record->isLocal);
        side = item.isLocal;
        out.push_back(std::move(item));
    }
    m_loading = was;
    // The welcome page can hold items of both sides, so there the last item chosen decides; with
    // none chosen m_isLocal stands.
    return m_welcomePage ? side : m_isLocal;
}

void CSFDFileList::SelectItemByName(const Text& name, bool scrollIntoView) {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = topLevelItem(i);
        const CSFDListItem* record = recordOf(row);
        // The adapter decides whether two names are equal. The first match ends the search, and a
        // name not found changes nothing.
        if (record != nullptr && m_adapter->PathsEqual(record->name, name)) {
            row->setSelected(true);
            if (scrollIntoView) {
                scrollToItem(row);
            }
            setFocus();
            return;
        }
    }
}

void CSFDFileList::onItemChanged(QTreeWidgetItem* row, int column) {
    if (m_loading || column != 0) {
        return;
    }
    const qsizetype index = row->data(0, RecordRole).toLongLong();
    // recordOf has checked the marker and the range, so index can be used on m_records below.
    if (recordOf(row) == nullptr) {
        return;
    }
    CSFDListItem& record = m_records[static_cast<std::size_t>(index)];
    const Text newName = us(row->text(0));
    // Puts the record's name back in the row. Without m_loading, setText would bring the control
    // into this handler again.
    const auto restore = [&] {
        m_loading = true;
        row->setText(0, qs(record.name));
        m_loading = false;
    };
    if (newName.empty() || newName == record.name) {
        restore();
        return;
    }
    if (m_welcomePage) {
        if (record.kind == CSFDListItem::KindUserShortcut && m_adapter->RenameShortcut(record.name, newName)) {
            record.name = newName;
            restore();
            if (m_events != nullptr) {
                // Comes last, because a handler that reloads the list clears m_records and leaves
                // the record reference dangling.
                m_events->OnFileListItemRenamed(selection());
            }
            return;
        }
        restore();
        return;
    }
    try {
        Rules::Rename(*m_adapter, m_folder, m_isLocal, record, newName);
    } catch (const kestrel::Exception& e) {
        ShowSFDError(this, QStringLiteral("Error: Unable to move item (%1)").arg(appframe::toQString(e.what())));
    }
    // Runs after success and failure alike, so the row shows whatever name the record holds after
    // the attempt.
    restore();
    if (m_events != nullptr) {
        m_events->OnFileListItemChanged(selection());
    }
}

void CSFDFileList::contextMenuEvent(QContextMenuEvent* event) {
    if (m_events != nullptr) {
        m_events->OnFileListRtClick(selection());
    }
    event->accept();
}

// ---- Drag and drop

bool CSFDFileList::folderIsARoot() const {
    // "C:", "C:\" and "C:/" count as roots, "C:\data" does not. The length is tested before f[1]
    // is read, so short and empty names are handled.
    const Text& f = m_folder;
    return f == u"/" || f == u"\\" || fu::isNetNei(f.c_str()) || (f.size() == 2 && f[1] == u':') ||
           (f.size() == 3 && f[1] == u':' && (f[2] == u'\\' || f[2] == u'/'));
}

bool CSFDFileList::CanAcceptDrop() const {
    // m_dragRunning keeps the list from taking a drop of its own drag.
    if (m_dragRunning || m_welcomePage || m_folder.empty() || folderIsARoot()) {
        return false;
    }
    // The search starts at 2 to skip the leading backslashes: "\\host" has no further one and is
    // refused, while "\\host\share" has one at 6 and is accepted.
    if (!m_isLocal) {
        // A bare machine of the network neighbourhood holds shares, not files.
        return !fu::startsWithNetNei(m_folder.c_str()) || m_folder.find(u'\\', 2) != Text::npos;
    }
    const QFileInfo folder(qs(m_folder));
    return folder.isDir() && folder.isWritable();
}

bool CSFDFileList::acceptsDropData(const QMimeData* offered) const {
    return offered != nullptr &&
           docdrop::ServerFileListEffect(dragformats::DropFormatsOf(*offered), CanAcceptDrop()) == docdrop::DROP_COPY;
}

// The effect is decided as the drag enters and kept while it moves over the list.
void CSFDFileList::dragEnterEvent(QDragEnterEvent* event) {
    m_dropAccepted = acceptsDropData(event->mimeData());
    // A QDragEnterEvent is also a QDragMoveEvent, so one handler answers both. Moves reuse the
    // stored decision and don't ask the file system again.
    dragMoveEvent(event);
}

void CSFDFileList::dragMoveEvent(QDragMoveEvent* event) {
    if (m_dropAccepted) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CSFDFileList::dropEvent(QDropEvent* event) {
    // Decided afresh, since the folder may have changed or become read-only since the drag
    // entered.
    if (!acceptsDropData(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    DropFiles(localPathsOf(event->mimeData()));
}

bool CSFDFileList::DropFiles(const std::vector<Text>& paths) {
    Rules::DropOutcome outcome;
    {
        // The block ends the wait cursor before an error box can open.
        const ListWaitCursor waiting;
        outcome = Rules::DropFiles(*m_adapter, paths, m_folder, m_isLocal);
    }
    if (!outcome.error.empty()) {
        ShowSFDError(this, qs(outcome.error));
    }
    // One copied file is enough to reload, even when others failed and an error was shown.
    if (outcome.copied > 0) {
        LoadFolder(nullptr, m_isLocal, false, nullptr);
    }
    return true;
}

// Returns null when there is nothing to drag: on the welcome page, in a root, or with no usable
// selection. Local items go out as file URLs, server items as a data source that fetches them on
// demand.
std::unique_ptr<QMimeData> CSFDFileList::MakeDragData() {
    if (m_welcomePage || m_folder.empty() || folderIsARoot()) {
        return nullptr;
    }
    std::vector<CSFDListItem> chosen = selection();
    if (chosen.empty()) {
        return nullptr;
    }
    const ListWaitCursor waiting;
    if (m_isLocal) {
        auto files = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const CSFDListItem& item : chosen) {
            urls.append(QUrl::fromLocalFile(qs(item.path)));
        }
        files->setUrls(urls);
        return files;
    }
    const std::vector<Text> paths = Rules::DraggablePaths(Rules::ExpandServerDrag(*m_adapter, std::move(chosen)));
    kestrel::Array<kestrel::WideString> dragged;
    for (const Text& path : paths) {
        dragged.add(kestrel::WideString(path.c_str()));
    }
    kestrel::WideString root;
    CClientTempFiles::GetTemporaryFilePath(root);
    // Each file a target asks for is fetched into a new private folder below the root.
    zqFile::MakeDirectory(root.c_str(), 0700);
    // The data source keeps working through m_serverFiles, a member, so the list has to outlive
    // the drag.
    return std::make_unique<COleServerDataSource>(&m_serverFiles, dragged, root);
}

void CSFDFileList::startDrag(Qt::DropActions supportedActions) {
    (void)supportedActions;
    std::unique_ptr<QMimeData> dragged = MakeDragData();
    if (dragged == nullptr) {
        return;
    }
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data, hence the release.
    drag->setMimeData(dragged.release());
    m_dragRunning = true;
    // Blocks until the drag ends, while events still reach this list; m_dragRunning is up for just
    // that time. Move is not offered, so a target is never told it may take the originals away.
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
    m_dragRunning = false;
}
