// CInterfacePropertyGrid: promotion to the parent protocol, linked or in copy style, and undoing it.
#include "browser/ui/InterfacePropertyGrid.h"

#include <QtGui/QGuiApplication>

#include "appframe/Text.h"
#include "core/model/UserPreferences.h"
#include "definitions/model/InterfaceEditorRules.h"
#include "definitions/model/ParentLinkChoices.h"
#include "definitions/model/PromotionRecords.h"
#include "definitions/ui/LinkDialogs.h"
#include "dialogs/ui/ClientErrorReport.h"
#include "dialogs/ui/MessageBoxWithCheck.h"
#include "dialogs/ui/PromoteParameterDlg.h"
#include "grids/model/ParameterNaming.h"
#include "grids/model/ParameterPromotion.h"
#include "grids/model/ParameterUtil.h"
#include "kestrel/CText.h"
#include "kestrel/Constants.h"
#include "kestrel/ParameterReferences.h"
#include "kestrel/PropertyLookup.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"
#include "Xylem/ComponentInfo.h"
#include "Xylem/SeriesParameterHelper.h"
#include "zqParser/ImplementationOptions.h"
#include "zqbaseclient/ParameterUtils.h"
#include "zqbaseclient/Property.h"

namespace {

constexpr const char16_t* kPromoteGridClass = u"CInterfacePropertyGrid";
// This bit and the next are tested together in the parameter's flags word: Promote asks about a
// password only when this one is set and the hidden one is clear. Undoing a group promotion sets
// this bit again.
constexpr int kPromoteVisibleFlag = 2;
constexpr int kPromoteHiddenFlag = 8;

// Null in gives null out, so the result of a find can be passed straight in. Callers must test the
// answer, because a property that is no parameter has to be turned away as well.
kestrel::iParameter* promoParameterOf(kestrel::iProperty* property) {
    return property != nullptr ? static_cast<kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()))
                               : nullptr;
}

kestrel::iGroupParameter* promoGroupOf(kestrel::iProperty* property) {
    return property != nullptr
               ? static_cast<kestrel::iGroupParameter*>(property->findAs(kestrel::iGroupParameter::Tag()))
               : nullptr;
}

kestrel::iParameterCollection* promoDeclaring(kestrel::iPropertyCollection* collection) {
    return collection != nullptr ? static_cast<kestrel::iParameterCollection*>(
                                       collection->findAs(kestrel::iParameterCollection::Tag()))
                                 : nullptr;
}

// A parameter without a type counts as no group. The comparison ignores case, and it says nothing
// about whether the object also offers the group interface, so callers that need members ask
// promoGroupOf too.
bool promoGroupType(const kestrel::iParameter* parameter) {
    return parameter != nullptr && parameter->getType() != nullptr &&
           kestrel::compareNoCase(parameter->getType(), VLT_GroupType) == 0;
}

bool promoExactType(const kestrel::iParameter* parameter, const char16_t* type) {
    return parameter != nullptr && parameter->getType() != nullptr && kestrel::WideString(parameter->getType()) == type;
}

bool promoHasText(const char16_t* text) { return text != nullptr && text[0] != 0; }

// The root of a series name ("Field 2 Name" and "Field 2": "Field"); empty for another name.
kestrel::WideString promoSeriesRoot(const kestrel::WideString& name) {
    kestrel::WideString root;
    kestrel::WideString suffix;
    int index = -1;
    if (!ParameterUtil::ParseSeriesParameterName(name.c_str(), root, index, suffix)) {
        // The root is emptied after a failed parse so that nothing left over from it can be
        // returned. The second attempt's result is not tested: when it writes nothing, the caller
        // gets the empty root.
        root = kestrel::WideString();
        ParameterUtil::GetIndexedParameterRoot(name.c_str(), root);
    }
    return root;
}

// A step of copy-style promotion: its failure names the step and goes on to the command.
template <class Body>
decltype(auto) promoStep(const char16_t* method, Body&& body) {
    // The body's own return type passes through, so steps that return a bool, a pointer or nothing
    // can share this one wrapper.
    return kestrel::guarded(kPromoteGridClass, method, std::forward<Body>(body));
}

// Outermost frame of the two commands. Exceptions raised in the steps below end here and do not
// travel on to the caller: a kestrel exception gets the class and method added and is shown,
// anything else goes to the severe handler.
template <class Body>
void promoCommand(const char16_t* method, Body&& body) {
    try {
        body();
    } catch (kestrel::Exception& e) {
        e.appendCaughtAndThrownClass(kPromoteGridClass, method);
        ShowExceptionDialog(e);
    } catch (...) {
        kestrel::Exception::catchSevereClass(kPromoteGridClass, method);
    }
}

}  // namespace

bool CInterfacePropertyGrid::IsPromoted(kestrel::iProperty* property) const {
    return promoStep(u"IsPromoted", [&] {
        kestrel::iParameter* parameter = promoParameterOf(property);
        if (parameter == nullptr) {
            return false;
        }
        const kestrel::WideString name(property->getName());
        // Three places can know of a promotion. A pending one exists just in the record list,
        // because UpdateParameter leaves the child untouched in that mode, so asking the parameter
        // alone would miss it. FindPromotionRecord gives a position, negative for no match, so 0
        // is a hit.
        return ifacepromo::FindPromotionRecord(m_pending, name) >= 0 ||
               ifacepromo::FindPromotionRecord(m_applied, name) >= 0 ||
               ParameterUtil::isParameterPromoted(parameter, nullptr, m_parentCollection.get());
    });
}

bool CInterfacePropertyGrid::CanPromoteCurrentSelection() const {
    // Starts as false, so the early return below leaves the command unavailable.
    bool can = false;
    kestrel::guardedCatch(kPromoteGridClass, u"CanPromoteCurrentSelection", [&] {
        kestrel::iProperty* property = SelectedProperty();
        kestrel::iParameter* parameter = promoParameterOf(property);
        if (m_parentCollection.get() == nullptr || parameter == nullptr) {
            return;
        }
        // One promotion per parameter: a property already promoted, or whose type is a link, is
        // refused. Either of the two option bits is enough to refuse it as well, since the mask
        // joins them and the result must be 0.
        can = !IsPromoted(property) && !CParameterUtils::isLinkType(parameter) &&
              CImplementationOptions::HasParameterOption(property->getName(), 2 | 16) == 0;
    });
    return can;
}

void CInterfacePropertyGrid::PromoteCurrentSelection() {
    promoCommand(u"PromoteCurrentSelection", [&] {
        kestrel::iProperty* property = SelectedProperty();
        if (m_parentCollection.get() == nullptr || promoParameterOf(property) == nullptr) {
            return;
        }
        // Qt's queryKeyboardModifiers asks for the keys held at this moment, where
        // keyboardModifiers would give the state as of the last event received. It is read before
        // a dialog opens, so keys pressed there do not change the style.
        const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
        if (ifacepromo::UseCopyStyle(CQNUserPreferences::GetInstance().useOldStylePromote, shift)) {
            promoteCopyStyle(property);
        } else {
            promoteAsLink(property);
        }
        // The grid is reloaded even when a dialog was cancelled. Copy style can have promoted or
        // deleted some rows before a later one was declined, and the rows shown must match the
        // collection again.
        LoadGrid();
    });
}

// Returns false when there is no parent protocol or the dialog is cancelled, and nothing has been
// changed by then. Otherwise the name and the entire-group choice from the dialog go to
// ParameterUtil::PromoteAsLink, whose answer is returned.
bool CInterfacePropertyGrid::promoteAsLink(kestrel::iProperty* property) {
    kestrel::iParameter* parameter = promoParameterOf(property);
    if (m_parent.get() == nullptr) {
        return false;
    }
    auto* members = promoGroupOf(property);
    CParentLinkChoices choices;
    choices.SetState(kestrel::WideString(u""), m_parent.get());
    CLinkParentParameterDlg dialog(kestrel::WideString(property->getName()), choices.GetCandidates(),
                                   members != nullptr && members->getMembersSize() != 0, this);
    dialog.SetInitializeUsing(false);
    // The whole group may be promoted as one link only while none of its descendants is promoted
    // by itself. Otherwise a member would be tied to the parent twice, once alone and once through
    // its group.
    dialog.SetGroupPromotionAllowed(
        !ParameterUtil::ContainsPromotedDescendent(parameter, GetPropertyCollection(), m_parentCollection.get()));
    if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
        return false;
    }
    auto* enclosing = static_cast<kestrel::iProtocolInfo*>(m_parent->findAs(kestrel::iProtocolInfo::Tag()));
    return ParameterUtil::PromoteAsLink(parameter, dialog.GetName().c_str(), dialog.GetPromoteEntireGroup(),
                                        m_component.get(), enclosing);
}

// Lists the rows that share the fate of the given one, without the row itself. Promotion and its
// undoing both use it, so a change here alters both directions. A parameter that is neither a
// group nor a custom complex type gets an empty list.
QStringList CInterfacePropertyGrid::followingRows(kestrel::iProperty* property) const {
    QStringList captions;
    kestrel::iParameter* parameter = promoParameterOf(property);
    kestrel::iGroupParameter* group = promoGroupOf(property);
    // Both tests are needed: the type decides that this is a group, and the pointer is what
    // GetContainedProperties works on.
    if (promoGroupType(parameter) && group != nullptr) {
        kestrel::Array<kestrel::WideString> names;
        ParameterUtil::GetContainedProperties(group, GetPropertyCollection(), names);
        // The first name is the group itself.
        for (std::uint32_t i = 1; i < names.getSize(); ++i) {
            captions.push_back(appframe::toQString(names[i]));
        }
    } else if (parameter != nullptr && kestrel::CComponentInfo::isCustomComplexParamType(parameter->getType())) {
        // A custom complex parameter's value lives in its dependents: they follow it, those the
        // grid shows.
        kestrel::Array<kestrel::WideString> dependents;
        kestrel::CComponentInfo::getCustomComplexParamDependents(parameter, dependents);
        const QStringList shown = RowCaptions();
        for (std::uint32_t i = 0; i < dependents.getSize(); ++i) {
            const QString caption = appframe::toQString(dependents[i]);
            if (shown.contains(caption)) {
                captions.push_back(caption);
            }
        }
    }
    return captions;
}

// The selected row goes first and decides for the rest: if it is refused or cancelled, no
// following row is touched. Later refusals do not stop the loop, since the result of Promote is
// ignored there.
void CInterfacePropertyGrid::promoteCopyStyle(kestrel::iProperty* property) {
    const QString selected = appframe::toQString(property->getName());
    if (!Promote(selected)) {
        return;
    }
    const bool series = kestrel::util::isGroupArrayType(promoParameterOf(property));
    // Names already settled along with a series element. The list of following rows is flat and
    // built once before the loop, so it still holds the members of an element that was promoted or
    // deleted as a whole; without this list they would be asked about again.
    kestrel::Array<kestrel::WideString> handled;
    int declinedIndex = -1;
    for (const QString& caption : followingRows(property)) {
        const kestrel::WideString name = appframe::toWideString(caption);
        bool seen = false;
        for (std::uint32_t i = 0; i < handled.getSize() && !seen; ++i) {
            seen = handled[i].equalsNoCase(name);
        }
        if (seen) {
            continue;
        }
        // Outside a series the index is -1, which sends the row to plain Promote below. Element 1
        // goes there too, because the parent parameter chosen for it is the model for elements 2
        // and up.
        const int index = series ? ParameterUtil::GetParameterIndex(name) : -1;
        kestrel::iProperty* row = GetPropertyCollection()->find(name.c_str());
        if (index < 2 || promoGroupOf(row) == nullptr || !promoGroupType(promoParameterOf(row))) {
            Promote(caption);
        } else if (declinedIndex > 1 && declinedIndex < index) {
            // Once an element is declined, the later ones go without a question. If element 3 was
            // declined, declinedIndex is 3, so element 4 satisfies 3 > 1 and 3 < 4 and is deleted
            // here, and so is element 5.
            deleteSeries(name, handled);
        } else if (!processSubsequentSeries(caption, declinedIndex, handled)) {
            // False means that element 1 offers no promoted model to follow, so this element is
            // promoted through the ordinary dialog.
            Promote(caption);
        }
    }
}

// Returns true only once UpdateParameter has recorded the promotion. The order is: warnings for
// the type, a proposed name, the dialog, the script confirmation, then the change to the parent
// collection. A refusal in one of the first four steps leaves both collections as they were.
bool CInterfacePropertyGrid::Promote(const QString& caption) {
    return promoStep(u"Promote", [&] {
        const kestrel::WideString name = appframe::toWideString(caption);
        kestrel::iProperty* child = GetPropertyCollection() != nullptr ? GetPropertyCollection()->find(name.c_str()) : nullptr;
        kestrel::iParameter* parameter = promoParameterOf(child);
        if (parameter == nullptr || m_parentCollection.get() == nullptr) {
            return false;
        }
        const int flags = parameter->getFlags();
        // Flags of 2 bring up the password warning; flags of 0 or of 10, where the hidden bit is
        // also set, do not. A password that skips the warning still gets the check for a custom
        // complex type in the next branch.
        if (promoExactType(parameter, VLT_PasswordType) && (flags & kPromoteVisibleFlag) != 0 &&
            (flags & kPromoteHiddenFlag) == 0) {
            if (!ParameterUtil::ConfirmPromotionWarning(name.c_str(), ParameterUtil::kPasswordWarning)) {
                return false;
            }
        } else if (kestrel::CComponentInfo::isCustomComplexParamType(parameter->getType())) {
            if (!ParameterUtil::ConfirmPromotionWarning(name.c_str(), ParameterUtil::kDependentParametersWarning)) {
                return false;
            }
        }
        int index = -1;
        kestrel::WideString parentRoot;
        kestrel::WideString proposed;
        // The call matters even when it returns false, because it fills proposed with the caption
        // itself, which the lookup and the dialog then use. Element 1 passes on with a name built
        // from the parent's series root.
        if (IsMemberInPromotedSeries(name, index, parentRoot, proposed) && index > 1) {
            // Promoted with its element.
            return false;
        }
        kestrel::iProperty* existing = m_parentCollection->find(proposed.c_str());
        // A member of a promoted series whose proposed parent does not exist yet is not offered an
        // existing parameter, so that it keeps to the naming of the parent series.
        const int options = !parentRoot.isEmpty() && existing == nullptr ? CPromoteParameterRules::kNoExistingChoice : 0;
        CPromoteParameterDlg dialog(proposed, m_parentCollection.get(), existing != nullptr, options,
                                    parentRoot.isEmpty() ? nullptr : parentRoot.c_str(), this);
        if (dialog.DoModal() != CQuillonBaseDlg::IDOK) {
            return false;
        }
        const int mode = dialog.GetResultKind();
        // OK without a choice names no parent parameter: nothing is promoted, as after Cancel.
        if (mode == CPromoteParameterRules::kResultNothing || !ConfirmPromotion(child, caption, mode)) {
            return false;
        }
        kestrel::WideString parentName;
        if (mode == CPromoteParameterRules::kResultCopy) {
            if (existing == nullptr) {
                return false;
            }
            // The mask keeps all of the low sixteen bits except COPY_NAME. The parent must keep
            // its own name, since the record made below and later lookups find it by that name.
            existing->assignFrom(child, 0xFFFF & ~CProperty::COPY_NAME);
            if (kestrel::iParameter* copied = promoParameterOf(existing)) {
                // Emptied after assignFrom, so that the parent parameter does not end up with the
                // child's guid. Doing it before the copy could be undone by the copy.
                copied->setGuid(u"");
            }
            parentName = proposed;
        } else if (mode == CPromoteParameterRules::kResultNew) {
            parentName = dialog.GetNewName();
            kestrel::iParameterCollection* parents = promoDeclaring(m_parentCollection.get());
            if (parentName.isEmpty() || parents == nullptr) {
                return false;
            }
            kestrel::iParameter* declared = parents->declare(parentName.c_str());
            // A cast across the object's interfaces rather than up or down one hierarchy. It gives
            // null when the declared object is not also a property, hence the test.
            auto* made = dynamic_cast<kestrel::iProperty*>(declared);
            if (made == nullptr) {
                return false;
            }
            // The copy takes every attribute of the child but its name.
            const kestrel::WideString childName(child->getName());
            made->assignFrom(child, 0xFFFF & ~CProperty::COPY_NAME);
            if (kestrel::iParameter* copied = promoParameterOf(made)) {
                copied->setGuid(u"");
                if (promoGroupType(copied)) {
                    if (kestrel::iGroupParameter* group = promoGroupOf(made)) {
                        // The copied member list holds names from the child's collection, which
                        // need not exist in the parent. The group starts empty and gains a parent
                        // name each time one of its members is promoted.
                        group->clearMembers();
                    }
                }
            }
            // Looks for the nearest enclosing group that is promoted, passing over groups that are
            // not. The new parameter joins that group's parent, so the parent side keeps the
            // nesting even when a level in between was left out.
            if (kestrel::iProperty* parentGroup = FindPromotedToGroupParent(childName, true)) {
                if (kestrel::iGroupParameter* group = promoGroupOf(parentGroup)) {
                    group->addMember(parentName.c_str());
                }
            }
        } else {
            // Linking to an existing parameter copies no attributes from the child. The name is
            // looked up once more because UpdateParameter throws for a parent it cannot find.
            parentName = dialog.GetExistingParentParameter();
            if (parentName.isEmpty() || m_parentCollection->find(parentName.c_str()) == nullptr) {
                return false;
            }
        }
        // No value is copied here: in the copy and new modes assignFrom has already run, and an
        // existing parent parameter keeps the value it has.
        UpdateParameter(name, parentName, false);
        return true;
    });
}

// True means go on, not that a question was asked. Choosing an existing parameter passes at once,
// as its attributes are not replaced; a hidden message, an empty caption or an empty warning text
// passes too.
bool CInterfacePropertyGrid::ConfirmPromotion(kestrel::iProperty* property, const QString& caption, int mode) {
    return promoStep(u"ConfirmPromotion", [&] {
        if (mode == CPromoteParameterRules::kResultExisting) {
            return true;
        }
        CQNUserPreferences& preferences = CQNUserPreferences::GetInstance();
        kestrel::iParameter* parameter = promoParameterOf(property);
        if (preferences.hidePromoteParamMsg || parameter == nullptr || caption.isEmpty()) {
            return true;
        }
        const kestrel::WideString message = ifacerules::PromotionScriptWarning(
            appframe::toWideString(caption), promoHasText(parameter->getEnablingScript()),
            promoHasText(parameter->getValidationScript()), promoHasText(parameter->getLegalValuesScript()), mode);
        if (message.isEmpty()) {
            return true;
        }
        CMessageBoxWithCheck box(u"Promote parameter", message.c_str(), u"Do not show this message again.", u"Continue",
                                 u"Cancel", CMessageBoxWithCheck::IconInformation, false, this);
        if (box.DoModal() != CQuillonBaseDlg::IDOK) {
            return false;
        }
        // The preference is stored only after Continue. Ticking the box and then cancelling leaves
        // the message switched on.
        if (box.m_checked) {
            preferences.SetHidePromoteParamMsg(true);
        }
        return true;
    });
}

// Ties a child to a parent parameter that must already exist; a missing collection or parent
// throws. A missing child is tolerated: the record is still made, and the steps that touch the
// child are skipped.
void CInterfacePropertyGrid::UpdateParameter(const kestrel::WideString& childName, const kestrel::WideString& parentName,
                                             bool copyValue) {
    promoStep(u"UpdateParameter", [&] {
        if (GetPropertyCollection() == nullptr || m_parentCollection.get() == nullptr) {
            throw kestrel::Exception(u"Cannot dereference a NULL pointer");
        }
        kestrel::iProperty* child = GetPropertyCollection()->find(childName.c_str());
        kestrel::iProperty* parent = m_parentCollection->find(parentName.c_str());
        kestrel::iParameter* parentParameter = promoParameterOf(parent);
        if (parentParameter == nullptr) {
            throw kestrel::Exception(u"Cannot dereference a NULL pointer");
        }
        parentParameter->setReference(nullptr);
        if (promoGroupType(parentParameter) && m_component.get() != nullptr) {
            // The parent group notes which component it was promoted from, by local ID.
            // unpromoteCopy later removes the note with the same ID, so both sides must go on
            // using getLocalID(false).
            ParameterUtil::SetPromotionInfo(parent, VLT_PromotedFrom, m_component->getLocalID(false));
        }
        const ifacepromo::Record record = ifacepromo::MakeRecord(childName, parentName);
        // Two modes. On the implementation and promote page grids the child is rewritten at once
        // and the record goes to the applied list. Elsewhere the child keeps its definition and
        // the record waits in the pending list; undoing depends on this difference.
        if (m_implementationGrid || m_promotePageGrid) {
            if (child != nullptr) {
                ParameterUtil::UpdatePromotedParameter(child, record.value.c_str());
            }
            m_applied.push_back(record);
        } else {
            m_pending.push_back(record);
        }
        if (copyValue && child != nullptr) {
            // The parent pointer is known to be valid here, because parentParameter was obtained
            // from it and tested above.
            parent->setValue(child->getValue());
        }
    });
}

// Hands the pending records to the caller and leaves the list empty, so a second call returns
// nothing until new promotions are made. From then on the lookups in this class no longer find
// these promotions in the pending list.
ifacepromo::Records CInterfacePropertyGrid::TakePendingPromotions() {
    ifacepromo::Records taken;
    taken.swap(m_pending);
    return taken;
}

// The records are asked first, pending before applied, and the child's own metadata only when
// neither has it. The result is null as well when a name is known but the parent collection has no
// such property.
kestrel::iProperty* CInterfacePropertyGrid::FindPromotedToParam(kestrel::iProperty* property) const {
    return promoStep(u"FindPromotedToParam", [&]() -> kestrel::iProperty* {
        if (property == nullptr || m_parentCollection.get() == nullptr) {
            return nullptr;
        }
        const kestrel::WideString name(property->getName());
        kestrel::WideString parentName;
        if (const int pending = ifacepromo::FindPromotionRecord(m_pending, name); pending >= 0) {
            parentName = m_pending[static_cast<std::size_t>(pending)].parent;
        } else if (const int applied = ifacepromo::FindPromotionRecord(m_applied, name); applied >= 0) {
            parentName = m_applied[static_cast<std::size_t>(applied)].parent;
        } else {
            ParameterUtil::FindMetaDataString(property, VLT_PromotedTo, parentName);
        }
        return parentName.isEmpty() ? nullptr : m_parentCollection->find(parentName.c_str());
    });
}

// With recursive set, the search climbs until a promoted group turns up. For a member of A inside
// B, where only B is promoted, it returns B's parent property; without recursive it stops at A and
// returns null. It also ends where there is no enclosing group.
kestrel::iProperty* CInterfacePropertyGrid::FindPromotedToGroupParent(const kestrel::WideString& name, bool recursive) const {
    return promoStep(u"FindPromotedToGroupParent", [&]() -> kestrel::iProperty* {
        kestrel::iParameter* group = ParameterUtil::FindParentGroupParam(GetPropertyCollection(), name.c_str());
        auto* groupProperty = dynamic_cast<kestrel::iProperty*>(group);
        if (groupProperty == nullptr) {
            return nullptr;
        }
        kestrel::iProperty* found = FindPromotedToParam(groupProperty);
        if (found == nullptr && recursive) {
            found = FindPromotedToGroupParent(kestrel::WideString(groupProperty->getName()), true);
        }
        return found;
    });
}

// Works out how a series member should be named in the parent. With "Field 2 Name" inside a group
// promoted to "Column 1", index is 2, parentRoot is "Column" and proposedName becomes "Column 2
// Name". The outputs are set at the start, so proposedName is usable after false too.
bool CInterfacePropertyGrid::IsMemberInPromotedSeries(const kestrel::WideString& caption, int& index,
                                                      kestrel::WideString& parentRoot,
                                                      kestrel::WideString& proposedName) const {
    return promoStep(u"IsMemberInPromotedSeries", [&] {
        index = -1;
        parentRoot = kestrel::WideString();
        proposedName = caption;
        kestrel::WideString root;
        kestrel::WideString suffix;
        if (caption.isEmpty() || !ParameterUtil::ParseSeriesParameterName(caption.c_str(), root, index, suffix) ||
            suffix.isEmpty()) {
            return false;
        }
        if (kestrel::iProperty* parent = FindPromotedToGroupParent(caption, true)) {
            parentRoot = promoSeriesRoot(kestrel::WideString(parent->getName()));
        }
        // Equal roots give false, because the caption is already the right name in the parent.
        // index and parentRoot stay filled in that case, and Promote still reads parentRoot.
        if (!parentRoot.isEmpty() && !parentRoot.equalsNoCase(root)) {
            proposedName.format(u"%ls %d %ls", parentRoot.c_str(), index, suffix.c_str());
            return true;
        }
        return false;
    });
}

// Handles one later element of a series. True means it is settled, promoted or deleted, and its
// names are in handled; false means nothing was done and the caller should promote it the ordinary
// way.
bool CInterfacePropertyGrid::processSubsequentSeries(const QString& caption, int& declinedIndex,
                                                     kestrel::Array<kestrel::WideString>& handled) {
    return promoStep(u"ProcessSubsequentSeries", [&] {
        // Reset on entry, so that after the call it holds an index only if this very element was
        // declined.
        declinedIndex = -1;
        const kestrel::WideString name = appframe::toWideString(caption);
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        kestrel::WideString root;
        kestrel::WideString suffix;
        int index = -1;
        // A full parse counts only with an empty suffix, that is for an element such as "Field 3"
        // and not for a member such as "Field 3 Name". Names that fail get a second chance through
        // their indexed root.
        if (collection == nullptr || collection->find(name.c_str()) == nullptr ||
            !ParameterUtil::ParseSeriesParameterName(name.c_str(), root, index, suffix) || !suffix.isEmpty()) {
            if (!ParameterUtil::GetIndexedParameterRoot(name.c_str(), root)) {
                return false;
            }
            index = ParameterUtil::GetParameterIndex(name);
        }
        kestrel::WideString first;
        // Element 1 is the model. For "Field 3" it is "Field 1"; if that was promoted to "Column
        // 1", parentRoot is "Column" and the question offers "Column 3". Without a promoted group
        // there, parentRoot stays empty and the method returns false.
        ParameterUtil::CreateIndexedParameterName(1, root.c_str(), first);
        kestrel::iProperty* firstElement = collection->find(first.c_str());
        kestrel::iProperty* parent = promoGroupOf(firstElement) != nullptr ? FindPromotedToParam(firstElement) : nullptr;
        const kestrel::WideString parentRoot = parent != nullptr ? promoSeriesRoot(kestrel::WideString(parent->getName()))
                                                                 : kestrel::WideString();
        kestrel::iParameter* seriesParameter = ParameterUtil::FindParentGroupParam(collection, name.c_str());
        auto* series = dynamic_cast<kestrel::iProperty*>(seriesParameter);
        if (parentRoot.isEmpty() || series == nullptr) {
            return false;
        }
        kestrel::WideString message;
        message.format(u"Parameter \"%ls\" is in the promoted group \"%ls\". It can be promoted to the parent component "
                       u"in the same way as \"%ls\". If you choose not to promote it, it will be deleted from this "
                       u"component.\n\n",
                       name.c_str(), series->getName(), first.c_str());
        kestrel::WideString question;
        question.format(u"Would you like to promote this parameter to the parent component as \"%ls %d\"?",
                        parentRoot.c_str(), index);
        message += question;
        CMessageBoxWithCheck box(u"Promote Parameter Group", message.c_str(), nullptr, u"Promote", u"Cancel",
                                 CMessageBoxWithCheck::IconQuestion, false, this);
        if (box.DoModal() == CQuillonBaseDlg::IDOK) {
            // Fills handled with the element and what it contains, so the caller's loop skips
            // those rows: promoteSeries takes care of the members itself.
            ParameterUtil::GetContainedProperties(promoGroupOf(collection->find(name.c_str())), collection, handled);
            promoteSeries(root, index, parentRoot);
        } else {
            deleteSeries(name, handled);
            declinedIndex = index;
        }
        return true;
    });
}

// Deletes one element from this component's collection and adds its names to handled. Despite the
// name it does not touch other elements; the caller's loop brings those in one at a time.
void CInterfacePropertyGrid::deleteSeries(const kestrel::WideString& name, kestrel::Array<kestrel::WideString>& handled) {
    promoStep(u"DeleteSeries", [&] {
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        if (name.isEmpty() || collection == nullptr) {
            return;
        }
        if (kestrel::iGroupParameter* group = promoGroupOf(collection->find(name.c_str()))) {
            // The names are gathered before the deletion, because afterwards the group can no
            // longer be found to list them.
            ParameterUtil::GetContainedProperties(group, collection, handled);
        } else {
            handled.add(name);
        }
        ParameterUtil::DeleteParameter(name.c_str(), collection);
    });
}

// Promotes element index after the pattern of element 1. With root "Field", index 3 and parentRoot
// "Column", "Field 3" is tied to "Column 3". If "Field 3", "Field 1" or "Column 1" is missing, it
// returns without a change.
void CInterfacePropertyGrid::promoteSeries(const kestrel::WideString& root, int index, const kestrel::WideString& parentRoot) {
    promoStep(u"PromoteSeries", [&] {
        if (root.isEmpty() || parentRoot.isEmpty() || index < 1) {
            return;
        }
        kestrel::WideString childName;
        kestrel::WideString childFirst;
        kestrel::WideString parentFirst;
        kestrel::WideString parentName;
        ParameterUtil::CreateIndexedParameterName(index, root.c_str(), childName);
        ParameterUtil::CreateIndexedParameterName(1, root.c_str(), childFirst);
        ParameterUtil::CreateIndexedParameterName(1, parentRoot.c_str(), parentFirst);
        ParameterUtil::CreateIndexedParameterName(index, parentRoot.c_str(), parentName);
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        kestrel::iProperty* child = collection->find(childName.c_str());
        if (child == nullptr || collection->find(childFirst.c_str()) == nullptr ||
            m_parentCollection->find(parentFirst.c_str()) == nullptr) {
            return;
        }
        // Must be read before the duplication, which creates that very name. It decides whether
        // the child's values may be written: a parent element that was already there keeps its
        // own.
        const bool parentExisted = m_parentCollection->find(parentName.c_str()) != nullptr;
        if (!parentExisted) {
            kestrel::CSeriesParameterHelper::duplicateSeriesParameter(promoDeclaring(m_parentCollection.get()), parentFirst,
                                                             parentName, true);
        }
        kestrel::iProperty* parent = m_parentCollection->find(parentName.c_str());
        if (parent != nullptr) {
            updateDupedPromotedParameters(parent, child, parentRoot, root, parentExisted);
        }
    });
}

// Ties a pair and then, for a group, its members, calling itself so that nested groups are covered
// to their full depth. The same roots and parentExisted apply at each level.
void CInterfacePropertyGrid::updateDupedPromotedParameters(kestrel::iProperty* parent, kestrel::iProperty* child,
                                                           const kestrel::WideString& parentRoot,
                                                           const kestrel::WideString& childRoot, bool parentExisted) {
    promoStep(u"UpdateDupedPromotedParameters", [&] {
        // A freshly duplicated parent comes from element 1, so it takes this child's own value
        // instead.
        UpdateParameter(kestrel::WideString(child->getName()), kestrel::WideString(parent->getName()), !parentExisted);
        kestrel::iGroupParameter* group = promoGroupOf(child);
        if (group == nullptr) {
            return;
        }
        kestrel::Array<kestrel::WideString> members;
        group->getMembers(members);
        for (std::uint32_t i = 0; i < members.getSize(); ++i) {
            kestrel::WideString parentMember;
            // A member is skipped when its counterpart in element 1 has no promoted parent in this
            // series. A choice made for element 1 thus holds for the later ones.
            if (!promotionStatusInSeries(childRoot, members[i], parentRoot, parentMember)) {
                continue;
            }
            kestrel::iProperty* childMember = GetPropertyCollection()->find(members[i].c_str());
            kestrel::iProperty* parentOfMember = m_parentCollection->find(parentMember.c_str());
            if (childMember != nullptr && parentOfMember != nullptr) {
                updateDupedPromotedParameters(parentOfMember, childMember, parentRoot, childRoot, parentExisted);
            }
        }
    });
}

// Derives a member's parent name from element 1. For "Field 3 Name" the model is "Field 1 Name";
// if that is promoted to "Column 1 Title", the result is "Column 3 Title". The suffix is taken
// from the parent side, so a member renamed in element 1 is renamed alike here.
bool CInterfacePropertyGrid::promotionStatusInSeries(const kestrel::WideString& childRoot, const kestrel::WideString& member,
                                                     const kestrel::WideString& parentRoot,
                                                     kestrel::WideString& parentMember) const {
    return promoStep(u"GetPromotionStatusInSeries", [&] {
        parentMember = kestrel::WideString();
        if (childRoot.isEmpty() || member.isEmpty() || parentRoot.isEmpty() || GetPropertyCollection() == nullptr) {
            return false;
        }
        int index = -1;
        kestrel::WideString suffix;
        if (!ParameterUtil::ExtractSeriesParameterName(childRoot.c_str(), member.c_str(), index, suffix)) {
            return false;
        }
        kestrel::WideString model;
        ParameterUtil::CreateSeriesParameterName(1, childRoot.c_str(), suffix.c_str(), model);
        kestrel::iProperty* parent = FindPromotedToParam(GetPropertyCollection()->find(model.c_str()));
        if (parent == nullptr) {
            return false;
        }
        int parentIndex = -1;
        kestrel::WideString parentSuffix;
        // The model may be promoted to a parameter outside the parent series. No indexed name can
        // be derived from that, so the member is reported as not promoted.
        if (!ParameterUtil::ExtractSeriesParameterName(parentRoot.c_str(), parent->getName(), parentIndex, parentSuffix)) {
            return false;
        }
        ParameterUtil::CreateSeriesParameterName(index, parentRoot.c_str(), parentSuffix.c_str(), parentMember);
        return true;
    });
}

bool CInterfacePropertyGrid::CanUnpromote(const QString& caption) const {
    return promoStep(u"CanUnpromote", [&] {
        kestrel::iProperty* property =
            GetPropertyCollection() != nullptr ? GetPropertyCollection()->find(appframe::toWideString(caption).c_str()) : nullptr;
        kestrel::iParameter* parameter = promoParameterOf(property);
        if (parameter == nullptr) {
            return false;
        }
        // Covers both styles: IsPromoted looks for copy-style records and markings, the second
        // test for promotion by link.
        return IsPromoted(property) || ParameterUtil::IsParameterLinkPromoted(parameter);
    });
}

bool CInterfacePropertyGrid::CanUnPromoteCurrentSelection() const {
    bool can = true;
    kestrel::guardedCatch(kPromoteGridClass, u"CanUnPromoteCurrentSelection", [&] {
        kestrel::iProperty* property = SelectedProperty();
        can = m_parentCollection.get() != nullptr && property != nullptr &&
              CanUnpromote(appframe::toQString(property->getName()));
    });
    return can;
}

void CInterfacePropertyGrid::UnPromoteCurrentSelection() {
    promoCommand(u"UnPromoteCurrentSelection", [&] {
        kestrel::iProperty* property = SelectedProperty();
        // This test also establishes that the parent collection exists, which the loop below and
        // unpromoteCopy use without asking again.
        if (property == nullptr || !CanUnPromoteCurrentSelection()) {
            return;
        }
        const QString selected = appframe::toQString(property->getName());
        // Taken before the first row is undone, so that the changes made along the way cannot
        // alter which rows are visited.
        const QStringList following = followingRows(property);
        kestrel::Array<kestrel::WideString> parents;
        kestrel::WideString parentName;
        unpromoteRow(selected, parentName);
        // The selected row's parent stands first and those of the contained rows after it. A row
        // undone as a link adds an empty name, which the loop below skips.
        parents.add(parentName);
        for (const QString& caption : following) {
            kestrel::WideString name;
            unpromoteRow(caption, name);
            parents.add(name);
        }
        // Parent groups left without members go, the innermost first.
        for (std::uint32_t i = parents.getSize(); i-- > 0;) {
            // Counts an unsigned index down: with three names it visits 2, 1 and 0. Each name is
            // looked up afresh, because unpromoteCopy may already have removed that parameter from
            // the parent.
            kestrel::iProperty* parent = parents[i].isEmpty() ? nullptr : m_parentCollection->find(parents[i].c_str());
            kestrel::iGroupParameter* group = promoGroupOf(parent);
            if (group != nullptr && promoGroupType(promoParameterOf(parent)) && group->getMembersSize() == 0) {
                m_parentCollection->remove(parents[i].c_str());
            }
        }
        LoadGrid();
    });
}

// Chooses the way to undo by the parameter's type. For a link, or a row that is no parameter,
// parentName is left as the caller passed it, which here is empty.
void CInterfacePropertyGrid::unpromoteRow(const QString& caption, kestrel::WideString& parentName) {
    kestrel::iProperty* property =
        GetPropertyCollection() != nullptr ? GetPropertyCollection()->find(appframe::toWideString(caption).c_str()) : nullptr;
    kestrel::iParameter* parameter = promoParameterOf(property);
    if (parameter == nullptr) {
        return;
    }
    if (CParameterUtils::isParentLinkType(parameter)) {
        if (m_parent.get() != nullptr) {
            auto* enclosing = static_cast<kestrel::iProtocolInfo*>(m_parent->findAs(kestrel::iProtocolInfo::Tag()));
            ParameterUtil::UnpromoteLink(property, m_component.get(), enclosing);
        }
        return;
    }
    unpromoteCopy(property, parentName);
}

// Expects a property that is a parameter and an existing parent collection. parentName returns the
// parent's name and starts as the child's own, which also serves as the key for the pending list.
void CInterfacePropertyGrid::unpromoteCopy(kestrel::iProperty* property, kestrel::WideString& parentName) {
    kestrel::iParameter* parameter = promoParameterOf(property);
    parentName = kestrel::WideString(property->getName());
    if (promoExactType(parameter, VLT_GroupType)) {
        // Only adds the visible bit and leaves the others alone: flags of 8 become 10.
        parameter->setFlags(parameter->getFlags() | kPromoteVisibleFlag);
        kestrel::WideString promotedTo;
        ParameterUtil::FindMetaDataString(property, VLT_PromotedTo, promotedTo);
        ParameterUtil::UnsetPromotionInfo(property, VLT_PromotedTo, u"");
        const int pending = ifacepromo::FindPromotionRecord(m_pending, parentName);
        // A pending record takes precedence over the name read from the metadata, and is dropped
        // so that it will not be handed out later.
        if (pending >= 0) {
            promotedTo = m_pending[static_cast<std::size_t>(pending)].parent;
            m_pending.erase(m_pending.begin() + pending);
        }
        if (!promotedTo.isEmpty()) {
            parentName = promotedTo;
            // The parent group only loses its mark for this component here. It is not removed yet,
            // since its members may still be in it; UnPromoteCurrentSelection removes it once they
            // are gone.
            if (kestrel::iProperty* parentGroup = m_parentCollection->find(promotedTo.c_str())) {
                ParameterUtil::UnsetPromotionInfo(parentGroup, VLT_PromotedFrom,
                                                  m_component.get() != nullptr ? m_component->getLocalID(false) : -1);
            }
        }
        return;
    }
    kestrel::WideString promoted;
    const int pending = ifacepromo::FindPromotionRecord(m_pending, parentName);
    // A pending child was never rewritten, so its promoted text exists only in the record.
    // Otherwise the text is the first entry of the child's raw value, or empty if there is none.
    // The parent's name is then parsed from it.
    if (pending >= 0) {
        promoted = m_pending[static_cast<std::size_t>(pending)].value;
        m_pending.erase(m_pending.begin() + pending);
    } else {
        kestrel::Array<kestrel::WideString> texts;
        property->getRawValue().getArray(texts);
        promoted = texts.getSize() != 0 ? texts[0] : kestrel::WideString();
    }
    kestrel::util::parsePromotedValue(promoted.c_str(), parentName);
    // Without this, IsPromoted would go on finding the record and report the parameter as promoted
    // after it was undone.
    if (const int applied = ifacepromo::FindPromotionRecord(m_applied, kestrel::WideString(property->getName())); applied >= 0) {
        m_applied.erase(m_applied.begin() + applied);
    }
    kestrel::iProperty* parent = m_parentCollection->find(parentName.c_str());
    if (parent == nullptr) {
        return;
    }
    // Only a change already made is reverted: a pending child still holds its own definition.
    if (pending < 0) {
        // Has to come before the removal below, because it works from the parent property, which
        // may be gone afterwards.
        ParameterUtil::RevertPromotionChanges(parent, property);
    }
    // The parent parameter goes only if its value is not still defined in the protocol. The
    // question is asked after the revert, so the child no longer stands there in its promoted
    // form.
    if (!ParameterUtil::IsValueDefinedInProtocol(m_component.get(), m_parent.get(), parentName.c_str())) {
        m_parentCollection->remove(parentName.c_str());
    }
}
