/*
 * Keeps a QLineEdit child widget in step with a drawn control. Setters store their value in a
 * member first and then push it to the line edit, so they also work before it exists; DoInit or
 * SetPos creates it once there is a paint window and applies what was stored. SetPos and Move
 * place it again and decide whether it shows, and PaintText draws the text while it is hidden. In
 * the other direction, the bridge passes typing, Enter and focus changes to the private On...
 * methods, which tell the manager.
 */
#include "duilib/UIEdit.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "duilib/UIRender.h"

#include <QApplication>
#include <QEvent>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace DuiLib {

// Relays the line edit's focus changes, edits and keys to its control, until the control is gone.
class EditBridge : public QObject {
public:
    // The bridge is a child of the line edit and dies with it. The owner may go earlier, so its
    // pointer is cleared by Detach and tested before use.
    EditBridge(CEditUI* owner, QObject* parent) : QObject(parent), m_owner(owner) {}
    void Detach() { m_owner = nullptr; }
    void OnTextEdited(const QString& text) {
        if (m_owner) m_owner->OnUserEdit(text.toStdWString());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_owner) return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::FocusIn)
            m_owner->OnFocusIn();
        else if (event->type() == QEvent::FocusOut) {
            // Another application, a popup or another window taking the keyboard is no change of
            // focus inside the window: the edit keeps it (an in-place rename is not committed).
            auto reason = static_cast<QFocusEvent*>(event)->reason();
            // With no focus widget at all, the loss counts as one inside the window, and the
            // reason alone decides.
            QWidget* now = QApplication::focusWidget();
            bool insideWindow = !now || now->window() == static_cast<QWidget*>(watched)->window();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && insideWindow)
                m_owner->OnFocusOut();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // A "return" handler may destroy the control, so the owner is not touched after
                // this call. Returning true keeps the key from the line edit, which would
                // otherwise handle Enter as well.
                m_owner->OnReturn();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CEditUI* m_owner;
};

CEditUI::CEditUI() {
    m_rcTextPadding = {8, 0, 8, 0};
    m_uTextStyle = DT_VCENTER | DT_SINGLELINE | DT_LEFT;
}

CEditUI::~CEditUI() {
    // The pointer is null when no line edit was made or when its parent window has already deleted
    // it. In the second case the bridge went too, so m_bridge must not be used.
    if (!m_edit) return;
    // The edit may go from inside its line edit's own key or focus handling ("return" and
    // "killfocus" handlers remove it), so the line edit is only cut loose here and deleted later.
    m_bridge->Detach();
    // Qt moves the focus to the next widget in the tab order when a focused one is hidden. Handing
    // it to the parent first keeps it from landing on some other edit.
    if (m_edit->hasFocus() && m_edit->parentWidget()) m_edit->parentWidget()->setFocus(Qt::OtherFocusReason);
    m_edit->hide();
    m_edit->deleteLater();
}

LPCTSTR CEditUI::GetClass() const { return L"EditUI"; }

// The result for "Edit" is a CEditUI pointer turned into a void pointer, so a caller must cast it
// back to exactly that type.
LPVOID CEditUI::GetInterface(std::wstring_view name) { return name == L"Edit" ? this : CLabelUI::GetInterface(name); }

// A disabled edit returns no flags, which takes it out of the tab order and drops its cursor
// handling.
UINT CEditUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR | UIFLAG_TABSTOP : 0; }

void CEditUI::DoInit() { EnsureLineEdit(); }

void CEditUI::EnsureLineEdit() {
    // Repeated calls are harmless: an existing line edit is kept, and without a window the work
    // waits for a later SetPos.
    if (m_edit || !m_pManager || !m_pManager->GetPaintWindow()) return;
    m_edit = new QLineEdit(m_pManager->GetPaintWindow());
    m_edit->setFrame(false);
    m_edit->setText(QString::fromStdWString(m_sText));
    m_bridge = new EditBridge(this, m_edit);
    m_edit->installEventFilter(m_bridge);
    // textEdited fires for the user's edits but not for setText, so text set by the program sends
    // no "textchanged".
    QObject::connect(m_edit, &QLineEdit::textEdited, m_bridge, &EditBridge::OnTextEdited);
    ApplyStyle();
    SyncGeometry();
}

// Pushes all stored settings at once, whichever of them changed. Before the line edit exists it
// does nothing, and EnsureLineEdit calls it after creation.
void CEditUI::ApplyStyle() {
    if (!m_edit) return;
    m_edit->setEchoMode(m_bPasswordMode ? QLineEdit::Password : QLineEdit::Normal);
    m_edit->setReadOnly(m_bReadOnly);
    // Zero or a negative limit means no limit of our own; 32767 is QLineEdit's default.
    m_edit->setMaxLength(m_iMaxChar > 0 ? m_iMaxChar : 32767);
    m_edit->setEnabled(IsEnabled());
    m_edit->setPlaceholderText(QString::fromStdWString(m_sPrompt));
    if (m_bNumberOnly)
        m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_edit));
    else
        m_edit->setValidator(nullptr);
    if (m_pManager) m_edit->setFont(m_pManager->GetFont(m_iFont));
    // Centre wins when both flags are set, and neither flag means left.
    Qt::Alignment horizontal = (m_uTextStyle & DT_CENTER)  ? Qt::AlignHCenter
                               : (m_uTextStyle & DT_RIGHT) ? Qt::AlignRight
                                                           : Qt::AlignLeft;
    m_edit->setAlignment(horizontal | Qt::AlignVCenter);
    // A colour of 0 stands for "not set" and falls back to the manager's default, or to opaque
    // black without a manager.
    DWORD text = m_dwTextColor ? m_dwTextColor : (m_pManager ? m_pManager->GetDefaultFontColor() : 0xFF000000);
    // Turns 0xAARRGGBB into style sheet notation: 0xFF1E6FD9 becomes rgba(30,111,217,255).
    auto css = [](DWORD c) {
        return QString("rgba(%1,%2,%3,%4)")
            .arg((c >> 16) & 0xFF)
            .arg((c >> 8) & 0xFF)
            .arg(c & 0xFF)
            .arg((c >> 24) & 0xFF);
    };
    // The native colour goes before the control's own background; if both are 0 the line edit is
    // transparent and what the control painted shows through.
    DWORD bk = m_dwNativeBkColor ? m_dwNativeBkColor : (m_dwBackColor ? m_dwBackColor : 0);
    m_edit->setStyleSheet(QString("QLineEdit{border:none;padding:0;background:%1;color:%2;"
                                  "selection-background-color:#1E6FD9;selection-color:white;}")
                              .arg(bk ? css(bk) : QStringLiteral("transparent"), css(text)));
    // The prompt has its own colour, which the style sheet's text colour does not cover, so it
    // goes in through the palette.
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::PlaceholderText, ToQColor(m_dwPromptColor));
    m_edit->setPalette(palette);
}

// Derives the line edit's place from m_rcItem. For a 200 by 30 control at 0,0 with border 1, side
// padding 8 and a line height of 20, the inner area is 9,1 to 191,29; its height of 28 leaves 8
// spare, so the line edit gets 9,5 with size 182 by 20.
void CEditUI::SyncGeometry() {
    if (!m_edit) return;
    RECT rc = m_rcItem;
    int border = std::max(m_nBorderSize, 0);
    rc.left += m_rcTextPadding.left + border;
    rc.right -= m_rcTextPadding.right + border;
    rc.top += m_rcTextPadding.top + border;
    rc.bottom -= m_rcTextPadding.bottom + border;
    // Centre a line-high editor vertically, like the text it replaces.
    int line = m_edit->sizeHint().height();
    if (rc.Height() > line) {
        rc.top += (rc.Height() - line) / 2;
        rc.bottom = rc.top + line;
    }
    // Padding and border can exceed a small control, so negative sizes are raised to 0.
    m_edit->setGeometry(rc.left, rc.top, std::max(0, rc.Width()), std::max(0, rc.Height()));
    // A line edit cannot be clipped by the containers around it: while any part of the control
    // is scrolled out of sight, the control draws its text itself.
    bool inside = !m_rcItem.IsEmpty();
    // The whole control must lie within each ancestor's rectangle; losing a single pixel to one of
    // them is enough to hide the line edit and end the loop.
    for (CControlUI* p = m_pParent; p && inside; p = p->GetParent()) {
        RECT cut;
        inside = IntersectRect(&cut, m_rcItem, p->GetPos()) && cut == m_rcItem;
    }
    m_edit->setVisible(IsVisible() && inside);
    // Focus given before the control had a place (an edit inserted at run time) arrives now.
    if (m_pManager && m_pManager->GetFocus() == this) FocusLineEdit();
}

// The window's focus widget is compared rather than hasFocus, because it is remembered even while
// the window is inactive. Together with the test in OnFocusIn this stops the two sides from
// handing the focus back and forth.
void CEditUI::FocusLineEdit() {
    if (m_edit && m_edit->isVisible() && m_edit->window()->focusWidget() != m_edit.data())
        m_edit->setFocus(Qt::OtherFocusReason);
}

void CEditUI::SetText(const CDuiString& text) {
    m_sText = text;
    // Setting equal text again would still move the cursor to the end and drop the selection and
    // undo history, so it is skipped.
    if (m_edit && m_edit->text().toStdWString() != text) m_edit->setText(QString::fromStdWString(text));
    Invalidate();
}

void CEditUI::SetEnabled(bool enable) {
    CLabelUI::SetEnabled(enable);
    if (m_edit) m_edit->setEnabled(enable);
}

void CEditUI::OnVisibleChanged() {
    if (m_edit) m_edit->setVisible(IsVisible());
}

void CEditUI::SetPos(RECT rc, bool needInvalidate) {
    // The base call comes first because SyncGeometry reads the new m_rcItem.
    CLabelUI::SetPos(rc, needInvalidate);
    EnsureLineEdit();
    SyncGeometry();
}

void CEditUI::Move(SIZE offset, bool needInvalidate) {
    CLabelUI::Move(offset, needInvalidate);
    // Visibility is worked out again too, so scrolling partly out of a container switches to drawn
    // text and scrolling back restores the line edit.
    SyncGeometry();
}

void CEditUI::SetFont(int index) {
    CLabelUI::SetFont(index);
    ApplyStyle();
}

void CEditUI::SetTextColor(DWORD color) {
    CLabelUI::SetTextColor(color);
    ApplyStyle();
}

void CEditUI::SetPasswordMode(bool password) {
    m_bPasswordMode = password;
    ApplyStyle();
    Invalidate();
}
void CEditUI::SetReadOnly(bool readOnly) {
    m_bReadOnly = readOnly;
    ApplyStyle();
}
void CEditUI::SetMaxChar(int max) {
    m_iMaxChar = max;
    ApplyStyle();
}
void CEditUI::SetNumberOnly(bool numberOnly) {
    m_bNumberOnly = numberOnly;
    ApplyStyle();
}
void CEditUI::SetPromptText(const CDuiString& prompt) {
    m_sPrompt = prompt;
    ApplyStyle();
    Invalidate();
}

void CEditUI::SetSel(int start, int end) {
    // setSelection wants a length, not an end: SetSel(2, 5) selects three characters. A negative
    // end reaches to the end of the text, so SetSel(2, -1) on ten characters selects eight.
    if (m_edit) m_edit->setSelection(start, end < 0 ? m_edit->text().size() - start : end - start);
}

void CEditUI::SetSelAll() {
    if (m_edit) m_edit->selectAll();
}

void CEditUI::OnUserEdit(const CDuiString& text) {
    // Stored before the notification so that handlers read the new text. The line edit already
    // holds it, so nothing is written back.
    m_sText = text;
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
}

void CEditUI::OnReturn() {
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
}

void CEditUI::OnFocusIn() {
    if (m_pManager && m_pManager->GetFocus() != this) m_pManager->SetFocus(this);
}

void CEditUI::OnFocusOut() {
    // If another control has already become the manager's focus, it must not be cleared here.
    if (m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

void CEditUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
            FocusLineEdit();
            break;  // the label keeps the focused state
        case UIEVENT_KILLFOCUS:
            // Keys must stop reaching the line edit once another control has the focus.
            if (m_edit && m_edit->hasFocus() && m_pManager && m_pManager->GetPaintWindow())
                m_pManager->GetPaintWindow()->setFocus(Qt::OtherFocusReason);
            break;
        case UIEVENT_SETCURSOR:
            if (m_pManager && IsEnabled()) m_pManager->SetCursorShape(Qt::IBeamCursor);
            return;
        case UIEVENT_KEYDOWN:
            // Catches Enter when it reaches the control itself, for instance while the line edit
            // is hidden. The bridge consumes the key otherwise, so one press does not notify
            // twice.
            if (event.chKey == VK_RETURN && m_pManager) {
                m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
                return;
            }
            break;
        default:
            break;
    }
    CLabelUI::DoEvent(event);
}

void CEditUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    const std::wstring& n = name;
    if (n == L"password")
        SetPasswordMode(ParseBool(value));
    else if (n == L"readonly")
        SetReadOnly(ParseBool(value));
    else if (n == L"maxchar")
        SetMaxChar(ParseInt(value));
    else if (n == L"numberonly")
        SetNumberOnly(ParseBool(value));
    else if (n == L"prompt" || n == L"tipvalue")
        SetPromptText(value);
    else if (n == L"promptcolor" || n == L"tipvaluecolor") {
        m_dwPromptColor = ParseColor(value);
        ApplyStyle();
    } else if (n == L"nativebkcolor") {
        m_dwNativeBkColor = ParseColor(value);
        ApplyStyle();
    } else {
        // Alignment, font and colours of the label reach the line edit too.
        CLabelUI::SetAttribute(name, value);
        // The label may change these members without passing through this class's setters, so the
        // style is pushed again whatever the attribute was.
        ApplyStyle();
    }
}

void CEditUI::PaintText(HDC hDC) {
    // The line edit draws the text while it exists; without a window the control draws it.
    if (m_edit && m_edit->isVisible()) return;
    if (m_sText.empty()) {
        if (m_sPrompt.empty()) return;
        RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
                m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
        CRenderEngine::DrawText(hDC, m_pManager, rc, m_sPrompt, m_dwPromptColor, m_iFont, m_uTextStyle);
        return;
    }
    // The label would draw m_sText as it is, so password text must not get there.
    if (!m_bPasswordMode) {
        CLabelUI::PaintText(hDC);
        return;
    }
    RECT rc{m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
            m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom};
    // One bullet per wchar_t of the text: "abc" is drawn as three.
    CRenderEngine::DrawText(hDC, m_pManager, rc, CDuiString(m_sText.size(), L'\u2022'), m_dwTextColor, m_iFont,
                            m_uTextStyle);
}

}  // namespace DuiLib
