#pragma once
// The tag chooser: one checkable row per tag (never the pseudo-tag "未分组"); OK hands back the
// ids of the checked tags in list order. Created with new; it deletes itself with its window.

#include "duilib/UIlib.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class LabelListDlg : public DuiLib::WindowImplBase {
public:
    using Tags = std::vector<std::pair<std::int32_t, std::wstring>>;

    LabelListDlg(Tags tags, std::vector<std::int32_t>& chosen) : m_tags(std::move(tags)), m_chosen(chosen) {}

    // Runs the chooser modally, centred on `owner`: 1 after OK (`chosen` filled), 0 otherwise.
    static DuiLib::UINT Choose(DuiLib::HWND owner, const Tags& tags, std::vector<std::int32_t>& chosen);

    DuiLib::LPCTSTR GetWindowClassName() const override { return L"text_list_Dlg"; }
    DuiLib::CDuiString GetSkinFolder() override { return L""; }
    DuiLib::CDuiString GetSkinFile() override { return L"text_list_Dlg.xml"; }

protected:
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    bool ResponseDefaultKeyEvent(DuiLib::WPARAM key) override;

private:
    void TakeCheckedTags();

    Tags m_tags;
    std::vector<std::int32_t>& m_chosen;
    DuiLib::CTreeViewUI* m_list = nullptr;
};
