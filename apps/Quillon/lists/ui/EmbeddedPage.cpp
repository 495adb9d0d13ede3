// iEmbeddedPage: the program's maker of embedded pages.
#include "lists/ui/EmbeddedPage.h"

#include <utility>

namespace {

// Keeps one page factory for the process in a function static, built on first use; SetFactory
// replaces it, and Make calls it or returns null while none is set.
iEmbeddedPage::Factory& embeddedPageFactory() {
    static iEmbeddedPage::Factory factory;
    return factory;
}

}  // namespace

void iEmbeddedPage::SetFactory(Factory factory) { embeddedPageFactory() = std::move(factory); }

std::unique_ptr<iEmbeddedPage> iEmbeddedPage::Make(QWidget* placeholder, iEmbeddedPageOwner& owner) {
    const Factory& factory = embeddedPageFactory();
    return factory ? factory(placeholder, owner) : nullptr;
}
