/*
 * Runs one window's control tree: it turns window input into control events, tracks focus, hover,
 * press and capture, and looks after notifications, timers, fonts, layout and painting. Mouse
 * moves, presses and the wheel first bring the layout up to date, then go to a control through
 * SendEvent. A handler may remove controls, so ReapObjects clears the raw pointers held here, and
 * code that goes on after a handler can hold a CControlRef or compare the pointers again. Queued
 * notifications and timers run from the event loop, where failures are caught and reported with
 * the window's name.
 */
#include "duilib/UIManager.h"

#include "duilib/UIFailure.h"
#include "duilib/UIParse.h"
#include "platform/failure_report.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPainter>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

#include <string>

namespace DuiLib {

namespace {

CDuiString& ResourcePath() {
    static CDuiString path;
    return path;
}

CControlUI* MatchName(CControlUI* control, LPVOID data) {
    return control->GetName() == *static_cast<const CDuiString*>(data) ? control : nullptr;
}

CControlUI* MatchAny(CControlUI* control, LPVOID) { return control; }

struct ClassQuery {
    const CDuiString* className;
    int index;
};

CControlUI* MatchClass(CControlUI* control, LPVOID data) {
    auto* q = static_cast<ClassQuery*>(data);
    if (*q->className != control->GetClass()) return nullptr;
    // Counts down the matches still to be skipped: index 2 passes over two controls of the class
    // and returns the third.
    return q->index-- == 0 ? control : nullptr;
}

std::string Narrow(const CDuiString& text) { return QString::fromStdWString(text).toStdString(); }

// The control a failure happened for, read after the failure: it may be gone by then.
std::string Describe(const CControlRef& control, const CControlUI* original) {
    // The original pointer is only compared with null, not followed, since it may point at a
    // control already destroyed.
    if (original == nullptr) return "no control";
    if (!control) return "a control removed meanwhile";
    return control.Get()->GetName().empty() ? "an unnamed " + Narrow(control.Get()->GetClass())
                                            : "control " + Narrow(control.Get()->GetName());
}

}  // namespace

// Registers with the control's manager so that ReapObjects can clear the reference when the
// control goes. A control that has no manager yet is not tracked.
CControlRef::CControlRef(CControlUI* control) : m_control(control) {
    m_manager = control ? control->GetManager() : nullptr;
    if (m_manager) m_manager->m_refs.push_back(this);
}

CControlRef::~CControlRef() {
    if (m_manager) std::erase(m_manager->m_refs, this);
}

// Holds the sender by reference beside the raw pointer in the message, so delivery can tell a
// removed sender from a message that never had one.
struct CPaintManagerUI::QueuedNotify {
    TNotifyUI msg;
    CControlRef sender;
    explicit QueuedNotify(const TNotifyUI& m) : msg(m), sender(m.pSender) {}
};

struct CPaintManagerUI::Timer {
    CControlUI* control;
    UINT id;
    QTimer timer;
};

// The context object is the receiver of timer signals and queued calls; Qt drops those still
// pending when it is destroyed, so none runs on a manager that is gone.
CPaintManagerUI::CPaintManagerUI() : m_context(std::make_unique<QObject>()) {
    m_defaultFont.face = L"Noto Sans CJK SC";
    m_defaultFont.size = 13;
    m_defaultFont.font = QFont(QStringLiteral("Noto Sans CJK SC"));
    m_defaultFont.font.setPixelSize(13);
}

CPaintManagerUI::~CPaintManagerUI() {
    // Timers go first, so none can point at a control of the tree being deleted.
    m_timers.clear();
    CControlUI* root = m_pRoot;
    m_pRoot = nullptr;
    m_pFocus = m_pEventHover = m_pEventClick = m_pCapture = nullptr;
    delete root;
    // Must come before the loop: destroying queued entries unregisters their references from
    // m_refs. The references still left belong to others and are emptied, so their destructors
    // don't touch this manager.
    m_asyncNotifies.clear();
    for (CControlRef* ref : m_refs) {
        ref->m_manager = nullptr;
        ref->m_control = nullptr;
    }
}

void CPaintManagerUI::SetResourcePath(const CDuiString& path) {
    CDuiString p = path;
    if (!p.empty() && p.back() != L'/') p += L'/';
    ResourcePath() = p;
}

const CDuiString& CPaintManagerUI::GetResourcePath() { return ResourcePath(); }

void CPaintManagerUI::SetSkinFolder(const CDuiString& folder) {
    m_sSkinFolder = folder;
    if (!m_sSkinFolder.empty() && m_sSkinFolder.back() != L'/') m_sSkinFolder += L'/';
}

// The skin folder wins over the common resource path: with path /res/ and folder dark/, the name
// a.png is looked for as /res/dark/a.png and otherwise becomes /res/a.png, which is returned
// without checking that it exists. Absolute names pass unchanged.
CDuiString CPaintManagerUI::FindSkinFile(const CDuiString& name) const {
    if (name.empty()) return {};
    if (name.front() == L'/') return name;
    CDuiString inFolder = GetResourcePath() + m_sSkinFolder + name;
    if (!m_sSkinFolder.empty() && QFileInfo::exists(QString::fromStdWString(inFolder))) return inFolder;
    return GetResourcePath() + name;
}

void CPaintManagerUI::Init(HWND hWnd) { m_hWnd = hWnd; }

bool CPaintManagerUI::AttachDialog(CControlUI* root) {
    if (m_pRoot && m_pRoot != root) {
        // Takes the focus away while the old tree still exists, so the losing control gets its
        // event and notification. Attaching the same root again keeps it and only forces a new
        // layout and initialisation.
        SetFocus(nullptr);
        delete m_pRoot;
    }
    m_pRoot = root;
    m_bUpdateNeeded = true;
    m_bFirstLayout = true;
    return InitControls(root);
}

bool CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent) {
    if (!control) return false;
    control->SetManager(this, parent ? parent : control->GetParent(), true);
    return true;
}

// Has to run while the parent links are intact, because membership is found by walking up from
// each held pointer; a null pointer counts as outside.
void CPaintManagerUI::ReapObjects(CControlUI* control) {
    // The control and everything inside it are going away: drop every reference to them.
    auto inside = [control](CControlUI* c) {
        for (; c; c = c->GetParent())
            if (c == control) return true;
        return false;
    };
    if (inside(m_pFocus)) m_pFocus = nullptr;
    if (inside(m_pEventHover)) m_pEventHover = nullptr;
    if (inside(m_pEventClick)) m_pEventClick = nullptr;
    if (inside(m_pCapture)) m_pCapture = nullptr;
    std::erase_if(m_timers, [&](const auto& t) { return inside(t->control); });
    // Only the control is cleared; the reference keeps its manager and stays registered until its
    // own destructor.
    for (CControlRef* ref : m_refs)
        if (inside(ref->m_control)) ref->m_control = nullptr;
    if (m_pRoot == control) m_pRoot = nullptr;
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const { return FindSubControlByPoint(m_pRoot, pt); }

CControlUI* CPaintManagerUI::FindControl(const CDuiString& name) const { return FindSubControlByName(m_pRoot, name); }

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* parent, POINT pt) const {
    if (!parent) return nullptr;
    return parent->FindControl(MatchAny, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, const CDuiString& name) const {
    if (!parent || name.empty()) return nullptr;
    return parent->FindControl(MatchName, const_cast<CDuiString*>(&name), UIFIND_ALL);
}

CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* parent, const CDuiString& className, int index) const {
    if (!parent) return nullptr;
    ClassQuery q{&className, index};
    return parent->FindControl(MatchClass, &q, UIFIND_ALL);
}

void CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
    if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end())
        m_notifiers.push_back(notifier);
}

void CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) { std::erase(m_notifiers, notifier); }

void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool async) {
    msg.ptMouse = m_ptLastMouse;
    msg.dwTimestamp = static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch());
    if (async) {
        m_asyncNotifies.push_back(std::make_unique<QueuedNotify>(msg));
        // Only the first entry schedules a turn, which then drains the whole queue.
        if (m_asyncNotifies.size() == 1) ScheduleAsyncNotifies();
        return;
    }
    // A listener may add or remove listeners, or remove the sender, while being told.
    CControlRef sender(msg.pSender);
    // A copy keeps the iteration valid when m_notifiers changes. Each listener is checked against
    // the live list before its call, so a removed one is skipped and one added meanwhile waits for
    // the next notification.
    auto listeners = m_notifiers;
    try {
        for (auto* n : listeners) {
            // An earlier listener removed the sender: the remaining ones would get a dead pointer.
            if (msg.pSender && !sender) return;
            if (std::find(m_notifiers.begin(), m_notifiers.end(), n) != m_notifiers.end()) n->Notify(msg);
        }
    } catch (...) {
        platform::RethrowWithContext("notification " + Narrow(msg.sType) + " from " + Describe(sender, msg.pSender));
    }
}

void CPaintManagerUI::SendNotify(CControlUI* control, const CDuiString& type, WPARAM wParam, LPARAM lParam,
                                 bool async) {
    TNotifyUI msg;
    msg.pSender = control;
    msg.sType = type;
    msg.wParam = wParam;
    msg.lParam = lParam;
    SendNotify(msg, async);
}

void CPaintManagerUI::DeliverAsyncNotifies() {
    while (!m_asyncNotifies.empty()) {
        // Taken off the queue before sending, so a failing listener cannot make the same
        // notification come round again, and entries added meanwhile are handled by this loop.
        std::unique_ptr<QueuedNotify> queued = std::move(m_asyncNotifies.front());
        m_asyncNotifies.erase(m_asyncNotifies.begin());
        // A sender removed while the notification waited is never handed out.
        if (queued->msg.pSender && !queued->sender) continue;
        SendNotify(queued->msg, false);
    }
}

void CPaintManagerUI::ScheduleAsyncNotifies() {
    if (m_asyncNotifies.empty()) return;
    // Queued even on the same thread, so listeners run after the current code has returned to the
    // event loop.
    QMetaObject::invokeMethod(
        m_context.get(),
        [this] {
            const QString window = WindowName();
            try {
                DeliverAsyncNotifies();
            } catch (...) {
                ReportWindowFailure("handling queued notifications", window);
                // The ones behind the failing notification still go out, in a turn of their own.
                ScheduleAsyncNotifies();
            }
        },
        Qt::QueuedConnection);
}

QString CPaintManagerUI::WindowName() const { return m_hWnd ? m_hWnd->objectName() : QString(); }

void CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) {
    if (std::find(m_filters.begin(), m_filters.end(), filter) == m_filters.end()) m_filters.push_back(filter);
}

void CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) { std::erase(m_filters, filter); }

bool CPaintManagerUI::FilterMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    auto filters = m_filters;
    for (auto* f : filters) {
        bool handled = false;
        // The first filter to set handled ends the search; otherwise result holds what the last
        // filter returned.
        result = f->MessageHandler(msg, wParam, lParam, handled);
        if (handled) return true;
    }
    return false;
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
    if (control == m_pFocus) return;
    if (control && (!control->IsVisible() || !control->IsEnabled())) return;
    CControlRef target(control);
    CControlUI* old = m_pFocus;
    // Empty during the kill-focus handling, so a nested SetFocus shows up as a non-null m_pFocus
    // and wins over this call.
    m_pFocus = nullptr;
    if (old) {
        CControlRef losing(old);
        TEventUI ev;
        ev.Type = UIEVENT_KILLFOCUS;
        ev.pSender = control;
        old->Event(ev);
        if (losing) SendNotify(old, DUI_MSGTYPE_KILLFOCUS);
        // The handler may have removed the new focus or given the focus elsewhere itself.
        if (!target || m_pFocus) return;
    }
    if (!control || control->GetManager() != this) return;
    m_pFocus = control;
    TEventUI ev;
    ev.Type = UIEVENT_SETFOCUS;
    ev.pSender = control;
    control->Event(ev);
    SendNotify(control, DUI_MSGTYPE_SETFOCUS);
}

namespace {
CControlUI* CollectTabStop(CControlUI* control, LPVOID data) {
    if ((control->GetControlFlags() & UIFLAG_TABSTOP) && control->IsKeyboardEnabled())
        static_cast<std::vector<CControlUI*>*>(data)->push_back(control);
    return nullptr;
}
}  // namespace

bool CPaintManagerUI::SetNextTabControl(bool forward) {
    if (!m_pRoot) return false;
    std::vector<CControlUI*> stops;
    m_pRoot->FindControl(CollectTabStop, &stops, UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_ME_FIRST);
    if (stops.empty()) return false;
    auto it = std::find(stops.begin(), stops.end(), m_pFocus);
    int n = static_cast<int>(stops.size());
    // Without a focused stop the start lies just outside the list. With 3 stops, forward then
    // gives -1 + 1 = 0 and backward 3 - 1 = 2. Going backward from stop 0, -1 % 3 is -1, and
    // adding 3 before the second modulo gives 2.
    int at = it == stops.end() ? (forward ? -1 : n) : static_cast<int>(it - stops.begin());
    SetFocus(stops[((forward ? at + 1 : at - 1) % n + n) % n]);
    return true;
}

bool CPaintManagerUI::SetTimer(CControlUI* control, UINT id, UINT elapseMs) {
    if (!control) return false;
    // A running timer with the same control and id is replaced, not doubled.
    KillTimer(control, id);
    auto t = std::make_unique<Timer>();
    t->control = control;
    t->id = id;
    t->timer.setInterval(static_cast<int>(elapseMs));
    Timer* raw = t.get();
    QObject::connect(&t->timer, &QTimer::timeout, m_context.get(), [this, raw] {
        TEventUI ev;
        ev.Type = UIEVENT_TIMER;
        ev.pSender = raw->control;
        ev.wParam = raw->id;
        ev.dwTimestamp = static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch());
        // Read before handling: the handler may kill the timer or remove the control.
        const UINT timerId = raw->id;
        const QString window = WindowName();
        CControlRef target(raw->control);
        try {
            // The control is alive here: ReapObjects erases its timers when it goes, so none fires
            // afterwards.
            target.Get()->Event(ev);
        } catch (...) {
            ReportWindowFailure("handling timer " + std::to_string(timerId) + " of " + Describe(target, ev.pSender),
                                window);
        }
    });
    t->timer.start();
    m_timers.push_back(std::move(t));
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, UINT id) {
    auto before = m_timers.size();
    std::erase_if(m_timers, [&](const auto& t) { return t->control == control && t->id == id; });
    return m_timers.size() != before;
}

void CPaintManagerUI::KillTimer(CControlUI* control) {
    std::erase_if(m_timers, [&](const auto& t) { return t->control == control; });
}

void CPaintManagerUI::RemoveAllTimers() { m_timers.clear(); }

namespace {
QFont MakeFont(const CDuiString& face, int size, bool bold, bool underline, bool italic) {
    QFont font(QString::fromStdWString(face));
    // Chinese text must use Simplified glyphs even when the skin names another face.
    font.setFamilies({QString::fromStdWString(face), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(std::max(1, size));
    font.setBold(bold);
    font.setUnderline(underline);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}
}  // namespace

int CPaintManagerUI::AddFont(int id, const CDuiString& face, int size, bool bold, bool underline, bool italic) {
    TFontInfo info;
    info.face = face.empty() ? m_defaultFont.face : std::wstring(face);
    info.size = size;
    info.bold = bold;
    info.underline = underline;
    info.italic = italic;
    info.font = MakeFont(info.face, size, bold, underline, italic);
    m_fonts.push_back(info);
    int index = static_cast<int>(m_fonts.size()) - 1;
    // Fonts are looked up by id, not by position: with two fonts stored, id 7 maps 7 to position
    // 2, while a negative id maps 2 to 2. Reusing an id points it at the newer font.
    m_fontIds[id < 0 ? index : id] = index;
    return index;
}

void CPaintManagerUI::SetDefaultFont(const CDuiString& face, int size, bool bold, bool underline, bool italic) {
    m_defaultFont.face = face.empty() ? m_defaultFont.face : std::wstring(face);
    m_defaultFont.size = size;
    m_defaultFont.bold = bold;
    m_defaultFont.underline = underline;
    m_defaultFont.italic = italic;
    m_defaultFont.font = MakeFont(m_defaultFont.face, size, bold, underline, italic);
}

const TFontInfo* CPaintManagerUI::GetFontInfo(int index) const {
    auto it = m_fontIds.find(index);
    // Unknown and negative ids get the default font, so callers never receive null.
    if (index < 0 || it == m_fontIds.end()) return &m_defaultFont;
    return &m_fonts[it->second];
}

const QFont& CPaintManagerUI::GetFont(int index) const { return GetFontInfo(index)->font; }

void CPaintManagerUI::AddDefaultAttributeList(const CDuiString& controlClass, const CDuiString& list) {
    // Stored in lower case to match the lookup below, so class names are case-insensitive; a
    // second list for a class replaces the first.
    m_defaultAttributes[ToLower(controlClass)] = list;
}

CDuiString CPaintManagerUI::GetDefaultAttributeList(const CDuiString& controlClass) const {
    auto it = m_defaultAttributes.find(ToLower(controlClass));
    return it == m_defaultAttributes.end() ? CDuiString() : CDuiString(it->second);
}

bool CPaintManagerUI::IsCaptionPoint(POINT pt) const {
    SIZE client = GetClientSize();
    // The caption's right value is an inset from the window's right edge, unlike its other sides:
    // with client width 800 and caption 0, 0, 100, 30 the band spans x 0 to 700 and y 0 to 30.
    RECT band{m_rcCaption.left, m_rcCaption.top, client.cx - m_rcCaption.right, m_rcCaption.bottom};
    if (!band.Contains(pt)) return false;
    CControlUI* under = FindControl(pt);
    if (!under) return true;
    std::wstring cls = under->GetClass();
    // Clickable controls in the band keep their clicks.
    return cls != L"ButtonUI" && cls != L"OptionUI" && cls != L"TextUI" && !under->GetInterface(L"Button") &&
           !under->GetInterface(L"Edit");
}

const TImageInfo* CPaintManagerUI::GetImage(const CDuiString& file, DWORD mask) {
    return CImageCache::Get(FindSkinFile(file), mask);
}

void CPaintManagerUI::RemoveImage(const CDuiString& file) { CImageCache::Forget(FindSkinFile(file)); }

SIZE CPaintManagerUI::GetClientSize() const {
    if (m_hWnd) return {m_hWnd->width(), m_hWnd->height()};
    return m_szClient;
}

void CPaintManagerUI::SetClientSize(SIZE size) {
    m_szClient = size;
    m_bUpdateNeeded = true;
}

void CPaintManagerUI::Invalidate() {
    if (m_hWnd) m_hWnd->update();
}

void CPaintManagerUI::Invalidate(const RECT& rc) {
    if (m_hWnd && !rc.IsEmpty()) m_hWnd->update(QRect(rc.left, rc.top, rc.Width(), rc.Height()));
}

void CPaintManagerUI::UpdateLayout() {
    if (!m_pRoot) return;
    SIZE client = GetClientSize();
    RECT rc{0, 0, client.cx, client.cy};
    // Nothing is laid out when no update is pending and the root already fills the client area, so
    // input handlers can call this freely.
    if (m_bUpdateNeeded || m_pRoot->IsUpdateNeeded() || !(m_pRoot->GetPos() == rc)) {
        // Cleared before laying out, so an update requested through SetClientSize during the
        // layout stays pending.
        m_bUpdateNeeded = false;
        if (!rc.IsEmpty()) m_pRoot->SetPos(rc, false);
        m_bFirstLayout = false;
    }
}

void CPaintManagerUI::Paint(HDC hDC, const RECT& rcPaint) {
    UpdateLayout();
    if (m_pRoot) m_pRoot->DoPaint(hDC, rcPaint);
}

void CPaintManagerUI::SendEvent(CControlUI* control, int type, POINT pt, WPARAM keyState, WPARAM wParam) {
    m_inputKeyState = keyState;
    if (!control) return;
    TEventUI ev;
    ev.Type = type;
    ev.pSender = control;
    ev.ptMouse = pt;
    ev.wKeyState = keyState;
    // Mouse notifications sent from the event carry the key flags (Ctrl/Shift for selections).
    ev.wParam = type == UIEVENT_SCROLLWHEEL ? wParam : keyState;
    // y goes above the low 16 bits, which hold x: point 10, 20 becomes 20 * 65536 + 10 = 1310730.
    ev.lParam = (static_cast<LPARAM>(pt.y) << 16) | (pt.x & 0xFFFF);
    ev.dwTimestamp = static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch());
    control->Event(ev);
}

void CPaintManagerUI::SetCursorShape(int shape) {
    if (m_hWnd) m_hWnd->setCursor(static_cast<Qt::CursorShape>(shape));
}

namespace {

// Tool tips are plain text with "\r\n" line breaks; Qt would read markup-like text as rich text.
// A control without a tip shows the tip of the nearest ancestor that has one.
QString ToolTipOf(CControlUI* control) {
    for (; control; control = control->GetParent()) {
        QString text = QString::fromStdWString(control->GetToolTip());
        if (text.isEmpty()) continue;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
        return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
    }
    return {};
}

}  // namespace

void CPaintManagerUI::UpdateHover(POINT pt, WPARAM keyState) {
    CControlUI* now = FindControl(pt);
    if (now == m_pEventHover) return;
    CControlUI* old = m_pEventHover;
    // Updated before the leave event, so nested calls and ReapObjects work on the new hover, and
    // the check below can notice a change.
    m_pEventHover = now;
    SendEvent(old, UIEVENT_MOUSELEAVE, pt, keyState);
    if (m_pEventHover != now) return;  // the leave handler changed the tree
    if (m_hWnd) {
        m_hWnd->setCursor(Qt::ArrowCursor);
        m_hWnd->setToolTip(now ? ToolTipOf(now) : QString());
    }
    SendEvent(now, UIEVENT_MOUSEENTER, pt, keyState);
    SendEvent(now, UIEVENT_SETCURSOR, pt, keyState);
}

void CPaintManagerUI::OnMouseMove(POINT pt, WPARAM keyState) {
    UpdateLayout();
    m_ptLastMouse = pt;
    UpdateHover(pt, keyState);
    // Capture comes first, then the pressed control, so a drag keeps getting moves after the
    // pointer has left it.
    CControlUI* target = m_pCapture ? m_pCapture : (m_pEventClick ? m_pEventClick : m_pEventHover);
    SendEvent(target, UIEVENT_MOUSEMOVE, pt, keyState);
}

void CPaintManagerUI::OnMouseLeave() {
    // With a press in progress the hover is kept, so a drag out of the window does not end it.
    if (m_pEventClick) return;
    CControlUI* old = m_pEventHover;
    m_pEventHover = nullptr;
    SendEvent(old, UIEVENT_MOUSELEAVE, m_ptLastMouse, 0);
}

void CPaintManagerUI::OnButtonDown(POINT pt, WPARAM keyState, bool right) {
    UpdateLayout();
    m_ptLastMouse = pt;
    UpdateHover(pt, keyState);
    CControlUI* control = FindControl(pt);
    if (!control || control->GetManager() != this) return;
    // Set before the focus moves, so that ReapObjects clears it if a focus handler removes the
    // control, which the check below relies on.
    m_pEventClick = control;
    if (!right) SetFocus(control);
    if (m_pEventClick != control) return;  // the focus change removed it
    SendEvent(control, right ? UIEVENT_RBUTTONDOWN : UIEVENT_BUTTONDOWN, pt, keyState);
}

void CPaintManagerUI::OnButtonUp(POINT pt, WPARAM keyState, bool right) {
    m_ptLastMouse = pt;
    CControlUI* control = m_pCapture ? m_pCapture : m_pEventClick;
    // Cleared before the release is sent, so handlers already see the press as over.
    m_pEventClick = nullptr;
    if (!control) return;
    SendEvent(control, right ? UIEVENT_RBUTTONUP : UIEVENT_BUTTONUP, pt, keyState);
    if (right) {
        // Searched afresh, as the release handler may have changed the tree; the menu goes to the
        // control under the pointer, not to the pressed one.
        CControlUI* under = FindControl(pt);
        if (under) SendEvent(under, UIEVENT_CONTEXTMENU, pt, keyState);
    }
}

void CPaintManagerUI::OnDoubleClick(POINT pt, WPARAM keyState) {
    UpdateLayout();
    m_ptLastMouse = pt;
    CControlUI* control = FindControl(pt);
    if (!control) return;
    // Counts as a press, so moves and the coming release go to this control unless another holds
    // the capture. The focus is left as it is.
    m_pEventClick = control;
    SendEvent(control, UIEVENT_DBLCLICK, pt, keyState);
}

void CPaintManagerUI::OnWheel(POINT pt, WPARAM keyState, bool down) {
    UpdateLayout();
    m_ptLastMouse = pt;
    CControlUI* control = FindControl(pt);
    SendEvent(control, UIEVENT_SCROLLWHEEL, pt, keyState, down ? SB_LINEDOWN : SB_LINEUP);
    // Scrolling can move other controls under a resting pointer, so the hover is worked out again.
    UpdateHover(pt, keyState);
}

bool CPaintManagerUI::OnKeyDown(int vk, WPARAM keyState) {
    // Tab moves the focus instead of reaching the focused control, and Shift reverses the
    // direction; false means there was no stop to go to.
    if (vk == VK_TAB) return SetNextTabControl(!(keyState & MK_SHIFT));
    if (!m_pFocus) return false;
    TEventUI ev;
    ev.Type = UIEVENT_KEYDOWN;
    ev.pSender = m_pFocus;
    ev.chKey = static_cast<wchar_t>(vk);
    ev.wParam = static_cast<WPARAM>(vk);
    ev.wKeyState = keyState;
    ev.ptMouse = m_ptLastMouse;
    m_pFocus->Event(ev);
    // True says that a focused control got the key, not that it used it.
    return true;
}

void CPaintManagerUI::OnContextMenu(POINT pt, WPARAM keyState) {
    CControlUI* control = FindControl(pt);
    SendEvent(control, UIEVENT_CONTEXTMENU, pt, keyState);
}

}  // namespace DuiLib
