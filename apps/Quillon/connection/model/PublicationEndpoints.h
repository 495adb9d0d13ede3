// CPublicationEndpoints: the servers a connection may publish protocols to.
#pragma once

// Held by value in each server connection and copied with it; the list and its refresh from the
// server fill this class.
class CPublicationEndpoints {
public:
    CPublicationEndpoints() = default;

    // Reads the list again after a log-on; nothing to read yet.
    void Refresh() {}
};
