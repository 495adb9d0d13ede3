// Small protocols for the tests of the edit plans, written as pipes between one-letter components.
#pragma once

#include <string>
#include <vector>

#include "view/model/EditGraph.h"
#include "Xylem/ProtocolInfo.h"
#include "kestrel/Class.h"
#include "kestrel/Constants.h"
#include "kestrel/ObjPtr.h"
#include "kestrel/StringArrayValue.h"
#include "kestrel/iComponentInfo.h"
#include "kestrel/iProperty.h"
#include "zqParser/ParameterCollection.h"
#include "zqbaseclient/ProtocolUtils.h"

namespace edit_graph_test {

// A new object of the model made by its tag, as a program makes it, seen through the interface I.
template <class I>
kestrel::Ptr<I> made(const char* tag) {
    // Naming the classes keeps their libraries in the test program.
    (void)kestrel::CProtocolInfo::Tag().getName();
    (void)CParameterCollection::Tag().getName();
    kestrel::ObjPtr<kestrel::Object> object(kestrel::newInstance(tag));
    kestrel::Ptr<I> held(static_cast<I*>(object->getAs(I::Tag())));
    object.release();
    return held;
}

// Components are made in the order their letters first appear, every one with all three ports;
// "A>B" is a pass pipe, "A!B" a fail pipe, "A" a component alone. A '*' after a letter: it drains
// top-down. "A@10,20": A stands at x 10, y 20 (y growing upwards). "A#G": A's GUID is G.
class Net {
public:
    explicit Net(const std::vector<std::string>& pipes) {
        for (const std::string& entry : pipes) {
            read(entry);
        }
        m_graph = CEditGraph::FromProtocol(*m_protocol);
    }

    const CEditGraph& graph() const { return m_graph; }
    kestrel::iProtocolInfo* protocol() const { return m_protocol.get(); }
    kestrel::iComponentInfo* component(char letter) const { return m_members[static_cast<std::size_t>(number(letter))].get(); }

    int number(char letter) const {
        const std::size_t at = m_letters.find(letter);
        return at == std::string::npos ? -1 : static_cast<int>(at);
    }
    std::vector<int> numbers(const std::string& letters) const {
        std::vector<int> out;
        for (char letter : letters) {
            out.push_back(number(letter));
        }
        return out;
    }
    std::string name(int number) const {
        return number < 0 || number >= static_cast<int>(m_letters.size()) ? std::string("-")
                                                                           : std::string(1, m_letters[static_cast<std::size_t>(number)]);
    }
    std::string names(const std::vector<int>& numbers) const {
        std::string out;
        for (int n : numbers) {
            out += name(n);
        }
        return out;
    }
    // "B>C C!D" for the pipes given.
    std::string pipesText(const std::vector<int>& pipes) const {
        std::string out;
        for (int pipe : pipes) {
            const CEditGraph::Pipe& p = m_graph.PipeAt(pipe);
            out += (out.empty() ? "" : " ") + name(p.from) + (p.port == CEditGraph::FailPort ? "!" : ">") + name(p.to);
        }
        return out;
    }

private:
    char letterAt(const std::string& entry, std::size_t& at) {
        const char letter = entry[at++];
        if (number(letter) < 0) {
            make(letter);
        }
        kestrel::iComponentInfo* target = component(letter);
        while (at < entry.size() && (entry[at] == '*' || entry[at] == '@' || entry[at] == '#')) {
            const char mark = entry[at++];
            if (mark == '*') {
                target->getParameterValues()->define(VLT_ProcessingOrder, VLT_DrainTopDown, 0);
                continue;
            }
            std::string text;
            while (at < entry.size() && entry[at] != '>' && entry[at] != '!') {
                text += entry[at++];
            }
            if (mark == '@') {
                const std::size_t comma = text.find(',');
                CProtocolUtils placement;
                placement.SetComponentPoint(target, std::stoi(text.substr(0, comma)), std::stoi(text.substr(comma + 1)));
            } else {
                target->getParameterValues()->define(VLT_ComponentGUID, std::u16string(text.begin(), text.end()).c_str(), 0);
            }
        }
        return letter;
    }

    void read(const std::string& entry) {
        std::size_t at = 0;
        const char from = letterAt(entry, at);
        if (at >= entry.size()) {
            return;
        }
        const std::uint32_t type = entry[at++] == '!' ? 2 : 1;
        const char to = letterAt(entry, at);
        m_protocol->connectComponents(component(from)->getLocalID(false), component(to)->getLocalID(false), type);
    }

    void make(char letter) {
        kestrel::Ptr<kestrel::iComponentInfo> component = made<kestrel::iComponentInfo>(kestrel::kComponentInfoClassTag);
        component->setName(std::u16string(1, static_cast<char16_t>(letter)).c_str());
        component->getParameterValues()->define(VLT_ComponentAttributes, u"", 0);
        kestrel::StringArrayValue ports;
        ports.getArray().add(kestrel::WideString(VLT_ComponentTakesInput));
        ports.getArray().add(kestrel::WideString(VLT_ComponentReturnsPass));
        ports.getArray().add(kestrel::WideString(VLT_ComponentReturnsFail));
        component->getParameterValues()->get(VLT_ComponentAttributes)->setValue(ports);
        m_protocol->addComponent(component.get(), true);
        m_members.push_back(component);
        m_letters += letter;
    }

    kestrel::Ptr<kestrel::iProtocolInfo> m_protocol{made<kestrel::iProtocolInfo>(kestrel::kProtocolInfoClassTag)};
    std::vector<kestrel::Ptr<kestrel::iComponentInfo>> m_members;
    std::string m_letters;
    CEditGraph m_graph;
};

}  // namespace edit_graph_test
