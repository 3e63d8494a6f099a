#include "app/TarvolineApp.h"

#include "app/TarvolineDlg.h"

#include <signal.h>

namespace {

// Under a file-size limit (ulimit -f) a write past it would end the program in mid-merge, with
// no line said and a temporary and an old version left for the next comparison to clean. With
// the signal ignored the write fails as "File too large" and the merge reports the row.
void ignore_file_size_signal()
{
    struct ::sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    ::sigemptyset(&ignored.sa_mask);
    ::sigaction(SIGXFSZ, &ignored, nullptr);
}

}  // namespace

CTarvolineApp::CTarvolineApp()
{
    m_dwRestartManagerSupportFlags = 1;
}

BOOL CTarvolineApp::InitInstance()
{
    ignore_file_size_signal();
    // Common controls, the control container, the shell manager and the registry key have
    // no counterpart here.
    CTarvolineDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
