// ifaceports: the ports of the "Ports and Icon" page: the stored type lists, the names shown, the
// choices offered and the texts of the page.
#pragma once

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace ifaceports {

using Texts = kestrel::Array<kestrel::WideString>;

enum Port : int { kInput = 0, kPass = 1, kFail = 2 };

// A stored type list ("a,b", the list form, quoted where needed) as names, untrimmed, with "Generic
// Data" shown as "Generic" (A to Z folded).
Texts SplitTypes(const kestrel::WideString& stored);
// The names as stored; "None" for none.
kestrel::WideString JoinTypes(const Texts& types);
// An inactive port shows no types whatever was stored.
Texts ShownTypes(const Texts& stored, bool active);
// "Generic" and then the data record types in their order.
Texts TypeChoices(const Texts& recordTypes);

// The data type dialog's title ("Input Data Types"), the group's caption (" Input Port ", " Output
// Port Pass ", " Output Port Fail ") and the refusal to clear a port with links.
const char16_t* DialogTitle(int port);
const char16_t* GroupCaption(int port);
kestrel::WideString LinkedPortMessage(int port);
const char16_t* PagePrompt();

// The resource numbers of the ports' pictures: the same picture beside the icon preview and on the
// port's group.
long PictureResource(int port);

struct PicturePlace {
    int left = 0;
    int top = 0;
};
// The top-left corner of a port's picture beside the icon preview, given the preview's rectangle,
// the picture's size and the pass picture's height: the input picture reaches 4 pixels under the
// preview's left edge and the pass picture 4 pixels under its right edge, both centred on the
// preview's height; the fail picture lies below the pass one.
PicturePlace PortPicturePlace(int port, int previewLeft, int previewTop, int previewWidth, int previewHeight, int width,
                              int height, int passHeight);

}  // namespace ifaceports
