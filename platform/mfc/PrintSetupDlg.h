// The framework's Print Setup: the printer, the paper and the orientation that the application's
// print jobs use (File > Print Setup..., CWinApp::OnFilePrintSetup). The choice is kept for the
// rest of the run and put on every printer a view prepares (CView::DoPreparePrinting), a print
// preview's page included. The dialog is the framework's own template, shown through DoModal (the
// modal hook gets it live).
#pragma once

#include "mfc/Dialog.h"

#include <vector>

class QPrinter;

// Paper sizes and orientations by their DEVMODE codes; 0 leaves the printer's own.
#define DMPAPER_LETTER 1
#define DMPAPER_TABLOID 3
#define DMPAPER_LEGAL 5
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11
#define DMPAPER_B5 13
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2

struct AFX_PRINTER_SETUP
{
    // The printer by name; empty: the desktop's default printer (a PDF file where there is none).
    CString strPrinter;
    short dmPaperSize = 0;
    short dmOrientation = 0;
};

// The setup the application's print jobs use.
AFX_PRINTER_SETUP& AfxGetPrinterSetup();
// Puts the setup on a printer: paper, orientation, and the printer's name when it prints on paper
// and that printer is installed.
void AfxApplyPrinterSetup(QPrinter& printer);

class CPrintSetupDialog : public CDialog
{
public:
    enum
    {
        IDC_PRINTER = 100,
        IDC_PAPER = 101,
        IDC_PORTRAIT = 102,
        IDC_LANDSCAPE = 103,
    };
    // The dialog starts on the setup given and, on OK, leaves the choice in m_setup.
    explicit CPrintSetupDialog(const AFX_PRINTER_SETUP& setup, CWnd* pParentWnd = nullptr);

    // The papers the dialog offers: their codes and names, in its order.
    static std::vector<std::pair<short, CString>> Papers();
    // The entry of the printer list for printing to a PDF file.
    static CString FileEntry() { return L"Print to File (PDF)"; }

    BOOL OnInitDialog() override;
    void OnOK() override;

    AFX_PRINTER_SETUP m_setup;

protected:
    const AFX_DLG_TEMPLATE* FindTemplate() const override;
};
