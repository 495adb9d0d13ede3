// CComponentClasses: which component classes a server has, for the nodes of protocols whose
// components name a class the server cannot run.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "kestrel/Array.h"
#include "kestrel/BaseString.h"

// What the catalogue reads of a server's component database.
class iComponentClassSource {
public:
    virtual ~iComponentClassSource() = default;
    virtual void FolderNames(const kestrel::WideString& folder, kestrel::Array<kestrel::WideString>& names) = 0;
    virtual void ComponentNames(const kestrel::WideString& folder, kestrel::Array<kestrel::WideString>& names) = 0;
    // The class of the component at the path; false when it cannot be read.
    virtual bool ClassOf(const kestrel::WideString& path, kestrel::WideString& className) = 0;
};

// A server has the classes of the components its component database holds under "Components",
// and the classes of protocols and subprotocols, which the designer makes itself. The database is
// read at the first question after Reset (the connection resets it at each log-on): the folders
// below "Components", at most MostComponents components. A catalogue that could not be read whole
// answers CannotTell for a class it has not seen, so that no node is ever called unknown wrongly.
class CComponentClasses {
public:
    enum class Answer { Known, Unknown, CannotTell };
    static constexpr std::uint32_t MostComponents = 2000;
    static constexpr const char16_t* Root = u"Components";

    Answer Ask(const char16_t* className, iComponentClassSource& source);
    void Reset();

    // Protocols, subprotocols, property lists and the empty class, whatever a server holds.
    static bool IsDesignerClass(const char16_t* className);
    // "The server has no component of class \"<class>\"": what a node's tooltip, the Help pane and
    // a validation say of a component whose class the server does not have.
    static kestrel::WideString UnknownClassText(const char16_t* className);

private:
    void read(iComponentClassSource& source);

    std::mutex m_lock;
    bool m_read = false;
    bool m_whole = false;
    std::set<std::u16string> m_classes;
};
