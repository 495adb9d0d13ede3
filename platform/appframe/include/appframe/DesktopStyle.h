// appframe::installDesktopStyle: the platform's widget style with the desktop habits the program keeps.
#pragma once

namespace appframe {

// Wraps the application's style once (a second call changes nothing): a grey menu item takes the
// highlight under the pointer, as on desktops where menus show each item's prompt in the status
// bar, so that a grey item's prompt can say why it is grey. Everything else is the platform's
// style. Needs the QApplication; UI thread.
void installDesktopStyle();

}  // namespace appframe
