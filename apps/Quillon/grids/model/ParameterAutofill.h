// The autofill rules: which parameters of the user's own autofill component fill which empty
// parameters of a protocol, and how the question shows their values.
#pragma once

#include <vector>

#include "kestrel/BaseString.h"

namespace kestrel {
struct iComponentInfo;
struct iProperty;
struct iPropertyCollection;
}  // namespace kestrel

namespace autofill {

// The database name of the user's autofill component: "<user>/Autofill parameters".
kestrel::WideString ComponentName(const kestrel::WideString& userName);

// One parameter to fill: the autofill component's parameter and the empty one of the same name.
struct Candidate {
    kestrel::iProperty* source = nullptr;
    kestrel::iProperty* target = nullptr;
};

// In the autofill component's order, its visible parameters that are neither implementation nor
// infrastructure parameters (nor "Tempfiles", "ComponentAttributes", "Custom Error Text"), whose
// namesake in the target has no text or the empty text.
std::vector<Candidate> Candidates(kestrel::iComponentInfo& component, kestrel::iPropertyCollection& target);

// The short form of a value in the question: "****" for a password, "<byte array>" for bytes of
// several elements, several texts joined by "|", and a text of 21 characters or more cut to 20 and "...".
void GetPropertyDisplayString(const kestrel::iProperty* property, kestrel::WideString& out);

// "Autofill this parameter? \n\n" or "Autofill these parameters?\n\n", then "name: value\n" each.
kestrel::WideString Question(const std::vector<Candidate>& candidates);

}  // namespace autofill
