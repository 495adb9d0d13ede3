// CInterfacePropertyGrid: the rows of one interface tab and the commands on them.
#include "browser/ui/InterfacePropertyGrid.h"

#include <algorithm>
#include <string>
#include <vector>

#include "browser/ui/DefineParameterDlg.h"
#include "definitions/model/InterfaceDropRules.h"
#include "definitions/model/ParentLinkChoices.h"
#include "definitions/ui/LinkDialogs.h"
#include "grids/model/ParameterPromotion.h"
#include "connection/model/ServerConnection.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/RenameDlg.h"
#include "editors/ui/ScriptWords.h"
#include "grids/model/GridParameterServices.h"
#include "grids/model/ParameterClipboard.h"
#include "grids/model/ParameterNaming.h"
#include "grids/model/ParameterUtil.h"
#include "grids/ui/ParameterGlyphs.h"
#include "grids/ui/PropertyGridItems.h"
#include "grids/ui/PropertyGridView.h"
#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/Throw.h"
#include "kestrelCore/Exception.h"
#include "kestrel/NullValue.h"
#include "kestrel/OnFailure.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "Xylem/ProtocolPromotionHelper.h"
#include "zqParser/ImplementationOptions.h"
#include "zqParser/Parameter.h"
#include "zqParser/ParameterCollection.h"
#include "zqbaseclient/PropertyUtils.h"
#include "zqbaseclient/ParameterUtils.h"

#include <QtWidgets/QTreeView>

namespace {

// Passed with the method name to each error handler, so that a reported failure tells which grid
// command it came from.
constexpr const char16_t* kInterfaceGridClass = u"CInterfacePropertyGrid";
// Addnew and AliasCurrentSelection pass this to setFlags as the whole flag word, so a newly
// declared parameter starts with no other flag set, the hidden one included.
constexpr int kVisibleFlag = 2;
// One bit within the flag word, so it is set and cleared by mask: flags 2 become 10 when hidden
// and 2 again when shown, and the other bits keep their state.
constexpr int kInterfaceHiddenFlag = 8;

// Null in gives null out, so callers can chain it onto SelectedProperty or a find and test only
// the end result. The tag asked of findAs and the type of the static_cast must stay the same pair,
// because nothing checks the cast at run time.
kestrel::iParameter* interfaceParameterOf(kestrel::iProperty* property) {
    return property != nullptr ? static_cast<kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()))
                               : nullptr;
}

// The result doubles as the test for a group: callers act on a group only when this is not null.
kestrel::iGroupParameter* interfaceGroupOf(kestrel::iProperty* property) {
    return property != nullptr
               ? static_cast<kestrel::iGroupParameter*>(property->findAs(kestrel::iGroupParameter::Tag()))
               : nullptr;
}

// A null property gives an empty array, so callers must check the size before they read the first
// text.
kestrel::Array<kestrel::WideString> interfaceValueTexts(const kestrel::iProperty* property) {
    kestrel::Array<kestrel::WideString> texts;
    if (property != nullptr) {
        property->getRawValue().getArray(texts);
    }
    return texts;
}

// Tells whether a value begins like a reference to another parameter. "$(Width)" passes; "Width"
// fails on the first unit, and a lone "$" fails on the second, which is then the terminating zero.
// The closing bracket is not looked at.
bool interfaceStartsWithToken(const kestrel::WideString& text) {
    const char16_t* units = text.c_str();
    return units != nullptr && units[0] == u'$' && units[1] == u'(';
}

// Case is ignored, and a null type counts as an empty one, so a parameter without a type can be
// compared without a check beforehand.
bool interfaceSameType(const char16_t* type, const char16_t* other) {
    return kestrel::compareNoCase(type != nullptr ? type : u"", other) == 0;
}

// A command's failure is shown to the user; what it changed before stays changed.
template <class Body>
void interfaceCommand(const char16_t* method, Body&& body) {
    // No exception leaves a command. Results that a body writes into its caller's variables keep
    // their starting values when it throws before it sets them, which is why callers initialise
    // them to the cancelled or unedited answer. Only kestrel exceptions bring up the dialog here;
    // everything else goes to the severe handler.
    try {
        body();
    } catch (kestrel::Exception& e) {
        e.appendCaughtAndThrownClass(kInterfaceGridClass, method);
        ShowExceptionDialog(e);
    } catch (...) {
        kestrel::Exception::catchSevereClass(kInterfaceGridClass, method);
    }
}

}  // namespace

// The grid is a list to choose from, not to type in: values change through the wizard and the
// commands. Dragging is split over two signals, the first of which only draws the mark for the
// drop position while the second carries out the drop.
CInterfacePropertyGrid::CInterfacePropertyGrid(CQNServerConnection* connection, QWidget* parent)
    : CPropertyGridBase(parent), m_connection(connection) {
    SetAllowEdit(false);
    // One level of nesting is as wide as the drop rules count it.
    view()->setIndentation(ifacedrop::kIndent);
    setRowDragEnabled(true);
    connect(this, &grids::PropertyGrid::rowDragMoved, this,
            [this](grids::PropertyGridItem* dragged, QPoint point) { showDropMark(dragged, point); });
    connect(this, &grids::PropertyGrid::rowDropped, this,
            [this](grids::PropertyGridItem* dragged, QPoint point) { DropRow(dragged, point); });
}

CInterfacePropertyGrid::~CInterfacePropertyGrid() = default;

// The reset comes before the new collection is set because LoadGrid carries the selection and
// scroll position over from the rows it finds, and those of the previous node must not count. With
// a null collection LoadGrid returns at once and the grid stays as the reset left it.
void CInterfacePropertyGrid::SetLinkNode(kestrel::iComponentInfo* component, kestrel::iPropertyCollection* collection) {
    resetContent();
    m_component = component;
    SetPropertyCollection(collection);
    LoadGrid();
}

// Only stores the pair; the rows are not reloaded.
void CInterfacePropertyGrid::SetParentProtocol(kestrel::iComponentInfo* parent, kestrel::iPropertyCollection* parentCollection) {
    m_parent = parent;
    m_parentCollection = parentCollection;
}

// Builds the rows from the collection, keeping scroll position and selection where it can. The
// commands change the parameters first and then call this, so the rows are never patched one by
// one. Row pointers held from before the call must not be used after it.
void CInterfacePropertyGrid::LoadGrid() {
    kestrel::guarded(kInterfaceGridClass, u"LoadGrid", [&] {
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        if (collection == nullptr) {
            return;
        }
        const int top = topRowIndex();
        grids::PropertyGridItem* selected = selectedItem();
        // The caption is copied because the selected row itself can't identify its successor once
        // the rows are built anew.
        const QString kept = selected != nullptr ? selected->caption() : QString();
        beginUpdate();
        // If adding a row throws, the update that was begun must still be ended, or the grid would
        // stay in its updating state. The normal path ends it further down.
        kestrel::OnFailure endOnFailure([&] { endUpdate(); });
        grids::PropertyGridItem* category = addCategory(appframe::toQString(VLT_StandardParameters));
        // One loader serves the three kinds of interface grid, and this filter alone decides which
        // parameters FilterParameter lets through. The implementation setting is tested first, so
        // it wins over the runtime setting; a grid with neither uses 5.
        const unsigned filter = m_implementationGrid ? 6 : (m_runtimeGrid ? 12 : 5);
        std::vector<kestrel::iParameter*> waiting;
        for (std::uint32_t i = 0; i < collection->getSize(); ++i) {
            kestrel::iProperty* property = collection->get(i);
            kestrel::iParameter* parameter = ParameterUtil::FilterParameter(property, filter);
            // Parameters with option 2 in their name get no row here, and CanAliasCurrentSelection
            // refuses them by the same test.
            if (parameter == nullptr || CImplementationOptions::HasParameterOption(property->getName(), 2) != 0) {
                continue;
            }
            if (AddParameterItem(parameter, category, false) == nullptr) {
                waiting.push_back(parameter);
            }
        }
        // A member listed before its group waits until the group's row is there; forced in at last.
        while (!waiting.empty()) {
            // Each round places one parameter and starts again from the front, because the erase
            // invalidates the iterator and the new row may be the group an earlier entry waits
            // for. With A in group B, B in group C and the order A, B, C, the first pass adds only
            // C; round one then places B and round two A.
            bool added = false;
            for (auto it = waiting.begin(); it != waiting.end(); ++it) {
                if (AddParameterItem(*it, category, false) != nullptr) {
                    waiting.erase(it);
                    added = true;
                    break;
                }
            }
            // Nobody could be placed, for instance when a group has no row in this grid. The front
            // entry is forced in and removed whatever the result, so the list shrinks in every
            // round and the loop ends. The others get another normal try first, since the forced
            // row may be their group.
            if (!added) {
                AddParameterItem(waiting.front(), category, true);
                waiting.erase(waiting.begin());
            }
        }
        endUpdate();
        // Without sorting, the rows keep the order in which they were added, which the order
        // callback and the choice of the next selection depend on.
        setPropertySort(grids::PropertySort::NoSort);
        if (top >= 0) {
            setTopRowIndex(top);
        }
        // The kept name may have no row any more, after a deletion, a rename or a move to another
        // tab. Then nothing is selected here, and the commands that know a better row call
        // SelectCaption afterwards.
        if (!kept.isEmpty() && findItem(kept) != nullptr) {
            setSelectedItem(findItem(kept));
        }
        update();
    });
}

// Null means that no row was added. LoadGrid takes that as a sign to try again later, so a new
// reason to refuse a row here also puts the parameter on its waiting list, and from there into the
// forced round.
grids::PropertyGridItem* CInterfacePropertyGrid::AddParameterItem(kestrel::iParameter* parameter,
                                                                  grids::PropertyGridItem* parent, bool force) {
    auto* property = dynamic_cast<kestrel::iProperty*>(parameter);
    if (property == nullptr || parent == nullptr) {
        return nullptr;
    }
    // The given parent is only the starting point: GroupRowFor may answer with a group's row
    // instead, or with null while that row is missing and force is off.
    parent = GroupRowFor(*parameter, parent, force);
    if (parent == nullptr) {
        return nullptr;
    }
    // A pending promotion shows on the row before the child takes it.
    const int pending = ifacepromo::FindPromotionRecord(m_pending, kestrel::WideString(property->getName()));
    // A negative index means that no promotion is pending for this name, and then the value comes
    // from the parameter itself. Zero is a valid index, hence the comparison with >= 0.
    const kestrel::WideString value = pending >= 0 ? m_pending[static_cast<std::size_t>(pending)].value
                                                   : GridParameterServices().GetDisplayValue(m_connection, property, 1);
    // The parameter's name is the row's caption and also its key: finding, selecting, deleting and
    // restoring rows all go by this text.
    auto row = std::make_unique<CPropertyGridItem>(appframe::toQString(property->getName()), appframe::toQString(value));
    if (interfaceSameType(parameter->getType(), VLT_PasswordType)) {
        row->setPasswordMask(QLatin1Char('*'));
    }
    row->setFlags(0);
    grids::PropertyGridItem* added = parent->addChildItem(std::move(row));
    // Applied to the parent, not to the new row, since the parent now has a child to show or to
    // hide.
    RestoreExpandState(parent);
    return added;
}

// Stores the open or closed state in the group parameter itself, so that it outlives the rows,
// which LoadGrid builds anew. Nothing is stored while m_suspendExpandRecording is set. Rows that
// are not groups are ignored, and the answer is 0 in every case.
int CInterfacePropertyGrid::OnGridNotify(int code, grids::PropertyGridItem* item) {
    if (code == grids::ItemExpandChanged && item != nullptr && !m_suspendExpandRecording) {
        if (kestrel::iGroupParameter* group = interfaceGroupOf(FindProperty(item))) {
            group->setExpanded(item->isExpanded());
        }
    }
    return 0;
}

// Null covers no selection, a category row and a grid without a collection alike. The commands
// rely on this one check before they touch the collection.
kestrel::iProperty* CInterfacePropertyGrid::SelectedProperty() const {
    grids::PropertyGridItem* row = selectedItem();
    if (row == nullptr || row->isCategory() || GetPropertyCollection() == nullptr) {
        return nullptr;
    }
    return FindProperty(row);
}

// An empty or unknown caption and a category's caption give false and change nothing, so commands
// may pass a name without checking that it has a row in this grid.
bool CInterfacePropertyGrid::SelectCaption(const QString& caption) {
    grids::PropertyGridItem* row = caption.isEmpty() ? nullptr : findItem(caption);
    if (row == nullptr || row->isCategory()) {
        return false;
    }
    // A row inside a closed group can't be scrolled to, so all the groups around it are opened
    // first.
    for (grids::PropertyGridItem* above = row->parentItem(); above != nullptr; above = above->parentItem()) {
        above->expand();
    }
    setSelectedItem(row);
    // The scroll uses the view's current index, so it has to follow the selection.
    view()->scrollTo(view()->currentIndex());
    update();
    return true;
}

// Flattens the tree into one list. Deleting and toggling count on a row's descendants standing
// directly behind it, and skip them by their number.
QStringList CInterfacePropertyGrid::RowCaptions() const {
    QStringList captions;
    std::vector<grids::PropertyGridItem*> rows;
    for (int i = 0; i < categoryCount(); ++i) {
        ParameterUtil::GetChildren(category(i), rows);
    }
    for (grids::PropertyGridItem* row : rows) {
        captions.append(row->caption());
    }
    return captions;
}

// The result starts as IDCANCEL and keeps that value when anything throws, so Addnew takes its new
// parameter back and OnEditparam discards its copy after a failure just as after Cancel. A
// component is required, because its name and pointer go to the dialog.
int CInterfacePropertyGrid::ShowaddEditWizard(kestrel::iPropertyCollection* collection, kestrel::iProperty* property,
                                              bool addMode) {
    int result = CQuillonBaseDlg::IDCANCEL;
    interfaceCommand(u"ShowaddEditWizard", [&] {
        if (m_component.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        const kestrel::WideString name(m_component->getName() != nullptr ? m_component->getName() : u"");
        CDefineParameterDlg dialog(m_connection, addMode, scriptwords::IsDeveloperRole(), name, collection, property,
                                   m_component.get(), this);
        result = dialog.DoModal();
    });
    return result;
}

// The parameter is declared in the live collection before the wizard opens, so every way out other
// than OK has to remove it again. If the selected row is a group, the new parameter joins that
// group and is moved behind its last member.
void CInterfacePropertyGrid::Addnew() {
    interfaceCommand(u"Addnew", [&] {
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        auto* parameters = collection != nullptr ? static_cast<kestrel::iParameterCollection*>(
                                                       collection->findAs(kestrel::iParameterCollection::Tag()))
                                                 : nullptr;
        if (parameters == nullptr) {
            kestrel::throwNullDereference();
        }
        kestrel::WideString name;
        ParameterUtil::BuildNextParameterName(u"New Parameter", collection, name);
        kestrel::iParameter* parameter = parameters->declare(name.c_str());
        parameter->setFlags(kVisibleFlag);
        auto* property = dynamic_cast<kestrel::iProperty*>(parameter);
        property->setValue(kestrel::NullValue());
        // The state has to match the tab: ToggleRowImpl uses the same two values, 1 for the
        // implementation side and 0 for the other.
        if (m_implementationGrid) {
            parameter->setUserImpl(static_cast<kestrel::UserImplState>(1));
        }
        grids::PropertyGridItem* selected = selectedItem();
        // Taken before the wizard and the reload, while the selected row still exists. A category
        // counts as no group.
        const QString groupCaption = selected != nullptr && !selected->isCategory() ? selected->caption() : QString();
        const int result = ShowaddEditWizard(collection, property, true);
        // The dialog may have renamed it: the parameter goes by what it is now, not its first name.
        const kestrel::WideString added(property->getName());
        if (result != CQuillonBaseDlg::IDOK) {
            collection->remove(added.c_str());
            LoadGrid();
            return;
        }
        if (!groupCaption.isEmpty()) {
            if (kestrel::iGroupParameter* group = interfaceGroupOf(collection->find(appframe::toWideString(groupCaption).c_str()))) {
                // The members are read before the new one is added, so the search for the last
                // position below looks at the old members only.
                kestrel::Array<kestrel::WideString> members;
                group->getMembers(members);
                group->addMember(added.c_str());
                group->setExpanded(true);
                int last = -1;
                for (std::uint32_t i = 0; i < members.getSize(); ++i) {
                    last = std::max(last, collection->findIndex(members[i].c_str()));
                }
                const int at = collection->findIndex(added.c_str());
                if (last >= 0 && at >= 0) {
                    // Taking an entry out moves those behind it down by one, hence the two
                    // targets. With the order A, G, m1, m2, B, New, last is 3 and at is 5, so New
                    // goes to 4, right behind m2. Had New stood at 0, the target would be 3, since
                    // m2 slips to 2. In a group without members last stays -1 and nothing moves.
                    collection->reorderProperty(static_cast<std::uint32_t>(at),
                                                static_cast<std::uint32_t>(at > last ? last + 1 : last));
                }
            }
        }
        LoadGrid();
        // Called after the reload, so that the callback finds the new row in place. It is
        // optional; without one the collection's order stands.
        if (m_orderSync) {
            m_orderSync();
        }
        SelectCaption(appframe::toQString(added));
    });
}

// The wizard works on a clone of the whole collection, so Cancel leaves the live parameters as
// they were. After OK the rename is done first, then the edited copy is assigned to the live
// parameter. True is returned only when all of that and the reload went through.
bool CInterfacePropertyGrid::OnEditparam() {
    bool edited = false;
    interfaceCommand(u"OnEditparam", [&] {
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        kestrel::iProperty* property = SelectedProperty();
        if (collection == nullptr || property == nullptr) {
            kestrel::throwNullDereference();
        }
        // The edited copy belongs to this clone, so the clone must live until the final assignment
        // is done.
        kestrel::Ptr<kestrel::iPropertyCollection> copies(static_cast<kestrel::iPropertyCollection*>(
            collection->clone()->getAs(kestrel::iPropertyCollection::Tag())));
        kestrel::iProperty* copy = copies->get(property->getName());
        if (ShowaddEditWizard(copies.get(), copy, false) != CQuillonBaseDlg::IDOK) {
            LoadGrid();
            return;
        }
        // The component does the rename, so the copy is not simply assigned under its new name.
        // Names that differ only in case don't count as renamed here. The old name is copied
        // first, and the property is looked up again afterwards because the earlier pointer was
        // obtained under the old name.
        if (kestrel::compareNoCase(copy->getName(), property->getName()) != 0 && m_component.get() != nullptr) {
            const kestrel::WideString oldName(property->getName());
            m_component->renameParameter(oldName.c_str(), copy->getName());
            property = collection->get(copy->getName());
            auto* copied = dynamic_cast<CParameter*>(interfaceParameterOf(copy));
            // A renamed group's copy still holds the member list from before the rename. It takes
            // over the live list first, so that the assignment below doesn't bring the older one
            // back.
            if (const kestrel::iGroupParameter* members = interfaceGroupOf(property); copied != nullptr && members != nullptr) {
                copied->assignMembers(members);
            }
        }
        property->assignFrom(copy, 0xffff);
        LoadGrid();
        edited = true;
    });
    return edited;
}

// Deletes the selected parameter and everything below it. On a protocol, inner components may
// refer to the parameter by promotion: a parent link parameter is then refused outright, while any
// other needs a Yes from the user. A component that is not a protocol is not asked about.
void CInterfacePropertyGrid::DeleteCurrentSelection() {
    interfaceCommand(u"DeleteCurrentSelection", [&] {
        grids::PropertyGridItem* row = selectedItem();
        kestrel::iProperty* property = SelectedProperty();
        if (row == nullptr || property == nullptr) {
            return;
        }
        if (m_component.get() == nullptr) {
            kestrel::throwNullDereference();
        }
        const kestrel::WideString name(property->getName());
        auto* protocol = static_cast<kestrel::iProtocolInfo*>(m_component->findAs(kestrel::iProtocolInfo::Tag()));
        if (protocol != nullptr && CProtocolPromotionHelper::isPromotedParameterParent(protocol, name.c_str())) {
            if (CParameterUtils::isParentLinkType(interfaceParameterOf(property))) {
                appframe::MessageBox(QString(), QStringLiteral("Error: parameter \"%1\" is both used by one or more internal "
                                                               "components via promotion, and is promoted itself. You will "
                                                               "need to unpromote before you can delete.")
                                                    .arg(appframe::toQString(name)))
                    .exec(this);
                return;
            }
            appframe::MessageBox question(
                QString(),
                QStringLiteral("Parameter \"%1\" is used by one or more internal components via promotion. If you "
                               "proceed with deletion, the internal parameters will be unpromoted. Do you still want to "
                               "delete?")
                    .arg(appframe::toQString(name)),
                QMessageBox::Yes | QMessageBox::No, appframe::MessageIcon::Question);
            // Any answer but Yes, closing the box included, keeps the parameter.
            if (question.exec(this).button != QMessageBox::Yes) {
                return;
            }
        }
        std::vector<grids::PropertyGridItem*> descendants;
        ParameterUtil::GetChildren(row, descendants);
        // The row that takes the selection: the next one outside the deleted rows, else the one before.
        QString next;
        const QStringList captions = RowCaptions();
        const int at = static_cast<int>(captions.indexOf(row->caption()));
        // Skips the row and its descendants. With A, G, m1, m2, B and G deleted, at is 1 and after
        // is 4, so B is selected. With B deleted, after is 5, past the end, and m2 is selected.
        // When no row is left, next stays empty and SelectCaption does nothing.
        const int after = at + 1 + static_cast<int>(descendants.size());
        if (after < captions.size()) {
            next = captions[after];
        } else if (at > 0) {
            next = captions[at - 1];
        }
        // The names are copied while the rows still exist, as the deletions below go by name.
        QStringList names;
        for (grids::PropertyGridItem* child : descendants) {
            names.append(child->caption());
        }
        m_component->deleteParameter(name.c_str());
        for (const QString& child : names) {
            // Deleting the group may already have taken this member along, so each name is looked
            // up before it is deleted.
            if (GetPropertyCollection()->find(appframe::toWideString(child).c_str()) != nullptr) {
                m_component->deleteParameter(appframe::toWideString(child).c_str());
            }
        }
        LoadGrid();
        SelectCaption(next);
    });
}

// There are two answers: the return value says whether a parameter is selected at all, and canHide
// says which way HideCurrentSelection would go. False in canHide with true returned means the
// parameter is hidden already and the command would show it.
bool CInterfacePropertyGrid::CanHideCurrentSelection(bool& canHide) const {
    canHide = false;
    bool answered = false;
    kestrel::guardedCatch(kInterfaceGridClass, u"CanHideCurrentSelection", [&] {
        kestrel::iParameter* parameter = interfaceParameterOf(SelectedProperty());
        if (parameter == nullptr) {
            return;
        }
        canHide = (parameter->getFlags() & kInterfaceHiddenFlag) == 0;
        answered = true;
    });
    return answered;
}

void CInterfacePropertyGrid::HideCurrentSelection() {
    interfaceCommand(u"HideCurrentSelection", [&] {
        grids::PropertyGridItem* row = selectedItem();
        kestrel::iParameter* parameter = interfaceParameterOf(SelectedProperty());
        if (parameter == nullptr) {
            return;
        }
        // The selected row alone decides the direction, and its descendants follow whatever their
        // own state is. A group with flags 2 and a member already at 10 both end at 10; the next
        // call brings both back to 2. A mixed group thus becomes uniform instead of having each
        // member flipped.
        const bool hide = (parameter->getFlags() & kInterfaceHiddenFlag) == 0;
        auto apply = [hide](kestrel::iParameter* target) {
            if (target != nullptr) {
                target->setFlags(hide ? (target->getFlags() | kInterfaceHiddenFlag) : (target->getFlags() & ~kInterfaceHiddenFlag));
            }
        };
        apply(parameter);
        std::vector<grids::PropertyGridItem*> descendants;
        ParameterUtil::GetChildren(row, descendants);
        for (grids::PropertyGridItem* child : descendants) {
            apply(interfaceParameterOf(FindProperty(child)));
        }
        LoadGrid();
    });
}

void CInterfacePropertyGrid::CopyCurrentSelection() {
    interfaceCommand(u"CopyCurrentSelection", [&] {
        kestrel::iProperty* property = SelectedProperty();
        kestrel::iParameterCollection* clipboard = ParameterUtil::GetCopyPasteParameterCollection();
        auto* source = GetPropertyCollection() != nullptr
                           ? static_cast<kestrel::iParameterCollection*>(
                                 GetPropertyCollection()->findAs(kestrel::iParameterCollection::Tag()))
                           : nullptr;
        // Everything is checked before the clipboard is emptied, so a copy that can't be made
        // leaves the previous contents in place.
        if (property == nullptr || clipboard == nullptr || source == nullptr) {
            return;
        }
        auto* copies = static_cast<kestrel::iPropertyCollection*>(clipboard->findAs(kestrel::iPropertyCollection::Tag()));
        copies->removeAll();
        clipboard->copyParameter(source, property->getName());
        // A copied password keeps no value.
        for (std::uint32_t i = 0; i < copies->getSize(); ++i) {
            kestrel::iProperty* copied = copies->get(i);
            kestrel::iParameter* parameter = interfaceParameterOf(copied);
            if (parameter != nullptr && interfaceSameType(parameter->getType(), VLT_PasswordType)) {
                copied->setValue(kestrel::NullValue());
            }
        }
    });
}

// Moves a row to the other side. The state is set rather than flipped: in the implementation grid
// it becomes 0 and in the other grids 1, so a whole branch ends up on the same side. The walk
// follows the rows, so it has to run before the grid is reloaded.
void CInterfacePropertyGrid::ToggleRowImpl(grids::PropertyGridItem* row) {
    kestrel::iParameter* parameter = interfaceParameterOf(FindProperty(row));
    if (parameter == nullptr) {
        return;
    }
    parameter->setUserImpl(static_cast<kestrel::UserImplState>(m_implementationGrid ? 0 : 1));
    if (parameter->isGroupParam()) {
        for (int i = 0; i < row->childCount(); ++i) {
            ToggleRowImpl(row->child(i));
        }
    }
}

void CInterfacePropertyGrid::ToggleCurrentSelectionImpl() {
    interfaceCommand(u"ToggleCurrentSelectionImpl", [&] {
        grids::PropertyGridItem* row = selectedItem();
        kestrel::iProperty* property = SelectedProperty();
        if (row == nullptr || property == nullptr) {
            return;
        }
        ToggleRowImpl(row);
        // The row leaves its group, which stays behind on this tab. Its own members stay with it,
        // because they were moved along with it. Only the first group listed is considered.
        kestrel::Array<kestrel::WideString> groups;
        interfaceParameterOf(property)->getGroups(groups);
        if (groups.getSize() != 0) {
            if (kestrel::iGroupParameter* group = interfaceGroupOf(GetPropertyCollection()->find(groups[0].c_str()))) {
                group->removeMember(property->getName());
            }
        }
        std::vector<grids::PropertyGridItem*> descendants;
        ParameterUtil::GetChildren(row, descendants);
        const QStringList captions = RowCaptions();
        const int at = static_cast<int>(captions.indexOf(row->caption()));
        const int after = at + 1 + static_cast<int>(descendants.size());
        QString next;
        // The row above is preferred here, unlike after a deletion. With A, G, m1, B and G moved
        // away, A is selected. If A is moved, at is 0 and the row behind it, G, is taken.
        if (at > 0) {
            next = captions[at - 1];
        } else if (after < captions.size()) {
            next = captions[after];
        }
        LoadGrid();
        SelectCaption(next);
    });
}

// PasteParameter calls this before it reads the first entry of the clipboard, which must exist.
bool CInterfacePropertyGrid::CanPaste() {
    kestrel::iParameterCollection* clipboard = ParameterUtil::GetCopyPasteParameterCollection();
    auto* copies = clipboard != nullptr
                       ? static_cast<kestrel::iPropertyCollection*>(clipboard->findAs(kestrel::iPropertyCollection::Tag()))
                       : nullptr;
    return copies != nullptr && copies->getSize() != 0;
}

// Renaming is settled in a working copy and the target collection is changed only by the last
// step, so Cancel in any rename dialog leaves it untouched. The clipboard isn't altered either and
// can be pasted again.
void CInterfacePropertyGrid::PasteParameter() {
    interfaceCommand(u"PasteParameter", [&] {
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        auto* target = collection != nullptr ? static_cast<kestrel::iParameterCollection*>(
                                                   collection->findAs(kestrel::iParameterCollection::Tag()))
                                             : nullptr;
        kestrel::iParameterCollection* clipboard = ParameterUtil::GetCopyPasteParameterCollection();
        if (target == nullptr || clipboard == nullptr || !CanPaste()) {
            return;
        }
        kestrel::Ptr<CParameterCollection> working(CParameterCollection::newInstance());
        auto* copies = static_cast<kestrel::iPropertyCollection*>(working->findAs(kestrel::iPropertyCollection::Tag()));
        copies->assignFrom(static_cast<kestrel::iPropertyCollection*>(clipboard->findAs(kestrel::iPropertyCollection::Tag())), true);
        // The first entry is taken as the root of what was copied. Its old and new names are the
        // basis for the names suggested for the entries after it.
        const kestrel::WideString oldRoot(copies->get(std::uint32_t{0})->getName());
        kestrel::WideString newRoot = oldRoot;
        bool renameAll = false;
        // The names are taken in order and renamed in the working copy; the loop reads each anew.
        const std::uint32_t count = copies->getSize();
        for (std::uint32_t i = 0; i < count; ++i) {
            kestrel::iProperty* copied = copies->get(i);
            if (kestrel::iParameter* parameter = interfaceParameterOf(copied)) {
                // The pasted parameters take the side of the tab they are pasted into, whichever
                // tab they were copied from.
                parameter->setUserImpl(static_cast<kestrel::UserImplState>(m_implementationGrid ? 1 : 0));
            }
            const kestrel::WideString name(copied->getName());
            kestrel::WideString candidate = name;
            kestrel::WideString suggestion;
            int fromIndex = -1;
            int toIndex = -1;
            bool first = true;
            // Runs until the name is free in the target, so a typed name is checked like the
            // original one. A name that is free from the start never opens the dialog.
            while (collection->find(candidate.c_str()) != nullptr) {
                // The suggestion is worked out once for each entry, from its original name.
                // Further rounds offer the same suggestion again, with the rejected name as the
                // candidate.
                if (first) {
                    ParameterUtil::BuildGroupName(oldRoot.c_str(), newRoot.c_str(), candidate.c_str(), copies, collection,
                                                  suggestion);
                    fromIndex = CPropertyUtils::getSeriesParameterIndex(candidate.c_str());
                    toIndex = CPropertyUtils::getSeriesParameterIndex(suggestion.c_str());
                    first = false;
                }
                // After Rename All the suggestion is taken without asking, but only if it is free.
                // If it is taken as well, the user is asked about this entry after all.
                if (renameAll && collection->find(suggestion.c_str()) == nullptr) {
                    candidate = suggestion;
                    break;
                }
                // With a single entry there is nothing further to rename, so the choice isn't
                // offered.
                const bool offerAll = count > 1;
                kestrel::WideString question;
                question.format(u"\"%ls\" already exists. Please provide a new name, or press Cancel to cancel the "
                                u"entire paste operation.",
                                candidate.c_str());
                CRenameDlg dialog(kestrel::WideString(u"Rename"), candidate, suggestion, question, false, 0, this);
                dialog.SetShowRenameAll(offerAll);
                if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
                    return;
                }
                candidate = dialog.GetNewName();
                // A new name for the root changes the suggestions for all later entries, so that
                // they follow the root.
                if (i == 0) {
                    newRoot = candidate;
                }
                renameAll = offerAll && dialog.WasRenameAllPressed();
            }
            // The working copy is renamed only for a real change; a difference in case alone
            // leaves the entry as it is.
            if (!candidate.isEmpty() && kestrel::compareNoCase(candidate.c_str(), name.c_str()) != 0) {
                copies->rename(name.c_str(), candidate.c_str());
                if (fromIndex >= 0 && toIndex >= 0) {
                    CPropertyUtils::updatePromotionFromMetadata(copies->get(candidate.c_str()), fromIndex, toIndex);
                }
            }
        }
        if (copies->getSize() != 0) {
            // Only the root is named, as in CopyCurrentSelection. Its name is read again here
            // because the loop may have changed it.
            target->copyParameter(static_cast<kestrel::iParameterCollection*>(working.get()), copies->get(std::uint32_t{0})->getName());
        }
        LoadGrid();
    });
}

// The answer starts as false and is set only at the end, so every early return, and a failure too,
// means no. Refused are link types, parameters that inner components already use by promotion, and
// those whose value is itself a reference.
bool CInterfacePropertyGrid::CanAliasCurrentSelection() const {
    bool can = false;
    kestrel::guardedCatch(kInterfaceGridClass, u"CanAliasCurrentSelection", [&] {
        kestrel::iProperty* property = SelectedProperty();
        kestrel::iParameter* parameter = interfaceParameterOf(property);
        if (parameter == nullptr || CParameterUtils::isLinkType(parameter) ||
            CImplementationOptions::HasParameterOption(property->getName(), 2) != 0) {
            return;
        }
        if (auto* protocol = m_component.get() != nullptr ? static_cast<kestrel::iProtocolInfo*>(
                                                                m_component->findAs(kestrel::iProtocolInfo::Tag()))
                                                          : nullptr) {
            kestrel::Array<kestrel::Ptr<kestrel::iComponentInfo>> components;
            kestrel::Array<kestrel::Ptr<kestrel::iParameter>> parameters;
            CProtocolPromotionHelper::findPromotedParameterUsage(protocol, property->getName(), components, parameters);
            if (components.getSize() != 0) {
                return;
            }
            // For the groups around the parameter the rule is narrower than for the parameter
            // itself: use by an inner component matters only where the inner parameter has the
            // link parent type.
            kestrel::Array<kestrel::WideString> ancestors;
            CParameterUtils::getAncestors(GetPropertyCollection(), parameter, ancestors);
            for (std::uint32_t i = 0; i < ancestors.getSize(); ++i) {
                CProtocolPromotionHelper::findPromotedParameterUsage(protocol, ancestors[i].c_str(), components, parameters);
                for (std::uint32_t j = 0; j < parameters.getSize(); ++j) {
                    if (parameters[j].get() != nullptr && interfaceSameType(parameters[j]->getType(), VLT_LinkParentParameterType)) {
                        return;
                    }
                }
            }
        }
        const kestrel::Array<kestrel::WideString> texts = interfaceValueTexts(property);
        // Only the first text is examined. No value, "5" and "abc" can be given an alias;
        // "$(Width)" can't, as it already points at another parameter.
        can = texts.getSize() == 0 || texts[0].getLength() < 2 || !interfaceStartsWithToken(texts[0]);
    });
    return can;
}

// The existing parameter, with its definition, moves to the alias, and a new one is declared under
// the old name that refers to it. With Size and the alias Width, the old Size becomes Width, and
// the new Size has as its value Width between the two global tokens.
void CInterfacePropertyGrid::AliasCurrentSelection() {
    interfaceCommand(u"AliasCurrentSelection", [&] {
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        auto* parameters = collection != nullptr ? static_cast<kestrel::iParameterCollection*>(
                                                       collection->findAs(kestrel::iParameterCollection::Tag()))
                                                 : nullptr;
        kestrel::iProperty* property = SelectedProperty();
        if (parameters == nullptr || property == nullptr) {
            return;
        }
        const kestrel::WideString name(property->getName());
        kestrel::WideString alias;
        // Asks until the alias is neither empty nor in use. The dialog starts with the present
        // name, which is in use, so confirming it unchanged asks again. Cancel leaves without a
        // change.
        do {
            CRenameDlg dialog(kestrel::WideString(u"Add Alias"), name, name, kestrel::WideString(u"Enter an alias."), false, 0,
                              this);
            if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
                return;
            }
            alias = dialog.GetNewName();
        } while (alias.isEmpty() || collection->find(alias.c_str()) != nullptr);
        // The rename must come before the declaration, because it frees the old name. From here on
        // the local copy of the name is needed, since the property no longer carries it.
        collection->rename(name.c_str(), alias.c_str());
        kestrel::iParameter* aliased = interfaceParameterOf(collection->find(alias.c_str()));
        const kestrel::WideString aliasType(aliased != nullptr && aliased->getType() != nullptr ? aliased->getType() : u"");
        kestrel::iParameter* implementation = parameters->declare(name.c_str());
        implementation->setType(aliasType.c_str());
        implementation->setFlags(kVisibleFlag);
        // A group holds members rather than a value, so it gets no reference. For the others the
        // legal values are emptied, since the reference is not an entry of such a list.
        if (!(aliasType == VLT_GroupType)) {
            kestrel::WideString value(VLT_GlobalStartToken);
            value += alias;
            value += VLT_GlobalEndToken;
            dynamic_cast<kestrel::iProperty*>(implementation)->setValue(value.c_str());
            implementation->setLegalValues(kestrel::Array<kestrel::WideString>());
        }
        // The value is now a piece of text, so a number type, for example, becomes the string
        // type. Both expression types and groups keep the type of the aliased parameter.
        if (!(aliasType == VLT_ExpressionType) && !(aliasType == VLT_TextExpressionType) && !(aliasType == VLT_GroupType)) {
            implementation->setType(VLT_StringType);
        }
        // State 1 puts the new parameter on the implementation side; the renamed one keeps the
        // state it had.
        implementation->setUserImpl(static_cast<kestrel::UserImplState>(1));
        LoadGrid();
        if (m_orderSync) {
            m_orderSync();
        }
        SelectCaption(appframe::toQString(name));
    });
}

// A group is accepted by its type alone. Any other parameter needs exactly one value text that is
// a reference, and the parameter it names must exist and must not be a link type.
bool CInterfacePropertyGrid::CanUnAliasCurrentSelection() const {
    bool can = true;
    try {
        kestrel::iProperty* property = SelectedProperty();
        kestrel::iParameter* parameter = interfaceParameterOf(property);
        if (parameter == nullptr) {
            return false;
        }
        if (parameter->getType() != nullptr && kestrel::WideString(parameter->getType()) == VLT_GroupType) {
            return true;
        }
        const kestrel::Array<kestrel::WideString> texts = interfaceValueTexts(property);
        kestrel::WideString target;
        // The tests run from left to right, so the first text is read only when there is exactly
        // one. A value written for the alias Width puts Width into target.
        if (texts.getSize() != 1 || !interfaceStartsWithToken(texts[0]) || !kestrel::util::parsePromotedValue(texts[0].c_str(), target)) {
            return false;
        }
        kestrel::iParameter* named = interfaceParameterOf(GetPropertyCollection()->find(target.c_str()));
        can = named != nullptr && !CParameterUtils::isLinkType(named);
    } catch (kestrel::Exception& e) {
        e.catchClass(kInterfaceGridClass, u"CanUnAliasCurrentSelection");
    } catch (...) {
        kestrel::Exception::catchSevereClass(kInterfaceGridClass, u"CanUnAliasCurrentSelection");
    }
    return can;
}

// Reverses AliasCurrentSelection: the parameter that holds the reference is dropped and the one it
// names gets its name back. With Size referring to Width, Size is removed and Width is renamed to
// Size, so the definition kept under the alias survives.
void CInterfacePropertyGrid::UnAliasCurrentSelection() {
    interfaceCommand(u"UnAliasCurrentSelection", [&] {
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        kestrel::iProperty* property = SelectedProperty();
        if (collection == nullptr || property == nullptr) {
            return;
        }
        const kestrel::Array<kestrel::WideString> texts = interfaceValueTexts(property);
        kestrel::WideString target;
        kestrel::util::parsePromotedValue(texts[0].c_str(), target);
        // Without a parameter to take over the name nothing is removed, as the removal would
        // otherwise lose the parameter altogether.
        if (target.isEmpty() || collection->find(target.c_str()) == nullptr) {
            return;
        }
        const kestrel::WideString name(property->getName());
        // The removal frees the name for the rename, so the order matters. The name was copied
        // beforehand because the property is gone after this call.
        collection->remove(name.c_str());
        collection->rename(target.c_str(), name.c_str());
        LoadGrid();
    });
}
