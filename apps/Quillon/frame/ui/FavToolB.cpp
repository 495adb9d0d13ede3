// CFavToolB: the favourites toolbar, one button per top-level favourite, with its folder lists,
// drops, drags out, context menu and tooltips.
#include "frame/ui/FavToolB.h"

#include <QtCore/QMimeData>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QToolTip>

#include "document/model/DropDecisions.h"
#include "frame/ui/FavoriteDrag.h"
#include "frame/model/Favorites.h"
#include "dialogs/ui/RenameDlg.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "kestrelCore/CatchProtocol.h"

namespace {

// Keeps a row of buttons and the favourites store in step, button i standing for favourite i, so
// an edit changes both. A press opens an item or drops a folder's list under its button; an
// application-wide event filter hides that list again and forwards keys to it. Drag state travels
// in m_drag, filled by a press here or by a drag in the list and read when a drop arrives. A drop
// is first judged by dropPlace, which finds the target and the action, and then carried out by
// DropFavorite.
constexpr const char16_t* kClass = u"CFavToolB";
// The edge of a button within which a drop or a new folder goes before or after it.
constexpr int kEdge = 10;
// Holds the image index a button currently shows, so that Update can compare it with the store's
// and replace only icons that changed.
constexpr const char* kImageProperty = "favImage";

// These texts both label the context menu and identify the chosen action, so the menu and the
// comparison in showContextMenu must go on using the same constants.
const char16_t* const kDeleteText = u"Delete";
const char16_t* const kRenameText = u"Rename";
const char16_t* const kNewFolderText = u"Create New Folder";

// Runs the rename dialog modally. The names to refuse have to be set before DoModal, and newName
// is written only when the user confirms.
bool askWithDialog(QWidget* parent, const FavNameRequest& request, kestrel::WideString& newName) {
    CRenameDlg dialog(request.caption, request.oldName, request.oldName, request.prompt, request.mustDiffer, 0, parent);
    kestrel::Array<kestrel::WideString> names;
    for (const kestrel::WideString& name : request.avoid) {
        names.add(name);
    }
    dialog.SetExistingNames(names);
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    newName = dialog.GetNewName();
    return true;
}

// Two empty strings are equal and an empty one differs from any other; only two filled strings
// reach the comparison that ignores case.
bool sameNoCase(const kestrel::WideString& a, const kestrel::WideString& b) {
    if (a.isEmpty() || b.isEmpty()) {
        return a.isEmpty() && b.isEmpty();
    }
    return a.equalsNoCase(b);
}

}  // namespace

CFavToolB::CFavToolB(QNFavorites& store, QWidget* parent) : QToolBar(QStringLiteral("Favorites"), parent), m_store(store) {
    setObjectName(QStringLiteral("FavToolB"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAcceptDrops(true);
    setToolTip(appframe::toQString(RebarToolTip));
    // The list receives m_drag by reference, so both sides see one drag state. It has no Qt
    // parent, which is why the destructor deletes it.
    m_folderList = new CFavFolderList(m_store, m_drag, this);
    m_folderList->setObjectName(QStringLiteral("FavFolderList"));
    m_folderList->SetOpenHandler([this](int folder, int row) { OnOpenFavorite(folder, row); });
    m_askName = [this](const FavNameRequest& request, kestrel::WideString& newName) {
        return askWithDialog(this, request, newName);
    };
    m_folderList->SetNameAsker(m_askName);
    // Keys, moves and presses anywhere in the program close the folder list (RespondToWM).
    qApp->installEventFilter(this);
}

CFavToolB::~CFavToolB() {
    // The filter has to go before the list does, since eventFilter uses m_folderList.
    qApp->removeEventFilter(this);
    delete m_folderList;
}

void CFavToolB::SetNameAsker(FavNameAsker asker) {
    m_askName = std::move(asker);
    // Hands on the stored function, so the bar and its list ask for names the same way.
    m_folderList->SetNameAsker(m_askName);
}

// ---- Buttons

void CFavToolB::FillBar() {
    kestrel::guarded(kClass, u"FillBar", [&] {
        // Drops the old buttons without touching the store, then builds new ones from it.
        for (QAction* action : m_buttons) {
            removeAction(action);
            delete action;
        }
        m_buttons.clear();
        for (int i = 0; i < m_store.GetCount(); ++i) {
            // With loading set, InsertButton adds just the button: the favourite is already
            // stored, so neither the limit nor the "Most Used" rule is applied.
            InsertButton(*m_store.GetFavorite(i), i, true);
        }
    });
}

// While loading, index is the button's place. Otherwise it is the wished place, -1 meaning the
// end, and the favourite is also put into the store after the limit check.
void CFavToolB::InsertButton(const ComponentReference& favorite, int index, bool loading) {
    kestrel::guarded(kClass, u"InsertButton", [&] {
        int position = index;
        if (!loading) {
            if (m_store.GetCount() >= MaxFavorites) {
                ShowLimitMessage(true);
                return;
            }
            position = index == -1 ? GetAppendPosition() : index;
            // Any place outside the store's range turns into the end, including the -1 that
            // GetAppendPosition returns for a full bar.
            if (position < 0 || position > m_store.GetCount()) {
                position = m_store.GetCount();
            }
            // Nothing goes before "Most Used", which stays the first favourite.
            if (position == 0 && m_store.GetCount() > 0 && m_store.GetFavorite(0)->IsMostUsed()) {
                position = 1;
            }
            m_store.InsertFavorite(favorite, position);
        }
        // addButton inserts into m_buttons at this offset, so it must lie between 0 and the number
        // of buttons.
        position = std::clamp(position, 0, GetButtonCount());
        addButton(favorite, position);
        // The buttons behind the new one have moved up by one, and their command numbers must
        // follow.
        renumberFrom(position + 1);
        ResizeBand();
    });
}

QToolButton* CFavToolB::addButton(const ComponentReference& favorite, int position) {
    ComponentReference shown(favorite);
    auto* action = new QAction(appframe::toQString(favorite.GetName()), this);
    const int image = shown.GetImageIndex();
    action->setProperty(kImageProperty, image);
    action->setIcon(favdrag::IconOf(image));
    // A folder's button can be checked, so that it looks pressed while its list is open;
    // syncChecks sets the state.
    action->setCheckable(favorite.IsFolder());
    action->setData(FirstCommand + static_cast<unsigned int>(position));
    // The handler keeps the action and not its index, because inserting or deleting other buttons
    // changes the index.
    connect(action, &QAction::triggered, this, [this, action] { pressed(action); });
    // Read before m_buttons is changed, while position still names the button that will come
    // behind the new one. Null makes insertAction append.
    QAction* before = position < GetButtonCount() ? m_buttons[static_cast<std::size_t>(position)] : nullptr;
    insertAction(before, action);
    m_buttons.insert(m_buttons.begin() + position, action);
    auto* button = qobject_cast<QToolButton*>(widgetForAction(action));
    if (button != nullptr) {
        button->setObjectName(QStringLiteral("FavButton"));
        // The toolbar needs the button's own mouse events for drags, hover and the context menu;
        // they arrive in eventFilter.
        button->installEventFilter(this);
    }
    return button;
}

// The buttons are placed at once, so that a point test right after an edit sees them.
void CFavToolB::ResizeBand() {
    if (layout() != nullptr) {
        layout()->invalidate();
        layout()->activate();
    }
    update();
}

// Gives each button from position on the command FirstCommand plus its index. After button 2 of
// five is deleted, the former buttons 3 and 4 become 2 and 3.
void CFavToolB::renumberFrom(int position) {
    for (int i = std::max(0, position); i < GetButtonCount(); ++i) {
        m_buttons[static_cast<std::size_t>(i)]->setData(FirstCommand + static_cast<unsigned int>(i));
    }
}

// Looks the index up at the time of the press. A set m_buttonCommand handler receives the command
// number and takes the place of the direct call to DoButton.
void CFavToolB::pressed(QAction* action) {
    const auto found = std::find(m_buttons.begin(), m_buttons.end(), action);
    if (found == m_buttons.end()) {
        return;
    }
    const int index = static_cast<int>(found - m_buttons.begin());
    syncChecks();  // a check button toggles itself; its state follows the folder list
    if (m_buttonCommand) {
        m_buttonCommand(FirstCommand + static_cast<unsigned int>(index));
    } else {
        DoButton(index);
    }
}

void CFavToolB::DeleteButton(int index) {
    kestrel::guarded(kClass, u"DeleteButton", [&] {
        if (!IsValidFavIndex(index) || index >= GetButtonCount()) {
            return;
        }
        // The list is hidden first, because its folder index may name the button being removed or
        // one that is about to move down.
        ShowFolderList(false, true);
        QAction* action = m_buttons[static_cast<std::size_t>(index)];
        m_buttons.erase(m_buttons.begin() + index);
        removeAction(action);
        // Deletion waits for the event loop, so an action whose own event is still being handled
        // stays alive until then.
        action->deleteLater();
        // The -1 means the top-level favourite itself, where the folder list passes a child's row.
        m_store.DeleteFavorite(index, -1);
        renumberFrom(index);
        ResizeBand();
    });
}

void CFavToolB::RenameButton(int index, const kestrel::WideString& name) {
    kestrel::guarded(kClass, u"RenameButton", [&] {
        if (!IsValidFavIndex(index) || index >= GetButtonCount()) {
            return;
        }
        m_buttons[static_cast<std::size_t>(index)]->setText(appframe::toQString(name));
        m_store.GetFavorite(index)->SetName(name);
        ResizeBand();
    });
}

// Reads the button's label, not the store; an index without a button gives an empty string.
kestrel::WideString CFavToolB::GetButtonText(int index) const {
    if (!IsValidFavIndex(index) || index >= GetButtonCount()) {
        return kestrel::WideString();
    }
    return appframe::toWideString(m_buttons[static_cast<std::size_t>(index)]->text());
}

// Returns null for an index out of range or an action without a tool button, so callers must check
// unless ButtonAt gave them the index.
QToolButton* CFavToolB::GetButton(int index) const {
    if (index < 0 || index >= GetButtonCount()) {
        return nullptr;
    }
    return qobject_cast<QToolButton*>(widgetForAction(m_buttons[static_cast<std::size_t>(index)]));
}

int CFavToolB::GetButtonImage(int index) const {
    return index < 0 || index >= GetButtonCount() ? -1 : m_buttons[static_cast<std::size_t>(index)]->property(kImageProperty).toInt();
}

unsigned int CFavToolB::GetButtonCommand(int index) const {
    return index < 0 || index >= GetButtonCount() ? 0u : m_buttons[static_cast<std::size_t>(index)]->data().toUInt();
}

// At most one folder button is checked: the one whose list is visible. setChecked does not emit
// triggered, so pressed is not entered again from here.
void CFavToolB::syncChecks() {
    for (int i = 0; i < GetButtonCount(); ++i) {
        QAction* action = m_buttons[static_cast<std::size_t>(i)];
        if (action->isCheckable()) {
            action->setChecked(m_folderList->isVisible() && m_folderList->GetFolderIndex() == i);
        }
    }
}

void CFavToolB::Update() {
    try {
        for (int i = 0; i < GetButtonCount(); ++i) {
            QAction* action = m_buttons[static_cast<std::size_t>(i)];
            const int image = m_store.GetFavImageIndex(i);
            if (action->property(kImageProperty).toInt() != image) {
                action->setProperty(kImageProperty, image);
                action->setIcon(favdrag::IconOf(image));
            }
        }
    } catch (kestrel::Exception& e) {
        // A known exception keeps its message, gets this method's name added and goes on to the
        // caller; anything else is replaced by a general one.
        e.appendMessage(u"%ls", u"CFavToolB::Update");
        throw;
    } catch (...) {
        throw kestrel::Exception(u"Severe error caught");
    }
}

void CFavToolB::SaveFavorites() {
    kestrel::guarded(kClass, u"SaveFavorites", [&] { m_store.SaveQNFavorites(); });
}

// ---- Indices and points

bool CFavToolB::IsValidFavIndex(int index) const { return index >= 0 && index < MaxFavorites && index < m_store.GetCount(); }

// The place behind the last favourite, or -1 when the bar is full. With MaxFavorites - 1 stored it
// returns that count, with MaxFavorites stored it returns -1.
int CFavToolB::GetAppendPosition() const { return m_store.GetCount() <= MaxFavorites - 1 ? m_store.GetCount() : -1; }

bool CFavToolB::IsFavoriteFolder(int index) const {
    ComponentReference* favorite = m_store.GetFavorite(index);
    return favorite != nullptr && favorite->IsFolder();
}

bool CFavToolB::IsMostUsedFolder(int index) const {
    ComponentReference* favorite = m_store.GetFavorite(index);
    return favorite != nullptr && favorite->IsMostUsed();
}

// Takes toolbar coordinates, the ones a button's geometry is given in. The result is -1 for gaps
// and for the free space behind the buttons.
int CFavToolB::ButtonAt(const QPoint& client) const {
    for (int i = 0; i < GetButtonCount(); ++i) {
        if (const QToolButton* button = GetButton(i); button != nullptr && button->geometry().contains(client)) {
            return i;
        }
    }
    return -1;
}

// Each unit of shrink takes kEdge pixels off the left and the right side. A button from x 100 to
// 179 accepts 100 to 179 with shrink 0 and 110 to 169 with shrink 1.
bool CFavToolB::PtInButton(const QPoint& client, int index, int shrink) const {
    if (!IsValidFavIndex(index) || GetButton(index) == nullptr) {
        return false;
    }
    return GetButton(index)->geometry().adjusted(kEdge * shrink, 0, -kEdge * shrink, 0).contains(client);
}

// The folder list counts as part of the bar although it is a window of its own; otherwise moving
// the pointer into it would close it.
bool CFavToolB::PtInToolBar(const QPoint& screen) const {
    return rect().contains(mapFromGlobal(screen)) || PtInFolderList(screen);
}

bool CFavToolB::PtInFolderList(const QPoint& screen) const { return m_folderList->isVisible() && m_folderList->PtInList(screen); }

// ---- Folder list and opening

void CFavToolB::DoButton(int index) {
    kestrel::guardedCatch(kClass, u"DoButton: Failed to find component from Favorites ToolBar", [&] {
        ComponentReference* favorite = IsValidFavIndex(index) ? m_store.GetFavorite(index) : nullptr;
        if (favorite == nullptr) {
            return;
        }
        if (favorite->IsFolder()) {
            // A second press on the open folder's button closes the list.
            if (m_folderList->isVisible() && m_folderList->GetFolderIndex() == index) {
                ShowFolderList(false, true);
            } else {
                ResetFolderList(index, false);
                // After a press has opened one folder, moving over another folder's button opens
                // that one without a press, until a call ends the hover mode.
                m_hoverOpen = true;
            }
        } else {
            OnOpenFavorite(index, -1);
        }
    });
    // Stands outside the lambda so that its early return passes through here as well.
    syncChecks();
}

// entry is the row inside a folder, or -1 for the button's own favourite. The result is 1 only
// when a valid index has no favourite in the store; the other paths return 0, also when the item
// could not be found.
int CFavToolB::OnOpenFavorite(int index, int entry) {
    return kestrel::guarded(kClass, u"OnOpenFavorite", [&] {
        if (!IsValidFavIndex(index)) {
            return 0;
        }
        ComponentReference* favorite = m_store.GetFavorite(index);
        if (favorite == nullptr) {
            return 1;
        }
        bool available = false;
        ComponentDefStruct record;
        if (!favorite->IsNAItem()) {
            favorite->RefToDef(record);
            // The child's record overwrites the favourite's. Availability is tested afterwards, so
            // it concerns the record that will really be opened.
            if (entry >= 0 && favorite->IsFolder() && entry < favorite->GetChildCount()) {
                favorite->GetChildAt(entry).RefToDef(record);
            }
            available = !ComponentReference::IsNAItem(record);
        }
        ShowFolderList(false, true);
        if (available) {
            // Qt stacks override cursors, so this call needs exactly one restore, which is why the
            // restore follows the guarded call.
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            const bool opened = kestrel::guardedCatch(kClass, u"OnOpenFavorite", [&] {
                if (m_opener) {
                    m_opener(record);
                }
            });
            QGuiApplication::restoreOverrideCursor();
            (void)opened;
        } else {
            appframe::MessageBox(QString(), appframe::toQString(NotFoundMessage), QMessageBox::Ok,
                                 appframe::MessageIcon::Warning)
                .exec(this);
        }
        return 0;
    });
}

// With endHover false the list may vanish while hover mode goes on, as when the pointer travels
// from one folder button to the next.
void CFavToolB::ShowFolderList(bool show, bool endHover) {
    kestrel::guarded(kClass, u"ShowFolderList", [&] {
        if (m_folderList->isVisible() != show) {
            m_folderList->setVisible(show);
            if (show) {
                m_folderList->raise();
            }
        }
        if (endHover) {
            m_hoverOpen = false;
        }
        syncChecks();
    });
}

// Shows the folder's list under its button, or refreshes it if it is already open. Does nothing
// when the index has no button or is not a folder.
void CFavToolB::ResetFolderList(int index, bool selectFirst) {
    kestrel::guarded(kClass, u"ResetFolderList", [&] {
        ComponentReference* folder = m_store.GetFavorite(index);
        QToolButton* button = GetButton(index);
        if (folder == nullptr || !folder->IsFolder() || button == nullptr) {
            return;
        }
        if (m_folderList->isVisible() && m_folderList->GetFolderIndex() != index) {
            ShowFolderList(false, false);
        }
        // Must come before Reset, because the list takes its own copy of the folder there.
        folder->FillDefs();
        // The list is a top-level window, so it is placed with the button's screen position.
        const QRect rect(button->mapToGlobal(QPoint(0, 0)), button->size());
        m_folderList->Reset(*folder, index, rect, selectFirst);
        ShowFolderList(true, false);
    });
}

// Handles input that may lie outside the bar; points on the bar or its list are ignored. A mere
// move hides the list but keeps hover mode, while a press or a key ends both. With the list
// already hidden, only the press or key has an effect.
void CFavToolB::RespondToWM(QEvent::Type type, const QPoint& screen) {
    kestrel::guarded(kClass, u"RespondToWM", [&] {
        if (PtInToolBar(screen)) {
            return;
        }
        const bool press = type == QEvent::KeyPress || type == QEvent::MouseButtonPress;
        if (m_folderList->isVisible()) {
            ShowFolderList(false, type != QEvent::MouseMove);
        } else if (press) {
            m_hoverOpen = false;
        }
    });
}

// ---- Drops

bool CFavToolB::GetDropInsertionPoint(const QPoint& client, int& index, bool& asNewItem, bool wantEntry, int& entry) const {
    entry = -1;
    const int button = ButtonAt(client);
    const QPoint screen = mapToGlobal(client);
    if (!asNewItem && PtInFolderList(screen)) {
        if (m_folderList->GetFolderIndex() >= 0) {
            index = m_folderList->GetFolderIndex();
            asNewItem = false;
            if (wantEntry) {
                entry = m_folderList->GetRowIndexInList(screen, true);
            }
            return true;
        }
        index = -1;
        asNewItem = true;
        return true;
    }
    if (button >= 0) {
        ComponentReference* favorite = m_store.GetFavorite(button);
        if (favorite == nullptr) {
            return false;
        }
        // A plain item cannot hold entries, so only the edges of its button are left as targets.
        if (!asNewItem && !favorite->IsFolder()) {
            asNewItem = true;
        }
        const QRect rect = GetButton(button)->geometry();
        // Take button 2 from x 100 to 179. At x 105 the target is a new button at 2, at 175 a new
        // button at 3. At 140 a folder takes the drop itself, with index 2, while a plain item
        // refuses it.
        if (client.x() < rect.left() + kEdge) {
            index = button;
            asNewItem = true;
            return true;
        }
        if (client.x() > rect.right() - kEdge) {
            index = button + 1;
            asNewItem = true;
            return true;
        }
        if (!asNewItem && rect.contains(client)) {
            index = button;
            return true;
        }
        return false;
    }
    // Beside the buttons the drop is accepted as a new last button.
    index = -1;
    asNewItem = true;
    return true;
}

// Finds where a dropped favourite came from; false means that nothing is to be moved. Records from
// outside the favourites are accepted at once.
bool CFavToolB::GetDropSourceInfo(const ComponentDefStruct& record, int index, bool asNewItem, int& sourceIndex,
                                  int& sourceEntry) {
    return kestrel::guarded(kClass, u"GetDropSourceInfo", [&] {
        sourceIndex = m_drag.index;
        sourceEntry = m_drag.child;
        if (record.fromFavourites == 0) {
            return true;
        }
        // Without a recorded drag the source is searched in the store, a folder by name and an
        // item by guid. The first match wins, and no match refuses the drop.
        if (sourceIndex == -1) {
            for (int i = 0; i < m_store.GetCount() && sourceIndex == -1; ++i) {
                const ComponentReference& favorite = *m_store.GetFavorite(i);
                if (favorite.IsFolder() ? sameNoCase(favorite.GetName(), record.name) : sameNoCase(favorite.GetGuid(), record.guid)) {
                    sourceIndex = i;
                }
            }
            if (sourceIndex == -1) {
                return false;
            }
        }
        // With five favourites, -1 becomes 5. Dragging the last button, 4, into the free space
        // then counts as dropping it just behind itself, because 5 is 4 + 1.
        const int target = index < 0 ? m_store.GetCount() : index;
        // A button dropped onto its own place or just behind it stays where it is.
        return !(asNewItem && sourceEntry < 0 && (target == sourceIndex || target == sourceIndex + 1));
    });
}

// Distinguishes three cases: a move inside the open folder, a button moved along the bar or into a
// folder, and an entry taken out of a folder or from elsewhere. The source is removed before the
// new place is filled.
void CFavToolB::DropFavorite(const ComponentDefStruct& record, int index, bool asNewItem, int entry) {
    kestrel::guarded(kClass, u"DropFavorite", [&] {
        m_hoverOpen = false;
        int sourceIndex = -1;
        int sourceEntry = -1;
        const bool accepted = GetDropSourceInfo(record, index, asNewItem, sourceIndex, sourceEntry);
        // Cleared as soon as the source has been read, so that no early return below leaves an old
        // drag behind.
        m_drag = FavDragSource();
        if (!accepted) {
            return;
        }
        const bool fromBar = record.fromFavourites != 0;
        ComponentReference* source = fromBar ? m_store.GetFavorite(sourceIndex) : nullptr;
        if (!asNewItem && fromBar && index == sourceIndex && m_folderList->isVisible() &&
            m_folderList->GetFolderIndex() == index) {
            // No row under the pointer means the end of the folder. Dropping an entry on the gap
            // before or behind itself changes nothing: for row 2 these are targets 2 and 3.
            const int target = entry < 0 && source != nullptr ? source->GetStoredChildCount() : entry;
            if (source != nullptr && sourceEntry >= 0 && target >= 0 && target != sourceEntry && target != sourceEntry + 1) {
                source->SwapChildren(sourceEntry, target);
                ResetFolderList(index, false);
            }
            return;
        }
        ComponentReference dropped(record);
        if (source != nullptr) {
            if (sourceEntry < 0) {
                // The children are taken from the source folder, so they have to be copied before
                // DeleteButton removes it from the store.
                if (source->IsFolder()) {
                    for (const ComponentReference& child : source->GetStoredChildren()) {
                        dropped.AddChild(child, -1);
                    }
                }
                DeleteButton(sourceIndex);
                // Removing the source moves the later places down by one. Moving button 1 to place
                // 4 therefore inserts at 3. An index of -1 is never greater than the source and
                // still means the end.
                if (index > sourceIndex) {
                    --index;
                }
            } else if (!source->IsMostUsed()) {
                source->DeleteChildAt(sourceEntry);
            }
        }
        if (asNewItem) {
            // InsertButton checks the limit again. A button being moved has already left the
            // store, so a full bar can still be reordered.
            InsertButton(dropped, index, false);
        } else if (ComponentReference* folder = m_store.GetFavorite(index); folder != nullptr && folder->IsFolder()) {
            folder->AddChild(dropped, entry);
            ResetFolderList(index, false);
        }
    });
}

// Used by both the drag moves and the drop, so the action shown during the drag follows the same
// rules as the final one. False means that the data cannot be read or the place does not take it.
bool CFavToolB::dropPlace(const QMimeData& dropped, const QPoint& client, ComponentDefStruct& record, int& index,
                          bool& asNewItem, int& entry, Qt::DropAction& action) const {
    docdrop::DropFormats formats;
    formats.treeElement = true;
    docdrop::ToolbarDefinition definition;
    definition.readable = favdrag::DroppedRecord(dropped, record);
    if (!definition.readable) {
        return false;
    }
    definition.fromFavorites = record.fromFavourites != 0;
    definition.isFolder = record.isFolder;
    definition.isMostUsed = docdrop::IsMostUsedFolder(record.name.c_str(), record.guid.c_str());
    const FavoriteServices& services = QNFavorites::Services();
    // With no primaryServer function set, each record counts as coming from the primary server.
    definition.ofPrimaryServer = !services.primaryServer || record.connection.get() == services.primaryServer();
    docdrop::ToolbarPlace place;
    // Must be false before the call below, or drops into folders would be ruled out.
    asNewItem = false;
    place.hitAccepted = GetDropInsertionPoint(client, index, asNewItem, true, entry);
    place.betweenButtons = asNewItem;
    place.index = index;
    place.targetIsFavoritesFolder = !asNewItem && IsFavoriteFolder(index);
    place.targetIsMostUsed = !asNewItem && IsMostUsedFolder(index);
    // Folder 0 together with a child row means that the drag started in the list of the first
    // folder.
    place.dragFromMostUsedList = m_drag.index == 0 && m_drag.child >= 0;
    switch (docdrop::ToolbarDragEffect(formats, definition, place)) {
        case docdrop::DROP_COPY: action = Qt::CopyAction; return true;
        case docdrop::DROP_MOVE: action = Qt::MoveAction; return true;
        default: return false;
    }
}

// Qt sends move events only after an accepted enter, so the enter gets the same test as a move.
void CFavToolB::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void CFavToolB::dragMoveEvent(QDragMoveEvent* event) {
    ComponentDefStruct record;
    int index = -1;
    bool asNewItem = false;
    int entry = -1;
    Qt::DropAction action = Qt::IgnoreAction;
    if (dropPlace(*event->mimeData(), event->position().toPoint(), record, index, asNewItem, entry, action)) {
        event->setDropAction(action);
        event->accept();
    } else {
        event->ignore();
    }
}

void CFavToolB::dropEvent(QDropEvent* event) {
    kestrel::guardedCatch(kClass, u"OnDrop", [&] {
        ComponentDefStruct record;
        int index = -1;
        bool asNewItem = false;
        int entry = -1;
        Qt::DropAction action = Qt::IgnoreAction;
        // The target is worked out again from the drop's own position; nothing is kept from the
        // last move.
        if (!dropPlace(*event->mimeData(), event->position().toPoint(), record, index, asNewItem, entry, action)) {
            event->ignore();
            return;
        }
        event->setDropAction(action);
        event->accept();
        DropFavorite(record, index, asNewItem, entry);
    });
}

// ---- Drags out

void CFavToolB::onMouseMove(const QPoint& client, Qt::MouseButtons buttons) {
    const int button = ButtonAt(client);
    if (m_folderList->isVisible() && m_folderList->GetFolderIndex() != button && (buttons & Qt::LeftButton) == 0) {
        ShowFolderList(false, false);
    }
    // The pointer must be at least kEdge pixels inside the button, so brushing its edge does not
    // open the folder.
    if (button >= 0 && m_hoverOpen && IsFavoriteFolder(button) && PtInButton(client, button, 1) &&
        !(m_folderList->isVisible() && m_folderList->GetFolderIndex() == button)) {
        ResetFolderList(button, false);
    }
    // The drag begins when the pointer leaves the pressed button with the left button still held.
    // A child of 0 or more means that the list is running its own drag.
    if ((buttons & Qt::LeftButton) != 0 && IsValidFavIndex(m_drag.index) && m_drag.child < 0 &&
        !PtInButton(client, m_drag.index, 0)) {
        startDrag(m_drag.index);
    }
}

void CFavToolB::startDrag(int index) {
    ComponentDefStruct record;
    m_store.GetFavorite(index)->RefToDef(record);
    m_drag.dragging = true;
    QToolButton* button = GetButton(index);
    favdrag::Run(this, record, appframe::toQString(GetButtonText(index)));
    if (button != nullptr) {
        button->setDown(false);
    }
    // Also needed when the drag ends without a drop on this bar, since DropFavorite has not
    // cleared the state then.
    m_drag = FavDragSource();
    ShowFolderList(false, true);
}

// ---- Context menu

std::vector<QString> CFavToolB::ContextMenuItems(const QPoint& client) const {
    const int button = ButtonAt(client);
    if (button >= 0 && IsMostUsedFolder(button)) {
        return {};
    }
    if (button >= 0) {
        return {appframe::toQString(kDeleteText), appframe::toQString(kRenameText)};
    }
    return {appframe::toQString(kNewFolderText)};
}

void CFavToolB::showContextMenu(const QPoint& client, const QPoint& screen) {
    kestrel::guardedCatch(u"FavBar", u"OnRightButtonDown", [&] {
        // The commands run after the menu has closed and find their button again from this stored
        // point.
        m_contextPoint = client;
        const std::vector<QString> items = ContextMenuItems(client);
        if (items.empty()) {
            return;
        }
        ShowFolderList(false, true);
        QMenu menu(this);
        for (const QString& item : items) {
            menu.addAction(item);
        }
        const QAction* chosen = menu.exec(screen);
        // Dismissing the menu gives null, which must not fall through to the last branch and
        // create a folder.
        if (chosen == nullptr) {
            return;
        }
        if (chosen->text() == appframe::toQString(kDeleteText)) {
            OnDelete();
        } else if (chosen->text() == appframe::toQString(kRenameText)) {
            OnRename();
        } else {
            kestrel::guardedCatch(kClass, u"OnFavBarNewFolder", [&] { CreateNewFavFolder(); });
        }
    });
}

void CFavToolB::OnDelete() { DeleteButton(ButtonAt(m_contextPoint)); }

// A missing asker counts as a cancelled dialog.
bool CFavToolB::askName(const FavNameRequest& request, kestrel::WideString& newName) {
    return m_askName && m_askName(request, newName);
}

void CFavToolB::OnRename() {
    const int index = ButtonAt(m_contextPoint);
    FavNameRequest request;
    request.caption = u"Rename";
    request.oldName = GetButtonText(index);
    request.prompt = u"Enter a new name for this favorite item: ";
    kestrel::WideString newName;
    if (askName(request, newName) && !newName.isEmpty()) {
        RenameButton(index, newName);
    }
}

// Creates the folder first under an unused name and asks for the final name afterwards; cancelling
// removes the folder again.
void CFavToolB::CreateNewFavFolder() {
    kestrel::guarded(kClass, u"CreateNewFavFolder", [&] {
        // Checked here too, so that a full bar shows the short message and not the longer one from
        // InsertButton.
        if (m_store.GetCount() >= MaxFavorites) {
            ShowLimitMessage(false);
            return;
        }
        int position = -1;
        if (const int button = ButtonAt(m_contextPoint); button >= 0) {
            const QRect rect = GetButton(button)->geometry();
            if (m_contextPoint.x() < rect.left() + kEdge) {
                position = button;
            } else if (m_contextPoint.x() > rect.right() - kEdge) {
                position = button + 1;
            }
        }
        const kestrel::WideString base(u"New Folder");
        kestrel::WideString name = base;
        // Counts up until the name is unused. If "New Folder" and "New Folder 1" exist, the result
        // is "New Folder 2".
        for (int n = 1; m_store.FindFolder(name.c_str()) >= 0; ++n) {
            name.format(u"%ls %d", base.c_str(), n);
        }
        const int before = m_store.GetCount();
        InsertButton(ComponentReference(nullptr, name.c_str(), nullptr, true), position, false);
        int added = -1;
        // InsertButton may shift the place behind "Most Used" or add nothing, so the new folder is
        // looked up by name. The count comparison skips the search if nothing was added.
        for (int i = 0; i < m_store.GetCount() && m_store.GetCount() > before; ++i) {
            if (m_store.GetFavorite(i)->IsFolder() && m_store.GetFavorite(i)->GetName() == name) {
                added = i;
            }
        }
        if (added < 0) {
            return;
        }
        FavNameRequest request;
        request.caption = u"New Folder Name";
        request.oldName = name;
        request.prompt = u"Enter a name for the new favorite folder: ";
        // Lets the user confirm the proposed name unchanged.
        request.mustDiffer = false;
        std::vector<kestrel::WideString> folders;
        m_store.GetFavFolderNames(folders);
        bool skipped = false;
        for (const kestrel::WideString& folder : folders) {
            // Leaves out one entry with the proposed name, the new folder's own, so that keeping
            // the name is not refused as a duplicate.
            if (!skipped && sameNoCase(folder, name)) {
                skipped = true;
                continue;
            }
            request.avoid.push_back(folder);
        }
        kestrel::WideString newName;
        if (!askName(request, newName)) {
            DeleteButton(added);
        } else if (!newName.isEmpty()) {
            RenameButton(added, newName);
        }
    });
}

void CFavToolB::ShowLimitMessage(bool longForm) {
    kestrel::WideString text;
    text.format(u"You can have up to %d folders and protocol items in the Favorites bar. You may remove existing ones by "
                u"right clicking on it and choosing \"Delete\".",
                MaxFavorites);
    if (longForm) {
        text += u"\n\nFor better organization and less clutter, you can organize your favorite components and protocols "
                u"into custom folders. To create custom folders, right click in the Favorites bar and choose \"Create New "
                u"Folder\".";
    }
    appframe::MessageBox(QString(), appframe::toQString(text), QMessageBox::Ok, appframe::MessageIcon::Information).exec(this);
}

// ---- Events

bool CFavToolB::event(QEvent* event) {
    // While a folder list is open, the bar's own tip is suppressed and the event counts as
    // handled.
    if (event->type() == QEvent::ToolTip && m_folderList->isVisible()) {
        QToolTip::hideText();
        return true;
    }
    return QToolBar::event(event);
}

// Handles presses beside the buttons; those on a button are dealt with in eventFilter.
void CFavToolB::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        showContextMenu(event->pos(), event->globalPosition().toPoint());
        return;
    }
    if (m_folderList->isVisible()) {
        ShowFolderList(false, true);
    }
    QToolBar::mousePressEvent(event);
}

// Does two jobs. Events of the bar's own buttons drive drags, hover, menus and tips; events of
// other objects only matter while the list is open or hover mode is on, and then close the list or
// steer it with keys.
bool CFavToolB::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QToolButton*>(watched);
    if (button != nullptr && button->parentWidget() == this) {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                const QPoint client = button->mapToParent(mouse->pos());
                const int index = ButtonAt(client);
                if (mouse->button() == Qt::RightButton) {
                    showContextMenu(client, mouse->globalPosition().toPoint());
                    // Swallows the right press, so the button itself does not react to it.
                    return true;
                }
                if (m_folderList->isVisible() && m_folderList->GetFolderIndex() != index) {
                    ShowFolderList(false, false);
                }
                // Marks the button as a possible drag source; onMouseMove starts the drag once the
                // pointer leaves it, and a plain release clears the mark.
                m_drag.index = index;
                m_drag.child = -1;
                break;
            }
            case QEvent::MouseButtonRelease: m_drag = FavDragSource(); break;
            case QEvent::MouseMove: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                onMouseMove(button->mapToParent(mouse->pos()), mouse->buttons());
                break;
            }
            case QEvent::ToolTip: {
                auto* help = static_cast<QHelpEvent*>(event);
                const int index = ButtonAt(button->mapToParent(help->pos()));
                kestrel::WideString tip;
                kestrel::guardedCatch(kClass, u"OnToolTipText", [&] {
                    if (!m_folderList->isVisible() && IsValidFavIndex(index)) {
                        m_store.GetFavorite(index)->GetToolTipText(tip);
                    }
                });
                if (tip.isEmpty()) {
                    QToolTip::hideText();
                } else {
                    QToolTip::showText(help->globalPos(), appframe::toQString(tip), button, button->rect(), 30000);
                }
                return true;
            }
            default: break;
        }
        // Not filtered, so the button still handles its own click. Returning here also keeps
        // presses on buttons away from RespondToWM.
        return false;
    }
    // The filter sees the events of the whole program, so it leaves early when there is nothing to
    // close.
    if (!m_folderList->isVisible() && !m_hoverOpen) {
        return false;
    }
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                ShowFolderList(false, true);
                return true;
            }
            // The list is shown without activation, so keys go to other widgets and are forwarded
            // from here. sendEvent passes through this filter again with the list as the watched
            // object; the comparison stops the key from being forwarded endlessly.
            if (m_folderList->isVisible() && watched != m_folderList) {
                switch (key->key()) {
                    case Qt::Key_Up:
                    case Qt::Key_Down:
                    case Qt::Key_Return:
                    case Qt::Key_Enter:
                    case Qt::Key_Delete: QApplication::sendEvent(m_folderList, key); return true;
                    default: break;
                }
            }
            if (watched != m_folderList) {
                // A key event carries no position, so the pointer's current one decides whether
                // the list stays open.
                RespondToWM(QEvent::KeyPress, QCursor::pos());
            }
            return false;
        }
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Qt delivers a mouse event to the window object as well as to the widget; counting
            // only widgets avoids acting on the window's copy.
            if (watched->isWidgetType()) {
                RespondToWM(event->type(), mouse->globalPosition().toPoint());
            }
            return false;
        }
        default: return false;
    }
}
