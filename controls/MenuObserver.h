#pragma once
// The open menu windows of the process, oldest first, and the broadcasts that close them.
#include "duilib/UIlib.h"

#include <vector>

namespace DuiLib {

inline constexpr WPARAM kMenuCloseAll = 1;
inline constexpr WPARAM kMenuCloseDescendants = 2;

struct ContextMenuParam {
    WPARAM wParam = 0;  // kMenuCloseAll, or kMenuCloseDescendants of hWnd
    HWND hWnd = nullptr;
};

class IContextMenuReceiver {
public:
    virtual ~IContextMenuReceiver() = default;
    virtual void Receive(const ContextMenuParam& param) = 0;
    virtual HWND GetMenuHWND() const = 0;
};

class ContextMenuObserver {
public:
    static ContextMenuObserver& Instance();
    void AddReceiver(IContextMenuReceiver* receiver);
    void RemoveReceiver(IContextMenuReceiver* receiver);
    // Newest first; receivers may leave the observer while it runs.
    void Broadcast(const ContextMenuParam& param);
    const std::vector<IContextMenuReceiver*>& Receivers() const { return m_receivers; }

private:
    std::vector<IContextMenuReceiver*> m_receivers;
};

}  // namespace DuiLib
