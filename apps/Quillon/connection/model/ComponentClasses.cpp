// CComponentClasses: which component classes a server has.
#include "connection/model/ComponentClasses.h"

#include <deque>

#include "core/model/ShellText.h"
#include "kestrelCore/CatchProtocol.h"
#include "kestrelCore/Exception.h"

namespace {

// Decides whether a component class exists on a server by walking its component folders once and
// remembering the classes found. Ask settles the designer's own classes without the server, then
// fills the set through read on the first question after Reset. The flags m_read and m_whole
// separate "already tried" from "seen completely", and m_lock guards them together with the set.
const char16_t* const kClass = u"CComponentClasses";

// The classes the designer's reader makes protocols, property lists and molecules of.
const char16_t* const kDesignerClasses[] = {
    u"Veltrane.Protocol",     u"Veltrane.Protocol.1",     u"Veltrane.PropertyList",
    u"Veltrane.PropertyList.1", u"Veltrane.ScopedPropertyList", u"Veltrane.ScopedPropertyList.1",
    u"Veltrane.Molecule",     u"Veltrane.Molecule.1",
};

}  // namespace

bool CComponentClasses::IsDesignerClass(const char16_t* className) {
    if (className == nullptr || *className == 0) {
        return true;
    }
    for (const char16_t* known : kDesignerClasses) {
        // The comparison covers the whole name in exact case, so "veltrane.protocol" does not
        // match.
        if (std::u16string_view(known) == className) {
            return true;
        }
    }
    return false;
}

kestrel::WideString CComponentClasses::UnknownClassText(const char16_t* className) {
    kestrel::WideString text;
    text.format(u"The server has no component of class \"%ls\"", className != nullptr ? className : u"");
    return text;
}

void CComponentClasses::Reset() {
    const std::lock_guard<std::mutex> guard(m_lock);
    m_read = false;
    m_whole = false;
    m_classes.clear();
}

CComponentClasses::Answer CComponentClasses::Ask(const char16_t* className, iComponentClassSource& source) {
    if (IsDesignerClass(className)) {
        return Answer::Known;
    }
    const std::lock_guard<std::mutex> guard(m_lock);
    if (!m_read) {
        // Set before the read, so a failed attempt is not repeated at each question but waits for
        // Reset. The lock stays held meanwhile, and other callers wait for the result.
        m_read = true;
        kestrel::guardedCatch(kClass, u"Ask", [&] { read(source); });
    }
    if (m_classes.count(className) != 0) {
        return Answer::Known;
    }
    // A missing class is proof only after a complete walk; otherwise the answer stays open.
    return m_whole ? Answer::Unknown : Answer::CannotTell;
}

void CComponentClasses::read(iComponentClassSource& source) {
    // The queue makes the walk breadth-first: a folder's components are read before its subfolders
    // are queued.
    std::deque<kestrel::WideString> folders{kestrel::WideString(Root)};
    std::uint32_t components = 0;
    bool whole = true;
    while (!folders.empty()) {
        const kestrel::WideString folder = folders.front();
        folders.pop_front();
        kestrel::Array<kestrel::WideString> names;
        source.ComponentNames(folder, names);
        for (std::uint32_t i = 0; i < names.getSize(); ++i) {
            // The count runs across all folders. Component 2000 is still read; number 2001 ends
            // the walk, and classes gathered so far stay usable.
            if (++components > MostComponents) {
                m_whole = false;
                return;
            }
            kestrel::WideString path(folder);
            path += u"/";
            path += names[i];
            kestrel::WideString className;
            if (source.ClassOf(path, className)) {
                m_classes.insert(unitsOf(className));
            } else {
                // One unreadable component does not stop the walk, but it rules out the answer
                // Unknown.
                whole = false;
            }
        }
        kestrel::Array<kestrel::WideString> below;
        source.FolderNames(folder, below);
        for (std::uint32_t i = 0; i < below.getSize(); ++i) {
            kestrel::WideString path(folder);
            path += u"/";
            path += below[i];
            folders.push_back(path);
        }
    }
    m_whole = whole;
}
