// The refusal dialog's message.
#include "explorer/model/OpFailureText.h"

#include "connection/model/ComponentDefStruct.h"
#include "connection/model/ServerConnection.h"

namespace OpFailureText {

// Builds the text that tells the user why an item was not moved or deleted. Message writes an
// opening with the item's kind, its name and the verb that IsDelete picks, then adds a clause
// chosen by the numeric reason. Nothing is kept between calls.
bool IsDelete(const kestrel::WideString& operation) { return operation.equalsNoCase(u"delete"); }

kestrel::WideString Message(const kestrel::WideString& operation, int reason, const ComponentDefStruct& item) {
    // A folder is called a protocol too; only a record with neither flag is a component.
    const char16_t* kind = !item.isProtocol && !item.isFolder ? u"component" : u"protocol";
    kestrel::WideString text;
    text.format(u"The %ls %ls can not be %ls because ", kind, item.name.c_str(), IsDelete(operation) ? u"deleted" : u"moved");
    kestrel::WideString sentence;
    // Some reasons share a clause: 0 with 7, 1 with 9, 2 with 8.
    switch (reason) {
    case 0:
    case 7:
        sentence.format(u"it is exclusively owned by user %ls.", item.owner.c_str());
        break;
    case 1:
    case 9:
        // The holder of the private versions, who need not be the registered owner.
        sentence.format(u"it has private versions owned by user %ls.", item.lockedBy.c_str());
        break;
    case 2:
    case 8:
        sentence.format(u"it is a package %ls.", kind);
        break;
    case 3:
        sentence.format(u"you cannot overwrite a package %ls", kind);
        break;
    case 4:
        sentence.format(u"you cannot overwrite an Owner Access Only %ls that belongs to another user.", kind);
        break;
    case 5:
        sentence.format(u"you cannot overwrite a %ls that has private versions owned by another user.", kind);
        break;
    case 6:
        sentence = u"it is a package folder.";
        break;
    default: {
        // Without a connection there is no log-on user to ask, so the name stays empty instead of
        // a null pointer being followed.
        const kestrel::WideString user =
            item.connection.get() != nullptr ? item.connection->GetUserName() : kestrel::WideString(u"");
        sentence.format(u"user %ls does not have permission to perform the requested opration.", user.c_str());
        break;
    }
    }
    text += sentence;
    return text;
}

}  // namespace OpFailureText
