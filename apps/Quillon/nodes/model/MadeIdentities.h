// madeidentities: the identities the designer made up for components stored without one.
#pragma once

#include "kestrel/BaseString.h"

// A node that reads a component without a "ComponentGUID" gives it a new one, different at every
// reading: such an identity says nothing about which component it is, even once a save has stored
// it, so a comparison of two protocols does not go by it. Kept for the process; safe from any thread.
namespace madeidentities {

void Note(const kestrel::WideString& identity);
// A-Z folded, as identities are compared.
bool WasMade(const kestrel::WideString& identity);

}  // namespace madeidentities
