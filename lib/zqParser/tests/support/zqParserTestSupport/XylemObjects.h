// Components and protocols of the protocol model (the Xylem library) for the tests that run the
// built-ins on the real model.
#pragma once

#include <string>
#include <vector>

#include "kestrel/Ptr.h"
#include "kestrel/iComponentInfo.h"

class CParameterCollection;

namespace zqParserTest {

// The component that the document describes, read by the library's XML reader, made by its tag as
// the service clients make it. zqParser does not link Xylem: the first use registers the library
// in a classes folder of the test's own, and the creation by tag loads it, as in a program. A
// document that does not read fails with the reader's message.
kestrel::Ptr<kestrel::iComponentInfo> readComponent(const std::string& xml);
// A component of the class and name, without parameters.
kestrel::Ptr<kestrel::iComponentInfo> makeComponent(const std::string& name,
                                                    const std::string& className = "Veltrane.test.Widget");
// A protocol of members of the class, in order, each without parameters.
kestrel::Ptr<kestrel::iComponentInfo> makeProtocol(const std::string& name, const std::vector<std::string>& members);
// The component's parameters, the library's own collection.
CParameterCollection& parametersOf(kestrel::iComponentInfo& component);

}  // namespace zqParserTest
