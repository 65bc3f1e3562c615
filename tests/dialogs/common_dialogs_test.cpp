/*
 * Runs the confirm and message dialogs in their real modal loop and checks return codes, texts,
 * icons, caption areas and the clicks behind an answer. Observed wraps a dialog class so that its
 * clicks and its destruction are noted in an Observation owned by the fixture. Run queues a
 * callback, enters the modal loop, and the callback inspects the dialog and answers it through
 * Give. The dialogs are created with new and delete themselves, so tests touch them inside the
 * callback and read the Observation afterwards.
 */
#include "dialogs/CommonMsgDlg.h"
#include "dialogs/ConfirmDlg.h"

#include "duilib/ui_test_support.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <functional>
#include <vector>

namespace {

using namespace DuiLib;

// The clicks that reached a dialog, and whether it has deleted itself; outlives the dialog.
struct Observation {
    std::vector<std::wstring> clicks;
    bool deleted = false;
};

// A dialog that reports to an observation.
template <class Dialog>
class Observed : public Dialog {
public:
    // Stores the pointer without using it. Run depends on this, as it resets the observation after
    // the dialog has been constructed.
    template <class... Args>
    explicit Observed(Observation* seen, Args... args) : Dialog(args...), m_seen(seen) {}
    ~Observed() override { m_seen->deleted = true; }

    // The member comes from a base class that depends on the template parameter, so it is found
    // only through "this".
    CControlUI* Find(const wchar_t* name) { return this->m_PaintManager.FindControl(name); }
    // Tests the centre of the control, so the result holds for that one point and not for the
    // control's whole area.
    bool IsCaption(const wchar_t* name) {
        const QPoint at = uitest::Centre(Find(name));
        return this->m_PaintManager.IsCaptionPoint(POINT{at.x(), at.y()});
    }

protected:
    void Notify(TNotifyUI& msg) override {
        // Noted before the dialog handles the message, because handling a click can end the
        // dialog.
        if (msg.sType == DUI_MSGTYPE_CLICK) m_seen->clicks.push_back(msg.pSender->GetName());
        Dialog::Notify(msg);
    }

private:
    Observation* m_seen;
};

using Confirm = Observed<CConfirmDlg>;
using Message = Observed<CCommonMsgDlg>;

// Return and Escape are key presses, the others are clicks on a button.
enum class Answer { Return, Escape, ClickYes, ClickNo, ClickOk, ClickClose, ClickCancel };

const wchar_t* ButtonOf(Answer answer) {
    switch (answer) {
        case Answer::ClickYes:
            return L"ButtonYES";
        case Answer::ClickNo:
            return L"ButtonNO";
        case Answer::ClickOk:
            return L"ButtonOK";
        case Answer::ClickClose:
            return L"ButtonClose";
        case Answer::ClickCancel:
            return L"ButtonCancel";
        // The two key answers have no button; Give handles them before it would ask for a name.
        default:
            return nullptr;
    }
}

class CommonDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The application object has to exist before a dialog creates its widgets, and the skin
        // folder has to be set before it loads its layout.
        uitest::App();
        CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
    }

    // Runs a dialog made with `seen_` modally; `whileOpen` runs inside the modal loop once the
    // dialog is laid out. Expects the dialog to delete itself afterwards.
    template <class Dialog>
    UINT Run(Dialog* dialog, const std::function<void(Dialog*)>& whileOpen, const std::wstring& text = L"测试") {
        seen_ = {};
        // Queued before the modal loop starts, because dialog->Run blocks until the dialog is
        // answered. The callback must therefore end the dialog, or the test hangs. Callers spell
        // out the dialog type since it cannot be deduced from a lambda passed as std::function.
        QTimer::singleShot(0, [dialog, whileOpen] {
            uitest::Pump();
            whileOpen(dialog);
        });
        const UINT code = dialog->Run(nullptr, text);
        // The deletion may come after the modal loop has returned, so events are handled until it
        // is seen. The dialog pointer must not be used from here on.
        EXPECT_TRUE(uitest::RunUntil([&] { return seen_.deleted; }));
        return code;
    }

    template <class Dialog>
    static void Give(Dialog* dialog, Answer answer) {
        QWidget* host = dialog->GetHWND();
        if (answer == Answer::Return)
            QTest::keyClick(host, Qt::Key_Return);
        else if (answer == Answer::Escape)
            QTest::keyClick(host, Qt::Key_Escape);
        else
            uitest::Click(host, uitest::Centre(dialog->Find(ButtonOf(answer))));
    }

    Observation seen_;
};

// Both keys go through a button: Return is recorded as a click on "ButtonYES" with code 1, Escape
// as one on "ButtonNO" with code 0.
TEST_F(CommonDialogs, ConfirmAnswersByKeysAndButtons) {
    struct Case {
        Answer answer;
        UINT code;
        const wchar_t* clicked;  // the click the answer goes through
    };
    for (const Case& c : {Case{Answer::Return, 1, L"ButtonYES"}, Case{Answer::Escape, 0, L"ButtonNO"},
                          Case{Answer::ClickYes, 1, L"ButtonYES"}, Case{Answer::ClickNo, 0, L"ButtonNO"}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        const UINT code = Run<Confirm>(
            new Confirm(&seen_),
            [&](Confirm* d) {
                EXPECT_EQ(d->Find(L"TitleName")->GetText(), L"--请确认");
                EXPECT_EQ(d->Find(L"MsgImg")->GetBkImage(), common_dialog_icons::kWarning);
                EXPECT_EQ(d->Find(L"MsgText")->GetText(), L"是否要注销？");
                Give(d, c.answer);
            },
            L"是否要注销？");
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(seen_.clicks, std::vector<std::wstring>{c.clicked});
    }
}

// Unlike in the confirm dialog, Escape ends this one with code 0 and no click at all. Close and
// Cancel also give 0, but through their buttons, so the recorded clicks are what tells the three
// apart.
TEST_F(CommonDialogs, MessageAnswersByKeysAndButtons) {
    struct Case {
        Answer answer;
        UINT code;
        std::vector<std::wstring> clicks;
    };
    const std::vector<Case> cases = {
        {Answer::Return, 1, {L"ButtonOK"}},          {Answer::Escape, 0, {}},
        {Answer::ClickOk, 1, {L"ButtonOK"}},         {Answer::ClickClose, 0, {L"ButtonClose"}},
        {Answer::ClickCancel, 0, {L"ButtonCancel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        const UINT code = Run<Message>(new Message(&seen_, CCommonMsgDlg::kDone, true), [&](Message* d) {
            EXPECT_TRUE(d->Find(L"ButtonCancel")->IsVisible());
            Give(d, c.answer);
        });
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(seen_.clicks, c.clicks);
    }
}

// Kinds 1 to 3 have a title and an icon of their own. The values on either side, 0 and 4, show
// that other kinds get an empty title and the icon kOther.
TEST_F(CommonDialogs, MessageKindsChooseTitleAndIcon) {
    struct Case {
        int kind;
        const wchar_t* title;
        const wchar_t* icon;
    };
    for (const Case& c :
         {Case{0, L"", common_dialog_icons::kOther}, Case{1, L"-提示", common_dialog_icons::kNotice},
          Case{2, L"-完成", common_dialog_icons::kDone}, Case{3, L"-警告", common_dialog_icons::kWarning},
          Case{4, L"", common_dialog_icons::kOther}}) {
        SCOPED_TRACE(c.kind);
        // The last constructor argument decides whether the cancel button is shown: false hides it
        // here, true shows it in the test above.
        Run<Message>(new Message(&seen_, c.kind, false), [&](Message* d) {
            EXPECT_EQ(d->Find(L"TitleName")->GetText(), c.title);
            EXPECT_EQ(d->Find(L"MsgImg")->GetBkImage(), c.icon);
            EXPECT_FALSE(d->Find(L"ButtonCancel")->IsVisible());
            Give(d, Answer::Escape);
        });
    }
}

// A button inside the band must not count as caption, since a press there would then move the
// window instead of reaching the button.
TEST_F(CommonDialogs, CaptionBandDragsExceptOverButtons) {
    Run<Confirm>(new Confirm(&seen_), [](Confirm* d) {
        EXPECT_TRUE(d->IsCaption(L"TitleName"));
        EXPECT_FALSE(d->IsCaption(L"MsgText"));
        EXPECT_FALSE(d->IsCaption(L"ButtonYES"));
        Give(d, Answer::Escape);
    });
    Run<Message>(new Message(&seen_, CCommonMsgDlg::kNotice, false), [](Message* d) {
        EXPECT_TRUE(d->IsCaption(L"TitleName"));
        EXPECT_FALSE(d->IsCaption(L"ButtonClose"));
        Give(d, Answer::Escape);
    });
}

// Renders both dialogs for a look at build/<dir>/test/.
TEST_F(CommonDialogs, RenderToPng) {
    Run<Confirm>(
        new Confirm(&seen_),
        [](Confirm* d) {
            // The two string literals are joined at compile time, so the macro has to expand to a
            // literal.
            EXPECT_TRUE(uitest::GrabToPng(d->GetHWND(), MARLET_BINARY_DIR "/test/common_confirm_dlg.png"));
            Give(d, Answer::Escape);
        },
        L"彻底删除后无法恢复，是否要彻底删除？");
    Run<Message>(
        new Message(&seen_, CCommonMsgDlg::kDone, true),
        [](Message* d) {
            EXPECT_TRUE(uitest::GrabToPng(d->GetHWND(), MARLET_BINARY_DIR "/test/common_msg_dlg.png"));
            Give(d, Answer::Escape);
        },
        L"清除缓存成功");
}

}  // namespace
