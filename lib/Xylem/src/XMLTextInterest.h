// Whether the library's element handlers would use a run of text delivered to them now. No handler
// is called between two tags, so one answer holds for a whole run up to the next tag: the reader
// asks at the run's first piece and, when nobody would use the text, neither collects nor delivers it.
#pragma once

namespace kestrel {

class CXMLEventHandler;

namespace xml_text {

// True when characters() of the handler would now change nothing, and neither would that of any
// handler it passes the text on to; true for none (the text then goes nowhere). Only the library's
// own handler classes can say so: any other handler takes the text.
bool isIgnoredBy(const CXMLEventHandler* handler);

}  // namespace xml_text
}  // namespace kestrel
