// CRenameRules: empty, existing and unchanged names.
#include "dialogs/model/RenameRules.h"

#include "kestrel/CText.h"

kestrel::WideString CRenameRules::Check(const kestrel::WideString& entered, const kestrel::WideString& oldName,
                                        const kestrel::WideString& proposedName, bool mustDiffer,
                                        const kestrel::Array<kestrel::WideString>& existingNames) {
    kestrel::WideString message;
    if (entered.isEmpty()) {
        message = u"Please enter a name.";
    } else if (existingNames.getSize() > 0) {
        for (unsigned i = 0; i < existingNames.getSize(); ++i) {
            if (kestrel::compareNoCase(existingNames[i].c_str(), entered.c_str()) == 0) {
                message.format(u"Name \"%ls\" already exists. Please enter a different name.", entered.c_str());
                break;
            }
        }
    } else if (mustDiffer && kestrel::compareNoCase(entered.c_str(), oldName.c_str()) == 0) {
        // Named after the name the dialog proposed, as the user saw it.
        message.format(u"Please rename %ls", proposedName.c_str());
    }
    return message;
}
