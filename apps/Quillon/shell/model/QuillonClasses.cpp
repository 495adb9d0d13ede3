// QuillonClasses: the designer's classes that are made by their class tags.
#include "shell/model/QuillonClasses.h"

#include <mutex>

#include "document/model/ClientState.h"
#include "connection/model/ServerConnection.h"
#include "connection/model/ValidationResults.h"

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
