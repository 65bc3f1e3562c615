/*
 * Keeps one process-wide list of menus in the order they were added and passes a message through
 * it from the newest to the oldest.
 */
#include "controls/MenuObserver.h"

#include <algorithm>

namespace DuiLib {

ContextMenuObserver& ContextMenuObserver::Instance() {
    static ContextMenuObserver observer;
    return observer;
}

void ContextMenuObserver::AddReceiver(IContextMenuReceiver* receiver) { m_receivers.push_back(receiver); }

void ContextMenuObserver::RemoveReceiver(IContextMenuReceiver* receiver) { std::erase(m_receivers, receiver); }

void ContextMenuObserver::Broadcast(const ContextMenuParam& param) {
    // The copy keeps the loop valid when Receive changes m_receivers; a receiver removed meanwhile
    // fails the lookup and is not called.
    const std::vector<IContextMenuReceiver*> snapshot = m_receivers;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
        if (std::ranges::find(m_receivers, *it) != m_receivers.end()) (*it)->Receive(param);
}

}  // namespace DuiLib
