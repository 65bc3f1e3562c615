// Building control trees from skins: attributes, defaults, fonts, the program's own tags.
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace DuiLib;

namespace {

// The program's own control for a tag the toolkit does not know.
class CBadgeUI : public CLabelUI {
public:
    LPCTSTR GetClass() const override { return L"BadgeUI"; }
    // Takes count for itself and hands the other attributes to the label. Without that forwarding,
    // name and text from the skin would be lost on a badge.
    void SetAttribute(const CDuiString& name, const CDuiString& value) override {
        if (name == L"count")
            count = ParseInt(value);
        else
            CLabelUI::SetAttribute(name, value);
    }
    // Stays 0 when the skin gives no count attribute.
    int count = 0;
};

struct Callback : IDialogBuilderCallback {
    std::vector<std::wstring> asked;
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        // Recorded before the answer is known, so refused tags are listed too, spelled as the
        // builder passed them.
        asked.push_back(pstrClass);
        return EqualsNoCase(pstrClass, L"Badge") ? new CBadgeUI : nullptr;
    }
};

}  // namespace

TEST(Builder, AppliesAttributesFromTheSkin) {
    uitest::App();
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(
        L"<Window size='640,480' caption='0,0,0,36' mininfo='400,300'>"
        L"<Font id='0' name='Noto Sans CJK SC' size='13' default='true'/>"
        L"<Font id='3' name='Noto Sans CJK SC' size='16' bold='true'/>"
        L"<VerticalLayout name='bg' bkcolor='#FFF5F7FA' inset='8,8,8,8'>"
        L"<Label name='lbl' text='亲，欢迎使用' font='3' textcolor='#5A5A5A' align='right' endellipsis='true'"
        L" tooltip='提示' userdata='system' width='120' height='20' padding='1,2,3,4'/>"
        L"<Button name='btn' normalimage=\"file='a.png' source='0,0,16,16'\" enabled='false' mouse='false'/>"
        L"<Option name='opt' group='g' selected='true'/>"
        L"<Edit name='ed' password='true' readonly='true' maxchar='12'/>"
        L"<Progress name='pg' min='0' max='100' value='40'/>"
        L"<Control name='hidden' visible='false' float='true' pos='1,2,11,22'/>"
        L"</VerticalLayout></Window>",
        {}, nullptr, &pm);
    ASSERT_NE(root, nullptr);
    // The lookups by name below go through pm, so the tree has to be attached first.
    pm.AttachDialog(root);
    EXPECT_EQ(pm.GetInitSize().cx, 640);
    EXPECT_EQ(pm.GetCaptionRect().bottom, 36);
    EXPECT_EQ(pm.GetMinInfo().cy, 300);
    // The argument is the id from the skin, not a position: only two fonts are declared, and 3 is
    // the second.
    EXPECT_EQ(pm.GetFontInfo(3)->size, 16);
    EXPECT_TRUE(pm.GetFontInfo(3)->bold);
    // No font has the id -1; the request is answered with the one marked default='true'.
    EXPECT_EQ(pm.GetFont(-1).family(), QStringLiteral("Noto Sans CJK SC"));
    // A face without Simplified Chinese glyphs falls back to the SC face, not to a Japanese one.
    pm.AddFont(9, L"DejaVu Sans", 12, false, false, false);
    EXPECT_TRUE(pm.GetFont(9).families().contains(QStringLiteral("Noto Sans CJK SC")));

    // The static_casts in this test check nothing at run time, so each class must match the tag
    // that carries the name in the skin.
    auto* bg = static_cast<CContainerUI*>(pm.FindControl(L"bg"));
    // Eight digits give alpha first, then red, green and blue, so the value is taken over
    // unchanged.
    EXPECT_EQ(bg->GetBkColor(), 0xFFF5F7FAu);
    EXPECT_EQ(bg->GetInset(), (RECT{8, 8, 8, 8}));
    auto* lbl = static_cast<CLabelUI*>(pm.FindControl(L"lbl"));
    EXPECT_EQ(lbl->GetText(), L"亲，欢迎使用");
    EXPECT_EQ(lbl->GetFont(), 3);
    // Six digits carry no alpha, and the colour becomes opaque: #5A5A5A turns into 0xFF5A5A5A.
    EXPECT_EQ(lbl->GetTextColor(), 0xFF5A5A5Au);
    // The style is a set of bits, so alignment and ellipsis are tested one by one and not by
    // comparing the whole value.
    EXPECT_TRUE(lbl->GetTextStyle() & DT_RIGHT);
    EXPECT_TRUE(lbl->GetTextStyle() & DT_END_ELLIPSIS);
    EXPECT_EQ(lbl->GetToolTip(), L"提示");
    EXPECT_EQ(lbl->GetUserData(), L"system");
    EXPECT_EQ(lbl->GetFixedWidth(), 120);
    EXPECT_EQ(lbl->GetPadding(), (RECT{1, 2, 3, 4}));
    auto* btn = static_cast<CButtonUI*>(pm.FindControl(L"btn"));
    // The image description is kept as written, with its file and source parts still in one
    // string.
    EXPECT_EQ(btn->GetNormalImage(), L"file='a.png' source='0,0,16,16'");
    EXPECT_FALSE(btn->IsEnabled());
    EXPECT_FALSE(btn->IsMouseEnabled());
    auto* opt = static_cast<COptionUI*>(pm.FindControl(L"opt"));
    EXPECT_TRUE(opt->IsSelected());
    EXPECT_EQ(opt->GetGroup(), L"g");
    auto* ed = static_cast<CEditUI*>(pm.FindControl(L"ed"));
    EXPECT_TRUE(ed->IsPasswordMode());
    EXPECT_TRUE(ed->IsReadOnly());
    EXPECT_EQ(ed->GetMaxChar(), 12);
    EXPECT_EQ(static_cast<CProgressUI*>(pm.FindControl(L"pg"))->GetValue(), 40);
    CControlUI* hidden = pm.FindControl(L"hidden");
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_TRUE(hidden->IsFloat());
    // The four numbers of pos are left, top, right and bottom, so '1,2,11,22' gives a width of 11
    // - 1 = 10 and a height of 22 - 2 = 20.
    EXPECT_EQ(hidden->GetFixedWidth(), 10);
    EXPECT_EQ(hidden->GetFixedHeight(), 20);
}

TEST(Builder, DefaultAttributesComeBeforeTheElementsOwn) {
    uitest::App();
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(
        L"<Window><Default name='Button' value='height=\"28\" textcolor=\"#FF1E6FD9\" borderround=\"4,4\"'/>"
        L"<HorizontalLayout><Button name='a'/><Button name='b' height='40'/><Label name='c'/></HorizontalLayout>"
        L"</Window>",
        {}, nullptr, &pm);
    pm.AttachDialog(root);
    auto* a = static_cast<CButtonUI*>(pm.FindControl(L"a"));
    auto* b = static_cast<CButtonUI*>(pm.FindControl(L"b"));
    // Button a sets no height and keeps the default of 28. Button b receives the same default, but
    // its own height='40' is applied later and replaces it.
    EXPECT_EQ(a->GetFixedHeight(), 28);
    EXPECT_EQ(a->GetTextColor(), 0xFF1E6FD9u);
    EXPECT_EQ(b->GetFixedHeight(), 40);
    // The default is tied to the Button tag, so the label keeps a fixed height of 0.
    EXPECT_EQ(pm.FindControl(L"c")->GetFixedHeight(), 0);
}

TEST(Builder, UnknownTagsGoToTheCallbackWithoutRegardToCase) {
    uitest::App();
    CPaintManagerUI pm;
    Callback callback;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(
        L"<VerticalLayout><Badge name='badge' count='7' text='新'/><Mystery name='m'/>"
        L"<verticallayout name='lower'><BADGE name='b2'/></verticallayout></VerticalLayout>",
        {}, &callback, &pm);
    pm.AttachDialog(root);
    // A dynamic_cast, because the test is about the type: it yields null unless the control really
    // came from the callback.
    auto* badge = dynamic_cast<CBadgeUI*>(pm.FindControl(L"badge"));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->count, 7);
    EXPECT_EQ(badge->GetText(), L"新");
    EXPECT_EQ(pm.FindControl(L"m"), nullptr);  // nobody made it: left out
    EXPECT_NE(pm.FindControl(L"lower"), nullptr);
    EXPECT_NE(dynamic_cast<CBadgeUI*>(pm.FindControl(L"b2")), nullptr);
    // The toolkit's own tags are absent, even the lower-case verticallayout, so the callback is
    // asked only about tags the toolkit cannot build. The order is that of the skin, and BADGE
    // keeps its spelling.
    EXPECT_EQ(callback.asked, (std::vector<std::wstring>{L"Badge", L"Mystery", L"BADGE"}));
}

TEST(Builder, ListsTreesAndCombosTakeTheirParts) {
    uitest::App();
    CPaintManagerUI pm;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(
        L"<VerticalLayout>"
        L"<List name='list' header='hidden' itemtextcolor='#FF112233' multiexpanding='true'>"
        L"<ListHeader><ListHeaderItem text='a' width='50'/><ListHeaderItem text='b' width='60'/></ListHeader>"
        L"<ListLabelElement text='r0'/><ListLabelElement text='r1' selected='true'/></List>"
        L"<Combo name='combo'><ListLabelElement text='男'/><ListLabelElement text='女'/></Combo>"
        L"<TreeView name='tree'><TreeNode name='n0' text='我的空间'><TreeNode name='n1' text='文档'/></TreeNode>"
        L"</TreeView></VerticalLayout>",
        {}, nullptr, &pm);
    pm.AttachDialog(root);
    auto* list = static_cast<CListUI*>(pm.FindControl(L"list"));
    // Only the two rows count; the header is a child element in the skin but is reached through
    // GetHeader.
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetHeader()->GetCount(), 2);
    EXPECT_FALSE(list->GetHeader()->IsVisible());
    EXPECT_EQ(list->GetListInfo()->dwTextColor, 0xFF112233u);
    EXPECT_TRUE(list->GetListInfo()->bMultiExpandable);
    // Set by selected='true' on the second row, whose index is 1.
    EXPECT_EQ(list->GetCurSel(), 1);
    auto* combo = static_cast<CComboUI*>(pm.FindControl(L"combo"));
    EXPECT_EQ(combo->GetCount(), 2);
    EXPECT_TRUE(combo->SelectItem(1));
    EXPECT_EQ(combo->GetText(), L"女");
    auto* tree = static_cast<CTreeViewUI*>(pm.FindControl(L"tree"));
    // A nested node counts as an item of the tree too, so n0 and the n1 inside it make 2.
    ASSERT_EQ(tree->GetCount(), 2);
    auto* n1 = static_cast<CTreeNodeUI*>(pm.FindControl(L"n1"));
    EXPECT_EQ(n1->GetParentNode(), pm.FindControl(L"n0"));
    // Levels start at 0 for a node directly under the tree, so a child of n0 is at 1.
    EXPECT_EQ(n1->GetTreeLevel(), 1);
    EXPECT_EQ(n1->GetItemText(), L"文档");
}

TEST(Builder, ReportsUnreadableSkins) {
    uitest::App();
    CPaintManagerUI pm;
    CDialogBuilder builder;
    // The Label is never closed, so the markup is malformed. This and the missing file below end
    // the same way: a null result with a message in the builder.
    EXPECT_EQ(builder.Create(L"<VerticalLayout><Label></VerticalLayout>", {}, nullptr, &pm), nullptr);
    EXPECT_FALSE(builder.GetLastError().empty());
    EXPECT_EQ(builder.Create(L"no_such_skin.xml", {}, nullptr, &pm), nullptr);
    EXPECT_FALSE(builder.GetLastError().empty());
}

TEST(Builder, SkinsBuiltIntoAContainerLeaveTheHostWindowAlone) {
    // A page skin and an included skin both have a <Window> root of their own.
    QTemporaryDir dir;
    // Each window-wide value here differs from the host's, so a leak is visible: size 50 against
    // 400 by 300, caption 90 against 36, font size 30 against 14 under the same id 0. The text
    // serves twice, as the included file and as the page built by hand.
    const std::wstring page =
        L"<Window size='50,50' caption='0,0,0,90' sizebox='9,9,9,9' defaultfontcolor='#FF00FF00'>"
        L"<Font id='0' size='30'/><Default name='Label' value='textcolor=\"#FFFF0000\"'/>"
        L"<Label name='inner' text='页'/></Window>";
    QString included = dir.filePath(QStringLiteral("included.xml"));
    {
        // The inner block closes the file, and so writes it out, before the window below reads it.
        QFile file(included);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QString::fromStdWString(page).toUtf8());
    }
    uitest::TestWindow* window =
        uitest::OpenWindow(L"<Font id='0' size='14'/><VerticalLayout name='host'><Include source='" +
                               included.toStdWString() + L"'/></VerticalLayout>",
                           400, 300, nullptr, 36);
    CPaintManagerUI& pm = window->GetPaintManager();
    auto* host = static_cast<CContainerUI*>(window->Find(L"host"));
    // Checked before the page is added, since the page brings a second control named inner that
    // would hide a failed include.
    ASSERT_NE(window->Find(L"inner"), nullptr);
    CDialogBuilder builder;
    // Uses the window's own paint manager, the object that the page's <Window> attributes would
    // change.
    CControlUI* built = builder.Create(page, {}, nullptr, &pm);
    ASSERT_NE(built, nullptr);
    host->Add(built);
    uitest::Pump(2);
    EXPECT_EQ(window->GetHWND()->size(), QSize(400, 300));
    EXPECT_EQ(pm.GetCaptionRect().bottom, 36);
    EXPECT_EQ(pm.GetSizeBox().left, 0);
    // The count alone would not reveal a font replaced under id 0, so the size is compared as
    // well.
    EXPECT_EQ(pm.GetFontCount(), 1);
    EXPECT_EQ(pm.GetFontInfo(0)->size, 14);
    EXPECT_NE(pm.GetDefaultFontColor(), 0xFF00FF00u);
    EXPECT_TRUE(pm.GetDefaultAttributeList(L"Label").empty());
    uitest::CloseWindow(window);
}

TEST(Builder, AWindowWhoseSkinDoesNotBuildIsNoWindow) {
    uitest::App();
    // Three ways to fail: well-formed markup whose only control is unknown, a file that does not
    // exist, and broken markup.
    for (const wchar_t* skin : {L"<Window size='10,10'><Unheard/></Window>", L"missing_window.xml", L"<Window><"}) {
        // Lives outside the window object, because the window can no longer be asked once it has
        // been destroyed.
        bool destroyed = false;
        auto* window = new uitest::TestWindow(skin, &destroyed);
        // The object is gone with its window, as OnFinalMessage runs for a failed creation too.
        EXPECT_EQ(window->Create(nullptr, L"broken", UI_WNDSTYLE_FRAME, 0), nullptr);
        EXPECT_TRUE(destroyed);
    }
}

namespace {
// A Qt message handler is a plain function without a context argument, so the texts go to this
// shared list. It outlasts a single test, hence the clear() before each capture.
std::vector<QString>& LoggedWarnings() {
    static std::vector<QString> seen;
    return seen;
}
void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) LoggedWarnings().push_back(text);
}
}  // namespace

TEST(Builder, AnUnknownTagIsLoggedOncePerSkinFile) {
    uitest::App();
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("row.xml"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "<HorizontalLayout><Sparkle><Label name='inside'/></Sparkle><Label name='kept'/></HorizontalLayout>");
    }
    LoggedWarnings().clear();
    QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
    CPaintManagerUI pm;
    for (int row = 0; row < 3; ++row) {  // a row template built for every row
        // A new builder for each row, so the memory of what was already reported cannot be the
        // builder's own.
        CDialogBuilder builder;
        CControlUI* built = builder.Create(path.toStdWString(), {}, nullptr, &pm);
        ASSERT_NE(built, nullptr);
        // What stands inside an unknown tag is dropped with it, while the sibling after it is
        // still built. The search starts at built because this tree is not attached to pm.
        EXPECT_EQ(pm.FindSubControlByName(built, L"inside"), nullptr);
        EXPECT_NE(pm.FindSubControlByName(built, L"kept"), nullptr);
        // Neither attached nor added to a container, so the test has to free the tree itself.
        delete built;
    }
    qInstallMessageHandler(previous);
    ASSERT_EQ(LoggedWarnings().size(), 1u);
    EXPECT_TRUE(LoggedWarnings()[0].contains(path));
    EXPECT_TRUE(LoggedWarnings()[0].contains(QStringLiteral("Sparkle")));
}

TEST(Builder, OnlyTheFirstRootControlIsBuilt) {
    uitest::App();
    // Whatever follows the first root (a second control, an included one) would have no owner.
    for (const wchar_t* skin :
         {L"<Window><Label name='first'/><Label name='second'/></Window>",
          L"<Window><Label name='first'/><Include source='&lt;Label name=\"second\"/&gt;'/></Window>"}) {
        LoggedWarnings().clear();
        QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
        CPaintManagerUI pm;
        CDialogBuilder builder;
        CControlUI* root = builder.Create(skin, {}, nullptr, &pm);
        // Restored directly after Create, before an assertion can leave the test with the handler
        // still installed.
        qInstallMessageHandler(previous);
        ASSERT_NE(root, nullptr) << skin;
        // The <Window> element yields no control of its own here: the root is the first label
        // itself.
        EXPECT_EQ(root->GetName(), L"first");
        pm.AttachDialog(root);
        EXPECT_EQ(pm.FindControl(L"second"), nullptr) << skin;
    }
}
