// The page's values as the web channel and the engine hand them over, read into page values.
#pragma once

#include <QtCore/QVariant>

#include "QNBrowser/PageValue.h"

// Reads one value in the walker's tagged form (Walker.js): texts, booleans and numbers as they are,
// tagged arrays for the rest; a map or an invalid value (null through the channel) as an object or
// null. A tag the walker does not write, a refusal the walker tagged "x", or nesting beyond
// kMaxPageValueDepth throws: a page may call the bridge without the walker.
qnbrowser::PageValue PageValueFromVariant(const QVariant& value);
