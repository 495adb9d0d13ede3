// The built-ins that make dates (date, datetime, time, from fields, from the clock) and give the
// clock as numbers and texts; here what getdate and gettime share with their tests.
#pragma once

#include <cstddef>
#include <ctime>

#include "kestrel/BaseString.h"

// The longest text of getdate and gettime, in UTF-16 units: what the platform's formatting gives
// beyond it is cut, never written past the buffer.
constexpr std::size_t kZqClockTextUnits = 127;

// The fields formatted with the platform's strftime in the thread's time locale, cut to
// kZqClockTextUnits units.
void zqFormatClockText(const char16_t* pattern, const std::tm& fields, kestrel::WideString& out);
