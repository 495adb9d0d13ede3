// CSQLTableView: placing, ticking, joining, deleting and dropping tables on the SQL designer's diagram.
#include "sqldesigner/ui/SQLTableView.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtCore/QMimeData>
#include <QtWidgets/QGraphicsView>

#include "appframe/MessageBox.h"
#include "kestrelCore/CatchProtocol.h"
#include "sqldesigner/model/SQLDiagramRules.h"
#include "sqldesigner/model/SQLParser.h"
#include "sqldesigner/ui/SQLDesignerHost.h"
#include "sqldesigner/ui/SQLRecordNode.h"

using sqldiagram::AddVerdict;
using sqldiagram::DocPoint;
using sqldiagram::DocRect;
using sqldiagram::DropTarget;
using sqldiagram::JoinEnds;
using sqldiagram::JoinPorts;
using sqldiagram::RowRef;
using sqldiagram::Side;
using sqldiagram::foreignKeyQualifiedName;
using sqldiagram::foreignKeyTableName;
using sqldiagram::isProcedureKind;
using sqldiagram::kFirstJoinCommand;
using sqldiagram::kLastJoinCommand;
using sqldiagram::kSingleProcedureMessage;
using sqldiagram::kStarRow;
using sqldiagram::resolveDropText;
using sqldiagram::verifyAddTable;

namespace {

using kestrel::WideString;

// A null string becomes a null QString; otherwise the characters are copied by explicit length, so
// the text is not cut at an embedded zero.
QString viewText(const WideString& text) {
    return text.isNull() ? QString() : QString::fromUtf16(text.c_str(), static_cast<qsizetype>(text.getLength()));
}

WideString wideText(const QString& text) {
    WideString wide;
    wide.assign(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::uint32_t>(text.size()));
    return wide;
}

// Copies the edges unchanged. Document y falls towards the bottom of the diagram, so a rectangle's
// bottom is usually negative here; AddTable's size arithmetic depends on that.
DocRect docRect(const GoRect& r) { return DocRect{r.left, r.top, r.right, r.bottom}; }

// The columns a node shows: the catalogue's, led by "*" and "[All]" for all but a procedure.
kestrel::Array<SQLColumnDef> nodeColumns(const SQLTableDef& table) {
    kestrel::Array<SQLColumnDef> columns;
    // The two rows are added only when the catalogue's list does not already begin with "*". A
    // table with columns id and name gives "*", "[All]", id, name, so its catalogue columns sit
    // two rows further down than in the catalogue; a list that already starts with "*" passes
    // through unshifted.
    const bool synthetic = !isProcedureKind(table.kind) &&
                           (table.columns.getSize() == 0 || !table.columns[0].name.equals(u"*"));
    if (synthetic) {
        SQLColumnDef star;
        star.name = u"*";
        star.type = u"All";
        columns.add(star);
        SQLColumnDef all;
        all.name = u"[All]";
        all.type = u"Select All";
        columns.add(all);
    }
    for (std::uint32_t i = 0; i < table.columns.getSize(); ++i) {
        columns.add(table.columns[i]);
    }
    return columns;
}

// Clears the view's selection as the canvas loses the focus. It keeps a reference to the view, so
// it must not outlive it.
class FocusWatch : public QObject {
public:
    FocusWatch(QObject* parent, CGoView& view) : QObject(parent), m_view(view) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            m_view.GetSelection()->ClearSelection();
        }
        // The event is only observed: returning false lets the canvas go on to handle its own
        // focus change.
        return false;
    }

private:
    CGoView& m_view;
};

// The nodes' metrics are large in document units (rows of 55, a title band of 70, texts of the
// kit's 40): at 60 % a row is about 33 pixels and its 14-unit check box still shows its tick.
constexpr int kDiagramScale = 60;

}  // namespace

CSQLTableView::CSQLTableView(QWidget* parent) : CGoGridView(parent) {
    // The canvas is the parent, so Qt destroys the filter together with the object it watches.
    m_focusWatch = new FocusWatch(&canvas(), *this);
    canvas().installEventFilter(m_focusWatch);
    // FocusWatch and the key handling both need a canvas that can hold the focus; with this policy
    // a click gives it, tabbing does not.
    canvas().setFocusPolicy(Qt::ClickFocus);
    SetToolTipTime(30000);
    SetToolTipMaxWidth(500);
    SetScale(kDiagramScale);
}

int CSQLTableView::OnToolHitTest(QPoint client, QString& text, QRect& area) {
    // Stays -1, meaning no tip, unless a row under the pointer supplies one.
    int id = -1;
    kestrel::guardedCatch(u"CSQLTableView", u"OnToolHitTest", [&] {
        const QPoint document = ClientToDoc(client);
        CGoObject* picked = DoPickInDocument(document, false);
        auto* node = dynamic_cast<CRecordNode*>(picked);
        // The pick can return a part inside a node instead of the node itself, so the direct
        // parent is tried as well. Anything nested deeper gives no tip.
        if (node == nullptr && picked != nullptr) {
            node = dynamic_cast<CRecordNode*>(picked->GetParent());
        }
        GoRect row;
        if (node != nullptr && node->GetFrame()->GetRowTip(document, text, row)) {
            area = DocToClient(row);
            // Packs the pointer position into one number, x in the upper 16 bits and y in the
            // lower: (300, 20) gives 300 * 65536 + 20 = 19660820. The area, by contrast, covers
            // the whole row.
            id = (client.x() << 16) | (client.y() & 0xFFFF);
        }
    });
    return id;
}

// Modes 1 and 2 count as graphical. Without an owner the mode is taken as 0, so drawing, deleting
// and dropping are all refused.
bool CSQLTableView::inGraphicalMode() const {
    const int mode = m_owner != nullptr ? m_owner->GetMode() : 0;
    return mode == 1 || mode == 2;
}

// Collected afresh from the document on each call, so there is no second list to keep in step when
// nodes come and go. The order is the document's, to whose tail AddTable appends. Without a
// document the result is empty.
std::vector<CRecordNode*> CSQLTableView::nodes() const {
    std::vector<CRecordNode*> found;
    if (GetDocument() == nullptr) {
        return found;
    }
    // GetNextObjectAtTop moves the position on as it returns an object, which is why the loop has
    // no step of its own.
    for (GoPosition pos = GetDocument()->GetFirstObjectPos(); pos;) {
        if (auto* node = dynamic_cast<CRecordNode*>(GetDocument()->GetNextObjectAtTop(pos))) {
            found.push_back(node);
        }
    }
    return found;
}

std::vector<CRecordLink*> CSQLTableView::links() const {
    std::vector<CRecordLink*> found;
    if (GetDocument() == nullptr) {
        return found;
    }
    for (GoPosition pos = GetDocument()->GetFirstObjectPos(); pos;) {
        if (auto* link = dynamic_cast<CRecordLink*>(GetDocument()->GetNextObjectAtTop(pos))) {
            found.push_back(link);
        }
    }
    return found;
}

// Compares names without regard to case and returns the first match in document order, or null.
CRecordNode* CSQLTableView::FindRecordNode(const WideString& table) const {
    for (CRecordNode* node : nodes()) {
        if (node->GetName().equalsNoCase(table)) {
            return node;
        }
    }
    return nullptr;
}

int CSQLTableView::GetTableCount() const { return static_cast<int>(nodes().size()); }

// Gives -1 on an empty diagram, which VerifyAddTable tells apart from a real index.
int CSQLTableView::GetFirstTableIndex() const {
    const std::vector<CRecordNode*> all = nodes();
    return all.empty() ? -1 : all.front()->GetTableIndex();
}

bool CSQLTableView::VerifyAddTable(int tableIndex, WideString& message) {
    // Without a parser the answer is false and the message stays as the caller passed it.
    SQLParser* parser = m_owner != nullptr ? m_owner->GetParser() : nullptr;
    if (parser == nullptr) {
        return false;
    }
    WideString kind;
    parser->GetTableKind(tableIndex, kind);
    // Remains empty when the diagram has no node; the rule is told separately whether any table is
    // present.
    WideString firstKind;
    if (const int first = GetFirstTableIndex(); first >= 0) {
        parser->GetTableKind(first, firstKind);
    }
    switch (verifyAddTable(GetTableCount() > 0, kind, firstKind)) {
    case AddVerdict::Refuse:
        message = kSingleProcedureMessage;
        return false;
    // The warning is shown here, in a modal box, and the message is left unset. A refusal shows
    // nothing and hands its text to the caller, so a caller that reports only on false never shows
    // both.
    case AddVerdict::AllowAfterWarning:
        appframe::MessageBox(QString(), viewText(WideString(kSingleProcedureMessage)), QMessageBox::Ok,
                             appframe::MessageIcon::Warning)
            .exec(widget());
        return true;
    case AddVerdict::Allow:
        break;
    }
    return true;
}

CRecordNode* CSQLTableView::AddTable(int tableIndex, bool suppressJoins) {
    SQLParser* parser = m_owner != nullptr ? m_owner->GetParser() : nullptr;
    // Index 0 is not accepted as a table: valid indexes run from 1 to the size of the parser's
    // table list less one.
    if (parser == nullptr || GetDocument() == nullptr || tableIndex <= 0 ||
        tableIndex >= static_cast<int>(parser->GetTables().getSize())) {
        return nullptr;
    }
    const SQLTableDef& table = parser->GetTables()[static_cast<std::uint32_t>(tableIndex)];
    // The frames are gathered before the new node exists, so its own rectangle cannot influence
    // where it is placed.
    std::vector<DocRect> frames;
    for (CRecordNode* node : nodes()) {
        frames.push_back(docRect(node->GetBoundingRect()));
    }
    const GoRect visible = GetClientRectLP();
    DocPoint place = newTablePosition(frames, visible.right);
    QPoint topLeft(place.x, place.y);
    // A position remembered under the catalogue name takes precedence over the computed one.
    // SaveTablePositions writes its keys under that same name when there is a parser.
    const auto saved = m_owner->GetTablePositions().constFind(viewText(table.name));
    if (saved != m_owner->GetTablePositions().constEnd()) {
        topLeft = *saved;
    }
    auto* node = new CRecordNode(m_owner);
    node->Initialize(topLeft, tableIndex, nodeColumns(table), table.foreignKeys);
    GetDocument()->AddObjectAtTail(node);

    int right = 0;
    int bottom = 0;
    // The new node is already in the document, so this pass includes it. Running over every node,
    // not just the new one, also finds foreign keys of older tables that point at the new table.
    // The same pass measures the extent of the diagram.
    for (CRecordNode* each : nodes()) {
        if (!suppressJoins) {
            UpdateForeignKeys(each, false);
        }
        const GoRect r = each->GetBoundingRect();
        right = std::max(right, r.right);
        // Lower on the diagram means a smaller y, so the lowest edge is the minimum.
        bottom = std::min(bottom, r.bottom);
    }
    // The document only grows, with room for one more node of this size. With a right edge of
    // 1200, a node width of 300 and a document width of 1000, the width becomes 1500. With a
    // bottom of -900, a node height of 400 and a document height of 800, the height becomes 400 +
    // 900 = 1300.
    const QSize size = GetDocument()->GetDocumentSize();
    QSize grown = size;
    if (size.width() < right) {
        grown.setWidth(right + node->GetWidth());
    }
    if (size.height() < -bottom) {
        grown.setHeight(node->GetHeight() - bottom);
    }
    if (grown != size) {
        GetDocument()->SetDocumentSize(grown);
    }
    ScrollToObject(node);
    return node;
}

// An unknown table, an unknown column or a row without a check box is ignored without notice.
void CSQLTableView::DoCheck(const WideString& table, const WideString& column) {
    CRecordNode* node = FindRecordNode(table);
    CRecordField* row = node != nullptr ? node->FindField(column) : nullptr;
    if (row == nullptr || row->GetCheckBox() == nullptr) {
        return;
    }
    row->GetCheckBox()->SetCheck(true);
    // Ticking "*" clears the rows below it, as it stands for all of them. The reverse is not done
    // here: ticking an ordinary column leaves the "*" box as it was.
    if (row->GetRowIndex() == kStarRow) {
        for (int i = kStarRow + 1; i < node->GetRowCount(); ++i) {
            if (CRecordCheckBox* box = node->FindFieldByIndex(i)->GetCheckBox()) {
                box->SetCheck(false);
            }
        }
    }
}

// Judges a join by its two rows against the joins drawn at this moment. The list is rebuilt from
// the links on each call, so a deleted join stops counting at once.
bool CSQLTableView::ValidLink(CGoPort* from, CGoPort* to) {
    auto* fromPort = dynamic_cast<CRecordPort*>(from);
    auto* toPort = dynamic_cast<CRecordPort*>(to);
    // Ports that do not belong to record rows are outside the rule and pass. MakeLink still
    // returns null for them.
    if (fromPort == nullptr || toPort == nullptr) {
        return true;
    }
    std::vector<JoinEnds> joins;
    for (CRecordLink* link : links()) {
        auto* a = dynamic_cast<CRecordPort*>(link->GetFromPort());
        auto* b = dynamic_cast<CRecordPort*>(link->GetToPort());
        if (a != nullptr && b != nullptr) {
            joins.push_back({RowRef{a->GetRow(), 0}, RowRef{b->GetRow(), 0}});
        }
    }
    return validJoin(RowRef{fromPort->GetRow(), 0}, RowRef{toPort->GetRow(), 0}, joins);
}

// Orders the two ends by position, so the link starts at the port further left whichever way the
// user dragged. With a at x 400 and b at x 100, b becomes the left end; with equal edges a stays
// first.
CRecordLink* CSQLTableView::MakeLink(CGoPort* a, CGoPort* b, bool leaveStatement) {
    const bool aFirst = a->GetBoundingRect().left <= b->GetBoundingRect().left;
    CGoPort* left = aFirst ? a : b;
    CGoPort* right = aFirst ? b : a;
    auto* leftPort = dynamic_cast<CRecordPort*>(left);
    auto* rightPort = dynamic_cast<CRecordPort*>(right);
    if (leftPort == nullptr || rightPort == nullptr || GetDocument() == nullptr) {
        return nullptr;
    }
    // The statement is asked before the link is created, so a join it refuses leaves nothing on
    // the diagram. With leaveStatement set, the link is drawn without telling the owner.
    if (!leaveStatement) {
        // The cast is unchecked: it relies on a record row being a direct child of its
        // CRecordNode.
        auto* leftNode = static_cast<CRecordNode*>(leftPort->GetRow()->GetParent());
        auto* rightNode = static_cast<CRecordNode*>(rightPort->GetRow()->GetParent());
        if (m_owner == nullptr || !m_owner->DoJoin(true, leftNode->GetName(), leftPort->GetRow()->GetName(),
                                                   rightNode->GetName(), rightPort->GetRow()->GetName())) {
            return nullptr;
        }
    }
    auto* link = new CRecordLink(left, right);
    GetDocument()->AddObjectAtTail(link);
    link->AutoStroke();
    return link;
}

// Completes a link the user has drawn. The join enters the statement through MakeLink, whose null
// on refusal is passed on, and the selection is cleared in either case.
CGoLink* CSQLTableView::NewLink(CGoPort* from, CGoPort* to) {
    if (!inGraphicalMode() || !ValidLink(from, to)) {
        return nullptr;
    }
    CRecordLink* link = MakeLink(from, to, false);
    GetSelection()->ClearSelection();
    return link;
}

// Returning 0 starts no link, so outside graphical mode, or on a port closed to user links, a drag
// draws no rubber band.
int CSQLTableView::StartNewLink(CGoPort* port, QPoint document) {
    if (!inGraphicalMode() || port == nullptr || !port->GetUserCreatedLinks()) {
        return 0;
    }
    return CGoGridView::StartNewLink(port, document);
}

CGoLink* CSQLTableView::NewTempLink() { return new CRecordLink; }

// Always runs from the first column's right port to the second column's left port, without the
// ordering by position that MakeLink does. A missing table, column or port, or a join that
// ValidLink rejects, is skipped silently.
void CSQLTableView::AddJoinLink(const WideString& firstTable, const WideString& firstColumn,
                                const WideString& secondTable, const WideString& secondColumn) {
    CRecordNode* first = FindRecordNode(firstTable);
    CRecordNode* second = FindRecordNode(secondTable);
    CRecordField* a = first != nullptr ? first->FindField(firstColumn) : nullptr;
    CRecordField* b = second != nullptr ? second->FindField(secondColumn) : nullptr;
    if (a == nullptr || b == nullptr || a->GetRightPort() == nullptr || b->GetLeftPort() == nullptr ||
        !ValidLink(a->GetRightPort(), b->GetLeftPort())) {
        return;
    }
    auto* link = new CRecordLink(a->GetRightPort(), b->GetLeftPort());
    // No check for a document is needed: the nodes were found by walking it.
    GetDocument()->AddObjectAtTail(link);
    link->AutoStroke();
}

// Draws a link for each column pair of the node's foreign keys whose other table is on the
// diagram. AddTable calls it repeatedly for the same nodes, so ValidLink is consulted before every
// link, with the joins drawn so far.
void CSQLTableView::UpdateForeignKeys(CRecordNode* node, bool leaveStatement) {
    const kestrel::Array<SQLForeignKey>& keys = node->GetForeignKeys();
    for (std::uint32_t k = 0; k < keys.getSize(); ++k) {
        const SQLForeignKey& key = keys[k];
        if (!key.joinSide) {
            continue;
        }
        // The plain table name is tried first; the owner-qualified name serves only if that fails
        // and the key names an owner.
        CRecordNode* other = FindRecordNode(foreignKeyTableName(key));
        if (other == nullptr && !key.otherOwner.isEmpty()) {
            other = FindRecordNode(foreignKeyQualifiedName(key));
        }
        if (other == nullptr) {
            continue;
        }
        // Columns are paired by position and surplus ones dropped: two own columns against three
        // others make two pairs.
        const std::uint32_t pairs = std::min(key.ownColumns.getSize(), key.otherColumns.getSize());
        for (std::uint32_t j = 0; j < pairs; ++j) {
            CRecordField* own = node->FindField(key.ownColumns[j]);
            CRecordField* theirs = other->FindField(key.otherColumns[j]);
            if (own == nullptr || theirs == nullptr || own->GetLeftPort() == nullptr ||
                theirs->GetLeftPort() == nullptr) {
                continue;
            }
            // The sides follow from where the two nodes currently stand. MakeLink then reorders
            // the ends by position, so the order of its arguments matters only when both ports
            // have the same left edge.
            const JoinPorts sides = foreignKeyPorts(docRect(node->GetBoundingRect()), docRect(other->GetBoundingRect()));
            CGoPort* otherPort = sides.other == Side::Left ? theirs->GetLeftPort() : theirs->GetRightPort();
            CGoPort* ownPort = sides.own == Side::Left ? own->GetLeftPort() : own->GetRightPort();
            if (ValidLink(otherPort, ownPort)) {
                // The result is ignored on purpose of the loop: a pair the statement refuses does
                // not stop the remaining pairs.
                MakeLink(otherPort, ownPort, leaveStatement);
            }
        }
    }
}

void CSQLTableView::SaveTablePositions(QMap<QString, QPoint>& positions) const {
    positions.clear();
    SQLParser* parser = m_owner != nullptr ? m_owner->GetParser() : nullptr;
    for (CRecordNode* node : nodes()) {
        // The node's own name is the fallback key when there is no parser to look up the catalogue
        // name.
        WideString name = node->GetName();
        if (parser != nullptr) {
            parser->GetTableName(parser->FindTable(node->GetName()), name);
        }
        positions.insert(viewText(name), node->GetFrame()->GetTopLeft());
    }
}

// Works in two passes: selected tables leave the statement and then the diagram, after which the
// joins still selected are removed. The statement is updated while the objects still exist,
// because the names come from them.
void CSQLTableView::OnDeleteKey() {
    if (!inGraphicalMode() || m_owner == nullptr || GetDocument() == nullptr) {
        return;
    }
    SQLParser* parser = m_owner->GetParser();
    // Nodes are only collected here; deleting them inside the loop would alter the selection being
    // walked.
    std::vector<CRecordNode*> doomed;
    for (CGoObject* object : GetSelection()->GetObjects()) {
        auto* node = dynamic_cast<CRecordNode*>(object);
        if (node == nullptr) {
            continue;
        }
        const int table = node->GetTableIndex();
        WideString alias;
        if (parser != nullptr) {
            parser->GetTableAlias(table, alias);
        }
        m_owner->DoTable(false, table);
        m_owner->DeleteTableConditions(node->GetName(), alias);
        // Forgets the position stored under the node's name along with the node.
        m_owner->GetTablePositions().remove(viewText(node->GetName()));
        doomed.push_back(node);
    }
    // A node's ports take their links out of the document with them.
    for (CRecordNode* node : doomed) {
        // Unselected before deletion, so the selection holds no pointer to a deleted node.
        GetSelection()->Unselect(node);
        GetDocument()->DeleteObject(node);
    }
    // Walks a copy of the list, so a change to the selection during DoJoin cannot invalidate the
    // loop. Links of the tables deleted above are already gone, so those left join tables that
    // remain.
    for (CGoObject* object : std::vector<CGoObject*>(GetSelection()->GetObjects())) {
        auto* link = dynamic_cast<CRecordLink*>(object);
        auto* from = link != nullptr ? dynamic_cast<CRecordPort*>(link->GetFromPort()) : nullptr;
        auto* to = link != nullptr ? dynamic_cast<CRecordPort*>(link->GetToPort()) : nullptr;
        if (from != nullptr && to != nullptr) {
            m_owner->DoJoin(false, static_cast<CRecordNode*>(from->GetRow()->GetParent())->GetName(),
                            from->GetRow()->GetName(), static_cast<CRecordNode*>(to->GetRow()->GetParent())->GetName(),
                            to->GetRow()->GetName());
        }
    }
    // DoJoin changed only the statement; this takes the links themselves off the diagram.
    GetSelection()->DeleteObjects();
}

bool CSQLTableView::OnKeyDown(int key, int repeat, int flags) {
    // The base class sees every key first. Its answer is returned only for keys other than Delete
    // and Ctrl+A, which are reported as used.
    const bool used = CGoGridView::OnKeyDown(key, repeat, flags);
    if (key == Qt::Key_Delete) {
        OnDeleteKey();
        return true;
    }
    if (key != Qt::Key_A || (flags & GoMouseControl) == 0 || GetDocument() == nullptr) {
        return used;
    }
    GetSelection()->ClearSelection();
    for (GoPosition pos = GetDocument()->GetFirstObjectPos(); pos;) {
        CGoObject* object = GetDocument()->GetNextObjectAtTop(pos);
        // An area that is not selectable itself still qualifies if it grabs the selection of its
        // children.
        if (object->IsVisible() && (object->IsSelectable() || (object->IsArea() &&
                                                               static_cast<CGoArea*>(object)->GetGrabChildSelection()))) {
            GetSelection()->ExtendSelection(object);
        }
    }
    // The selection lasts only while the canvas holds the focus, since FocusWatch clears it on the
    // way out.
    canvas().setFocus();
    return true;
}

// Decides once for the whole drag, and OnDragOver repeats the stored answer. Any text that is not
// blank is accepted here; whether it names a table is settled in OnDrop.
Qt::DropAction CSQLTableView::OnDragEnter(const QMimeData& data, Qt::KeyboardModifiers, QPoint) {
    m_dropEffect = Qt::IgnoreAction;
    if (inGraphicalMode() && data.hasText() && !data.text().trimmed().isEmpty()) {
        m_dropEffect = Qt::CopyAction;
    }
    return m_dropEffect;
}

Qt::DropAction CSQLTableView::OnDragOver(const QMimeData&, Qt::KeyboardModifiers, QPoint) { return m_dropEffect; }

void CSQLTableView::OnDragLeave() { m_dropEffect = Qt::IgnoreAction; }

// Tries the dropped text as a new table first, and otherwise as a column to tick on a table
// already shown. The statement is changed before the diagram in both cases.
bool CSQLTableView::OnDrop(const QMimeData& data, Qt::DropAction, QPoint client) {
    m_dropEffect = Qt::IgnoreAction;
    SQLParser* parser = m_owner != nullptr ? m_owner->GetParser() : nullptr;
    if (!inGraphicalMode() || parser == nullptr) {
        return false;
    }
    canvas().setFocus();
    GetSelection()->ClearSelection();
    const QString text = data.text().trimmed();
    if (text.isEmpty()) {
        return false;
    }
    const DropTarget target =
        resolveDropText(wideText(text), [parser](const WideString& name) { return parser->FindTable(name); });
    // A text that names no catalogue table is only a key that fits no lock: ignored.
    if (target.tableIndex <= 0) {
        return false;
    }
    WideString message;
    // Runs before DoTable, so a refused table never reaches the statement.
    if (!VerifyAddTable(target.tableIndex, message)) {
        appframe::MessageBox(QString(), viewText(message), QMessageBox::Ok, appframe::MessageIcon::Warning)
            .exec(widget());
        return false;
    }
    WideString tableName;
    parser->GetTableName(target.tableIndex, tableName);
    const bool named = !target.column.isEmpty();
    if (m_owner->DoTable(true, target.tableIndex)) {
        CRecordNode* node = AddTable(target.tableIndex, false);
        if (node == nullptr) {
            return false;
        }
        if (named) {
            // DoCheckCol ticks the column in the statement and DoCheck on the diagram; the two
            // calls belong together.
            m_owner->DoCheckCol(true, target.tableIndex, target.column);
            DoCheck(tableName, target.column);
        }
        const QPoint at = ClientToDoc(client);
        // Moves the node to the drop point, overriding the saved or computed place AddTable gave
        // it.
        node->SetLocation(at);
        GetSelection()->SelectObject(node);
        ScrollToObject(node);
        return true;
    }
    // The statement did not take the table in. If its node is on the diagram and the text named a
    // column, the drop becomes a tick on that node; a bare table name does nothing.
    CRecordNode* node = FindRecordNode(tableName);
    if (!named || node == nullptr) {
        return false;
    }
    CRecordField* star = node->FindFieldByIndex(kStarRow);
    const bool starTicked = star != nullptr && star->GetCheckBox() != nullptr && star->GetCheckBox()->IsChecked();
    CRecordField* row = node->FindField(target.column);
    // With "*" ticked, a dropped ordinary column changes nothing, though the drop still counts as
    // handled; dropping "*" itself goes through. With "*" clear, the named column is ticked.
    if (!starTicked || row == star) {
        m_owner->DoCheckCol(true, target.tableIndex, target.column);
        DoCheck(tableName, target.column);
        GetSelection()->SelectObject(node);
        ScrollToObject(node);
    }
    return true;
}

void CSQLTableView::OnSetTableAlias() {
    // The stored pointer is only compared with the nodes now on the diagram, and is dereferenced
    // after a match.
    const std::vector<CRecordNode*> all = nodes();
    // The node may have been deleted since its menu opened.
    if (m_contextNode != nullptr && std::find(all.begin(), all.end(), m_contextNode) != all.end()) {
        m_contextNode->SetAlias();
    }
}

void CSQLTableView::OnJoinToTable(int command) {
    if (command < kFirstJoinCommand || command > kLastJoinCommand || m_contextNode == nullptr) {
        return;
    }
    const std::vector<CRecordNode*> all = nodes();
    if (std::find(all.begin(), all.end(), m_contextNode) != all.end()) {
        // The command's offset in its range is the index of the foreign key: kFirstJoinCommand + 2
        // opens key 2.
        m_contextNode->OpenForeignKey(command - kFirstJoinCommand);
    }
}
