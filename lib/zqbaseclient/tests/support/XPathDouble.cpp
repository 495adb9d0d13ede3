// The class declaration of the XPath engine double, under the engine's tag.
#include "zqbaseclientTestSupport/XPathDouble.h"

namespace zqtest {

KESTREL_DEFINE_CLASS(XPathDouble, kestrel::kXPathParserClassTag, kestrel::iXPathParser)

}  // namespace zqtest
