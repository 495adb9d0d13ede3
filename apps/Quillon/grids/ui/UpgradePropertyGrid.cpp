// CUpgradePropertyGrid: rows without editors, and the copy and paste of the manual upgrade.
#include "grids/ui/UpgradePropertyGrid.h"

#include <vector>

#include "grids/model/GridParameterServices.h"
#include "grids/model/ParameterUtil.h"
#include "grids/ui/PropertyGridItems.h"
#include "dialogs/ui/RenameDlg.h"
#include "connection/model/ServerConnection.h"
#include "appframe/MessageBox.h"
#include "dialogs/ui/ThreeOptionDlg.h"
#include "appframe/Text.h"
#include "kestrel/OnFailure.h"
#include "kestrel/Constants.h"
#include "kestrel/CText.h"
#include "kestrel/NullValue.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iParameter.h"
#include "kestrel/iProperty.h"

namespace {

// Ignores case and takes a null type as an empty one, so two parameters without a type count as
// being of the same type.
bool upgradeSameType(const char16_t* type, const char16_t* other) {
    return kestrel::compareNoCase(type != nullptr ? type : u"", other != nullptr ? other : u"") == 0;
}

// The conversions between the property and parameter interfaces go through findAs with the wanted
// interface's tag. A null argument gives null, so callers can chain them onto a lookup that may
// have found nothing.
kestrel::iParameter* upgradeParameterOf(kestrel::iProperty* property) {
    return property != nullptr ? static_cast<kestrel::iParameter*>(property->findAs(kestrel::iParameter::Tag()))
                               : nullptr;
}

kestrel::iPropertyCollection* upgradePropertiesOf(kestrel::iParameterCollection* collection) {
    return collection != nullptr
               ? static_cast<kestrel::iPropertyCollection*>(collection->findAs(kestrel::iPropertyCollection::Tag()))
               : nullptr;
}

kestrel::iParameterCollection* upgradeParametersOf(kestrel::iPropertyCollection* collection) {
    return collection != nullptr
               ? static_cast<kestrel::iParameterCollection*>(collection->findAs(kestrel::iParameterCollection::Tag()))
               : nullptr;
}

}  // namespace

// Editing is switched off for the whole grid, AddParameterItem clears the flags of each row, and
// the SetPropertyValues overrides write nothing. The collection changes only through
// PasteParameter.
CUpgradePropertyGrid::CUpgradePropertyGrid(QWidget* parent, iShellUI* ui) : CPropertyGridBase(parent, ui) {
    SetAllowEdit(false);
}

// Builds the rows in two passes. The first goes through the collection in order and sets aside
// each parameter for which AddParameterItem gives no row; the second retries those until none is
// left or none can be added. A null collection leaves the grid as it is.
void CUpgradePropertyGrid::LoadGrid() {
    kestrel::guarded(u"CUpgradePropertyGrid", u"LoadGrid", [&] {
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        if (collection == nullptr) {
            return;
        }
        grids::PropertyGridItem* selected = selectedItem();
        // Keeps the caption as text, not the row pointer, because the row is looked up again by
        // name once the rows have been built.
        const QString kept = selected != nullptr ? selected->caption() : QString();
        beginUpdate();
        // Balances beginUpdate when an exception leaves the block early; the normal path calls
        // endUpdate itself further down.
        kestrel::OnFailure endOnFailure([&] { endUpdate(); });
        grids::PropertyGridItem* category = addCategory(appframe::toQString(VLT_StandardParameters));
        std::vector<kestrel::iParameter*> deferred;
        for (std::uint32_t i = 0; i < collection->getSize(); ++i) {
            kestrel::iParameter* parameter = ParameterUtil::FilterParameter(collection->get(i), 13);
            // The false asks for no row when the group's row is still missing, so a null answer
            // here means "later" and not "failed".
            if (parameter != nullptr && AddParameterItem(parameter, category, false) == nullptr) {
                deferred.push_back(parameter);
            }
        }
        // A member listed before its group goes in once the group's row is there.
        while (!deferred.empty()) {
            bool added = false;
            for (auto it = deferred.begin(); it != deferred.end(); ++it) {
                if (AddParameterItem(*it, category, true) != nullptr) {
                    // The erase invalidates the iterator, so the scan stops here and the outer
                    // loop starts again from the front. With A and B set aside, where only B can
                    // be added at first, B goes in, the list shrinks to A, and A gets another try.
                    deferred.erase(it);
                    added = true;
                    break;
                }
            }
            // A parameter can be refused for good, for instance one that offers no property
            // interface. Without this exit the outer loop would go round forever on it.
            if (!added) {
                break;
            }
        }
        endUpdate();
        setPropertySort(grids::PropertySort::NoSort);
        // The row may be gone after a reload, so it is searched for before it is selected. An
        // empty caption means that nothing was selected before.
        if (!kept.isEmpty() && findItem(kept) != nullptr) {
            setSelectedItem(findItem(kept));
        }
        update();
    });
}

// Makes one row under its group's row, or under the given parent, and returns it. Null means that
// no row was made: the parameter is no property, the parent is null, or GroupRowFor found no place
// for it. LoadGrid takes null from its first pass as a reason to try again.
grids::PropertyGridItem* CUpgradePropertyGrid::AddParameterItem(kestrel::iParameter* parameter,
                                                                grids::PropertyGridItem* parent, bool force) {
    auto* property = dynamic_cast<kestrel::iProperty*>(parameter);
    if (property == nullptr || parent == nullptr) {
        return nullptr;
    }
    // From here on parent is the row that really receives the child, which need not be the
    // category passed in.
    parent = GroupRowFor(*parameter, parent, force);
    if (parent == nullptr) {
        return nullptr;
    }
    const kestrel::WideString value =
        GridParameterServices().GetDisplayValue(GetServerConnection().get(), property, 1);
    // The caption is the property's name, and CopyCurrentSelection finds the parameter again by
    // exactly this text. A prettier caption here would break that lookup.
    auto row = std::make_unique<CPropertyGridItem>(appframe::toQString(property->getName()), appframe::toQString(value));
    // The row still receives the display value; the mask only changes how it is drawn.
    if (upgradeSameType(parameter->getType(), VLT_PasswordType)) {
        row->setPasswordMask(QLatin1Char('*'));
    }
    row->setFlags(0);
    grids::PropertyGridItem* added = parent->addChildItem(std::move(row));
    RestoreExpandState(parent);
    return added;
}

// Finds the selected row's parameter by its caption and copies it into the transfer collection. A
// missing row, collection or property ends the call before the transfer collection is touched.
void CUpgradePropertyGrid::CopyCurrentSelection(kestrel::iParameterCollection* transfer) {
    kestrel::guarded(u"CUpgradePropertyGrid", u"CopyCurrentSelection", [&] {
        grids::PropertyGridItem* row = selectedItem();
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        kestrel::iPropertyCollection* into = upgradePropertiesOf(transfer);
        if (row == nullptr || collection == nullptr || into == nullptr) {
            return;
        }
        kestrel::iProperty* property = collection->find(appframe::toWideString(row->caption()).c_str());
        if (property == nullptr) {
            return;
        }
        // PasteParameter accepts a transfer collection with exactly one entry, so what an earlier
        // copy left must go first.
        into->removeAll();
        transfer->copyParameter(upgradeParametersOf(collection), property->getName());
        // Passwords lose their value in the transfer collection, not in the source. Overwriting a
        // password parameter therefore leaves it without a value on the upgraded component, unless
        // the user chose to keep the existing one.
        for (std::uint32_t i = 0; i < into->getSize(); ++i) {
            const kestrel::iParameter* copied = upgradeParameterOf(into->get(i));
            if (copied != nullptr && upgradeSameType(copied->getType(), VLT_PasswordType)) {
                into->get(i)->setValue(kestrel::NullValue());
            }
        }
    });
}

// Settles the name first and changes the collection afterwards, so each return on a cancelled
// question leaves this grid's collection as it was. Name, newName and keepValue carry the user's
// choice down to the copy at the end.
void CUpgradePropertyGrid::PasteParameter(kestrel::iParameterCollection* transfer) {
    kestrel::guarded(u"CUpgradePropertyGrid", u"PasteParameter", [&] {
        kestrel::iPropertyCollection* from = upgradePropertiesOf(transfer);
        kestrel::iPropertyCollection* collection = GetPropertyCollection();
        if (from == nullptr || collection == nullptr || from->getSize() != 1) {
            return;
        }
        kestrel::iProperty* pasted = from->get(0u);
        // Copied out of the property because the entry itself may be renamed further down, while
        // the old name is still needed for the rename and the final lookup.
        const kestrel::WideString name(pasted->getName());
        kestrel::WideString newName = name;
        bool keepValue = false;
        kestrel::Array<kestrel::WideString> keptValues;
        kestrel::iProperty* existing = collection->find(name.c_str());
        if (existing != nullptr) {
            const kestrel::WideString type(upgradeParameterOf(pasted)->getType());
            const kestrel::WideString existingType(upgradeParameterOf(existing)->getType());
            // The choice to keep the existing value is offered only when both types match; for
            // different types the user can only overwrite, create a new parameter or cancel.
            if (upgradeSameType(type.c_str(), existingType.c_str())) {
                switch (AskExisting(name)) {
                case Existing::Cancel:
                    return;
                case Existing::Overwrite:
                    break;
                case Existing::CreateNew:
                    newName = RenameParameter(from, collection);
                    if (newName.isEmpty()) {
                        return;
                    }
                    break;
                case Existing::OverwriteKeepValue:
                    keepValue = true;
                    // The values are taken now, before copyParameter overwrites them, and as an
                    // array so that a parameter with several values keeps them all.
                    existing->getRawValue().getArray(keptValues);
                    break;
                }
            } else {
                const int answer = AskOtherType(name, type, existingType);
                if (answer == QMessageBox::No) {
                    newName = RenameParameter(from, collection);
                    if (newName.isEmpty()) {
                        return;
                    }
                } else if (answer != QMessageBox::Yes) {
                    return;
                }
            }
        }
        // The rename is done in the transfer collection, and the copy below then asks for the
        // parameter by its new name. When overwriting, both names are equal and nothing is
        // renamed.
        if (kestrel::compareNoCase(newName.c_str(), name.c_str()) != 0) {
            from->rename(name.c_str(), newName.c_str());
        }
        upgradeParametersOf(collection)->copyParameter(transfer, newName.c_str());
        // With "a" here and "b" in the transfer collection, the copy first brings in "b" and its
        // other settings, then this line puts "a" back. The property is looked up again because
        // the earlier pointer dates from before the overwrite.
        if (keepValue) {
            collection->get(name.c_str())->setValue(kestrel::StringArrayValue(keptValues));
        }
        LoadGrid();
    });
}

// Repeats the question until the destination lacks the name given. A name that is free from the
// start is returned without any question; an empty answer tells PasteParameter to stop.
kestrel::WideString CUpgradePropertyGrid::RenameParameter(kestrel::iPropertyCollection* source,
                                                          kestrel::iPropertyCollection* destination) {
    kestrel::WideString candidate(source->get(0u)->getName());
    kestrel::WideString proposal;
    bool first = true;
    while (destination->find(candidate.c_str()) != nullptr) {
        if (first) {
            // The first free indexed name as the proposal.
            for (int index = 1; proposal.isEmpty() || destination->find(proposal.c_str()) != nullptr; ++index) {
                proposal.format(u"%ls %d", candidate.c_str(), index);
            }
            first = false;
        }
        kestrel::WideString text;
        text.format(u"\"%ls\" already exists. Please rename it or cancel the entire paste operation.", candidate.c_str());
        CRenameDlg dialog(kestrel::WideString(u"Rename"), candidate, proposal, text, false, 0, this);
        if (dialog.DoModal() != CRenameDlg::IDOK) {
            return kestrel::WideString();
        }
        // The typed name becomes both the next candidate and the next proposal, so if it is taken
        // too, the user sees their own text again and not a new indexed name.
        candidate = dialog.GetNewName();
        proposal = candidate;
    }
    return candidate;
}

// Closing the question by anything but OK is Cancel. The first choice has no test of its own: it
// is what remains when neither the second nor the third is set.
CUpgradePropertyGrid::Existing CUpgradePropertyGrid::AskExisting(const kestrel::WideString& name) {
    kestrel::WideString text;
    text.format(u"Parameter \"%ls\" was found on the upgraded component.", name.c_str());
    C3OptionDlg question(kestrel::WideString(u"Upgrade"), text, kestrel::WideString(u"Overwrite parameter"),
                         kestrel::WideString(u"Create a new parameter"),
                         kestrel::WideString(u"Overwrite parameter, keep value of existing parameter"), this);
    if (question.DoModal() != CQuillonBaseDlg::IDOK) {
        return Existing::Cancel;
    }
    if (question.choice2) {
        return Existing::CreateNew;
    }
    return question.choice3 ? Existing::OverwriteKeepValue : Existing::Overwrite;
}

// Returns the button itself, which PasteParameter compares with Yes and No. Both types are named
// in the text because the user decides on that difference.
int CUpgradePropertyGrid::AskOtherType(const kestrel::WideString& name, const kestrel::WideString& type,
                                       const kestrel::WideString& existingType) {
    kestrel::WideString text;
    text.format(u"Parameter \"%ls\" of type \"%ls\" was found on the upgraded component but it is \"%ls\" type.  "
                u"To overwrite the parameter on the upgraded component press 'Yes'.  To create a new parameter on "
                u"the upgraded component press 'No'.  To cancel this operation press 'Cancel'",
                name.c_str(), type.c_str(), existingType.c_str());
    return appframe::MessageBox(QString(), appframe::toQString(text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                appframe::MessageIcon::Question)
        .exec(this)
        .button;
}
