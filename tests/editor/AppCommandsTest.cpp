// Commands of the editor's own menus that reach past the editor: Print Setup keeps the page the
// next print uses, Classic Look and XP Look change how the bars are drawn and are kept, Send Email
// and Visit the Web Site say so when the desktop has nothing to open them with, and the command
// line takes a relative path from the folder the editor started in and says what it cannot open.
#include "EditorAppSupport.h"

#include "figkit/FOGlobalData.h"
#include "figkit/FOToolBoxWnd.h"
#include "foundation/Reg.h"
#include "mfc/PrintSetupDlg.h"
#include "support/InstallCopy.h"
#include "support/LeftClick.h"
#include "support/ModalHook.h"
#include "symbols/LinkOpener.h"
#include "win32/Shell.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

using namespace edapp_test;

namespace
{
constexpr UINT kHelpSendEmail = 7;
constexpr UINT kHelpWebSite = 32789;
constexpr UINT kViewClassicLook = 32834;
constexpr UINT kViewXPLook = 32835;

template <class T> T* SetupControl(CDialog& dlg, int nID)
{
    CWnd* p = dlg.GetDlgItem(nID);
    return p ? qobject_cast<T*>(p->GetWidget()) : nullptr;
}

// The editor on User/Plant with its screen Main.xdg of three shapes open.
struct CommandsEditor
{
    InstallRoot root;
    std::unique_ptr<DrawApp> draw;
    CommandsEditor()
    {
        root.AddProject("Plant", {"Main.xdg"});
        {
            DrawApp maker(root, {});
            EXPECT_TRUE(maker.Start());
            EXPECT_TRUE(WriteScreen(maker.app, Screen(), 3));
        }
        Restart();
    }
    void Restart()
    {
        draw.reset();
        draw = std::make_unique<DrawApp>(root,
                                         std::vector<std::string>{root.ProjectFile("Plant").toStdString()});
        EXPECT_TRUE(draw->Start());
        Frame()->MoveWindow(0, 0, 1200, 800);
        // The screen's menus are those that hold the commands.
        EXPECT_NE(draw->app.OpenDocumentFile(ToCString(Screen())), nullptr);
        AfxPumpMessages();
    }
    QString Screen() const { return root.ProjectFolder("Plant") + "/XdgFiles/Main.xdg"; }
    CDrawMainFrame* Frame() { return draw->Frame(); }
};

// The page size of the first page of a PDF file, in points; empty when there is none.
QSizeF PrintedPageSize(const QString& path)
{
    const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
    const QRegularExpressionMatch m = box.match(QString::fromLatin1(ReadBytes(path)));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}
} // namespace

TEST(AppCommands, PrintSetupKeepsThePaperAndOrientationThatTheNextPrintUses)
{
    CommandsEditor ed;
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath("main.pdf");
    // What the setup box showed when it opened: its paper and whether Landscape was on.
    std::vector<std::pair<QString, bool>> shown;
    std::function<int(CDialog&)> work;
    CModalHookScope hook(
        [&](const AfxModalRequest& r)
        {
            if (r.kind == AfxModalKind::FileDialog && !r.bOpenFileDialog)
            {
                r.paths.assign(1, ToCString(pdf));
                return int(IDOK);
            }
            auto* dlg = dynamic_cast<CPrintSetupDialog*>(r.pDialog);
            if (r.kind != AfxModalKind::Dialog || !dlg)
                return int(IDCANCEL);
            auto* paper = SetupControl<QComboBox>(*dlg, CPrintSetupDialog::IDC_PAPER);
            auto* landscape = SetupControl<QAbstractButton>(*dlg, CPrintSetupDialog::IDC_LANDSCAPE);
            EXPECT_NE(paper, nullptr);
            EXPECT_NE(landscape, nullptr);
            if (!paper || !landscape)
                return int(IDCANCEL);
            shown.emplace_back(paper->currentText(), landscape->isChecked());
            return work(*dlg);
        });

    // A3 and Landscape chosen on the box's own controls, then OK.
    work = [](CDialog& dlg)
    {
        auto* paper = SetupControl<QComboBox>(dlg, CPrintSetupDialog::IDC_PAPER);
        paper->setCurrentIndex(paper->findText(QStringLiteral("A3")));
        LeftClick(SetupControl<QAbstractButton>(dlg, CPrintSetupDialog::IDC_LANDSCAPE));
        LeftClick(SetupControl<QAbstractButton>(dlg, IDOK));
        return int(IDOK);
    };
    EXPECT_EQ(Plain(ChooseMenuItem(ed.Frame(), L"&File", ID_FILE_PRINT_SETUP)),
              QStringLiteral("Print Setup..."));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].second) << "a page starts upright";

    // The screen printed next is on an A3 page on its side (1190.55 x 841.89 points).
    EXPECT_FALSE(ChooseMenuItem(ed.Frame(), L"&File", ID_FILE_PRINT).isEmpty());
    const QSizeF page = PrintedPageSize(pdf);
    EXPECT_NEAR(page.width(), 1190.55, 2.0);
    EXPECT_NEAR(page.height(), 841.89, 2.0);

    // The box opens again on the choice; Cancel after another paper leaves it as it was.
    work = [](CDialog& dlg)
    {
        auto* paper = SetupControl<QComboBox>(dlg, CPrintSetupDialog::IDC_PAPER);
        paper->setCurrentIndex(paper->findText(QStringLiteral("A5")));
        LeftClick(SetupControl<QAbstractButton>(dlg, IDCANCEL));
        return int(IDCANCEL);
    };
    ChooseMenuItem(ed.Frame(), L"&File", ID_FILE_PRINT_SETUP);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], std::make_pair(QStringLiteral("A3"), true));
    QFile::remove(pdf);
    ChooseMenuItem(ed.Frame(), L"&File", ID_FILE_PRINT);
    EXPECT_NEAR(PrintedPageSize(pdf).width(), 1190.55, 2.0);
    AfxGetPrinterSetup() = AFX_PRINTER_SETUP();
}

TEST(AppCommands, TheLooksDrawTheBarsFlatOrRaisedAtOnceAndTheChoiceIsKept)
{
    CommandsEditor ed;
    ASSERT_NE(ToolButton(ed.Frame(), ID_FILE_NEW), nullptr);
    ASSERT_GT(ed.Frame()->GetToolBox().GetPageCount(), 0);
    const CRect caption = ed.Frame()->GetToolBox().GetCaptionRect(0);
    const QSize button = ToolButton(ed.Frame(), ID_FILE_NEW)->size();
    // What the bars look like now: the New button and the toolbox's first page caption.
    const auto grab = [&]
    {
        AfxPumpMessages();
        return std::make_pair(ToolButton(ed.Frame(), ID_FILE_NEW)->grab().toImage(),
                              ed.Frame()
                                  ->GetToolBox()
                                  .GetClientWidget()
                                  ->grab(QRect(caption.left, caption.top, caption.Width(), caption.Height()))
                                  .toImage());
    };
    // Pixels that differ clearly between two pictures of the same size.
    const auto differing = [](const QImage& a, const QImage& b)
    {
        int n = 0;
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                n += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                         std::abs(p.blue() - q.blue()) >
                     60;
            }
        return n;
    };
    ASSERT_TRUE(gfxData.m_bXPStyle) << "the editor starts in the XP look";
    const auto xp = grab();

    EXPECT_FALSE(ChooseMenuItem(ed.Frame(), L"&View", kViewClassicLook).isEmpty());
    EXPECT_FALSE(gfxData.m_bXPStyle);
    const auto classic = grab();
    // A raised button is framed all round, a flat one is not: its outline differs for most of its
    // perimeter, and the caption gains its edges.
    EXPECT_GT(differing(xp.first, classic.first), button.width() + button.height());
    EXPECT_GT(differing(xp.second, classic.second), caption.Width());
    EXPECT_EQ(AfxGetApp()->GetProfileInt(kLookSection, kLookEntry, 1), 0u);

    // The next start draws in the look last chosen; XP Look brings the flat bars back.
    ed.Restart();
    EXPECT_FALSE(gfxData.m_bXPStyle);
    EXPECT_FALSE(ChooseMenuItem(ed.Frame(), L"&View", kViewXPLook).isEmpty());
    EXPECT_TRUE(gfxData.m_bXPStyle);
    EXPECT_LT(differing(xp.first, grab().first), button.width());
    EXPECT_EQ(AfxGetApp()->GetProfileInt(kLookSection, kLookEntry, 0), 1u);
}

TEST(AppCommands, SendEmailAndTheWebSiteSayWhenTheDesktopHasNothingToOpenThem)
{
    CommandsEditor ed;
    // A desktop of its own: no opener, no mail program, no browser on its path, no associations,
    // unless a case adds its mail program.
    QTemporaryDir desktop;
    const QString bin = desktop.path() + "/bin";
    const QString apps = desktop.path() + "/share/applications";
    QDir().mkpath(bin);
    QDir().mkpath(apps);
    const QByteArray oldPath = qgetenv("PATH");
    const QByteArray oldBrowser = qgetenv("BROWSER");
    qputenv("PATH", bin.toUtf8());
    qunsetenv("BROWSER");
    qputenv("XDG_CONFIG_DIRS", (desktop.path() + "/etc").toUtf8());
    qputenv("XDG_DATA_DIRS", (desktop.path() + "/share").toUtf8());
    const LinkOpenerFn previousOpener = SetLinkOpener(nullptr);
    std::vector<std::vector<std::wstring>> started;
    const Win32StartHookFn previousStart = Win32SetStartHook(nullptr);

    struct Case
    {
        const char* what;
        bool bMailer;
        UINT nID;
        const wchar_t* message; // null: none
    };
    const Case cases[] = {
        {"no mail program", false, kHelpSendEmail, L"No mail program could be opened"},
        {"no browser", false, kHelpWebSite, L"No web browser could be opened"},
        {"a mail program", true, kHelpSendEmail, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.bMailer)
        {
            WriteBytes(bin + "/mailer", "#!/bin/sh\n");
            QFile::setPermissions(bin + "/mailer", QFile::ReadOwner | QFile::ExeOwner);
            WriteBytes(apps + "/mailer.desktop",
                       "[Desktop Entry]\nType=Application\nExec=mailer --compose %u\n");
            WriteBytes(apps + "/mimeinfo.cache", "[MIME Cache]\nx-scheme-handler/mailto=mailer.desktop;\n");
            // The start is seen, not made.
            Win32SetStartHook(
                [&](const std::wstring& program, const std::vector<std::wstring>& args)
                {
                    started.push_back({program});
                    started.back().insert(started.back().end(), args.begin(), args.end());
                    return TRUE;
                });
        }
        MessageLog log;
        EXPECT_FALSE(ChooseMenuItem(ed.Frame(), L"&Help", c.nID).isEmpty());
        if (c.message)
        {
            ASSERT_EQ(log.texts.size(), 1u);
            EXPECT_GE(log.texts[0].Find(c.message), 0) << log.texts[0].ToUtf8();
            // The box names where to turn instead.
            EXPECT_TRUE(log.texts[0].Find(L"support@qyrdraw.example") >= 0 ||
                        log.texts[0].Find(L"https://www.qyrdraw.example/") >= 0)
                << log.texts[0].ToUtf8();
            EXPECT_TRUE(started.empty());
        }
        else
        {
            EXPECT_TRUE(log.texts.empty());
            ASSERT_EQ(started.size(), 1u);
            EXPECT_EQ(started[0], (std::vector<std::wstring>{
                                      L"mailer", L"--compose",
                                      L"mailto:support@qyrdraw.example?subject=QYRDraw%20support"}));
        }
    }
    Win32SetStartHook(previousStart);
    SetLinkOpener(previousOpener);
    qputenv("PATH", oldPath);
    if (!oldBrowser.isEmpty())
        qputenv("BROWSER", oldBrowser);
    qunsetenv("XDG_CONFIG_DIRS");
    qunsetenv("XDG_DATA_DIRS");
}

TEST(AppCommands, TheCommandLineTakesRelativePathsFromTheCurrentFolderAndSaysWhatItCannotOpen)
{
    InstallRoot root;
    root.AddProject("Plant", {"Main.xdg"});
    QDir().mkpath(root.root + "/User/Folder.dcp");
    const QString fifo = root.root + "/User/Pipe.dcp";
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.root + "/User"));
    const CString plant = ToCString(root.ProjectFile("Plant")).MakeLower();

    struct Case
    {
        const char* arg;
        bool opens;
        const wchar_t* message; // a part of the box shown, null: none
    };
    const Case cases[] = {
        {"Plant/Plant.dcp", true, nullptr},
        {"./Plant/../Plant/Plant.dcp", true, nullptr},
        // Another case: the file layer finds the project whatever the case of its name.
        {"PLANT/plant.DCP", true, nullptr},
        {"\"Plant/Plant.dcp\"", true, nullptr},
        {"Plant/Missing.dcp", false, L"/User/Plant/Missing.dcp\" does not exist."},
        {"../User/Nowhere/Main.xdg", false, L"/User/Nowhere/Main.xdg\" does not exist."},
        {"Folder.dcp", false, L"/User/Folder.dcp\" is a folder, not a file."},
        {"Plant", false, L"/User/Plant\" is a folder, not a file."},
        {"Pipe.dcp", false, L"/User/Pipe.dcp\" is not a regular file."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arg);
        MessageLog log;
        {
            DrawApp draw(root, {c.arg});
            ASSERT_TRUE(draw.Start());
            EXPECT_EQ(bool(draw.app.IsProjectLoaded()), c.opens);
            if (c.opens)
            {
                EXPECT_EQ(draw.app.GetProjectFilePath(), plant);
                EXPECT_EQ(ReadBytes(root.MainDat()), Utf16(ToQ(plant)));
            }
            for (INT_PTR i = 0; i < draw.app.GetRecentList().GetSize(); ++i)
                EXPECT_EQ(draw.app.GetRecentList()[i], plant) << "only a project that opened joins the list";
        }
        if (c.message)
        {
            ASSERT_EQ(log.texts.size(), 1u);
            EXPECT_GE(log.texts[0].Find(c.message), 0) << log.texts[0].ToUtf8();
            EXPECT_GE(log.texts[0].Find(ToCString(root.root)), 0) << "the full path, as on disk";
        }
        else
        {
            EXPECT_TRUE(log.texts.empty());
        }
        QFile::remove(root.MainDat());
    }
    QDir::setCurrent(previous);
}

TEST(AppCommands, ARecentProjectThatNoLongerOpensSaysSoLeavesTheListAndKeepsTheOpenProject)
{
    CommandsEditor ed;
    ed.root.AddProject("Gone", {"Main.xdg"});
    ed.root.AddProject("Spoilt", {"Main.xdg"});
    CQYRDrawApp& app = ed.draw->app;
    const CString plant = ToCString(ed.root.ProjectFile("Plant")).MakeLower();
    for (const char* name : {"Gone", "Spoilt"})
        app.MoveRecentToHead(L"", ToCString(ed.root.ProjectFile(name)).MakeLower());
    QFile::remove(ed.root.ProjectFile("Gone"));
    WriteBytes(ed.root.ProjectFile("Spoilt"), QByteArray(64, '\x7f'));
    ASSERT_EQ(app.GetRecentList().GetSize(), 3);

    struct Case
    {
        const char* name;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"Gone", L"does not exist."},
        {"Spoilt", L"Error with opening this project!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CString entry = ToCString(ed.root.ProjectFile(c.name)).MakeLower();
        INT_PTR at = -1;
        for (INT_PTR i = 0; i < app.GetRecentList().GetSize(); ++i)
            if (app.GetRecentList()[i] == entry)
                at = i;
        ASSERT_GE(at, 0);
        MessageLog log;
        // Chosen in File > Recent Projects, where the menu lists it.
        QString found;
        QAction* item = FindOnMenuBar(ed.Frame(), UINT(ID_RECENT_PROJECT_FIRST + at), found);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(found.startsWith(QStringLiteral("File > Recent Projects > "))) << found.toStdString();
        item->trigger();
        AfxPumpMessages();
        ASSERT_FALSE(log.texts.empty());
        EXPECT_GE(log.texts[0].Find(c.message), 0) << log.texts[0].ToUtf8();
        for (INT_PTR i = 0; i < app.GetRecentList().GetSize(); ++i)
            EXPECT_NE(app.GetRecentList()[i], entry);
        EXPECT_EQ(app.GetProjectFilePath(), plant);
        ASSERT_NE(ed.Frame()->GetWorkspaceBar().GetScreensItem(), nullptr);
    }
    EXPECT_EQ(app.GetRecentList().GetSize(), 1);
}

// The program itself, started from a copy of the install root with a path relative to it, opens
// the project and records it in "main.dat"; a path to nothing says so and records nothing.
TEST(AppCommands, TheProgramStartedWithARelativePathFromTheInstallRootOpensItsProject)
{
    InstallRoot root;
    ASSERT_TRUE(CopyProgramInto(QStringLiteral(QYR_BIN_DIR), root.root, "QYRDraw"));
    root.AddProject("Plant", {"Main.xdg"});
    struct Case
    {
        QString arg;
        QString mainDat; // what the editor records as its last project; empty: nothing
        const char* said;
    };
    const Case cases[] = {
        {"User/Plant/Plant.dcp", (root.ProjectFile("Plant")).toLower(), nullptr},
        {"User/Plant/Other.dcp", QString(), "/User/Plant/Other.dcp\" does not exist."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arg.toStdString());
        QFile::remove(root.MainDat());
        QProcess editor;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        editor.setProcessEnvironment(env);
        editor.setWorkingDirectory(root.root);
        editor.setProcessChannelMode(QProcess::MergedChannels);
        editor.start(root.Bin() + "/QYRDraw", {c.arg});
        ASSERT_TRUE(editor.waitForStarted(60000));
        QByteArray err;
        const bool settled = PumpUntil(
            [&]
            {
                editor.waitForReadyRead(20);
                err += editor.readAll();
                return c.said ? err.contains(c.said) : ReadBytes(root.MainDat()) == Utf16(c.mainDat);
            },
            120000);
        EXPECT_TRUE(settled) << err.toStdString();
        editor.terminate();
        EXPECT_TRUE(editor.waitForFinished(60000));
        err += editor.readAll();
        EXPECT_FALSE(err.contains("Sanitizer")) << err.toStdString();
        EXPECT_FALSE(err.contains("already running")) << err.toStdString();
        // A path to nothing is recorded nowhere.
        if (c.said)
        {
            EXPECT_FALSE(QFile::exists(root.MainDat()));
        }
    }
}
