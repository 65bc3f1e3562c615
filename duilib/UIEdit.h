#pragma once
// Single-line text entry: a real line edit placed over the control, so input methods,
// selection and the clipboard work; the control draws the frame.
#include "duilib/UILabel.h"

#include <QLineEdit>
#include <QPointer>

namespace DuiLib {

class EditBridge;

class CEditUI : public CLabelUI {
public:
    CEditUI();
    ~CEditUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override;

    void SetText(const CDuiString& text) override;
    void SetEnabled(bool enable = true) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void Move(SIZE offset, bool needInvalidate = true) override;
    void SetFont(int index);
    void SetTextColor(DWORD color);

    bool IsPasswordMode() const { return m_bPasswordMode; }
    void SetPasswordMode(bool password);
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool readOnly);
    int GetMaxChar() const { return m_iMaxChar; }
    void SetMaxChar(int max);
    void SetNumberOnly(bool numberOnly);
    const CDuiString& GetPromptText() const { return m_sPrompt; }
    void SetPromptText(const CDuiString& prompt);
    void SetSel(int start, int end);
    void SetSelAll();
    // The line edit over the control, once the control sits in a window.
    QLineEdit* GetLineEdit() const { return m_edit; }

    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const CDuiString& name, const CDuiString& value) override;
    void PaintText(HDC hDC) override;

protected:
    void OnVisibleChanged() override;

private:
    void EnsureLineEdit();
    void SyncGeometry();
    void FocusLineEdit();
    void ApplyStyle();
    // Called by the line edit.
    void OnUserEdit(const CDuiString& text);
    void OnReturn();
    void OnFocusIn();
    void OnFocusOut();

    QPointer<QLineEdit> m_edit;
    EditBridge* m_bridge = nullptr;
    bool m_bPasswordMode = false;
    bool m_bReadOnly = false;
    bool m_bNumberOnly = false;
    int m_iMaxChar = 255;
    CDuiString m_sPrompt;
    DWORD m_dwPromptColor = 0xFF9AA0A6;
    DWORD m_dwNativeBkColor = 0;

    friend class EditBridge;
};

}  // namespace DuiLib
