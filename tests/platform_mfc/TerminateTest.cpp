// A program told to stop opens no modal window: its boxes answer their escape, its dialogs are
// cancelled before they show, and the hook is not asked; the next application asks again. And what
// counts as another modal window open, for a box that waits its turn.
#include "WndTestSupport.h"

#include "mfc/Dialog.h"
#include "mfc/FileDialog.h"
#include "mfc/FrameWnd.h"
#include "mfc/Terminate.h"
#include "mfc/WinApp.h"

#include <QMessageBox>
#include <QTimer>

#include <vector>

using namespace wndtest;

namespace
{
class CCountingDialog : public CDialog
{
public:
    CCountingDialog() : CDialog(705u) {}
    int m_nShown = 0;
    BOOL OnInitDialog() override
    {
        ++m_nShown;
        return CDialog::OnInitDialog();
    }
};

class CTerminateTest : public CWndTestBase
{
};
} // namespace

TEST_F(CTerminateTest, OnceTheSessionEndsNoModalWindowOpensUntilTheNextApplication)
{
    CWinApp app;
    ASSERT_TRUE(AfxWinInit(0, nullptr));
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, L"Main"));
    app.m_pMainWnd = frame;
    std::vector<CString> asked;
    CHookScope hook(
        [&](const AfxModalRequest& r)
        {
            asked.push_back(r.strText);
            return IDYES;
        });
    EXPECT_EQ(AfxMessageBox(L"before", MB_YESNO), IDYES);
    EXPECT_FALSE(AfxIsStopping());

    AfxEndSession();
    EXPECT_TRUE(AfxIsStopping());
    EXPECT_TRUE(PumpUntil([&] { return app.m_pMainWnd == nullptr; })) << "the main window goes";
    const struct
    {
        UINT type;
        int answer;
    } boxes[] = {{MB_OK, IDOK},
                 {MB_OKCANCEL, IDCANCEL},
                 {MB_YESNO, IDNO},
                 {MB_YESNOCANCEL, IDCANCEL},
                 {MB_ABORTRETRYIGNORE, IDABORT},
                 {MB_RETRYCANCEL, IDCANCEL}};
    for (const auto& box : boxes)
        EXPECT_EQ(AfxMessageBox(L"after", box.type), box.answer) << box.type;
    CCountingDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_nShown, 0) << "the dialog is not even made";
    CFileDialog files(TRUE);
    EXPECT_EQ(files.DoModal(), IDCANCEL);
    EXPECT_EQ(asked, std::vector<CString>{L"before"}) << "the hook was not asked after the stop";

    AfxWinTerm();
    EXPECT_FALSE(AfxIsStopping());
    EXPECT_EQ(AfxMessageBox(L"next", MB_YESNO), IDYES);
    EXPECT_EQ(asked.size(), 2u);
}

// A box, a dialog in the hook's hands, a real box: each is a modal window open, but a dialog is not
// "another" window to what it holds.
TEST_F(CTerminateTest, AModalWindowIsOpenWhileAnyBoxOrDialogIsExceptTheOneThatHoldsTheAsker)
{
    EXPECT_FALSE(AfxIsModalWindowOpen());
    std::vector<bool> seen;
    {
        CHookScope hook(
            [&](const AfxModalRequest& r)
            {
                if (r.kind == AfxModalKind::Dialog)
                {
                    QWidget* inside = r.pDialog->GetDlgItem(2001)->GetWidget();
                    seen.push_back(AfxIsModalWindowOpen(inside));
                    seen.push_back(AfxIsModalWindowOpen());
                    AfxMessageBox(L"over the dialog");
                }
                else
                    seen.push_back(AfxIsModalWindowOpen(r.pParent ? r.pParent->GetWidget() : nullptr));
                return IDCANCEL;
            });
        CCountingDialog dialog;
        dialog.DoModal();
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(AfxIsModalWindowOpen());

    // The real box, as a person sees it.
    CHookScope none{AfxModalHookFn()};
    bool open = false;
    QTimer::singleShot(50,
                       [&]
                       {
                           open = AfxIsModalWindowOpen();
                           if (QWidget* box = QApplication::activeModalWidget())
                               box->close();
                       });
    AfxShowMessageBox(nullptr, L"real", L"", MB_OK, 0);
    EXPECT_TRUE(open);
    EXPECT_FALSE(AfxIsModalWindowOpen());
}
