// Key Values' item "..." on the stand-in server of 10,033 tags (offscreen): from the click until the
// tag browser is open (goal: under 200 ms), with the editor's server connected by an earlier browse
// and with it connecting first; and until the browser also lists the 10,000 leaves of its "Bulk"
// branch.
#include "behaviour/KeyValueDlg.h"
#include "opc/InfoServer.h"
#include "opc/InfoServerExplorerDoc.h"
#include "opc/TagBrowseDlg.h"

#include "mfc/ModalHook.h"
#include "mfc/WinApp.h"
#include "opcsdk/servers/OpcStandIn.h"

#include <QAbstractButton>
#include <QByteArray>

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;

// This returns the first direct child of parent whose text equals text, or null when there is
// none.
HTREEITEM FindChild(CTreeCtrl& tree, HTREEITEM parent, LPCWSTR text)
{
    for (HTREEITEM h = tree.GetChildItem(parent); h; h = tree.GetNextSiblingItem(h))
        if (tree.GetItemText(h) == text)
            return h;
    return nullptr;
}

void Browse(benchmark::State& state, bool bulk, bool connected)
{
    // The offscreen platform is set only when none is given, so a platform chosen from outside is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AfxEnsureApplication();
    OpcStandInServers_Register();
    CInfoServerExplorerDoc* doc = GetExplorerActiveDocument(TRUE);
    CInfoServer* server = doc->GetInfoServer();
    CQYRKeyValueDlg dlg(server);
    dlg.m_strKey2 = L"'Quendrel.OpcDaServer.1'";
    if (!dlg.Create(IDD_QYR_KEY_VALUE))
    {
        state.SkipWithError("Key Values did not open");
        return;
    }
    // The Qt button behind the browse control is clicked directly, so each click runs the dialog's
    // own handler.
    auto* button = qobject_cast<QAbstractButton*>(dlg.GetDlgItem(IDC_KEY_BROWSE_ITEM)->GetWidget());
    Clock::time_point opened;
    int leaves = 0;
    bool browser = false;
    // The hook replaces every modal run. It notes whether the dialog was the tag browser, stamps
    // the time and returns IDCANCEL, so each click returns without a user.
    AfxModalHookFn old = AfxSetModalHook(
        [&](const AfxModalRequest& r)
        {
            auto* tags = dynamic_cast<CTagBrowseDlg*>(r.pDialog);
            browser = tags != nullptr;
            if (tags && bulk)
            {
                // Selecting "Bulk" fills the tag list before the stamp below, so the bulk run's
                // time includes the listing of its leaves.
                tags->m_tree.SelectItem(FindChild(tags->m_tree, tags->m_tree.GetRootItem(), L"Bulk"));
                leaves = tags->m_listTags.GetCount();
            }
            // The stamp is taken inside the hook, so the measured time ends when the dialog would
            // open and leaves out its closing.
            opened = Clock::now();
            return IDCANCEL;
        });
    // The first browse connects the server.
    button->click();
    for (auto _ : state)
    {
        // Disconnecting before each click makes every timed browse include connecting the server
        // again.
        if (!connected)
            server->Disconnect();
        const Clock::time_point start = Clock::now();
        button->click();
        // The benchmarks use UseManualTime, so this interval is the reported time rather than the
        // loop's own timing.
        state.SetIterationTime(std::chrono::duration<double>(opened - start).count());
    }
    // The previous hook is restored before the checks and cleanup.
    AfxSetModalHook(std::move(old));
    // browser and leaves hold what the last hook call saw.
    if (!browser)
        state.SkipWithError("the tag browser did not open");
    else if (bulk && leaves != 10000)
        state.SkipWithError("the Bulk branch did not list its 10,000 leaves");
    dlg.DestroyWindow();
    server->Disconnect();
    RemoveExplorerActiveDocument(doc);
}

void BM_KeyValuesItemBrowseOpens(benchmark::State& state)
{
    Browse(state, false, true);
}
BENCHMARK(BM_KeyValuesItemBrowseOpens)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_KeyValuesItemBrowseConnectsAndOpens(benchmark::State& state)
{
    Browse(state, false, false);
}
BENCHMARK(BM_KeyValuesItemBrowseConnectsAndOpens)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

void BM_KeyValuesItemBrowseListsBulk(benchmark::State& state)
{
    Browse(state, true, true);
}
BENCHMARK(BM_KeyValuesItemBrowseListsBulk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
} // namespace
