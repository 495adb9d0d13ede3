// The load-time registration of zqbaseclient's classes.
#pragma once

namespace zqb {

// Whether the library's load-time registration has run.
bool isLibraryRegistered();

}  // namespace zqb
