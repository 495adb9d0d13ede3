// The explorer's tips: at most 500 pixels wide. A tip wider than that in the tip font becomes rich
// text in a table of that width, so the tip window wraps it; a narrower one stays plain.
#pragma once

#include <QtCore/QString>

namespace explorertip {

constexpr int kMaxWidth = 500;

QString WrappedTipText(const QString& plain);

}  // namespace explorertip
