#pragma once
// Back and forward history of a drive view. Entries name folders by value (NodeRef); an entry is
// followed only while its folder is still in the loaded tree and shown by a node, otherwise it is
// dropped.

#include "drive/DiskViewState.h"

#include <functional>

// The loaded folder an entry names, or null when it is gone.
using FolderLookup = std::function<TMYFILEINFO*(const NodeRef&)>;

class CDiskHistory {
public:
    explicit CDiskHistory(DiskViewState& state) : m_state(state) {}

    // The view opens `next`: the folder shown until now goes on the back stack.
    void Visit(const TMYFILEINFO& next);
    // Takes the newest back entry whose folder is still there (the shown folder goes forward);
    // null when none is left.
    TMYFILEINFO* Back(const FolderLookup& lookup);
    // Takes the newest forward entry whose folder is still there; null when none is left.
    TMYFILEINFO* Forward(const FolderLookup& lookup);
    void Clear();

    bool CanGoBack() const { return !m_state.backStack.empty(); }
    bool CanGoForward() const { return !m_state.forwardStack.empty(); }

private:
    static TMYFILEINFO* PopLive(std::vector<NodeRef>& stack, const FolderLookup& lookup);

    DiskViewState& m_state;
};
