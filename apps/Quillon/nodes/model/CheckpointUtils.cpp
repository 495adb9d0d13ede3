// CCheckpointUtils: the checkpoint items of a node's context menu, and checkpoint values from text.
#include "nodes/model/CheckpointUtils.h"

#include "nodes/model/NodeText.h"
#include "kestrel/Constants.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/NumberText.h"
#include "kestrelCore/TextLists.h"

namespace {

// Decides which checkpoint commands a node's menus keep by deleting ids from plain menu models,
// and reads checkpoint values back from text. UpdateCheckpointMenu takes the node's facts, handles
// the design-mode caption first, then splits on whether a checkpoint is set; the set branch hands
// the submenu to UpdateActiveCPMenu for the rules on state and data. The text readers are
// independent of the menus and rely on the piece order identifier, state, record count, flags.
constexpr const char16_t* kClass = u"CCheckpointUtils";
constexpr const char16_t* kCheckpointCaption = u"Checkpoint";
constexpr const char16_t* kDataCacheCaption = u"Data Cache";

}  // namespace

bool CheckpointMenuModel::Has(int id) const {
    for (std::uint32_t i = 0; i < ids.getSize(); ++i) {
        if (ids[i] == id) {
            return true;
        }
    }
    return false;
}

void CheckpointMenuModel::Delete(int id) {
    for (std::uint32_t i = 0; i < ids.getSize(); ++i) {
        if (ids[i] == id) {
            // Removal shifts the later items down, so the loop must end here rather than go on
            // with its index.
            ids.remove(i);
            return;
        }
    }
}

void CheckpointMenuModel::InsertAfter(int after, int id) {
    for (std::uint32_t i = 0; i < ids.getSize(); ++i) {
        if (ids[i] == after) {
            ids.insertAt(i + 1, id);
            return;
        }
    }
}

void CCheckpointUtils::UpdateCheckpointMenu(const CheckpointMenuFacts& node, CheckpointMenuModel& submenu,
                                            CheckpointMenuModel* menu, int selectedCount) {
    kestrel::guarded(kClass, u"UpdateCheckpointMenu", [&] {
        // In design mode a node without a user checkpoint can only offer its cache, so the popup
        // takes the cache caption. In a subprotocol document with a context menu, caption and
        // items are left as they are.
        if (node.designMode && (!node.isSet || !node.isUserCheckpoint)) {
            if (menu == nullptr) {
                submenu.Delete(CadenceWithDebuggingId);
            } else if (!node.subprotocolDocument) {
                // An empty caption means that the popup is deleted; writing a caption here would
                // bring it back.
                if (!menu->popupCaption.isEmpty()) {
                    menu->popupCaption = kDataCacheCaption;
                }
                submenu.Delete(CadenceWithDebuggingId);
            }
        }
        if (node.isSet) {
            if (node.isUserCheckpoint && menu != nullptr) {
                menu->Delete(SetCheckpointId);
            }
            if (!node.canRunFromHere) {
                submenu.Delete(CadenceFromHereId);
                submenu.Delete(CadenceWithDebuggingId);
            } else if (node.designMode) {
                submenu.Delete(CadenceWithDebuggingId);
            }
            // Deleting an id that is already gone does nothing, so these rules can overlap with
            // the deletions above.
            UpdateActiveCPMenu(node, submenu);
            if (selectedCount > 1) {
                submenu.Delete(CadenceFromHereId);
                submenu.Delete(CadenceWithDebuggingId);
                if (menu != nullptr) {
                    menu->Delete(AddWatchId);
                }
            } else if (menu != nullptr && node.watchNumber > 0 && menu->Has(AddWatchId)) {
                // The insertion needs the add item as its anchor, so it must come before that item
                // is deleted; the remove item thereby takes over its place.
                menu->InsertAfter(AddWatchId, RemoveWatchId);
                menu->Delete(AddWatchId);
            }
            // Tested after all the deletions, since only then is it known whether the popup has
            // anything left to show.
            if (submenu.ids.getSize() == 0 && menu != nullptr &&
                NodeText::EqualsAZ(menu->popupCaption.c_str(), node.designMode ? kDataCacheCaption : kCheckpointCaption)) {
                menu->popupCaption = u"";
            }
            return;
        }
        // No checkpoint: the popup goes; only a popup renamed (or none at all) keeps its items to trim.
        if (menu != nullptr && NodeText::EqualsAZ(menu->popupCaption.c_str(), kCheckpointCaption)) {
            menu->popupCaption = u"";
        } else {
            // Also reached when the caption was changed to the cache caption above, or was empty
            // already.
            submenu.Delete(CadenceFromHereId);
            submenu.Delete(CadenceWithDebuggingId);
            submenu.Delete(DeleteId);
        }
        if (menu != nullptr && (node.running || !node.canHaveCheckpoint)) {
            menu->Delete(SetCheckpointId);
            menu->Delete(AddWatchId);
        }
        if (menu != nullptr && selectedCount > 1) {
            menu->Delete(AddWatchId);
        }
    });
}

void CCheckpointUtils::UpdateActiveCPMenu(const CheckpointMenuFacts& node, CheckpointMenuModel& submenu) {
    kestrel::guarded(kClass, u"UpdateActiveCPMenu", [&] {
        // 12 is the filling bit 4 together with the full bit 8, so data still being gathered
        // counts as data.
        const bool data = (node.state & 12) != 0;
        if (node.designMode) {
            if (!node.isSet || !node.isUserCheckpoint) {
                submenu.Delete(DeleteId);
            }
            submenu.Delete(CadenceWithDebuggingId);
            // In design mode running from here needs data and an idle document: state 9 keeps the
            // item, state 1 loses it.
            if (!node.running && data) {
                return;
            }
            submenu.Delete(CadenceFromHereId);
            return;
        }
        if (!node.running) {
            // Both the set bit and a data bit are needed: 5 and 9 keep the run items, while 1 and
            // 8 lose them.
            const bool runnable = (node.state & 1) != 0 && data;
            if (!runnable) {
                submenu.Delete(CadenceFromHereId);
                submenu.Delete(CadenceWithDebuggingId);
            }
            return;
        }
        // While the document runs, no checkpoint may be deleted or started from, whatever its
        // state.
        submenu.Delete(DeleteId);
        submenu.Delete(CadenceWithDebuggingId);
        submenu.Delete(CadenceFromHereId);
    });
}

void CCheckpointUtils::GetCheckpointInfo(const char16_t* text, const char16_t* separator, int index,
                                         kestrel::WideString& out) {
    kestrel::guarded(kClass, u"GetCheckpointInfo", [&] {
        out = u"";
        if (text == nullptr || text[0] == 0 || index < 0) {
            return;
        }
        kestrel::Array<kestrel::WideString> pieces;
        kestrel::util::splitString(text, separator, pieces);
        // An index past the last piece leaves the empty text set at the start. Splitting "a; b ;c"
        // at ";" gives "b" for index 1.
        if (static_cast<std::uint32_t>(index) < pieces.getSize()) {
            out = NodeText::Trimmed(pieces[index].c_str());
        }
    });
}

void CCheckpointUtils::GetIntCheckpointInfo(const char16_t* text, const char16_t* separator, int index, int& out) {
    kestrel::guarded(kClass, u"GetIntCheckpointInfo", [&] {
        out = -1;
        if (index < 1) {
            return;
        }
        kestrel::WideString piece;
        GetCheckpointInfo(text, separator, index, piece);
        if (!piece.isEmpty()) {
            out = kestrel::util::stringToInteger(piece.c_str(), nullptr, true);
        }
    });
}

bool CCheckpointUtils::IsActiveUserCheckpoint(const kestrel::iComponentInfo* component) {
    return kestrel::guarded(kClass, u"IsActiveUserCheckpoint", [&] {
        if (component == nullptr || component->getParameterValues() == nullptr ||
            component->getParameterValues()->find(VLT_ComponentCheckpoint) == nullptr) {
            return false;
        }
        kestrel::Array<kestrel::WideString> list;
        NodeText::ListOf(component->getParameterValues(), VLT_ComponentCheckpoint, list);
        // A list too short to hold flags counts as a user checkpoint, as it does when a node is
        // refreshed. With flags 2, a cache only, the answer is false; with flags 3 the state
        // decides.
        if (list.getSize() >= 4 && (kestrel::util::stringToInteger(list[3].c_str(), nullptr, true) & 1) == 0) {
            return false;
        }
        if (list.getSize() >= 2 && (kestrel::util::stringToInteger(list[1].c_str(), nullptr, true) & 1) == 0) {
            return false;
        }
        return true;
    });
}
