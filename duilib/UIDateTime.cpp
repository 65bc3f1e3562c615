/*
 * Keeps a date value together with the label text that mirrors it, and lets the user change the
 * date in a popup calendar. A press, Space or Return opens the popup; a picked day passes through
 * SetTime, which renews value and text, and then the manager sends a notification. The popup
 * deletes itself on closing, so the control holds it by a guarded pointer that turns null by
 * itself.
 */
#include "duilib/UIDateTime.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "duilib/UIRender.h"

#include <QCalendarWidget>
#include <QDate>
#include <QPainter>

namespace DuiLib {

CDateTimeUI::CDateTimeUI() {
    // The right padding of 28 keeps the text clear of the calendar glyph, which begins 22 pixels
    // before the right edge.
    m_rcTextPadding = {8, 0, 28, 0};
    QDate today = QDate::currentDate();
    m_sysTime.wYear = static_cast<unsigned short>(today.year());
    m_sysTime.wMonth = static_cast<unsigned short>(today.month());
    m_sysTime.wDay = static_cast<unsigned short>(today.day());
    // Qt counts Monday as 1 up to Sunday as 7, while this field has Sunday as 0: 7 % 7 gives 0 and
    // 1 to 6 stay as they are.
    m_sysTime.wDayOfWeek = static_cast<unsigned short>(today.dayOfWeek() % 7);
    m_sText = FormatTime(m_sysTime);
}

// An open popup has to go with the control, because its click handler captures this. With no popup
// the pointer is null and the delete does nothing.
CDateTimeUI::~CDateTimeUI() { delete m_calendar.data(); }

LPCTSTR CDateTimeUI::GetClass() const { return L"DateTimeUI"; }

LPVOID CDateTimeUI::GetInterface(std::wstring_view name) {
    return name == L"DateTime" ? this : CLabelUI::GetInterface(name);
}

UINT CDateTimeUI::GetControlFlags() const { return IsEnabled() ? UIFLAG_SETCURSOR | UIFLAG_TABSTOP : 0; }

CDuiString CDateTimeUI::FormatTime(const SYSTEMTIME& t) const {
    wchar_t buffer[64];
    if (m_bShowTime)
        swprintf(buffer, 64, L"%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                 t.wSecond);
    else
        swprintf(buffer, 64, L"%04u-%02u-%02u", t.wYear, t.wMonth, t.wDay);
    return buffer;
}

// Null leaves value and text alone. Writing through the reference from GetTime does not renew the
// text, so a change that should show has to come through here.
void CDateTimeUI::SetTime(const SYSTEMTIME* time) {
    if (!time) return;
    m_sysTime = *time;
    SetText(FormatTime(m_sysTime));
}

void CDateTimeUI::SetShowTime(bool show) {
    m_bShowTime = show;
    SetText(FormatTime(m_sysTime));
}

void CDateTimeUI::ShowCalendar() {
    // One popup at a time; without a paint window there is nothing to parent or place it on.
    if (m_calendar || !m_pManager || !m_pManager->GetPaintWindow()) return;
    QWidget* host = m_pManager->GetPaintWindow();
    auto* calendar = new QCalendarWidget(host);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    QDate current(m_sysTime.wYear, m_sysTime.wMonth, m_sysTime.wDay);
    // A value such as 31 February is not a valid date, and the calendar then keeps its own initial
    // selection.
    if (current.isValid()) calendar->setSelectedDate(current);
    calendar->setFont(m_pManager->GetFont(m_iFont));
    QObject::connect(calendar, &QCalendarWidget::clicked, calendar, [this, calendar](QDate date) {
        // Starts from a copy of the current value so that the time of day survives a change of
        // date.
        SYSTEMTIME t = m_sysTime;
        t.wYear = static_cast<unsigned short>(date.year());
        t.wMonth = static_cast<unsigned short>(date.month());
        t.wDay = static_cast<unsigned short>(date.day());
        t.wDayOfWeek = static_cast<unsigned short>(date.dayOfWeek() % 7);
        SetTime(&t);
        // With WA_DeleteOnClose the widget is deleted later from the event loop, so this handler
        // can still finish. The notification comes after SetTime, so a listener reads the new
        // date.
        calendar->close();
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
    });
    calendar->move(host->mapToGlobal(QPoint(m_rcItem.left, m_rcItem.bottom + 2)));
    calendar->show();
    m_calendar = calendar;
}

void CDateTimeUI::DoEvent(TEventUI& event) {
    if (HandleHoverEvent(event, m_uButtonState, Qt::PointingHandCursor)) return;
    switch (event.Type) {
        case UIEVENT_BUTTONDOWN:
            if (IsEnabled()) ShowCalendar();
            return;
        case UIEVENT_KEYDOWN:
            if (event.chKey == VK_SPACE || event.chKey == VK_RETURN) ShowCalendar();
            return;
        default:
            CLabelUI::DoEvent(event);
    }
}

void CDateTimeUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    if (name == L"showtime")
        SetShowTime(ParseBool(value));
    else
        CLabelUI::SetAttribute(name, value);
}

void CDateTimeUI::PaintStatusImage(HDC hDC) {
    CLabelUI::PaintStatusImage(hDC);
    if (!m_sForeImage.empty()) return;
    // A small calendar glyph at the right end.
    QRectF box(m_rcItem.right - 22, (m_rcItem.top + m_rcItem.bottom) / 2.0 - 6, 13, 12);
    hDC->save();
    hDC->setRenderHint(QPainter::Antialiasing);
    QPen pen(ToQColor((m_uButtonState & UISTATE_HOT) ? 0xFF1E6FD9 : 0xFF5A5A5A));
    pen.setWidthF(1.5);
    hDC->setPen(pen);
    // The inset of 0.75 is half the pen width of 1.5, which keeps the whole stroke inside the box.
    hDC->drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 1.5, 1.5);
    hDC->drawLine(QPointF(box.left() + 0.75, box.top() + 4), QPointF(box.right() - 0.75, box.top() + 4));
    hDC->restore();
}

}  // namespace DuiLib
