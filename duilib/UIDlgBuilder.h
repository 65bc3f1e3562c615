#pragma once
// Builds a control tree from a skin file or XML text.
#include "duilib/UIControl.h"

#include <memory>
#include <vector>

namespace DuiLib {

class CPaintManagerUI;

// Creates the program's own controls for tags the toolkit does not know.
class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;
};

// One element of a parsed skin, attributes in document order.
struct CMarkupNode {
    std::wstring name;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    std::vector<CMarkupNode> children;
    const std::wstring* Attribute(std::wstring_view key) const;
};

// Parses XML text; false (and an error text) when it is not well formed.
bool ParseMarkupXml(const std::wstring& xml, CMarkupNode& root, std::wstring* error = nullptr);

// The stock control for a tag (compared without case), or nullptr.
CControlUI* CreateStockControl(std::wstring_view tag);

class CDialogBuilder {
public:
    // `xml` is a file name (looked up in the manager's skin folders) or XML text starting with '<'.
    CControlUI* Create(const CDuiString& xml, const CDuiString& type = {}, IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
    // Builds from what the last Create parsed again (for repeated templates).
    CControlUI* Create(IDialogBuilderCallback* callback = nullptr, CPaintManagerUI* manager = nullptr,
                       CControlUI* parent = nullptr);
    const std::wstring& GetLastError() const { return m_error; }

private:
    CControlUI* BuildChildren(const CMarkupNode& node, CControlUI* parent, CPaintManagerUI* manager);
    void ApplyWindowNode(const CMarkupNode& node, CPaintManagerUI* manager);
    void ReportUnknownTag(const std::wstring& tag) const;
    void ReportExtraRoot(const std::wstring& tag) const;

    std::shared_ptr<CMarkupNode> m_root;
    std::wstring m_source;    // the skin file's name, or a mark for skin text
    bool m_embedded = false;  // built for an <Include>: never sets up the window
    IDialogBuilderCallback* m_callback = nullptr;
    std::wstring m_error;
};

}  // namespace DuiLib
