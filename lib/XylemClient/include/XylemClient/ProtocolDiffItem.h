// kestrel::CProtocolDiffItem, the difference item of one protocol network that the comparison makes
// and the designer creates empty with newInstance.
#pragma once

#include <cstdint>

#include "XylemClient/DiffItemInterfaces.h"
#include "kestrel/Array.h"
#include "kestrel/BaseString.h"
#include "kestrel/Class.h"

namespace kestrel {

// "Veltrane.data.ProtocolDiffItem", made with new (no pool). A fresh item has kind 0, component and
// destination id -1, port 0 and empty lists. A failing setter leaves the item as it was.
class CProtocolDiffItem : public virtual iProtocolDiffItem, public virtual iEditableProtocolDiffItem {
    KESTREL_CLASS(CProtocolDiffItem, kNoPool)

    CProtocolDiffItem();
    // The copy (and clone) takes the kind, the ids, the port and the component diffs (shared); its
    // subprotocol diffs and both orders start empty.
    CProtocolDiffItem(const CProtocolDiffItem& other);
    CProtocolDiffItem& operator=(const CProtocolDiffItem&) = delete;
    ~CProtocolDiffItem() override;

    // ---- iProtocolDiffItem
    void SetNewComponent(std::uint32_t id) override;
    void SetDeletedComponent(std::uint32_t id) override;
    void SetModifiedComponent(std::uint32_t id, const ComponentDiffs& diffs) override;
    void SetModifiedSubprotocol(std::uint32_t id, const ProtocolDiffs& diffs) override;
    void SetModifiedProtocol(std::uint32_t id, std::uint32_t count) override;
    void SetModifiedComponentType(std::uint32_t id, const ProtocolDiffs& diffs) override;
    void SetReplacedComponent(std::uint32_t id) override;
    void SetNewPipe(std::uint32_t sourceId, std::uint32_t destinationId, std::uint32_t port) override;
    void SetDeletedPipe(std::uint32_t sourceId, std::uint32_t destinationId, std::uint32_t port) override;
    void SetBranchOrderChange(std::uint32_t id, std::uint32_t destinationId, const Array<int>& oldOrder,
                              const Array<int>& newOrder) override;
    ProtocolDiffItemType GetType() const override;
    std::uint32_t GetComponentID() const override;
    std::uint32_t GetDestinationComponentID() const override;
    const ComponentDiffs& GetModifiedComponentDiffs() const override;
    const ProtocolDiffs& GetModifiedSubprotocolDiffs() const override;
    std::uint32_t GetPort() const override;
    void DumpMessage(WideString& out, const iProtocolInfo* left, const iProtocolInfo* right, std::uint32_t indent,
                     int flags) const override;

    // ---- iEditableProtocolDiffItem: the lists themselves
    ComponentDiffs& GetModifiedComponentDiffs() override;
    ProtocolDiffs& GetModifiedSubprotocolDiffs() override;

private:
    // "No Port", "Pass Port", "Fail Port", else "Unknown Port".
    static const char16_t* GetPortDescription(std::uint32_t port);
    // Kind, ids and port at once, and both lists emptied: the plain setters.
    void setPlain(ProtocolDiffItemType kind, std::uint32_t id, std::uint32_t destinationId, std::uint32_t port);
    void appendText(WideString& out, const iProtocolInfo* left, const iProtocolInfo* right, std::uint32_t indent,
                    int flags) const;

    ProtocolDiffItemType m_type = NotSet;
    std::uint32_t m_componentID = 0xFFFFFFFFu;
    std::uint32_t m_destinationID = 0xFFFFFFFFu;
    std::uint32_t m_port = 0;
    ComponentDiffs m_componentDiffs;
    ProtocolDiffs m_subprotocolDiffs;
    Array<int> m_oldOrder;
    Array<int> m_newOrder;
};

}  // namespace kestrel
