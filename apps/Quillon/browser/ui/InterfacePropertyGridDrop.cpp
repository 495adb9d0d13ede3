// CInterfacePropertyGrid: dropping a dragged row after a row, into a group or at the top.
#include "browser/ui/InterfacePropertyGrid.h"

#include <vector>

#include <QtWidgets/QTreeView>

#include "appframe/MessageBox.h"
#include "appframe/Text.h"
#include "definitions/model/InterfaceDropRules.h"
#include "grids/ui/ParameterGlyphs.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "Xylem/ProtocolPromotionHelper.h"

namespace {

// Null passes through as null, so the result of a failed find can be handed in directly.
kestrel::iParameter* dropParameterOf(kestrel::iProperty* property) {
    return property != nullptr ? static_cast<kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()))
                               : nullptr;
}

// Callers test the result before using it, so a name that does not lead to a group just skips the
// membership change.
kestrel::iGroupParameter* dropGroupOf(kestrel::iProperty* property) {
    return property != nullptr
               ? static_cast<kestrel::iGroupParameter*>(property->findAs(kestrel::iGroupParameter::Tag()))
               : nullptr;
}

}  // namespace

// The shown rows below the categories, in the order shown, as the drop rules read them.
struct CInterfacePropertyGrid::ShownRows {
    // The two vectors run in parallel: items[i] is the grid row that rows[i] describes. The drop
    // rules work on rows alone and answer with indices, which are then used to look up items.
    std::vector<ifacedrop::Row> rows;
    std::vector<grids::PropertyGridItem*> items;

    // Gives -1 for a row that is not shown, such as one inside a collapsed group; DropRow then
    // refuses the drop.
    int indexOf(const grids::PropertyGridItem* item) const {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i] == item) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

namespace {

// Adds the row, then its children depth first, so a parent precedes its members. An expanded group
// at index 0 with two members puts them at 1 and 2 with parent 0 and a deeper indent; the next
// top-level row is index 3 with parent -1. A collapsed group is added without its members.
void dropAddShown(const grids::PropertyGrid& grid, grids::PropertyGridItem* item, int indent, int parent,
                  std::vector<ifacedrop::Row>& rows, std::vector<grids::PropertyGridItem*>& items) {
    const QRect rect = grid.itemRect(item);
    ifacedrop::Row row;
    row.indent = indent;
    row.parent = parent;
    row.hasChildren = item->hasChildren();
    row.expanded = item->isExpanded();
    row.top = rect.top();
    // QRect::bottom() is the last pixel inside the rectangle, so one is added to make the end
    // exclusive: a row at top 40 with height 20 has bottom() 59 and is stored as 40 to 60.
    row.bottom = rect.bottom() + 1;
    // Taken before the push, the size is the index this row is about to get; the children pass it
    // on as their parent.
    const int index = static_cast<int>(rows.size());
    rows.push_back(row);
    items.push_back(item);
    if (item->isExpanded()) {
        for (int i = 0; i < item->childCount(); ++i) {
            dropAddShown(grid, item->child(i), indent + 1, index, rows, items);
        }
    }
}

}  // namespace

// Runs the same TargetAt, IsValid and Resolve steps as DropRow, so the mark agrees with where a
// drop at this point would land. Keep the two in step. Nothing in the component changes here.
void CInterfacePropertyGrid::showDropMark(grids::PropertyGridItem* dragged, QPoint point) {
    ShownRows shown;
    for (int i = 0; i < categoryCount(); ++i) {
        for (int j = 0; j < category(i)->childCount(); ++j) {
            dropAddShown(*this, category(i)->child(j), 1, -1, shown.rows, shown.items);
        }
    }
    const ifacedrop::Target target = ifacedrop::TargetAt(shown.rows, point.y());
    grids::RowDropMark mark;
    mark.allowed = ifacedrop::IsValid(shown.rows, shown.indexOf(dragged), target);
    if (mark.allowed) {
        const ifacedrop::Mark drawn = ifacedrop::MarkFor(shown.rows, ifacedrop::Resolve(shown.rows, target, point.x()));
        // The dragged row itself is not highlighted, even if the rules name it.
        if (drawn.highlight >= 0 && shown.items[static_cast<std::size_t>(drawn.highlight)] != dragged) {
            mark.highlight = itemRect(shown.items[static_cast<std::size_t>(drawn.highlight)]);
        }
        // The line is drawn one pixel inside the row it belongs to. A line below a row takes
        // precedence over the one at the top.
        if (drawn.lineBelow >= 0) {
            mark.lineY = itemRect(shown.items[static_cast<std::size_t>(drawn.lineBelow)]).bottom() - 1;
        } else if (drawn.lineAtTop && !shown.items.empty()) {
            mark.lineY = itemRect(shown.items.front()).top() + 1;
        }
        mark.lineLeft = 0;
        mark.lineRight = view()->viewport()->width();
        mark.lineX = drawn.lineX;
    }
    // Set for a refused drop too, so the mark of an earlier mouse position does not stay behind.
    setRowDropMark(mark);
}

// Follows only the first group at each step, innermost first, and ends at a parameter without
// groups or a name that is not found. Groups that contain each other end the walk as well: for A
// in B and B in A, starting at A gives B, A and stops when B comes up again. The starting name is
// not put in beforehand.
QStringList CInterfacePropertyGrid::groupsOutward(const QString& name) const {
    QStringList chain;
    kestrel::iPropertyCollection* collection = GetPropertyCollection();
    QString at = name;
    while (collection != nullptr && chain.size() < 64) {
        kestrel::iParameter* parameter = dropParameterOf(collection->find(appframe::toWideString(at).c_str()));
        kestrel::Array<kestrel::WideString> groups;
        if (parameter != nullptr) {
            parameter->getGroups(groups);
        }
        if (groups.getSize() == 0) {
            break;
        }
        at = appframe::toQString(groups[0]);
        if (chain.contains(at, Qt::CaseInsensitive)) {
            break;
        }
        chain.append(at);
    }
    return chain;
}

bool CInterfacePropertyGrid::ConfirmLeavePromotedGroup(const QString& dragged, const QStringList& destination) {
    if (m_component.get() == nullptr) {
        return true;
    }
    auto* protocol = static_cast<kestrel::iProtocolInfo*>(m_component->findAs(kestrel::iProtocolInfo::Tag()));
    for (const QString& group : groupsOutward(dragged)) {
        // The chain runs outward, so the first group shared with the destination means the row
        // stays in it and in the groups around it. For a row in Inner, itself in Outer, dropped
        // after a direct member of Outer, the destination is Outer: Inner is checked, then Outer
        // ends the loop.
        if (destination.contains(group, Qt::CaseInsensitive)) {
            return true;
        }
        if (protocol != nullptr && CProtocolPromotionHelper::isPromotedParameterParent(protocol, appframe::toWideString(group).c_str())) {
            appframe::MessageBox question(
                QString(),
                QStringLiteral("This parameter is contained in a group \"%1\" that is linked to a child component via "
                               "promotion. Moving it out of the group it may stop the child component from working "
                               "correctly. Do you still wish to move the parameter?")
                    .arg(group),
                QMessageBox::Yes | QMessageBox::No, appframe::MessageIcon::Question);
            if (question.exec(this).button != QMessageBox::Yes) {
                return false;
            }
        }
    }
    return true;
}

// A return inside the lambda leaves only the lambda, and moved becomes true as its last step, so
// an early exit reports false. All checks and the question to the user come before the first
// change to the collection.
bool CInterfacePropertyGrid::DropRow(grids::PropertyGridItem* dragged, QPoint point) {
    bool moved = false;
    kestrel::guardedCatch(u"CInterfacePropertyGridView", u"InsertDraggedItem", [&] {
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        ShownRows shown;
        for (int i = 0; i < categoryCount(); ++i) {
            for (int j = 0; j < category(i)->childCount(); ++j) {
                dropAddShown(*this, category(i)->child(j), 1, -1, shown.rows, shown.items);
            }
        }
        const int draggedIndex = shown.indexOf(dragged);
        const ifacedrop::Target target = ifacedrop::TargetAt(shown.rows, point.y());
        if (collection == nullptr || draggedIndex < 0 || !ifacedrop::IsValid(shown.rows, draggedIndex, target)) {
            return;
        }
        const ifacedrop::Target drop = ifacedrop::Resolve(shown.rows, target, point.x());
        if (drop.kind == ifacedrop::Kind::Top && draggedIndex == 0) {
            return;
        }
        const QString name = dragged->caption();
        const QString targetName = drop.row >= 0 ? shown.items[static_cast<std::size_t>(drop.row)]->caption() : QString();
        // The groups the row will lie in afterwards. Into counts the target itself and its groups;
        // After counts only the target's groups, as the row becomes its sibling. At the top the
        // list stays empty, so the row leaves all its groups.
        QStringList destination;
        if (drop.kind == ifacedrop::Kind::Into) {
            destination = QStringList{targetName} + groupsOutward(targetName);
        } else if (drop.kind == ifacedrop::Kind::After) {
            destination = groupsOutward(targetName);
        }
        if (!ConfirmLeavePromotedGroup(name, destination)) {
            return;
        }
        // Where the dragged rows go among all rows, by caption.
        std::vector<grids::PropertyGridItem*> below;
        ParameterUtil::GetChildren(dragged, below);
        QStringList subtree{name};
        for (grids::PropertyGridItem* row : below) {
            subtree.append(row->caption());
        }
        // The dragged captions are taken out of the order below, so the anchor must not be one of
        // them; its lookup would give -1 and the rows would land at the top. With G holding A and
        // B, dropping B after G anchors on A. If no other row lies below the target, the target
        // itself is the anchor.
        QString lastOfTarget = targetName;
        if (drop.row >= 0) {
            std::vector<grids::PropertyGridItem*> targetBelow;
            ParameterUtil::GetChildren(shown.items[static_cast<std::size_t>(drop.row)], targetBelow);
            // The dragged rows may lie below the target: the last of the others counts.
            for (auto it = targetBelow.rbegin(); it != targetBelow.rend(); ++it) {
                if (!subtree.contains((*it)->caption())) {
                    lastOfTarget = (*it)->caption();
                    break;
                }
            }
        }
        // Read before the membership changes, to decide later whether the group is opened.
        const bool targetHadChildren = drop.row >= 0 && shown.items[static_cast<std::size_t>(drop.row)]->hasChildren();
        QStringList order = RowCaptions();
        for (const QString& caption : subtree) {
            order.removeAll(caption);
        }
        int at = 0;
        // As first member the rows go right behind the group's own row; otherwise they go behind
        // the last row below the target. At the top the position stays 0.
        if (drop.kind == ifacedrop::Kind::Into && drop.first) {
            at = static_cast<int>(order.indexOf(targetName)) + 1;
        } else if (drop.kind != ifacedrop::Kind::Top) {
            at = static_cast<int>(order.indexOf(lastOfTarget)) + 1;
        }
        // The dragged row and the rows below it stay together in their order: order G, A, C with
        // position 2 and subtree B, D becomes G, A, B, D, C.
        for (int i = 0; i < subtree.size(); ++i) {
            order.insert(at + i, subtree[i]);
        }

        // The membership: out of the first group, into the target's group.
        const kestrel::WideString wideName = appframe::toWideString(name);
        kestrel::Array<kestrel::WideString> groups;
        dropParameterOf(collection->find(wideName.c_str()))->getGroups(groups);
        // The removal must come before the insertion. When a row moves within one group, removing
        // it afterwards would undo the new membership. Members of a dragged group keep their own
        // membership.
        if (groups.getSize() != 0) {
            if (kestrel::iGroupParameter* old = dropGroupOf(collection->find(groups[0].c_str()))) {
                old->removeMember(wideName.c_str());
            }
        }
        const kestrel::WideString wideTarget = appframe::toWideString(targetName);
        if (drop.kind == ifacedrop::Kind::Into) {
            if (kestrel::iGroupParameter* group = dropGroupOf(collection->find(wideTarget.c_str()))) {
                group->addMember(wideName.c_str());
                // A group that had no rows below it, or one that takes the row as its first, is
                // opened so the dropped row can be seen; otherwise its state is left alone.
                if (!targetHadChildren || drop.first) {
                    group->setExpanded(true);
                }
            }
        } else if (drop.kind == ifacedrop::Kind::After) {
            kestrel::Array<kestrel::WideString> targetGroups;
            dropParameterOf(collection->find(wideTarget.c_str()))->getGroups(targetGroups);
            // A target without a group leaves the dragged parameter at the top level.
            if (targetGroups.getSize() != 0) {
                if (kestrel::iGroupParameter* group = dropGroupOf(collection->find(targetGroups[0].c_str()))) {
                    group->insertMember(wideName.c_str(), wideTarget.c_str());
                }
            }
        }

        // The component's parameters of this tab take the new order in the places they held.
        kestrel::Array<kestrel::WideString> names;
        // Parameters without a row on this tab keep their places; the others are filled in from
        // the new order. If the collection holds A, X, B, C, X has no row here and the order is C,
        // A, B, the result is C, X, A, B.
        int next = 0;
        for (std::uint32_t i = 0; i < collection->getSize(); ++i) {
            const QString caption = appframe::toQString(kestrel::WideString(collection->get(i)->getName()));
            if (order.contains(caption)) {
                names.add(appframe::toWideString(order[next++]));
            } else {
                names.add(kestrel::WideString(collection->get(i)->getName()));
            }
        }
        collection->reorder(names, false);
        // The rows are loaded again from the changed collection before the editor's callback runs,
        // since that makes the parameters follow the rows. The moved row is then selected by its
        // saved caption, not through the old item.
        LoadGrid();
        if (m_orderSync) {
            m_orderSync();
        }
        SelectCaption(name);
        moved = true;
    });
    return moved;
}

