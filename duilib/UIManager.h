#pragma once
// One per window: the control tree, input routing, notifications, focus, timers, fonts, images.
#include "duilib/UIControl.h"
#include "duilib/UIImageCache.h"

#include <QFont>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QImage;
class QObject;

namespace DuiLib {

class CWindowHost;
class CPaintManagerUI;

// A control pointer that turns null when the control goes away. Notification handlers may
// remove anything, so code that still needs a control after telling someone checks it here.
class CControlRef {
public:
    explicit CControlRef(CControlUI* control = nullptr);
    ~CControlRef();
    CControlRef(const CControlRef&) = delete;
    CControlRef& operator=(const CControlRef&) = delete;
    CControlUI* Get() const { return m_control; }
    explicit operator bool() const { return m_control != nullptr; }

private:
    friend class CPaintManagerUI;
    CPaintManagerUI* m_manager = nullptr;
    CControlUI* m_control = nullptr;
};

struct TFontInfo {
    std::wstring face;
    int size = 13;  // pixels
    bool bold = false;
    bool underline = false;
    bool italic = false;
    QFont font;
};

class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    // Where skins live: the resource path (the "skin" folder) plus an optional per-window folder.
    static void SetResourcePath(const CDuiString& path);
    static const CDuiString& GetResourcePath();
    void SetSkinFolder(const CDuiString& folder);
    const CDuiString& GetSkinFolder() const { return m_sSkinFolder; }
    // Absolute path of a skin file: tried in the window's folder, then the resource path.
    CDuiString FindSkinFile(const CDuiString& name) const;

    void Init(HWND hWnd);
    HWND GetPaintWindow() const { return m_hWnd; }
    bool AttachDialog(CControlUI* root);
    bool InitControls(CControlUI* control, CControlUI* parent = nullptr);
    // Forgets every reference to a control that is going away (focus, hover, timers, queued
    // notifications, control references).
    void ReapObjects(CControlUI* control);
    CControlUI* GetRoot() const { return m_pRoot; }

    CControlUI* FindControl(POINT pt) const;
    CControlUI* FindControl(const CDuiString& name) const;
    CControlUI* FindSubControlByPoint(CControlUI* parent, POINT pt) const;
    CControlUI* FindSubControlByName(CControlUI* parent, const CDuiString& name) const;
    CControlUI* FindSubControlByClass(CControlUI* parent, const CDuiString& className, int index = 0) const;

    void AddNotifier(INotifyUI* notifier);
    void RemoveNotifier(INotifyUI* notifier);
    void SendNotify(TNotifyUI& msg, bool async = false);
    void SendNotify(CControlUI* control, const CDuiString& type, WPARAM wParam = 0, LPARAM lParam = 0,
                    bool async = false);
    void AddMessageFilter(IMessageFilterUI* filter);
    void RemoveMessageFilter(IMessageFilterUI* filter);
    // Runs the filters; true when one of them handled the message.
    bool FilterMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

    CControlUI* GetFocus() const { return m_pFocus; }
    void SetFocus(CControlUI* control);
    CControlUI* GetHover() const { return m_pEventHover; }
    // Moves the focus to the next (or previous) visible, enabled tab stop; false when there is none.
    bool SetNextTabControl(bool forward = true);
    void SetCapture(CControlUI* control) { m_pCapture = control; }
    void ReleaseCapture() { m_pCapture = nullptr; }
    CControlUI* GetCapture() const { return m_pCapture; }

    bool SetTimer(CControlUI* control, UINT id, UINT elapseMs);
    bool KillTimer(CControlUI* control, UINT id);
    void KillTimer(CControlUI* control);
    void RemoveAllTimers();

    // Fonts: index order as declared; -1 means the default font.
    int AddFont(int id, const CDuiString& face, int size, bool bold, bool underline, bool italic);
    void SetDefaultFont(const CDuiString& face, int size, bool bold, bool underline, bool italic);
    const QFont& GetFont(int index) const;
    const TFontInfo* GetFontInfo(int index) const;
    int GetFontCount() const { return static_cast<int>(m_fonts.size()); }

    void AddDefaultAttributeList(const CDuiString& controlClass, const CDuiString& list);
    CDuiString GetDefaultAttributeList(const CDuiString& controlClass) const;

    DWORD GetDefaultFontColor() const { return m_dwDefaultFontColor; }
    void SetDefaultFontColor(DWORD c) { m_dwDefaultFontColor = c; }
    DWORD GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }
    void SetDefaultDisabledColor(DWORD c) { m_dwDefaultDisabledColor = c; }
    DWORD GetDefaultLinkFontColor() const { return m_dwDefaultLinkColor; }
    void SetDefaultLinkFontColor(DWORD c) { m_dwDefaultLinkColor = c; }
    DWORD GetDefaultSelectedBkColor() const { return m_dwDefaultSelectedBkColor; }
    void SetDefaultSelectedBkColor(DWORD c) { m_dwDefaultSelectedBkColor = c; }

    // Window-level attributes from the skin's <Window> tag.
    SIZE GetInitSize() const { return m_szInitWindowSize; }
    void SetInitSize(int cx, int cy) { m_szInitWindowSize = {cx, cy}; }
    RECT GetCaptionRect() const { return m_rcCaption; }
    void SetCaptionRect(const RECT& rc) { m_rcCaption = rc; }
    RECT GetSizeBox() const { return m_rcSizeBox; }
    void SetSizeBox(const RECT& rc) { m_rcSizeBox = rc; }
    SIZE GetMinInfo() const { return m_szMinWindow; }
    void SetMinInfo(int cx, int cy) { m_szMinWindow = {cx, cy}; }
    SIZE GetMaxInfo() const { return m_szMaxWindow; }
    void SetMaxInfo(int cx, int cy) { m_szMaxWindow = {cx, cy}; }
    SIZE GetRoundCorner() const { return m_szRoundCorner; }
    void SetRoundCorner(int cx, int cy) { m_szRoundCorner = {cx, cy}; }
    // True when a point (client coordinates) drags the window.
    bool IsCaptionPoint(POINT pt) const;

    // Images are loaded from the skin folders once and shared; a file that could not be read is
    // tried again next time. RemoveImage forgets a file that changed or went away.
    const TImageInfo* GetImage(const CDuiString& file, DWORD mask = 0);
    void RemoveImage(const CDuiString& file);

    // Layout and painting.
    SIZE GetClientSize() const;
    void SetClientSize(SIZE size);
    void NeedUpdate() { m_bUpdateNeeded = true; }
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void Invalidate();
    void Invalidate(const RECT& rc);
    // Lays the tree out to the client size when something asked for it.
    void UpdateLayout();
    void Paint(HDC hDC, const RECT& rcPaint);

    // Input as the host window delivers it (client coordinates); usable directly in tests.
    void OnMouseMove(POINT pt, WPARAM keyState);
    void OnMouseLeave();
    void OnButtonDown(POINT pt, WPARAM keyState, bool right = false);
    void OnButtonUp(POINT pt, WPARAM keyState, bool right = false);
    void OnDoubleClick(POINT pt, WPARAM keyState);
    void OnWheel(POINT pt, WPARAM keyState, bool down);
    // Returns true when a control used the key.
    bool OnKeyDown(int vk, WPARAM keyState);
    void OnContextMenu(POINT pt, WPARAM keyState);
    POINT GetMousePos() const { return m_ptLastMouse; }
    // Key and button flags (MK_*) of the latest mouse input.
    WPARAM GetInputKeyState() const { return m_inputKeyState; }
    // Pointer shape over the window (a Qt::CursorShape value); reset to the arrow on each move.
    void SetCursorShape(int shape);

private:
    friend class CControlRef;
    struct QueuedNotify;
    void DeliverAsyncNotifies();
    void ScheduleAsyncNotifies();
    // The name of the window painted, for reports of failures in it.
    QString WindowName() const;
    void SendEvent(CControlUI* control, int type, POINT pt, WPARAM keyState, WPARAM wParam = 0);
    void UpdateHover(POINT pt, WPARAM keyState);

    HWND m_hWnd = nullptr;
    CControlUI* m_pRoot = nullptr;
    CControlUI* m_pFocus = nullptr;
    CControlUI* m_pEventHover = nullptr;
    CControlUI* m_pEventClick = nullptr;
    CControlUI* m_pCapture = nullptr;
    POINT m_ptLastMouse;
    WPARAM m_inputKeyState = 0;
    SIZE m_szClient;
    bool m_bUpdateNeeded = true;
    bool m_bFirstLayout = true;

    std::vector<INotifyUI*> m_notifiers;
    std::vector<IMessageFilterUI*> m_filters;
    std::vector<std::unique_ptr<QueuedNotify>> m_asyncNotifies;
    std::vector<CControlRef*> m_refs;
    struct Timer;
    std::vector<std::unique_ptr<Timer>> m_timers;
    std::unique_ptr<QObject> m_context;  // owns queued calls and timers

    std::vector<TFontInfo> m_fonts;
    std::map<int, int> m_fontIds;  // declared id -> index
    TFontInfo m_defaultFont;
    std::map<std::wstring, std::wstring> m_defaultAttributes;

    DWORD m_dwDefaultFontColor = 0xFF1F2329;
    DWORD m_dwDefaultDisabledColor = 0xFFA7A6AA;
    DWORD m_dwDefaultLinkColor = 0xFF1E6FD9;
    DWORD m_dwDefaultSelectedBkColor = 0xFFC1E3FF;

    SIZE m_szInitWindowSize;
    RECT m_rcCaption;
    RECT m_rcSizeBox;
    SIZE m_szMinWindow;
    SIZE m_szMaxWindow;
    SIZE m_szRoundCorner;
    CDuiString m_sSkinFolder;
};

// The control named `name` as `T` (through the toolkit interface `iface`), or null when the
// window has no such control or it is of another kind.
template <class T>
T* FindControlAs(const CPaintManagerUI& manager, const CDuiString& name, std::wstring_view iface) {
    CControlUI* control = manager.FindControl(name);
    return control ? static_cast<T*>(control->GetInterface(iface)) : nullptr;
}

}  // namespace DuiLib
