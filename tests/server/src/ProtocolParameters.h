// The top-level parameter values of a protocol document, read with the suite's XML reader: what an
// echo job launched from XML answers.
#pragma once

#include <optional>
#include <string>

#include "StandIn/Scenario.h"

namespace standin {

// Name -> values (one per item of a multi-valued parameter) of the protocol's own parameters;
// nothing when the document cannot be read.
std::optional<Pairs> topLevelParameters(const std::string& protocolXml);

}  // namespace standin
