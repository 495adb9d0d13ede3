// The component database's look-up of a stored component, for the operations served outside
// ComponentDatabase.cpp: by its path, its GUID or its bare name when that is unique.
#pragma once

#include <string>

#include "StandIn/Scenario.h"

namespace standin {

// The component and its path ("folder/name"), or null; the caller holds the state lock.
const Component* storedComponent(const Database& database, const std::string& name, std::string* path = nullptr);

}  // namespace standin
