#pragma once
// A date (and optionally time) value shown as text; a click opens a calendar to pick the date.
#include "duilib/UILabel.h"

#include <QPointer>

class QWidget;

namespace DuiLib {

struct SYSTEMTIME {
    unsigned short wYear = 1970;
    unsigned short wMonth = 1;
    unsigned short wDayOfWeek = 0;
    unsigned short wDay = 1;
    unsigned short wHour = 0;
    unsigned short wMinute = 0;
    unsigned short wSecond = 0;
    unsigned short wMilliseconds = 0;
};

class CDateTimeUI : public CLabelUI {
public:
    CDateTimeUI();
    ~CDateTimeUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override;

    SYSTEMTIME& GetTime() { return m_sysTime; }
    // Sets the value and shows it as text ("YYYY-MM-DD", with " HH:MM:SS" when the time is shown).
    void SetTime(const SYSTEMTIME* time);
    bool IsShowTime() const { return m_bShowTime; }
    void SetShowTime(bool show);
    // The text for a value in this control's format.
    CDuiString FormatTime(const SYSTEMTIME& time) const;
    void ShowCalendar();

    void DoEvent(TEventUI& event) override;
    void SetAttribute(const CDuiString& name, const CDuiString& value) override;
    void PaintStatusImage(HDC hDC) override;

private:
    SYSTEMTIME m_sysTime;
    bool m_bShowTime = false;
    UINT m_uButtonState = 0;
    QPointer<QWidget> m_calendar;
};

}  // namespace DuiLib
