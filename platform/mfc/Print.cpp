/*
 * Runs a view's print, direct-print, PDF and preview jobs on a Qt printer. Each entry point fills
 * a CPrintInfo and asks OnPreparePrinting for a printer. DoPreparePrinting builds that printer
 * with the Print Setup applied, then either sets PDF output, shows the print dialog or does
 * neither. PrintJob then opens a painter, and PrintPagesOn calls the view's OnBeginPrinting,
 * OnPrepareDC, OnPrint and OnEndPrinting for each page. Without a desktop, preview draws each page
 * into an image kept in m_previewPages for GetPreviewPage; with a desktop, a preview dialog
 * repaints through PrintJob.
 */
#include "mfc/Print.h"

#include "mfc/Dc.h"
#include "mfc/Document.h"
#include "mfc/ModalHook.h"
#include "mfc/PrintSetupDlg.h"
#include "mfc/View.h"

#include <QGuiApplication>
#include <QPainter>
#include <QImage>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>

#include <algorithm>
#include <functional>
#include <vector>

CPrintInfo::CPrintInfo() = default;
CPrintInfo::~CPrintInfo() = default;

// True when a modal hook is installed or Qt runs on the offscreen or minimal platform. In that
// case DoPreparePrinting sends jobs that have no output file to PDF, and preview draws into images
// instead of a window.
BOOL AfxPrintsToFile()
{
    const QString platform = QGuiApplication::platformName();
    return AfxHasModalHook() || platform == QLatin1String("offscreen") ||
           platform == QLatin1String("minimal");
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* pDC, CPrintInfo*)
{
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (!pInfo)
        return FALSE;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The paper and orientation of Print Setup, the preview's pages included.
    AfxApplyPrinterSetup(*printer);
    // A preview needs only the configured printer, with no output file and no print dialog.
    if (pInfo->m_bPreview)
    {
        pInfo->m_pPrinter = std::move(printer);
        return TRUE;
    }
    // With no desktop and no path given, a PDF path is chosen: the modal hook is asked for it
    // through a save dialog, or else the Documents folder is used. For example, a document titled
    // "Report" gives Report.pdf, and an untitled one gives print.pdf.
    if (pInfo->m_strOutputFile.IsEmpty() && AfxPrintsToFile())
    {
        const CString title =
            m_pDocument && !m_pDocument->GetTitle().IsEmpty() ? m_pDocument->GetTitle() : CString(L"print");
        AfxModalRequest request;
        request.kind = AfxModalKind::FileDialog;
        request.pParent = this;
        request.bOpenFileDialog = FALSE;
        request.strText = title + L".pdf";
        request.strDefExt = L"pdf";
        request.strFilter = L"PDF Files (*.pdf)|*.pdf||";
        int answer = IDCANCEL;
        if (AfxCallModalHook(request, answer))
        {
            // A cancelled or empty answer ends the job before any printer is kept.
            if (answer != IDOK || request.paths.empty())
                return FALSE;
            pInfo->m_strOutputFile = request.paths.front();
        }
        else
        {
            const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            pInfo->m_strOutputFile = CString::FromUtf8(folder.toStdString()) + L"/" + title + L".pdf";
        }
    }
    if (!pInfo->m_strOutputFile.IsEmpty())
    {
        // A PDF keeps the page Print Setup chose, which a change of format would reset.
        const QPageLayout layout = printer->pageLayout();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageLayout(layout);
        printer->setOutputFileName(QString::fromStdString(pInfo->m_strOutputFile.ToUtf8()));
    }
    else if (!pInfo->m_bDirect)
    {
        // The print dialog edits this same printer. m_bDirect skips the dialog and prints on the
        // printer as configured.
        QPrintDialog dialog(printer.get(), GetWidget());
        if (dialog.exec() != QDialog::Accepted)
            return FALSE;
    }
    // On success the CPrintInfo owns the printer, and PrintJob and the preview read it from there.
    pInfo->m_pPrinter = std::move(printer);
    return TRUE;
}

namespace
{
// Pages beyond this end a job whose view never says it is done.
constexpr UINT kPageLimit = 100000;
// The page of a preview without a desktop: A4 at the screen's resolution.
const CSize kPreviewPage(794, 1123);
} // namespace

void CView::PrintPagesOn(CPrinterDC& dc, CPrintInfo& info, const std::function<void()>& newPage)
{
    // OnBeginPrinting and OnEndPrinting bracket the whole job once each, even when no page gets
    // printed.
    OnBeginPrinting(&dc, &info);
    // Pages run from GetMinPage to GetMaxPage, capped at kPageLimit. m_nCurPage is left on the
    // page where the loop stopped, which the preview checks afterwards.
    for (info.m_nCurPage = info.GetMinPage(); info.m_nCurPage <= std::min(info.GetMaxPage(), kPageLimit);
         ++info.m_nCurPage)
    {
        // This flag is reset before each page so that OnPrepareDC can end the job by clearing it
        // before anything of that page is drawn.
        info.m_bContinuePrinting = TRUE;
        OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        // newPage is called only between pages, because the first page is the one the painter
        // already holds.
        if (info.m_nCurPage > info.GetMinPage())
            newPage();
        info.m_rectDraw = CRect(CPoint(0, 0), dc.GetPageSize());
        // SaveDC and RestoreDC around OnPrint stop whatever one page selects or sets on the DC
        // from carrying over to the next page.
        const int saved = dc.SaveDC();
        OnPrint(&dc, &info);
        dc.RestoreDC(saved);
    }
    OnEndPrinting(&dc, &info);
}

BOOL CView::PrintJob(CPrintInfo& info)
{
    QPrinter* printer = info.m_pPrinter.get();
    if (!printer)
        return FALSE;
    QPainter painter;
    if (!painter.begin(printer))
        return FALSE;
    // The printable area, in device pixels at the printer's resolution, becomes the DC's page
    // size, which OnPrint sees as m_rectDraw.
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
    CPrinterDC dc(&painter, printer->logicalDpiX(), printer->logicalDpiY(),
                  CSize(page.width(), page.height()));
    PrintPagesOn(dc, info, [printer] { printer->newPage(); });
    // The DC lets go of the painter before painter.end(), whose result becomes the job's result.
    dc.Detach();
    return painter.end();
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    if (!OnPreparePrinting(&info))
        return;
    PrintJob(info);
}

void CView::OnFilePrintDirect()
{
    CPrintInfo info;
    info.m_bDirect = TRUE;
    if (!OnPreparePrinting(&info))
        return;
    PrintJob(info);
}

BOOL CView::PrintToPdf(const CString& strPath)
{
    CPrintInfo info;
    info.m_strOutputFile = strPath;
    if (!OnPreparePrinting(&info))
        return FALSE;
    return PrintJob(info);
}

void CView::OnFilePrintPreview()
{
    CPrintInfo info;
    info.m_bPreview = TRUE;
    if (!OnPreparePrinting(&info))
        return;
    // With a desktop, the preview dialog repaints by running the whole job on the same printer
    // each time it asks.
    if (!AfxPrintsToFile())
    {
        QPrintPreviewDialog dialog(info.m_pPrinter.get(), GetWidget());
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                         [this, &info](QPrinter*) { PrintJob(info); });
        dialog.exec();
        return;
    }
    // Without a desktop the pages are drawn into images, as the preview window would show them; the
    // DC moves on to a fresh image for each page and keeps what the view selected into it.
    m_previewPages.clear();
    auto page = std::make_unique<QPainter>();
    // startPage ends the current painter, appends a white RGB32 image of kPreviewPage size and
    // opens a new painter on that image.
    auto startPage = [this, &page]
    {
        if (page->isActive())
            page->end();
        m_previewPages.push_back(
            std::make_unique<QImage>(kPreviewPage.cx, kPreviewPage.cy, QImage::Format_RGB32));
        m_previewPages.back()->fill(Qt::white);
        page = std::make_unique<QPainter>(m_previewPages.back().get());
    };
    startPage();
    // The images use the DC's logical resolution on both axes, so the view draws at screen scale.
    CPrinterDC dc(page.get(), AFX_DC_LOGPIXELS, AFX_DC_LOGPIXELS, kPreviewPage);
    PrintPagesOn(dc, info,
                 [&]
                 {
                     startPage();
                     // startPage has replaced the painter, so the DC is pointed at the new one.
                     dc.Attach(page.get());
                 });
    dc.Detach();
    page->end();
    // A job that stopped before its first page leaves no page.
    if (info.m_nCurPage == info.GetMinPage())
        m_previewPages.clear();
}

const QImage* CView::GetPreviewPage(int nPage) const
{
    // Returns null for an index outside the pages drawn by the last desktop-less preview. The
    // image stays owned by the view.
    return nPage >= 0 && nPage < int(m_previewPages.size()) ? m_previewPages[size_t(nPage)].get() : nullptr;
}
