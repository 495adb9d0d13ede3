// JobShareRules: what the share dialog makes of its fields, without widgets: the user and group
// lists as the edits show them, and what OK does with a chosen expiry.
#pragma once

#include <cstdint>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

namespace jobshare {

using Texts = kestrel::Array<kestrel::WideString>;

// An expiry as the dialog keeps it: seconds from now, or one of these.
constexpr std::int64_t DefaultExpiry = -1;
constexpr std::int64_t NeverExpire = -2;

// Joined by ";", no blanks added.
kestrel::WideString JoinNames(const Texts& names);
// Split at ";"; empty parts dropped.
Texts SplitNames(const char16_t* text);

enum class OkStep {
    Close,
    // "Your selected expiration is prior to this job's minimum expiration ..."; Yes: the expiry
    // becomes the minimum less now.
    AskMinimumExpiry,
    // "This expiration would result in the job immediately deleting. ..."
    AskImmediateDeletion,
};
// A duration before the minimum expiry (absolute seconds, 0 none) asks first; then 0 asks.
OkStep StepOnOk(std::int64_t expiry, std::int64_t minimumExpiry, std::int64_t nowSeconds);
// A minimum that has passed counts as none.
std::int64_t EffectiveMinimum(std::int64_t minimumExpiry, std::int64_t nowSeconds);
// A negative duration is 0.
std::int64_t DurationExpiry(std::int64_t seconds);

}  // namespace jobshare
