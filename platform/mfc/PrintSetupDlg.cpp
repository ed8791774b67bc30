/*
 * Holds the Print Setup choice for the run and provides the dialog that edits it.
 * AfxGetPrinterSetup returns one static setup, which AfxApplyPrinterSetup copies onto each
 * printer. CPrintSetupDialog loads its layout from the resource-script text below and fills its
 * printer, paper and orientation controls from the setup it was given, or from a default QPrinter
 * for anything unset. On OK it writes the choice back into m_setup. Papers() is the one list that
 * ties DEVMODE codes to Qt page sizes in both directions.
 */
#include "mfc/PrintSetupDlg.h"

#include "mfc/ButtonCtl.h"
#include "mfc/ComboBoxCtl.h"
#include "mfc/FrameworkTemplates.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace
{
// Control IDs 100 to 103 must match the IDC_ values of CPrintSetupDialog; 1 and 2 are the OK and
// Cancel commands.
const char kTemplate[] = R"(
1 DIALOG 0, 0, 250, 118
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Print Setup"
FONT 8, "MS Shell Dlg"
BEGIN
    GROUPBOX "Printer", -1, 7, 4, 236, 34
    LTEXT "&Name:", -1, 14, 19, 34, 10
    COMBOBOX 100, 50, 17, 186, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
    GROUPBOX "Paper", -1, 7, 42, 150, 34
    LTEXT "Si&ze:", -1, 14, 57, 34, 10
    COMBOBOX 101, 50, 55, 100, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
    GROUPBOX "Orientation", -1, 163, 42, 80, 34
    AUTORADIOBUTTON "P&ortrait", 102, 170, 52, 68, 10, WS_GROUP | WS_TABSTOP
    AUTORADIOBUTTON "L&andscape", 103, 170, 63, 68, 10
    DEFPUSHBUTTON "OK", 1, 139, 96, 50, 14
    PUSHBUTTON "Cancel", 2, 193, 96, 50, 14
END
)";

// Any code not listed, including 0, maps to A4. DMPAPER_A4 itself also reaches A4 through the
// default.
QPageSize::PageSizeId PageSizeOf(short dmPaper)
{
    switch (dmPaper)
    {
    case DMPAPER_LETTER:
        return QPageSize::Letter;
    case DMPAPER_TABLOID:
        return QPageSize::Tabloid;
    case DMPAPER_LEGAL:
        return QPageSize::Legal;
    case DMPAPER_A3:
        return QPageSize::A3;
    case DMPAPER_A5:
        return QPageSize::A5;
    case DMPAPER_B5:
        return QPageSize::JisB5;
    default:
        return QPageSize::A4;
    }
}

// The code of a printer's paper, 0 when the dialog does not offer it.
short PaperOf(QPageSize::PageSizeId id)
{
    // Reverses PageSizeOf over the offered papers. For example, QPageSize::Legal gives
    // DMPAPER_LEGAL, while a size such as Executive matches nothing and gives 0.
    for (const auto& [code, name] : CPrintSetupDialog::Papers())
        if (PageSizeOf(code) == id)
            return code;
    return 0;
}

CString ToCString(const QString& s)
{
    return CString(s.toStdWString().c_str());
}
} // namespace

AFX_PRINTER_SETUP& AfxGetPrinterSetup()
{
    // A function-local static, created on first use and shared by every caller for the rest of the
    // run.
    static AFX_PRINTER_SETUP setup;
    return setup;
}

void AfxApplyPrinterSetup(QPrinter& printer)
{
    const AFX_PRINTER_SETUP& setup = AfxGetPrinterSetup();
    // Zero fields leave the printer's own paper or orientation in place.
    if (setup.dmPaperSize)
        printer.setPageSize(QPageSize(PageSizeOf(setup.dmPaperSize)));
    if (setup.dmOrientation)
        printer.setPageOrientation(setup.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
    // A printer is only chosen for native output. A printer already set to PDF keeps that format,
    // and an empty name keeps the default printer.
    if (printer.outputFormat() != QPrinter::NativeFormat || setup.strPrinter.IsEmpty())
        return;
    const QString name = QString::fromStdWString(setup.strPrinter.GetString());
    // The file entry turns the printer into a PDF one. A saved name that is no longer installed is
    // ignored, and the default printer stays.
    if (setup.strPrinter == CPrintSetupDialog::FileEntry())
        printer.setOutputFormat(QPrinter::PdfFormat);
    else if (QPrinterInfo::availablePrinterNames().contains(name))
        printer.setPrinterName(name);
}

CPrintSetupDialog::CPrintSetupDialog(const AFX_PRINTER_SETUP& setup, CWnd* pParentWnd)
    : CDialog(UINT(1), pParentWnd), m_setup(setup)
{
}

std::vector<std::pair<short, CString>> CPrintSetupDialog::Papers()
{
    return {{DMPAPER_A3, L"A3"},          {DMPAPER_A4, L"A4"},         {DMPAPER_A5, L"A5"},
            {DMPAPER_B5, L"B5 (JIS)"},    {DMPAPER_LETTER, L"Letter"}, {DMPAPER_LEGAL, L"Legal"},
            {DMPAPER_TABLOID, L"Tabloid"}};
}

const AFX_DLG_TEMPLATE* CPrintSetupDialog::FindTemplate() const
{
    return AfxFindFrameworkDialog("QyrMfcPrintSetup", kTemplate, 1);
}

BOOL CPrintSetupDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // What is not chosen yet shows as the printer would print it.
    QPrinter defaults;
    auto* printers = static_cast<CComboBox*>(GetDlgItem(IDC_PRINTER));
    if (printers)
    {
        for (const QString& name : QPrinterInfo::availablePrinterNames())
            printers->AddString(ToCString(name));
        // The file entry always comes last, after the installed printers.
        printers->AddString(FileEntry());
        CString current = m_setup.strPrinter;
        if (current.IsEmpty())
            current = QPrinterInfo::defaultPrinterName().isEmpty()
                          ? FileEntry()
                          : ToCString(QPrinterInfo::defaultPrinterName());
        const int at = printers->FindStringExact(-1, current);
        // A name not in the list falls back to the last item, the file entry. For example, a saved
        // printer that has since been removed shows as Print to File.
        printers->SetCurSel(at >= 0 ? at : printers->GetCount() - 1);
    }
    if (auto* papers = static_cast<CComboBox*>(GetDlgItem(IDC_PAPER)))
    {
        const short paper =
            m_setup.dmPaperSize ? m_setup.dmPaperSize : PaperOf(defaults.pageLayout().pageSize().id());
        int index = 0;
        for (const auto& [code, name] : Papers())
        {
            const int at = papers->AddString(name);
            // Each item carries its paper code, so OnOK reads the code rather than the text.
            papers->SetItemData(at, DWORD_PTR(code));
            if (code == paper)
                index = at;
        }
        papers->SetCurSel(index);
    }
    const bool landscape = m_setup.dmOrientation
                               ? m_setup.dmOrientation == DMORIENT_LANDSCAPE
                               : defaults.pageLayout().orientation() == QPageLayout::Landscape;
    CheckDlgButton(IDC_PORTRAIT, landscape ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(IDC_LANDSCAPE, landscape ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CPrintSetupDialog::OnOK()
{
    if (auto* printers = static_cast<CComboBox*>(GetDlgItem(IDC_PRINTER));
        printers && printers->GetCurSel() >= 0)
        printers->GetLBText(printers->GetCurSel(), m_setup.strPrinter);
    if (auto* papers = static_cast<CComboBox*>(GetDlgItem(IDC_PAPER)); papers && papers->GetCurSel() >= 0)
        m_setup.dmPaperSize = short(papers->GetItemData(papers->GetCurSel()));
    // Orientation is always written, so after OK it is never 0 and no longer follows the printer's
    // default.
    m_setup.dmOrientation = short(IsDlgButtonChecked(IDC_LANDSCAPE) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
    CDialog::OnOK();
}
