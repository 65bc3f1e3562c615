#pragma once
// Drawing primitives on the frame's painter: colours, borders, images, plain and marked-up text.
#include "duilib/UIDefs.h"

class QColor;
class QFont;

namespace DuiLib {

class CPaintManagerUI;

QColor ToQColor(DWORD argb);

class CRenderEngine {
public:
    static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
    static void DrawGradient(HDC hDC, const RECT& rc, DWORD color1, DWORD color2, bool vertical);
    static void DrawRoundColor(HDC hDC, const RECT& rc, SIZE round, DWORD color, DWORD color2 = 0);
    static void DrawLine(HDC hDC, const RECT& rc, int size, DWORD color);
    static void DrawRect(HDC hDC, const RECT& rc, int size, DWORD color);
    static void DrawRoundRect(HDC hDC, const RECT& rc, int size, SIZE round, DWORD color);
    // Draws an image description inside rcItem; false when there is nothing to draw.
    static bool DrawImageString(HDC hDC, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint,
                                const CDuiString& image);
    static SIZE GetImageSize(CPaintManagerUI* manager, const CDuiString& image);
    // Plain text with DT_* styles; with DT_CALCRECT only measures, returning the size in rc.
    static void DrawText(HDC hDC, CPaintManagerUI* manager, RECT& rc, const CDuiString& text, DWORD color, int font,
                         UINT style);
    // Marked-up text (see UIMarkup.h), single line unless it contains <n>.
    static void DrawHtmlText(HDC hDC, CPaintManagerUI* manager, RECT& rc, const CDuiString& text, DWORD color, int font,
                             UINT style);
    static SIZE GetTextSize(CPaintManagerUI* manager, const CDuiString& text, int font, UINT style, bool html);
};

}  // namespace DuiLib
