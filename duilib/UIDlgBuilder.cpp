/*
 * Builds controls from skin XML in two passes. The first parses skin text or a file into a tree of
 * CMarkupNode, kept in m_root; the second walks that tree, creates a control for each element it
 * knows, fills it and adds it to its parent. Window settings, fonts and default attributes go to
 * the manager before the controls are made, so that attributes can rely on them. An include runs a
 * nested builder against the same parent. Without a parent the caller receives one root control,
 * and the manager initialises it once its tree is complete.
 */
#include "duilib/UIDlgBuilder.h"

#include "duilib/UIContainer.h"
#include "duilib/UIManager.h"
#include "duilib/UIParse.h"

#include <QFile>
#include <QXmlStreamReader>

#include <set>

namespace DuiLib {

// Compares with case and returns the first match. The pointer leads into this node, so it is good
// only while the node and its attributes stay unchanged.
const std::wstring* CMarkupNode::Attribute(std::wstring_view key) const {
    for (const auto& [k, v] : attributes)
        if (k == key) return &v;
    return nullptr;
}

// The stack holds the chain of open elements as pointers into their parents' children. Appending a
// sibling may move earlier ones, but those are closed and off the stack by then, so no pointer in
// use is lost. On failure root may already hold part of the tree.
bool ParseMarkupXml(const std::wstring& xml, CMarkupNode& root, std::wstring* error) {
    QXmlStreamReader reader(QString::fromStdWString(xml));
    std::vector<CMarkupNode*> stack;
    bool haveRoot = false;
    while (!reader.atEnd()) {
        auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            CMarkupNode node;
            node.name = reader.name().toString().toStdWString();
            for (const auto& a : reader.attributes())
                node.attributes.emplace_back(a.name().toString().toStdWString(), a.value().toString().toStdWString());
            if (stack.empty()) {
                if (haveRoot) break;
                // The node is moved into the caller's root before its address is stacked, so later
                // children land in the caller's tree.
                root = std::move(node);
                haveRoot = true;
                stack.push_back(&root);
            } else {
                stack.back()->children.push_back(std::move(node));
                stack.push_back(&stack.back()->children.back());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (!stack.empty()) stack.pop_back();
        }
    }
    // Input that breaks before its first element is reported as "no root element"; the reader's
    // own message is used only once a root was seen.
    if (reader.hasError() || !haveRoot) {
        if (error) *error = haveRoot ? reader.errorString().toStdWString() : L"no root element";
        return false;
    }
    return true;
}

CControlUI* CDialogBuilder::Create(const CDuiString& xml, const CDuiString&, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, CControlUI* parent) {
    std::wstring text;
    // A string that starts with '<' is the skin itself and anything else is a file name, so text
    // with a leading space would be looked up as a file.
    if (!xml.empty() && xml.front() == L'<') {
        text = xml;
        // This label names the skin in warnings. All skins given as text share it, so an unknown
        // tag is reported once for all of them together.
        m_source = L"(skin text)";
    } else {
        m_source = xml;
        CDuiString path = manager ? manager->FindSkinFile(xml) : CPaintManagerUI::GetResourcePath() + xml;
        QFile file(QString::fromStdWString(path));
        if (!file.open(QIODevice::ReadOnly)) {
            m_error = L"cannot open " + path;
            return nullptr;
        }
        text = QString::fromUtf8(file.readAll()).toStdWString();
    }
    // Parsed into a fresh node and stored only on success, so a failed parse leaves an earlier
    // m_root in place.
    auto root = std::make_shared<CMarkupNode>();
    if (!ParseMarkupXml(text, *root, &m_error)) return nullptr;
    m_root = root;
    return Create(callback, manager, parent);
}

// Builds from the tree already parsed, so one parse can serve many calls, each giving new
// controls. Returns nullptr when nothing has been parsed yet.
CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* callback, CPaintManagerUI* manager, CControlUI* parent) {
    if (!m_root) return nullptr;
    m_callback = callback;
    const CMarkupNode& root = *m_root;
    if (EqualsNoCase(root.name, L"Window")) {
        // Only the skin of the window itself sets up the window; a skin built into a container
        // (an include, a page) leaves the host's size, caption, fonts and defaults alone.
        if (manager && !parent && !m_embedded && !manager->GetRoot()) ApplyWindowNode(root, manager);
        return BuildChildren(root, parent, manager);
    }
    // BuildChildren builds what lies inside a node, not the node itself, so a skin whose root is a
    // control is wrapped in a nameless holder first.
    CMarkupNode holder;
    holder.children.push_back(root);
    return BuildChildren(holder, parent, manager);
}

// Attribute names must match exactly in lower case and others are ignored, while the child
// elements Font and Default match in either case.
void CDialogBuilder::ApplyWindowNode(const CMarkupNode& node, CPaintManagerUI* manager) {
    for (const auto& [k, v] : node.attributes) {
        if (k == L"size") {
            SIZE sz = ParseSize(v);
            manager->SetInitSize(sz.cx, sz.cy);
        } else if (k == L"caption")
            manager->SetCaptionRect(ParseRect(v));
        else if (k == L"sizebox")
            manager->SetSizeBox(ParseRect(v));
        else if (k == L"mininfo") {
            SIZE sz = ParseSize(v);
            manager->SetMinInfo(sz.cx, sz.cy);
        } else if (k == L"maxinfo") {
            SIZE sz = ParseSize(v);
            manager->SetMaxInfo(sz.cx, sz.cy);
        } else if (k == L"roundcorner") {
            SIZE sz = ParseSize(v);
            manager->SetRoundCorner(sz.cx, sz.cy);
        } else if (k == L"defaultfontcolor")
            manager->SetDefaultFontColor(ParseColor(v));
        else if (k == L"disabledfontcolor")
            manager->SetDefaultDisabledColor(ParseColor(v));
        else if (k == L"linkfontcolor")
            manager->SetDefaultLinkFontColor(ParseColor(v));
        else if (k == L"selectedcolor")
            manager->SetDefaultSelectedBkColor(ParseColor(v));
    }
    for (const auto& child : node.children) {
        if (EqualsNoCase(child.name, L"Font")) {
            auto get = [&](std::wstring_view key) {
                const std::wstring* v = child.Attribute(key);
                return v ? *v : std::wstring();
            };
            // A font without an id is passed on as -1, and one without a size gets 13.
            int id = child.Attribute(L"id") ? ParseInt(get(L"id")) : -1;
            int size = child.Attribute(L"size") ? ParseInt(get(L"size")) : 13;
            bool bold = ParseBool(get(L"bold")), underline = ParseBool(get(L"underline")),
                 italic = ParseBool(get(L"italic"));
            std::wstring face = get(L"name");
            if (face.empty()) face = get(L"face");
            manager->AddFont(id, face, size, bold, underline, italic);
            if (ParseBool(get(L"default"))) manager->SetDefaultFont(face, size, bold, underline, italic);
        } else if (EqualsNoCase(child.name, L"Default")) {
            const std::wstring* name = child.Attribute(L"name");
            const std::wstring* value = child.Attribute(L"value");
            // Stored under the name as written; BuildChildren later asks for it by tag and then by
            // class name.
            if (name && value) manager->AddDefaultAttributeList(*name, *value);
        }
    }
}

void CDialogBuilder::ReportUnknownTag(const std::wstring& tag) const {
    // Once per skin and tag: a skin built for every row would otherwise flood the log.
    static std::set<std::wstring> reported;
    // The key joins skin and tag, so the same tag in another skin still gets its own warning.
    if (reported.insert(m_source + L"|" + tag).second)
        qWarning("skin %s: unknown tag <%s>, left out with everything inside it",
                 qUtf8Printable(QString::fromStdWString(m_source)), qUtf8Printable(QString::fromStdWString(tag)));
}

void CDialogBuilder::ReportExtraRoot(const std::wstring& tag) const {
    qWarning("skin %s: <%s> left out: a skin has one root control", qUtf8Printable(QString::fromStdWString(m_source)),
             qUtf8Printable(QString::fromStdWString(tag)));
}

// Works depth first and returns the first control built, or nullptr if there was none. With a
// parent the controls are already added to it, so the result must not be added again; without one
// the caller takes it over.
CControlUI* CDialogBuilder::BuildChildren(const CMarkupNode& node, CControlUI* parent, CPaintManagerUI* manager) {
    CControlUI* first = nullptr;
    for (const auto& child : node.children) {
        if (EqualsNoCase(child.name, L"Font") || EqualsNoCase(child.name, L"Default") ||
            EqualsNoCase(child.name, L"Image"))
            continue;
        if (EqualsNoCase(child.name, L"Include")) {
            const std::wstring* source = child.Attribute(L"source");
            if (!source) continue;
            // A missing count means one, and 0 or a negative number is raised to 1. A count of 3
            // loads and builds the source three times, giving separate controls.
            int count = child.Attribute(L"count") ? std::max(1, ParseInt(*child.Attribute(L"count"))) : 1;
            for (int i = 0; i < count; ++i) {
                CDialogBuilder inner;
                // Keeps a Window element in the included skin from setting up the host window,
                // even when the include has no parent.
                inner.m_embedded = true;
                CControlUI* built = inner.Create(*source, {}, m_callback, manager, parent);
                // Later rounds use the same source, so only the first failure is worth a warning.
                if (!built && i == 0)
                    qWarning("skin %s: include %s builds nothing: %s",
                             qUtf8Printable(QString::fromStdWString(m_source)),
                             qUtf8Printable(QString::fromStdWString(*source)),
                             qUtf8Printable(QString::fromStdWString(inner.GetLastError())));
                // With a parent the nested builder has already added the control, so it is neither
                // added nor deleted here.
                if (!first)
                    first = built;
                else if (!parent)
                    delete built;  // one root only; see below
            }
            continue;
        }
        // Without a parent the first control is the root the caller takes over; a second one
        // would have no owner.
        if (!parent && first) {
            ReportExtraRoot(child.name);
            continue;
        }
        CControlUI* control = CreateStockControl(child.name);
        // Stock tags win: the callback is asked only for names the factory does not know.
        if (!control && m_callback) control = m_callback->CreateControl(child.name.c_str());
        if (!control) {
            ReportUnknownTag(child.name);
            continue;
        }
        // Children first, so attributes such as a tab selection see them; defaults before own attributes.
        BuildChildren(child, control, manager);
        if (manager) {
            CDuiString defaults = manager->GetDefaultAttributeList(child.name);
            // The list for the tag takes precedence, and the one for the class is used only when
            // that is empty; the two are never merged.
            if (defaults.empty()) defaults = manager->GetDefaultAttributeList(control->GetClass());
            if (!defaults.empty()) control->ApplyAttributeList(defaults);
        }
        // Runs in document order and before the control is added to its parent, so an attribute
        // cannot count on the parent being set.
        for (const auto& [k, v] : child.attributes) control->SetAttribute(k, v);
        if (parent) {
            auto* container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
            // A parent that is no container, or that refuses the child, leaves it without an
            // owner, so it is deleted here and never becomes the result.
            if (!container || !container->Add(control)) {
                delete control;
                continue;
            }
        }
        if (!first) first = control;
    }
    // Nested calls pass a parent, so this runs only at the outermost level, when all descendants
    // are in place. For a skin built into a given parent it does not run.
    if (first && !parent && manager) manager->InitControls(first);
    return first;
}

}  // namespace DuiLib
