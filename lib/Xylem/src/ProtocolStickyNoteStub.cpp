// STUB, to be removed when the binary form of protocols is merged: CProtocolInfo::GetPre8_0StickyNoteXML
// is defined there. This copy exists only so that the document writer links before that merge.
#include "Xylem/ProtocolInfo.h"

namespace kestrel {

const char16_t* CProtocolInfo::GetPre8_0StickyNoteXML() {
    return u"<!-- Exported protocol -->\n"
           u"<vlt:component name=\"8.0 Protocol Warning\" version=\"2\">\n"
           u"<vlt:arg name=\"ComponentIcon\" type=\"StringType\" required=\"true\" visibility=\"nevershow\" "
           u"multi=\"false\">\n"
           u"<vlt:help>Component Icon</vlt:help>\n"
           u"<vlt:value>PROTOCOLNODE</vlt:value>\n"
           u"</vlt:arg>\n"
           u"<vlt:arg name=\"Protocol Sticky Notes\" type=\"StringType\" required=\"false\" visibility=\"nevershow\" "
           u"multi=\"false\">\n"
           u"<vlt:help>Protocol Sticky Notes</vlt:help>\n"
           u"<vlt:value>%VERSION 3%</vlt:value>\n"
           u"<vlt:value>400 -219 1222 221</vlt:value>\n"
           u"<vlt:value>250 120 20</vlt:value>\n"
           u"<vlt:value>WARNING! This is a Quillon protocol written in version 8.0 or later. It contains features "
           u"that are not supported in earlier versions of Quillon.</vlt:value>\n"
           u"</vlt:arg>\n"
           u"</vlt:component>\n";
}

}  // namespace kestrel
