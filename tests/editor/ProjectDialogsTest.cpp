// The new-project wizard driven offscreen, the project dialogs, the parameter manager and the
// bitmap list box.
#include "ProjectTestSupport.h"

#include "editor/ExtBmpListBox.h"
#include "editor/NewProjectWizard.h"
#include "editor/ParamManager.h"
#include "editor/ProjectDialogs.h"
#include "mfc/ButtonCtl.h"
#include "model/ParamObj.h"
#include "model/WorkSpaceObj.h"
#include "support/ColourPicker.h"

#include <QImage>
#include <QWidget>

#include <map>

using namespace projtest;

namespace
{
// Returns the wizard's first page, or null when the dialog is not a CNewProjectMain or its page 0
// is not a CNewProjectPage0. Callers use the result without checking it, so they rely on the
// driver handing them the wizard.
CNewProjectPage0* Page0(CDialog& dlg)
{
    auto* main = dynamic_cast<CNewProjectMain*>(&dlg);
    return main ? dynamic_cast<CNewProjectPage0*>(main->GetPage(0)) : nullptr;
}

// GetDlgItem's result is used without a check, so the ID must name a child of the dialog. Here
// that is one of the wizard's Back, Next or Finish buttons.
BOOL Enabled(CDialog& dlg, int nID)
{
    return dlg.GetDlgItem(nID)->IsWindowEnabled();
}

// Renders the window's widget into an image and writes it to path. A null grab or a failed save
// marks the test failed, but the test carries on because these are EXPECTs.
void SaveShot(CWnd* pWnd, const char* path)
{
    const QImage shot = pWnd->GetWidget()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromUtf8(path)));
}

// Writes a template folder holding the given project files.
void WriteTemplate(const fs::path& root, const std::string& folder, std::initializer_list<std::string> files)
{
    // create_directories also makes Template when it is missing, and does nothing when the folder
    // already exists.
    fs::create_directories(root / "Template" / folder);
    for (const std::string& f : files)
    {
        // Each file gets a fresh workspace holding one global parameter, "#Kept", set to int 7. A
        // project made from the template can then be checked for that variable.
        CWorkSpaceObj ws;
        ws.AddParam(new CParamObj(L"#Kept", FO_VALUE::MakeInt(7), PARAM_KIND_GLOBAL));
        // An ASSERT inside a void helper returns from the helper only, not from the calling test.
        ASSERT_TRUE(ws.SaveDocument(CString::FromUtf8((root / "Template" / folder / f).string())));
    }
}
} // namespace

TEST_F(CProjectTest, WizardButtonsFollowThePagesAndFinishMakesAnEmptyProject)
{
    // The template and user roots both lie under the fixture's root. CreateEmpty later writes the
    // project below the user root.
    CNewProjectWizard wizard(Root("Template"), Root("User"));
    // One row of expected wizard state: the button to press (0 for none), the page that should
    // then be active, and whether Back, Next and Finish are enabled.
    struct Step
    {
        int button;
        int page;
        BOOL back, next, finish;
    };
    // Button states after each press, from the first page on.
    const Step steps[] = {{0, 0, FALSE, TRUE, FALSE},          {ID_WIZNEXT, 1, TRUE, TRUE, FALSE},
                          {ID_WIZNEXT, 2, TRUE, FALSE, TRUE},  {ID_WIZBACK, 1, TRUE, TRUE, TRUE},
                          {ID_WIZBACK, 0, FALSE, TRUE, FALSE}, {ID_WIZNEXT, 1, TRUE, TRUE, FALSE},
                          {ID_WIZNEXT, 2, TRUE, FALSE, TRUE}};
    // The lambda acts on the open wizard, and its return value is the button that ends it. Message
    // boxes raised meanwhile are collected in driver.messages.
    CDialogDriver driver(
        [&](CDialog& dlg) -> int
        {
            // The cast is unchecked, so this relies on the wizard showing a CNewProjectMain.
            auto& main = static_cast<CNewProjectMain&>(dlg);
            // Pages are made on first showing only.
            EXPECT_TRUE(main.GetPage(0)->IsCreated());
            EXPECT_FALSE(main.GetPage(1)->IsCreated());
            // A name is typed first so that page 0's check on Next passes. The PageZero test shows
            // that a blank name keeps the wizard on page 0, which would break every later row.
            main.GetPage(0)->SetDlgItemText(1234, L"Plant1");
            // Back is disabled only on page 0, and Next only on page 2. Finish is disabled on the
            // first visit to page 1 (row two) but stays enabled there after returning from page 2
            // (row four).
            for (const Step& s : steps)
            {
                // The first row has button 0, so it only checks the state the wizard opens in.
                if (s.button)
                    Click(main, s.button);
                // The streamed button or page number goes into the failure message and tells which
                // row failed.
                EXPECT_EQ(main.GetActiveIndex(), s.page) << s.button;
                EXPECT_EQ(Enabled(main, ID_WIZBACK), s.back) << s.page;
                EXPECT_EQ(Enabled(main, ID_WIZNEXT), s.next) << s.page;
                EXPECT_EQ(Enabled(main, ID_WIZFINISH), s.finish) << s.page;
            }
            EXPECT_EQ(main.GetWizardDefID(), UINT(ID_WIZ_DEFAULT_FINISH));
            // Returning Finish from the last page makes Run report success.
            return ID_WIZFINISH;
        });
    ASSERT_TRUE(wizard.Run());
    // The valid walk through the pages raised no message box.
    EXPECT_TRUE(driver.messages.empty());
    const CNewProjectValues v = wizard.Values();
    EXPECT_EQ(v.strName, CString(L"Plant1"));
    // No template row was chosen, so the kind stays the empty project. The author field keeps its
    // preset text.
    EXPECT_EQ(v.nTemplateKind, NEW_PROJECT_EMPTY);
    EXPECT_EQ(v.strAuthor, CString(L"Author Name"));
    // AsFolder gives the location with a trailing separator, matching the user root plus "/".
    EXPECT_EQ(CProjectFiles::AsFolder(v.strLocation), Root("User/"));

    CWorkSpaceObj ws;
    CString error;
    // The name "Plant1" becomes the lower-case folder and file "plant1". The empty project also
    // gets a main screen and a system script file.
    ASSERT_TRUE(CProjectCreator::CreateEmpty(ws, v, error)) << error.ToUtf8();
    EXPECT_TRUE(fs::exists(m_root / "User/plant1/plant1.dcp"));
    EXPECT_TRUE(fs::exists(m_root / "User/plant1/XdgFiles/Main.xdg"));
    EXPECT_TRUE(fs::exists(m_root / "User/plant1/ScriptFiles/system.uscp"));
}

TEST_F(CProjectTest, PageZeroRefusesBadNamesAndAnExistingProjectFolder)
{
    // Only the lower-case folder "taken" exists, yet the name "Taken" is refused below. The
    // existing-folder check therefore catches a name differing only in case, which matches the
    // lower-cased folder "plant1" made from "Plant1".
    fs::create_directories(m_root / "User/taken");
    struct Case
    {
        const wchar_t* name;
        const wchar_t* message; // empty: accepted
    };
    // Blank text counts as empty, and "  Line_2 " with outer spaces is accepted, so the name is
    // trimmed before it is checked. Inner spaces, dots, dashes, ".." and slashes are refused,
    // while letters, digits and the underscore pass.
    const Case cases[] = {
        {L"   ", L"The project name cann't be empty!"},
        {L"a b", L"No correct project name is used!"},
        {L"a.b", L"No correct project name is used!"},
        {L"a-b", L"No correct project name is used!"},
        {L"..", L"No correct project name is used!"},
        {L"a/b", L"No correct project name is used!"},
        {L"Taken",
         L"There is an exist project with the same name that you entered, please correct it before click "
         L"next button."},
        {L"  Line_2 ", L""},
    };
    for (const Case& c : cases)
    {
        // A fresh wizard for each case, so no page state carries over between cases.
        CNewProjectWizard wizard(Root("Template"), Root("User"));
        CDialogDriver driver(
            [&](CDialog& dlg) -> int
            {
                Page0(dlg)->SetDlgItemText(1234, c.name);
                Click(dlg, ID_WIZNEXT);
                // *c.message is the first character of the expected text; an empty string marks an
                // accepted name. A refused name keeps page 0 active, and an accepted one moves to
                // page 1.
                EXPECT_EQ(static_cast<CNewWizDialog&>(dlg).GetActiveIndex(), *c.message ? 0 : 1);
                // Every case cancels, so Run returns false and no project is created.
                return IDCANCEL;
            });
        EXPECT_FALSE(wizard.Run());
        if (*c.message)
        {
            // Exactly one message box comes up for each refused name.
            ASSERT_EQ(driver.messages.size(), 1u) << CString(c.name).ToUtf8();
            EXPECT_EQ(driver.messages[0], CString(c.message));
        }
        else
        {
            EXPECT_TRUE(driver.messages.empty());
        }
    }
}

TEST_F(CProjectTest, PageZeroListsTemplatesInFolderOrderAndKeepsTheLeadingCInThePath)
{
    // Alpha holds one project and Beta two. Empty is a template folder with no project file in it.
    WriteTemplate(m_root, "Alpha", {"Alpha.dcp"});
    WriteTemplate(m_root, "Beta", {"B1.dcp", "B2.dcp"});
    fs::create_directories(m_root / "Template/Empty");
    CNewProjectWizard wizard(Root("Template"), Root("User"));
    std::vector<CString> names;
    CString label;
    CDialogDriver driver(
        [&](CDialog& dlg) -> int
        {
            CNewProjectPage0* page = Page0(dlg);
            // Collects column 0 of every row, in display order.
            for (int i = 0; i < page->m_List.GetItemCount(); ++i)
                names.push_back(page->m_List.GetItemText(i, 0));
            page->SetDlgItemText(1234, L"Compressor");
            // The path label is read after the name is typed, so it shows whether the label
            // follows the edit.
            page->GetDlgItemText(1236, label);
            // A fixed size gives the saved screenshot stable dimensions.
            dlg.MoveWindow(0, 0, 660, 480);
            SaveShot(&dlg, QYR_WIZARD_PNG);
            return IDCANCEL;
        });
    wizard.Run();
    // Each template at its folder's position, before the entries put there earlier.
    const std::vector<CString> expected = {L"Alpha", L"B2", L"B1", L"Empty Project"};
    EXPECT_EQ(names, expected);
    // The label is "Path:", then the user folder, then the name exactly as typed. It is not
    // lower-cased, unlike the folder that CreateEmpty makes.
    EXPECT_EQ(label, L"Path:" + Root("User/") + L"Compressor");
}

TEST_F(CProjectTest, WizardMakesAProjectFromATemplateThatKeepsItsVariables)
{
    // The Tank template holds Tank.dcp with the global "#Kept" = 7.
    WriteTemplate(m_root, "Tank", {"Tank.dcp"});
    CNewProjectWizard wizard(Root("Template"), Root("User"));
    CDialogDriver driver(
        [&](CDialog& dlg) -> int
        {
            CNewProjectPage0* page = Page0(dlg);
            // Row 1 is deselected and row 0 selected. The template row is then the only selection,
            // and Finish reports NEW_PROJECT_TEMPLATE with "Tank".
            page->m_List.SetItemState(1, 0, LVIS_SELECTED);
            page->m_List.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            page->SetDlgItemText(1234, L"FromTank");
            // Two presses of Next reach the last page, where Finish is enabled.
            Click(dlg, ID_WIZNEXT);
            Click(dlg, ID_WIZNEXT);
            return ID_WIZFINISH;
        });
    ASSERT_TRUE(wizard.Run());
    const CNewProjectValues v = wizard.Values();
    EXPECT_EQ(v.nTemplateKind, NEW_PROJECT_TEMPLATE);
    EXPECT_EQ(v.strTemplate, CString(L"Tank"));
    CWorkSpaceObj ws;
    CString error;
    // CreateFromTemplate needs the template root to find the "Tank" folder named in the values.
    ASSERT_TRUE(CProjectCreator::CreateFromTemplate(ws, v, Root("Template"), error)) << error.ToUtf8();
    CWorkSpaceObj back;
    ASSERT_TRUE(back.OpenDocument(Root("User/fromtank/fromtank.dcp")));
    // The parameter was saved as "#Kept" but is found with the lower-case "#kept". It survives the
    // copy together with its value.
    ASSERT_NE(back.FindParamByName(L"#kept"), nullptr);
    EXPECT_EQ(back.FindParamByName(L"#kept")->m_value.m_nValue, 7);
}

TEST_F(CProjectTest, PageOneChecksTheScreenSizeRange)
{
    struct Case
    {
        const wchar_t* width;
        const wchar_t* height;
        bool advances;
    };
    // Both width and height must lie within 100..10000 inclusive. 50 and 10001 fail on the width,
    // 99 fails on the height, and non-numeric text fails. 100×100 and 10000×10000 pass.
    const Case cases[] = {{L"50", L"1000", false},   {L"100", L"100", true}, {L"10000", L"10000", true},
                          {L"10001", L"500", false}, {L"500", L"99", false}, {L"abc", L"500", false}};
    for (const Case& c : cases)
    {
        CNewProjectWizard wizard(Root("Template"), Root("User"));
        CDialogDriver driver(
            [&](CDialog& dlg) -> int
            {
                auto& main = static_cast<CNewWizDialog&>(dlg);
                // Page 1 is reachable only after page 0 accepts a name.
                Page0(dlg)->SetDlgItemText(1234, L"Sizes");
                Click(dlg, ID_WIZNEXT);
                // 1108 takes the width and 1104 the height, as the case fields name them.
                main.GetPage(1)->SetDlgItemText(1108, c.width);
                main.GetPage(1)->SetDlgItemText(1104, c.height);
                Click(dlg, ID_WIZNEXT);
                // A refused size keeps page 1 active; an accepted one moves to page 2.
                EXPECT_EQ(main.GetActiveIndex(), c.advances ? 2 : 1) << CString(c.width).ToUtf8();
                return IDCANCEL;
            });
        wizard.Run();
        // A refused size raises a message box; an accepted one raises none.
        EXPECT_EQ(driver.messages.empty(), c.advances) << CString(c.width).ToUtf8();
    }
}

TEST_F(CProjectTest, BuildDialogNamesWhatIsMissing)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* location;
        const wchar_t* message;
    };
    // The name is checked before the location, so with both empty only the name message appears.
    // Only a name together with a location is accepted.
    const Case cases[] = {
        {L"", L"", L"Please enter a name for output exe file at first, and then try again."},
        {L"", L"/tmp", L"Please enter a name for output exe file at first, and then try again."},
        {L"run", L"", L"Please choose an output path for placing your application at first, and try again."},
        {L"run", L"/tmp", nullptr},
    };
    for (const Case& c : cases)
    {
        CMBBuildDlg dlg;
        CDialogDriver driver(
            [&](CDialog& d) -> int
            {
                d.SetDlgItemText(1078, c.name);
                d.SetDlgItemText(1079, c.location);
                return IDOK;
            });
        // When OK is refused, the dialog ends with IDCANCEL, as the failing cases expect.
        const INT_PTR result = dlg.DoModal();
        if (c.message)
        {
            EXPECT_EQ(result, IDCANCEL);
            ASSERT_EQ(driver.messages.size(), 1u);
            EXPECT_EQ(driver.messages[0], CString(c.message));
        }
        else
        {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(driver.messages.empty());
        }
    }
    // Browsing puts the chosen folder with a trailing separator into the location.
    CMBBuildDlg dlg;
    CDialogDriver driver(
        [&](CDialog& d) -> int
        {
            Click(d, 1118);
            return IDOK;
        });
    // The folder the chooser will return is set before DoModal, so it is in place when the click
    // in the lambda asks for one.
    driver.folder = Root();
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strLocation, Root() + L"/");
}

TEST_F(CProjectTest, ProjectSettingsQuickSizesAndWindowRanges)
{
    struct Quick
    {
        int item;
        int width, height;
    };
    // Combo entries map to fixed sizes. For example, entry 5 gives 640×480 and entry 7 gives
    // 800×600.
    const Quick quick[] = {{0, 200, 200}, {2, 380, 200}, {5, 640, 480}, {6, 756, 570}, {7, 800, 600}};
    for (const Quick& q : quick)
    {
        CProjectSetDlg dlg;
        CDialogDriver driver(
            [&](CDialog& d) -> int
            {
                auto& set = static_cast<CProjectSetDlg&>(d);
                // The screenshot is taken before the selection changes.
                SaveShot(&d, QYR_PROJECT_SETTING_PNG);
                set.m_cbQuick.SetCurSel(q.item);
                // SetCurSel sends no notification, so the CBN_SELCHANGE command from combo 1086 is
                // sent by hand. That is what makes the dialog copy the entry's size into its
                // fields.
                d.SendMessage(WM_COMMAND, MAKEWPARAM(1086, CBN_SELCHANGE), LPARAM(set.m_cbQuick.m_hWnd));
                return IDOK;
            });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nWindowWidth, q.width);
        EXPECT_EQ(dlg.m_nWindowHeight, q.height);
    }
    // The current size picks its entry; one not in the list picks none.
    for (auto [width, height, entry] : {std::tuple{640, 480, 5}, std::tuple{1024, 768, -1}})
    {
        // The structured bindings are copied into plain variables because lambdas cannot capture
        // structured bindings before C++20.
        const int w = width, h = height, sel = entry;
        CProjectSetDlg dlg;
        dlg.m_nWindowWidth = w;
        dlg.m_nWindowHeight = h;
        // -2 means the lambda never ran. It differs from -1, which GetCurSel returns when nothing
        // is selected.
        int seen = -2;
        CDialogDriver driver(
            [&](CDialog& d) -> int
            {
                seen = static_cast<CProjectSetDlg&>(d).m_cbQuick.GetCurSel();
                return IDCANCEL;
            });
        // The driver cancels, so only the selection made when the dialog opens is observed.
        dlg.DoModal();
        EXPECT_EQ(seen, sel);
    }
    // The window size goes to 5000, also by the spins; 5001 is refused.
    for (auto [typed, accepted] :
         {std::pair{L"5000", true}, std::pair{L"5001", false}, std::pair{L"0", false}})
    {
        // Copied out of the bindings for capture, as above.
        const wchar_t* text = typed;
        const bool ok = accepted;
        CProjectSetDlg dlg;
        int spinMax = 0;
        CDialogDriver driver(
            [&](CDialog& d) -> int
            {
                int lo = 0;
                // Only the spin's upper bound, 5000, is checked; the lower bound is read and
                // ignored.
                static_cast<CProjectSetDlg&>(d).m_spinWidth.GetRange32(lo, spinMax);
                d.SetDlgItemText(1005, text);
                return IDOK;
            });
        // 5000 is accepted. 5001 and 0 are refused, each with one message box and IDCANCEL.
        EXPECT_EQ(dlg.DoModal(), ok ? IDOK : IDCANCEL) << CString(text).ToUtf8();
        EXPECT_EQ(spinMax, 5000);
        EXPECT_EQ(driver.messages.empty(), ok);
    }
}

TEST_F(CProjectTest, ProjectSettingsAndTheWizardTakeTheirColoursFromTheColourDialog)
{
    // Project Setting: "Back" and "Page Back" open on their colours; Cancel keeps a colour.
    for (COLORREF chosen : {RGB(10, 20, 30), CDialogDriver::kNoColour})
    {
        // Distinct starting colours let driver.colours show which colour each colour dialog opened
        // on.
        CProjectSetDlg dlg;
        dlg.m_crBack = RGB(1, 1, 1);
        dlg.m_crPageBack = RGB(2, 2, 2);
        // The lambda must change the driver's answer between the two buttons, but driver cannot
        // name itself in its own initializer. The pointer is set right after construction, before
        // DoModal runs the lambda.
        CDialogDriver* pDriver = nullptr;
        CDialogDriver driver(
            [&](CDialog& d) -> int
            {
                auto& set = static_cast<CProjectSetDlg&>(d);
                EXPECT_TRUE(ChooseMoreColors(set.m_btnBack));
                // Unless this run tests cancelling, the answer changes to RGB(40,50,60) between
                // the two dialogs, so the two buttons' results can be told apart.
                pDriver->colour = chosen == CDialogDriver::kNoColour ? chosen : RGB(40, 50, 60);
                EXPECT_TRUE(ChooseMoreColors(set.m_btnPageBack));
                return IDOK;
            });
        pDriver = &driver;
        driver.colour = chosen;
        ASSERT_EQ(dlg.DoModal(), IDOK);
        // The colour dialogs opened on the back colour and then on the page-back colour, in that
        // order.
        EXPECT_EQ(driver.colours, (std::vector<COLORREF>{RGB(1, 1, 1), RGB(2, 2, 2)}));
        const bool cancelled = chosen == CDialogDriver::kNoColour;
        // A cancelled colour dialog leaves both colours as they were; otherwise each button takes
        // its own answer.
        EXPECT_EQ(dlg.m_crBack, cancelled ? RGB(1, 1, 1) : chosen);
        EXPECT_EQ(dlg.m_crPageBack, cancelled ? RGB(2, 2, 2) : RGB(40, 50, 60));
    }
    // The wizard's "Default Back Color" becomes the new project's screen colour.
    CNewProjectWizard wizard(Root("Template"), Root("User"));
    CDialogDriver driver(
        [&](CDialog& dlg) -> int
        {
            Page0(dlg)->SetDlgItemText(1234, L"Tinted");
            Click(dlg, ID_WIZNEXT);
            // dynamic_cast makes a wrong page type fail the expectation instead of calling through
            // a bad pointer.
            auto* page1 = dynamic_cast<CNewProjectPage1*>(static_cast<CNewProjectMain&>(dlg).GetPage(1));
            EXPECT_NE(page1, nullptr);
            if (page1)
            {
                EXPECT_TRUE(ChooseMoreColors(page1->m_btnColor));
            }
            Click(dlg, ID_WIZNEXT);
            return ID_WIZFINISH;
        });
    driver.colour = RGB(200, 10, 90);
    ASSERT_TRUE(wizard.Run());
    // The wizard's colour dialog opened on white, the page's starting colour.
    EXPECT_EQ(driver.colours, std::vector<COLORREF>{RGB(255, 255, 255)});
    EXPECT_EQ(wizard.Values().crBack, RGB(200, 10, 90));
}

TEST_F(CProjectTest, SaveAsTemplateChecksTheNameAndCopiesTheProject)
{
    // The source project has a top-level file and a screen in a subfolder, so the copy must be
    // recursive.
    WriteFile(m_root / "User/line1/line1.dcp", "project");
    WriteFile(m_root / "User/line1/XdgFiles/Main.xdg", "screen");
    // An existing template folder "Old" provides the duplicate case.
    fs::create_directories(m_root / "Template/Old");
    struct Case
    {
        const wchar_t* name;
        const wchar_t* message;
    };
    // "../Escape" is refused by the same name rule as the wizard, before anything is copied. "Old"
    // is refused as already existing, and only "Mixer" is copied.
    const Case cases[] = {{L"../Escape", L"No correct project name is used!"},
                          {L"a b", L"No correct project name is used!"},
                          {L"Old", L"This template file is already exist?"},
                          {L"Mixer", nullptr}};
    for (const Case& c : cases)
    {
        CSVSaveAsTemplateDlg dlg;
        dlg.m_strTemplateFolder = Root("Template");
        dlg.m_strProjectFolder = Root("User/line1");
        dlg.m_strProjectFile = L"line1.dcp";
        CDialogDriver driver(
            [&](CDialog& d) -> int
            {
                d.SetDlgItemText(32861, c.name);
                return IDOK;
            });
        const INT_PTR result = dlg.DoModal();
        EXPECT_EQ(result, c.message ? IDCANCEL : IDOK);
        if (c.message)
        {
            ASSERT_EQ(driver.messages.size(), 1u);
            EXPECT_EQ(driver.messages[0], CString(c.message));
        }
    }
    // Template/../Escape would resolve to the root's "Escape". Its absence shows the refused name
    // wrote nothing outside the template root.
    EXPECT_FALSE(fs::exists(m_root / "Escape"));
    // The project file is renamed after the template (line1.dcp becomes Mixer.dcp), and the
    // subfolder is copied with its content.
    EXPECT_EQ(ReadFile(m_root / "Template/Mixer/Mixer.dcp"), "project");
    EXPECT_EQ(ReadFile(m_root / "Template/Mixer/XdgFiles/Main.xdg"), "screen");
}

TEST_F(CProjectTest, ScriptChooserListsScreensOnlyOrMakesTheDefaultScript)
{
    // Two screens and a non-screen file; only the .xdg files should be listed.
    WriteFile(m_root / "p/XdgFiles/Main.xdg", "a");
    WriteFile(m_root / "p/XdgFiles/Details.xdg", "b");
    WriteFile(m_root / "p/XdgFiles/notes.txt", "c");
    fs::create_directories(m_root / "p/ScriptFiles");
    // FALSE lists screens only. TRUE also lists scripts, and because ScriptFiles starts empty,
    // that run creates the default system.uscp.
    for (BOOL scripts : {FALSE, TRUE})
    {
        MBScriptChooseDlg dlg;
        dlg.m_strProjectFolder = Root("p");
        dlg.m_bListScripts = scripts;
        // The starting value is Main.xdg. Selecting row 0 and pressing OK replaces it with
        // Details.xdg.
        dlg.m_strValue = L"Main.xdg";
        std::vector<CString> rows;
        CDialogDriver driver(
            [&](CDialog& d) -> int
            {
                auto& chooser = static_cast<MBScriptChooseDlg&>(d);
                for (int i = 0; i < chooser.m_List.GetCount(); ++i)
                {
                    CString s;
                    chooser.m_List.GetText(i, s);
                    rows.push_back(s);
                }
                chooser.m_List.SetCurSel(0);
                return IDOK;
            });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        // Screens come sorted, Details before Main, with any script after them.
        std::vector<CString> expected = {L"Details.xdg", L"Main.xdg"};
        if (scripts)
            expected.push_back(L"system.uscp");
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(dlg.m_strValue, CString(L"Details.xdg"));
        // The script file exists only after a run that lists scripts.
        EXPECT_EQ(fs::exists(m_root / "p/ScriptFiles/system.uscp"), bool(scripts));
    }
}

TEST_F(CProjectTest, VariableValuesReadAndShowByType)
{
    struct Case
    {
        int type;
        const wchar_t* text;
        BOOL reads;
        const wchar_t* shown;
    };
    // BOOL takes TRUE or 0 but not "yes". INT refuses fractions and values beyond int range. DWORD
    // takes 4294967295 but not -1. A date must exist, so 2023-02-29 fails while 2024-02-29 passes.
    // A colour component over 255 fails.
    const Case cases[] = {
        {FO_VALUE_BOOL, L"TRUE", TRUE, L"TRUE"},
        {FO_VALUE_BOOL, L"0", TRUE, L"FALSE"},
        {FO_VALUE_BOOL, L"yes", FALSE, nullptr},
        {FO_VALUE_STRING, L"a b", TRUE, L"a b"},
        {FO_VALUE_INT, L"-42", TRUE, L"-42"},
        {FO_VALUE_INT, L"4.5", FALSE, nullptr},
        {FO_VALUE_INT, L"99999999999", FALSE, nullptr},
        {FO_VALUE_FLOAT, L"3.7", TRUE, L"4"},
        {FO_VALUE_DOUBLE, L"2.25", TRUE, L"2"},
        {FO_VALUE_DOUBLE, L"x", FALSE, nullptr},
        {FO_VALUE_DWORD, L"4294967295", TRUE, L"4294967295"},
        {FO_VALUE_DWORD, L"-1", FALSE, nullptr},
        {FO_VALUE_DATETIME, L"2024-02-29 13:05:09", TRUE, L"Thursday, February 29, 2024"},
        {FO_VALUE_DATETIME, L"2023-02-29", FALSE, nullptr},
        {FO_VALUE_COLOR, L"RGB(255,128,0)", TRUE, L"RGB(255,128,0)"},
        {FO_VALUE_COLOR, L"RGB(256,0,0)", FALSE, nullptr},
    };
    for (const Case& c : cases)
    {
        FO_VALUE v;
        // The parsed type must match the requested one when reading succeeds.
        EXPECT_EQ(CParamText::Parse(c.type, c.text, v), c.reads) << CString(c.text).ToUtf8();
        if (!c.reads)
            continue;
        EXPECT_EQ(v.m_nValueType, c.type);
        // ListValue rounds FLOAT and DOUBLE to whole numbers (3.7 shows 4, 2.25 shows 2) and shows
        // a date as a long date without its time.
        EXPECT_EQ(CParamText::ListValue(v), CString(c.shown)) << CString(c.text).ToUtf8();
        // The edit form reads back as the same value.
        FO_VALUE again;
        // EditValue keeps what ListValue drops: parsing it gives back the exact value, including
        // 3.7's fraction and 13:05:09.
        ASSERT_TRUE(CParamText::Parse(c.type, CParamText::EditValue(v), again));
        EXPECT_TRUE(again == v) << CString(c.text).ToUtf8();
    }
    const int kinds[] = {100, 101, 102, 7};
    const wchar_t* const names[] = {L"R-Param", L"G-Param", L"S-Param", L"U-Param"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CParamText::KindName(kinds[i]), CString(names[i]));
}

TEST_F(CProjectTest, AnUntouchedOkKeepsEveryValueType)
{
    // One value per type, including fractions and a time of day that the list form would round
    // away.
    const FO_VALUE values[] = {FO_VALUE::MakeBool(TRUE),
                               FO_VALUE::MakeString(L"x"),
                               FO_VALUE::MakeInt(-3),
                               FO_VALUE::MakeFloat(3.7f),
                               FO_VALUE::MakeDouble(0.1),
                               FO_VALUE::MakeDWord(0xFFFFFFF0u),
                               FO_VALUE::MakeDateTime(45000.123456),
                               FO_VALUE::MakeColor(RGB(9, 8, 7))};
    for (const FO_VALUE& value : values)
    {
        CWorkSpaceObj ws;
        auto* param = new CParamObj(L"#V", value, PARAM_KIND_GLOBAL);
        ws.AddParam(param);
        CParamSetDlg dlg;
        // LoadFrom fills the dialog from the parameter. The workspace is set too, since the
        // dialog's name check looks at it.
        dlg.LoadFrom(param);
        dlg.m_pWorkSpace = &ws;
        // OK is pressed without touching any field.
        CDialogDriver driver([](CDialog&) { return IDOK; });
        ASSERT_EQ(dlg.DoModal(), IDOK) << value.m_nValueType;
        // Writing the untouched fields back reproduces the exact value, for example 0.1 as a
        // double and 0xFFFFFFF0 as a DWORD.
        EXPECT_TRUE(param->m_value == value) << value.m_nValueType;
        EXPECT_TRUE(driver.messages.empty());
    }
}

TEST_F(CProjectTest, ParameterDialogRefusesUsedNamesAndBadValues)
{
    CWorkSpaceObj ws;
    // CreateParamSTags fills the workspace with system parameters; "$Year" is one of them, as the
    // manager test below shows.
    ws.CreateParamSTags();
    // The existing "#level" makes "#Level" a duplicate, so used names are compared without regard
    // to case.
    ws.AddParam(new CParamObj(L"#level", FO_VALUE::MakeInt(1), PARAM_KIND_GLOBAL));
    struct Case
    {
        const wchar_t* name;
        int kindEntry; // 0 "Real Time Parameter", 1 "Globals Parameter"
        int typeEntry; // combo entry: 0 Text, 1 BOOL, 2 int ... 7 Color
        const wchar_t* value;
        const wchar_t* message;
    };
    // Refused, in order: an empty name, a used name, a value not of the chosen type, a "#" name
    // that is not global, a global name without "#", and a "$" name. Only a real-time "Level"
    // holding int 12 is accepted.
    const Case cases[] = {
        {L"", 1, 0, L"", L"You must enter at least one char for the name of this parameter."},
        {L"#Level", 1, 0, L"",
         L"The name of this parameter had been used, please enter a new one and try again."},
        {L"Level", 0, 2, L"12", nullptr},
        {L"#Count", 1, 2, L"twelve", L"The initial value \"twelve\" is not a int value."},
        // No lookup of "#Tank" would find a real-time variable, nor one of "Tank" a global one.
        {L"#Tank", 0, 2, L"3",
         L"A name beginning with \"#\" is a global parameter's. Please choose \"Globals Parameter\", or a "
         L"name without \"#\"."},
        {L"Tank", 1, 2, L"3",
         L"A global parameter's name begins with \"#\", as shapes and scripts name it. Please put \"#\" "
         L"before the name, or choose \"Real Time Parameter\"."},
        {L"$Tick", 0, 2, L"3",
         L"A name beginning with \"$\" is a system parameter's. Please choose another name."},
    };
    for (const Case& c : cases)
    {
        // A fresh parameter for each case; only the accepted case writes to it.
        CParamObj param;
        CParamSetDlg dlg;
        dlg.m_pParam = &param;
        dlg.m_pWorkSpace = &ws;
        CDialogDriver driver(
            [&](CDialog& d) -> int
            {
                auto& set = static_cast<CParamSetDlg&>(d);
                // The value-type combo holds eight types.
                EXPECT_EQ(set.m_cbValueType.GetCount(), 8);
                d.SetDlgItemText(1022, c.name);
                set.m_cbParamType.SetCurSel(c.kindEntry);
                set.m_cbValueType.SetCurSel(c.typeEntry);
                // 1022 takes the name and 28543 the initial value, as the case fields name them.
                d.SetDlgItemText(28543, c.value);
                return IDOK;
            });
        const INT_PTR result = dlg.DoModal();
        if (c.message)
        {
            EXPECT_EQ(result, IDCANCEL);
            ASSERT_EQ(driver.messages.size(), 1u);
            EXPECT_EQ(driver.messages[0], CString(c.message));
        }
        else
        {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(param.m_value.m_nValueType, FO_VALUE_INT);
            EXPECT_EQ(param.m_value.m_nValue, 12);
        }
    }
}

TEST_F(CProjectTest, ParameterManagerFiltersAndSwitchesToANewVariablesKind)
{
    CWorkSpaceObj ws;
    ws.CreateParamSTags();
    // One runtime parameter on top of the system ones. systemCount counts everything except it.
    ws.AddParam(new CParamObj(L"@speed", FO_VALUE::MakeInt(1), PARAM_KIND_RUNTIME));
    const int systemCount = ws.GetParamObjects().GetCount() - 1;
    CParamManager dlg(&ws);
    std::vector<int> counts;
    int filterAfterAdd = -1;
    CDialogDriver driver(
        [&](CDialog& d) -> int
        {
            auto& m = static_cast<CParamManager&>(d);
            // Filters 0 to 3 show all, runtime, global and system rows. With N system parameters
            // the counts are N+1, 1, 0 and N.
            for (int f = 0; f < 4; ++f)
            {
                m.SetFilter(f);
                m.FillList();
                counts.push_back(m.m_List.GetItemCount());
            }
            m.SetFilter(1);
            m.FillList();
            // Adding opens a nested CParamSetDlg, which nestedAnswer fills with a global "#Added".
            Click(d, 1041); // a global variable added while runtime ones are shown
            // The manager then switched to filter 2, the globals, so the new variable is in view.
            filterAfterAdd = m.GetFilter();
            // A system variable opens nothing; removing its row keeps it in the workspace.
            m.SetFilter(3);
            m.FillList();
            m.m_List.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            // driver.nested counts the dialogs the driver has run. It stays unchanged when
            // EditSelected is given a system row.
            const int before = driver.nested;
            m.EditSelected();
            EXPECT_EQ(driver.nested, before);
            // The removal is confirmed by driver.answer. The row disappears from the list, yet the
            // workspace count checked below still includes it.
            Click(d, 1042);
            EXPECT_EQ(m.m_List.GetItemCount(), systemCount - 1);
            m.SetFilter(1);
            m.FillList();
            // Selecting the only runtime row makes "@speed" the manager's result on OK.
            m.m_List.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            return IDOK;
        });
    driver.answer = IDYES; // the removal question
    driver.nestedAnswer = [](CDialog& d) -> int
    {
        d.SetDlgItemText(1022, L"#Added");
        static_cast<CParamSetDlg&>(d).m_cbParamType.SetCurSel(1);
        return IDOK;
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const std::vector<int> expected = {systemCount + 1, 1, 0, systemCount};
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(filterAfterAdd, 2);
    ASSERT_NE(ws.FindParamByName(L"#added"), nullptr);
    EXPECT_EQ(ws.FindParamByName(L"#added")->m_nKind, PARAM_KIND_GLOBAL);
    // systemCount system rows plus "@speed" plus "#Added": the system parameter whose row was
    // removed is still there.
    EXPECT_EQ(ws.GetParamObjects().GetCount(), systemCount + 2);
    EXPECT_EQ(dlg.m_strResult, CString(L"@speed"));
}

TEST_F(CProjectTest, ParameterManagerResizesByItsAnchorsDownToItsMinimumAndShowsTheKindImages)
{
    CWorkSpaceObj ws;
    ws.CreateParamSTags();
    ws.AddParam(new CParamObj(L"@speed", FO_VALUE::MakeInt(1), PARAM_KIND_RUNTIME));
    ws.AddParam(new CParamObj(L"#level", FO_VALUE::MakeDouble(2.5), PARAM_KIND_GLOBAL));
    CParamManager dlg(&ws);
    CDialogDriver driver(
        [&](CDialog& d) -> int
        {
            auto& m = static_cast<CParamManager&>(d);
            // One image a kind, from the list's image list.
            CImageList* kinds = m.m_List.GetImageList(LVSIL_SMALL);
            // The image list has at least 12 images. Runtime, global and system rows use images 9,
            // 10 and 11.
            EXPECT_TRUE(kinds && kinds->GetImageCount() >= 12);
            std::map<CString, int> images;
            for (int i = 0; i < m.m_List.GetItemCount(); ++i)
                images[m.m_List.GetItemText(i, 0)] = m.m_List.GetItemImage(i);
            EXPECT_EQ(images[L"@speed"], 9);
            EXPECT_EQ(images[L"#level"], 10);
            EXPECT_EQ(images[L"$Year"], 11);
            EXPECT_TRUE(m.m_btnAdd.HasImage());
            EXPECT_TRUE(m.m_btnRemove.HasImage());
            // The widget refuses to shrink below 400×280.
            EXPECT_EQ(d.GetWidget()->minimumSize(), QSize(400, 280));

            // The list follows both corners, Add and Remove the right edge, OK and Cancel the
            // bottom-right corner.
            auto rectOf = [&](int id)
            {
                CRect rc;
                d.GetDlgItem(id)->GetWindowRect(&rc);
                return rc;
            };
            const CRect list = rectOf(1043), add = rectOf(1041), ok = rectOf(IDOK);
            CRect outer, client, client2;
            d.GetWindowRect(&outer);
            d.GetClientRect(&client);
            // The outer window grows by 120×70. The client growth is measured separately and must
            // be at least that much.
            d.MoveWindow(outer.left, outer.top, outer.Width() + 120, outer.Height() + 70);
            // Pumping lets the resize be processed and the layout run before positions are read.
            AfxPumpMessages();
            d.GetClientRect(&client2);
            const int dx = client2.Width() - client.Width(), dy = client2.Height() - client.Height();
            EXPECT_GE(dx, 120);
            EXPECT_GE(dy, 70);
            // The list grows by the full change both ways. Add moves right only, and OK moves with
            // the corner while keeping its size.
            EXPECT_EQ(rectOf(1043).Width(), list.Width() + dx);
            EXPECT_EQ(rectOf(1043).Height(), list.Height() + dy);
            EXPECT_EQ(rectOf(1041).TopLeft(), add.TopLeft() + CPoint(dx, 0));
            EXPECT_EQ(rectOf(IDOK).TopLeft(), ok.TopLeft() + CPoint(dx, dy));
            EXPECT_EQ(rectOf(IDOK).Size(), ok.Size());
            SaveShot(&d, QYR_PARAM_MANAGER_PNG);
            return IDCANCEL;
        });
    dlg.DoModal();
    // nested ends at 1 for a run in which nothing was opened from inside the manager.
    EXPECT_EQ(driver.nested, 1);
}

TEST_F(CProjectTest, BitmapListBoxSplitsRowsAndDrawsItsPictureTransparently)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* shown;
    };
    // RowText splits at the last '@' and pads the first part to 24 characters before appending the
    // rest. A leading '@' does not split. The 26-character name gets no padding and runs straight
    // into "x".
    const Case cases[] = {
        {L"Motor@motor.xdg", L"Motor                   motor.xdg"},
        {L"a@b@c", L"a@b                     c"},
        {L"@lead", L"@lead                   "},
        {L"ABCDEFGHIJKLMNOPQRSTUVWXYZ@x", L"ABCDEFGHIJKLMNOPQRSTUVWXYZx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GWExtBmpListBox::RowText(c.text), CString(c.shown));

    MBScriptChooseDlg dlg;
    WriteFile(m_root / "p/XdgFiles/Main.xdg", "a");
    WriteFile(m_root / "p/XdgFiles/Pumps.xdg", "a");
    dlg.m_strProjectFolder = Root("p");
    dlg.m_bListScripts = FALSE;
    dlg.m_strValue = L"Pumps.xdg";
    CDialogDriver driver(
        [&](CDialog& d) -> int
        {
            auto& chooser = static_cast<MBScriptChooseDlg&>(d);
            chooser.m_List.AddString(L"Motor@Motor shape");
            // Pumping lets the new row be measured and painted before the height is read and the
            // list grabbed.
            AfxPumpMessages();
            EXPECT_GE(chooser.m_List.GetItemHeight(0), 10);
            QImage shot = chooser.m_List.GetWidget()->grab().toImage();
            EXPECT_TRUE(shot.save(QStringLiteral(QYR_BMPLIST_PNG)));
            // Row 0: white background, picture drawn without its magenta key colour.
            bool sawMagenta = false, sawPicture = false;
            RECT rc = {};
            // Only the first 30 columns of row 0's band are scanned. Any pure magenta pixel fails,
            // and at least one pixel must have the expected picture colour.
            chooser.m_List.GetItemRect(0, &rc);
            // The frame of the list box shifts the viewport by a few pixels.
            for (int y = rc.top; y < rc.bottom + 4 && y < shot.height(); ++y)
                for (int x = 0; x < 30 && x < shot.width(); ++x)
                {
                    const QRgb p = shot.pixel(x, y);
                    sawMagenta |= p == qRgb(255, 0, 255);
                    sawPicture |= p == qRgb(30, 90, 200);
                }
            EXPECT_FALSE(sawMagenta);
            EXPECT_TRUE(sawPicture);
            return IDCANCEL;
        });
    dlg.DoModal();
}
