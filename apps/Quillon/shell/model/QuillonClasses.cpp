// QuillonClasses: the designer's classes that are made by their class tags.
#include "QuillonClasses.h"

#include <mutex>

#include "ClientState.h"
#include "ServerConnection.h"
#include "ValidationResults.h"

namespace QuillonClasses {

namespace {

// The designer is linked statically: nothing would pull a unit that binds itself at load, so the
// program binds these rows from its main routine.
constexpr kestrel::LibraryClass kDesignerClasses[] = {
    kestrel::libraryClass<CQNServerConnection>(),
    kestrel::libraryClass<CValidationResults>(),
    kestrel::libraryClass<QNClientState::Session>(),
};

}  // namespace

kestrel::LibraryClasses libraryClasses() { return kDesignerClasses; }

void Bind() {
    static std::once_flag bound;
    std::call_once(bound, [] { kestrel::bindLibraryClasses(kDesignerClasses); });
}

}  // namespace QuillonClasses
