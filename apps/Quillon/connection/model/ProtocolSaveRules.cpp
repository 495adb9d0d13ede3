// CProtocolSaveHelper's rules: whether a save needs the dialog, the dialog's configuration and loop,
// and when an existing database item may be overwritten, with every message.
#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ProtocolSaveHelper.h"
#include "connection/model/ServerConnection.h"
#include "kestrel/Constants.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/ExceptionKinds.h"

namespace {

// Decides whether and where a save may go. FindAndConfirmSaveFormat settles if a dialog is needed
// and checks the target itself when it is not; otherwise ConfirmSaveComponent shows the dialog and
// repeats it while PromoteUser asks for another try. Both ways use the path form of CanOverwrite,
// which compares packages and passes a found item to the item form for the owner, lock and version
// rules. A refusal blocks the target, while a warning only words a question. The chosen package
// and dialog values stay in members for the steps that follow.
constexpr const char16_t* kRulesClass = u"CProtocolSaveHelper";

kestrel::WideString formatted(const char16_t* format, const char16_t* a) {
    kestrel::WideString text;
    text.format(format, a);
    return text;
}

kestrel::WideString formatted(const char16_t* format, const char16_t* a, const char16_t* b) {
    kestrel::WideString text;
    text.format(format, a, b);
    return text;
}

kestrel::WideString formatted(const char16_t* format, const char16_t* a, const char16_t* b, const char16_t* c) {
    kestrel::WideString text;
    text.format(format, a, b, c);
    return text;
}

// Both forms turn a null pointer into empty text, so the result can go into a "%ls" format.
const char16_t* textOr(const char16_t* text) { return text != nullptr ? text : u""; }
const char16_t* textOr(const kestrel::WideString& text) { return text.c_str() != nullptr ? text.c_str() : u""; }

bool contains(const kestrel::WideString& text, const char16_t* part) {
    return !text.isEmpty() && text.find(part) != kestrel::WideString::npos;
}

// The position of the last ";" when something follows it and it is not the first character.
std::uint32_t versionSuffix(const kestrel::WideString& text) {
    const std::uint32_t semicolon = text.findLast(u";");
    // "Flow;12" gives 4, while ";12" and "Flow;" give npos, since a version needs a name before it
    // and something after it.
    if (semicolon == kestrel::WideString::npos || semicolon < 1 || semicolon + 1 >= text.getLength()) {
        return kestrel::WideString::npos;
    }
    return semicolon;
}

// Reads digits up to the first other character: "Flow;12b" gives 12 and "Flow;x" gives 0. The
// limit keeps the int from overflowing, as the largest value still multiplied is 99999999, which
// becomes 999999999 at most; further digits are ignored.
int numberAfter(const kestrel::WideString& text, std::uint32_t position) {
    int value = 0;
    for (const char16_t* p = text.c_str() + position + 1; *p >= u'0' && *p <= u'9' && value < 100000000; ++p) {
        value = value * 10 + (*p - u'0');
    }
    return value;
}

}  // namespace

// The owner of a package item is the package's display name, which is told from a user's name by
// its "/".
bool CProtocolSaveHelper::itemInPackage(const ComponentDefStruct& item) { return contains(item.owner, u"/"); }

// The result says whether the save goes on, and is false only when the user declines another
// target; needDialog tells the caller how it goes on.
bool CProtocolSaveHelper::FindAndConfirmSaveFormat(const char16_t* name, int mode, bool& needDialog) {
    return kestrel::guarded(kRulesClass, u"FindAndConfirmSaveFormat", [&] {
        needDialog = mode != 0;
        const kestrel::WideString text(textOr(name));
        if (mode == 0 && m_isTopLevel) {
            // A default name or a protocol not yet in the database asks for the dialog, but an
            // item found at the path below overrides that.
            needDialog = text.equalsNoCase(u"EmptyProtocol") || text.equalsNoCase(u"New Protocol") ||
                         !m_subject->IsSavedToDatabase();
            ComponentDefStruct item;
            if (m_windows.FindItemPath(text.c_str(), item)) {
                needDialog = false;
                // An item in a package brings the dialog back, unless the package may be updated
                // and has a standing confirmation. m_package is kept even if the dialog follows;
                // its answer then replaces it.
                if (itemInPackage(item)) {
                    needDialog = true;
                    const kestrel::WideString packagePath = m_packages.PathFromDisplayName(textOr(item.owner));
                    if (m_packages.CanUpdatePackage(m_primary.get(), packagePath.c_str(), false)) {
                        m_package = packagePath;
                        if (m_packages.OmniPackageUpdate(packagePath.c_str(), false)) {
                            m_packageDontAsk = true;
                            needDialog = false;
                        }
                    }
                }
            }
        }
        // Only a save without a dialog is checked here. With one, PromoteUser checks the path that
        // the user picks.
        if (!needDialog) {
            kestrel::WideString refusal;
            kestrel::WideString warning;
            ComponentDefStruct item;
            bool found = false;
            // The rules are those of the item the save goes over: a subprotocol's bare name names no
            // path, and the save then takes the item of its GUID (chooseTarget), so that is checked.
            kestrel::WideString checked = text;
            if (!m_windows.FindItemPath(text.c_str(), item) &&
                m_windows.FindItemPathByGuid(m_subject->GetGUID().c_str(), item)) {
                checked = item.path;
            }
            // m_package has to be settled by now: with an empty one, an item in a package is
            // refused as owned by that package.
            if (!CanOverwrite(checked.c_str(), m_package.c_str(), refusal, warning, item, found)) {
                kestrel::WideString question = refusal;
                question += u"\n\nWould you like to save it as a different ";
                question += kindWord();
                question += u"?";
                if (!m_windows.AskYesNo(question.c_str())) {
                    return false;
                }
                // A yes does not override the refusal; it opens the dialog so that another target
                // can be chosen.
                needDialog = true;
            }
        }
        return true;
    });
}

bool CProtocolSaveHelper::GetSaveDialogConfig(const char16_t* name, const char16_t* guid, unsigned int flags,
                                              bool isTopLevel, SaveDialogConfig& config) {
    return kestrel::guarded(kRulesClass, u"GetSaveDialogConfig", [&] {
        config.title = u"Save Component";
        if (isTopLevel) {
            config.title = (flags & FlagTemplate) != 0 ? u"Save Protocol as Template" : u"Save Protocol";
        }
        config.initialName = textOr(name);
        // "Save As" is not taken as a name to offer; the subject's own name replaces it.
        if (config.initialName == u"Save As") {
            config.initialName = m_subject->GetName();
        }
        // The version is cut off the suggestion, so "Flow;12" is offered as "Flow".
        const std::uint32_t semicolon = versionSuffix(config.initialName);
        if (semicolon != kestrel::WideString::npos) {
            kestrel::WideString cut;
            config.initialName.mid(0, semicolon, cut);
            config.initialName = cut;
        }
        config.flags = flags;
        config.texts[0] = textOr(guid);
        kestrel::Array<kestrel::WideString> help;
        m_subject->GetHelp(help);
        // Entries 1 and 2 are read below, so a shorter list fails here; two entries give
        // InvalidIndexException (2, 1).
        if (help.getSize() < 3) {
            throw kestrel::InvalidIndexException(2, static_cast<int>(help.getSize()) - 1);
        }
        bool cleared = false;
        // Default help is emptied in the local copy, not on the subject. The result tells
        // ConfirmSaveComponent to store the help even if the user edits nothing, or the default
        // text would outlive the save.
        if (contains(help[1], u"Building protocols in Quillon") || contains(help[1], u"Builds subprotocols in Quillon.")) {
            help[1] = u"";
            cleared = true;
        }
        if (contains(help[2], u"This is your help window for working with components and protocols in Quillon.") ||
            contains(help[2], u"Use a subprotocol to collapse one or more components into a single item.")) {
            help[2] = u"";
            cleared = true;
        }
        // The slots are shifted by one: help entry 1, the purpose, goes to slot 2, and entry 2,
        // the description, to slot 3.
        config.texts[2] = help[1];
        config.texts[3] = help[2];
        return cleared;
    });
}

bool CProtocolSaveHelper::ConfirmSaveComponent(const char16_t* name, const char16_t* guid, unsigned int flags,
                                               kestrel::WideString& comments) {
    return kestrel::guarded(kRulesClass, u"ConfirmSaveComponent", [&] {
        SaveDialogConfig config;
        const bool helpCleared = GetSaveDialogConfig(name, guid, flags, m_isTopLevel, config);
        for (;;) {
            // Emptied in each round, so that cancelling a second dialog does not hand back the
            // comment of the first.
            comments = u"";
            SaveDialogAnswer answer;
            if (!m_windows.RunSaveDialog(config, answer)) {
                return false;
            }
            // chooseTarget reads the path and name back under these same keys; a further round
            // overwrites them.
            m_saveValues[VLT_ComponentPath] = answer.pathName;
            m_saveValues[u"ComponentName"] = answer.name;
            if (answer.ownerAccessOnly != m_previousOwnerAccessOnly) {
                m_saveOwnerAccessOnly = answer.ownerAccessOnly;
                m_hasSaveOwnerAccessOnly = true;
            }
            if (answer.helpEdited || helpCleared) {
                kestrel::Array<kestrel::WideString> help;
                m_subject->GetHelp(help);
                // Makes sure that entries 1 and 2 exist before they are set. The other entries
                // keep the subject's texts.
                while (help.getSize() < 3) {
                    help.add(kestrel::WideString(u""));
                }
                help[1] = answer.purpose;
                help[2] = answer.description;
                m_saveHelp = help;
                m_hasSaveHelp = true;
            }
            // Set before PromoteUser, because the question in PromoteUserTryAgain depends on it.
            // Later it also decides how SaveObjectToDB registers the item.
            m_package = answer.package;
            comments = answer.comment;
            bool tryAgain = false;
            // There are three outcomes: false ends the save, true with tryAgain shows the dialog
            // again, and true alone accepts the answer.
            const bool goOn = PromoteUser(answer.pathName.c_str(), answer.package.c_str(),
                                          answer.packageDisplayName.c_str(), tryAgain);
            if (!goOn) {
                return false;
            }
            if (!tryAgain) {
                return true;
            }
        }
    });
}

bool CProtocolSaveHelper::PromoteUser(const char16_t* path, const char16_t* package, const char16_t* packageDisplayName,
                                      bool& tryAgain) {
    return kestrel::guarded(kRulesClass, u"PromoteUser", [&] {
        tryAgain = false;
        kestrel::WideString refusal;
        kestrel::WideString warning;
        ComponentDefStruct item;
        bool found = false;
        if (!CanOverwrite(path, package, refusal, warning, item, found)) {
            // The answer serves as both results: OK gives true and tryAgain, Cancel gives false
            // for both, so a refused target never looks accepted.
            tryAgain = PromoteUserTryAgain(refusal);
            return tryAgain;
        }
        // With no item at the path there is nothing to overwrite, so no question is asked.
        if (!found) {
            return true;
        }
        kestrel::WideString message;
        // A warning replaces the plain new-version question, so the user gets one message and not
        // two.
        if (!warning.isEmpty()) {
            message = warning;
            message += u"Would you like to continue?";
        } else {
            message = formatted(u"This will create a new version of \"%ls\". Would you like to continue?", textOr(path));
        }
        if (package != nullptr && package[0] != 0) {
            return PromptUserForOverwritePackage(package, packageDisplayName, message, item);
        }
        // Outside a package no check text is passed, and the state of the box is not read.
        bool checked = false;
        return m_windows.AskContinue(message.c_str(), nullptr, checked);
    });
}

bool CProtocolSaveHelper::PromoteUserTryAgain(const kestrel::WideString& refusal) {
    kestrel::WideString message = refusal;
    message += u"\n\nWould you like to save it as a different ";
    message += kindWord();
    if (!m_package.isEmpty()) {
        message += u" or in a different folder";
    }
    message += u"?";
    return m_windows.AskOkCancel(message.c_str());
}

bool CProtocolSaveHelper::PromptUserForOverwritePackage(const char16_t* package, const char16_t* packageDisplayName,
                                                        const kestrel::WideString& message,
                                                        const ComponentDefStruct& item) {
    return kestrel::guarded(kRulesClass, u"PromptUserForOverwritePackage", [&] {
        const kestrel::WideString checkText =
            formatted(u"Do not show this message again for package \"%ls\".", textOr(packageDisplayName));
        const bool dontAsk = m_packages.OmniPackageUpdate(package, false);
        // The standing confirmation skips the question only when the item belongs to this same
        // package.
        if (dontAsk && itemInPackage(item) && m_packages.DisplayNameFromPath(package).equalsNoCase(item.owner)) {
            return true;
        }
        // The box starts as the stored setting. If that is true and the user unticks it and
        // continues, false differs from dontAsk and ChangePermissionState gets 0; a cancelled
        // question changes nothing.
        bool checked = dontAsk;
        const bool goOn = m_windows.AskContinue(message.c_str(), checkText.c_str(), checked);
        // The box as the user left it is stored when it differs from what the save or the settings
        // held: unticking takes the package's standing confirmation back.
        if (goOn && (checked != m_packageDontAsk || checked != dontAsk)) {
            m_packageDontAsk = checked;
            m_packages.ChangePermissionState(package, checked ? 1 : 0);
        }
        return goOn;
    });
}

// Compares the item at the path with the chosen package, and leaves item and found for the caller.
// False comes with the reason in refusal.
bool CProtocolSaveHelper::CanOverwrite(const char16_t* path, const char16_t* package, kestrel::WideString& refusal,
                                       kestrel::WideString& warning, ComponentDefStruct& item, bool& found) {
    return kestrel::guarded(kRulesClass, u"CanOverwrite", [&] {
        refusal = u"";
        warning = u"";
        const bool packageChosen = package != nullptr && package[0] != 0;
        found = m_windows.FindItemPath(textOr(path), item);
        if (found) {
            const bool inPackage = itemInPackage(item);
            // The item and the choice must agree. A plain item with a package chosen is refused,
            // and so is a package item with no package or another one chosen; a package item with
            // its own package goes on to the item check.
            if (!inPackage && packageChosen) {
                refusal = formatted(u"File \"%ls\" already exists.", textOr(item.path));
            } else if (inPackage && (!packageChosen || !m_packages.DisplayNameFromPath(package).equalsNoCase(item.owner))) {
                refusal = formatted(u"File \"%ls\" already exists and is owned by the installed package \"%ls\".",
                                    textOr(item.path), textOr(item.owner));
            }
            if (!refusal.isEmpty()) {
                return false;
            }
            return CanOverwrite(item, package, refusal, warning);
        }
        // A free path inside a package is allowed, with a warning that names the package.
        if (packageChosen) {
            warning = formatted(u"You have chosen to save \"%ls\" into installed package \"%ls\".", textOr(path),
                                textOr(m_packages.DisplayNameFromPath(package)));
        }
        return true;
    });
}

// Checks in the order package, owner, private versions, and returns at the first refusal. What
// passes may still get one warning, picked by the bits in mask.
bool CProtocolSaveHelper::CanOverwrite(const ComponentDefStruct& item, const char16_t* package,
                                       kestrel::WideString& refusal, kestrel::WideString& warning) {
    return kestrel::guarded(kRulesClass, u"CanOverwrite", [&] {
        refusal = u"";
        warning = u"";
        const char16_t* kind = item.isProtocol ? u"protocol" : u"component";
        const bool packageChosen = package != nullptr && package[0] != 0;
        const bool inPackage = itemInPackage(item);
        const kestrel::WideString chosenName = packageChosen ? m_packages.DisplayNameFromPath(package) : kestrel::WideString(u"");
        // The path form has already refused this case; the check here covers a direct call with an
        // item.
        if (inPackage && !packageChosen) {
            refusal = formatted(u"You can not overwrite the package owned %ls \"%ls\". ", kind, textOr(item.name));
            return false;
        }
        // The bits are 4 for a newer version in the database, 8 for overwriting in the item's own
        // package, 16 for creating in the chosen package and 32 for a template save.
        int mask = 0;
        if (!packageChosen) {
            mask = m_saveAsTemplate ? 32 : 0;
        } else {
            mask = inPackage && item.owner.equalsNoCase(chosenName) ? 8 : 16;
        }
        // An item with its own connection is judged by the user of that connection, others by the
        // user of this save.
        const kestrel::WideString itemUser =
            item.connection.get() != nullptr ? item.connection->GetUserName() : m_userName;
        // An owner-only item can still be overwritten by its owner, or through a chosen package
        // that may be updated. The true says that the item's owner is passed as a display name,
        // not a path.
        const bool mayOverwrite = !item.ownerAccessOnly ||
                                  (inPackage && packageChosen &&
                                   m_packages.CanUpdatePackage(item.connection.get(), textOr(item.owner), true)) ||
                                  item.owner.equalsNoCase(itemUser);
        if (!mayOverwrite) {
            refusal = formatted(u"Only the owner \"%ls\" can overwrite this %ls. ", textOr(item.owner), kind);
            return false;
        }
        // With a lockLimit of 5, lock values 1 to 4 mean private versions, while 0 and 5 do not.
        // Only the user named in lockedBy gets past them.
        const bool privateVersions = 0 < item.lockValue && item.lockValue < item.lockLimit;
        if (privateVersions && !item.lockedBy.equalsNoCase(textOr(m_userName))) {
            refusal = formatted(u"This %ls has private versions owned by user %ls. You can not overwrite it. ", kind,
                                textOr(item.lockedBy));
            return false;
        }
        const int current = GetCurrVersion(&item);
        // A local version 3 against a lockLimit of 5 sets bit 4, and the warning below then names
        // 5 and 3.
        if (current < item.lockLimit) {
            mask |= 4;
        }
        // Tested for equality on purpose of order: a package or template bit takes precedence, so
        // 32 + 4 = 36 gives the template text. With no bit set the warning stays empty and
        // PromoteUser asks its plain question.
        if (mask == 4) {
            warning.format(u"The %ls \"%ls\" in database has a newer version (%d) than your local copy (based on version %d)",
                           kind, textOr(item.name), item.lockLimit, current);
            warning += u". ";
        } else if ((mask & 8) != 0) {
            warning = formatted(u"You have chosen to overwrite the %ls \"%ls\" in the installed package %ls. \n\n", kind,
                                textOr(item.name), textOr(item.owner));
        } else if ((mask & 16) != 0) {
            warning = formatted(u"You have chosen to create %ls \"%ls\" in the installed package %ls. \n\n", kind,
                                textOr(item.name), textOr(chosenName));
        } else if ((mask & 32) != 0) {
            warning = formatted(u"You have chosen to overwrite the template protocol \"%ls\". \n\n", textOr(item.name));
        }
        return true;
    });
}

// Finds the version that the local copy is based on, from the first source that applies: the
// title, the root version, the lock, then the item's working version.
int CProtocolSaveHelper::GetCurrVersion(const ComponentDefStruct* item) {
    if (m_subject == nullptr || item == nullptr) {
        return -1;
    }
    const kestrel::WideString title = m_subject->GetTitle();
    const std::uint32_t semicolon = versionSuffix(title);
    // A version in the title wins over the other sources: "Flow;12" gives 12.
    if (semicolon != kestrel::WideString::npos) {
        return numberAfter(title, semicolon);
    }
    // Package items and source versions below -1 skip the root version and are judged by the
    // item's own fields.
    if (m_subject->GetSourceVersion() >= -1 && !itemInPackage(*item)) {
        return m_subject->GetRootVersion();
    }
    // The user who holds the lock counts as up to date: lockLimit is not below itself, so
    // CanOverwrite gives no newer-version warning.
    if (!m_userName.isEmpty() && item->lockedBy.equalsNoCase(m_userName)) {
        return item->lockLimit;
    }
    return item->workingVersion;
}
