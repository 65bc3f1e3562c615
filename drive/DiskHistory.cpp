/*
 * Keeps both stacks in the shared view state and relies on the view to update currentFolder: Visit
 * and Back read it as the folder being left, so it must still hold the old one when they run.
 */
#include "drive/DiskHistory.h"

void CDiskHistory::Visit(const TMYFILEINFO& next) {
    const std::shared_ptr<TMYFILEINFO> current = m_state.currentFolder.lock();
    // Reopening the current folder adds no entry.
    if (current && current.get() != &next) m_state.backStack.push_back(NodeRefOf(*current));
}

TMYFILEINFO* CDiskHistory::Back(const FolderLookup& lookup) {
    TMYFILEINFO* folder = PopLive(m_state.backStack, lookup);
    if (!folder) return nullptr;
    // Reached only once a target exists, so a failed Back leaves the forward stack unchanged.
    if (const std::shared_ptr<TMYFILEINFO> current = m_state.currentFolder.lock())
        m_state.forwardStack.push_back(NodeRefOf(*current));
    return folder;
}

TMYFILEINFO* CDiskHistory::Forward(const FolderLookup& lookup) { return PopLive(m_state.forwardStack, lookup); }

void CDiskHistory::Clear() {
    m_state.backStack.clear();
    m_state.forwardStack.clear();
}

TMYFILEINFO* CDiskHistory::PopLive(std::vector<NodeRef>& stack, const FolderLookup& lookup) {
    while (!stack.empty()) {
        const NodeRef entry = stack.back();
        // Removed before the lookup, so entries for vanished folders are dropped along the way.
        stack.pop_back();
        if (TMYFILEINFO* folder = lookup(entry); folder && folder->treeNode) return folder;
    }
    return nullptr;
}
