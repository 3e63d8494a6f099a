/*
 * Puts the framework's file dialog and the shell folder browser on pluggable handlers.
 * CFileDialog::DoModal and SHBrowseForFolderA each fill a request, keep the keyboard focus across
 * the handler's run and give it back afterwards, then turn the chosen path into the dialog's
 * results. With no handler installed, or when the handler declines, the file dialog cancels and
 * the browser returns null. The item list the browser returns holds just the chosen path;
 * SHGetPathFromIDListA reads it, and CoTaskMemFree or ILFree delete it.
 */
#include "platform/base/shell_dialogs.h"

#include "platform/base/modal.h"

#include <cstring>

namespace {

platform::file_dialog_handler& file_handler()
{
    static platform::file_dialog_handler handler;
    return handler;
}

platform::folder_dialog_handler& folder_handler()
{
    static platform::folder_dialog_handler handler;
    return handler;
}

// Reads a filter of description|pattern pairs separated by '|': "Text|*.txt|All|*.*||" gives
// (Text, *.txt) and (All, *.*), stopping at the first empty description; an odd last part is
// dropped.
std::vector<std::pair<CString, CString>> parse_filter(const CString& filter)
{
    std::vector<std::pair<CString, CString>> pairs;
    std::vector<CString> parts;
    int start = 0;
    // The pass runs one past the end so the last part is pushed too.
    for (int index = 0; index <= filter.GetLength(); ++index)
        if (index == filter.GetLength() || filter.GetAt(index) == '|') {
            parts.push_back(filter.Mid(start, index - start));
            start = index + 1;
        }
    for (size_t index = 0; index + 1 < parts.size(); index += 2) {
        if (parts[index].IsEmpty())
            break;
        pairs.emplace_back(parts[index], parts[index + 1]);
    }
    return pairs;
}

int last_separator(const CString& path)
{
    return path.ReverseFind('/');
}

// The window the caller's callback talks to while the browser is open.
class folder_browser_window : public CWnd {
public:
    CString selection;
    CString status;

    // Records what the caller's browse callback sends: BFFM_SETSELECTIONA with nonzero wparam
    // carries a path string, and with zero wparam an item list whose path is taken. Status text is
    // stored, with null clearing it; every other message goes to the window's normal handling.
    LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override
    {
        if (message == BFFM_SETSELECTIONA) {
            // Only a path can select here (wparam TRUE); an item list names no path of ours.
            if (wparam && lparam)
                selection = reinterpret_cast<const char*>(lparam);
            else if (!wparam && lparam)
                selection = reinterpret_cast<const ITEMIDLIST*>(lparam)->path;
            return 0;
        }
        if (message == BFFM_SETSTATUSTEXTA) {
            status = lparam ? reinterpret_cast<const char*>(lparam) : "";
            return 0;
        }
        return CWnd::WindowProc(message, wparam, lparam);
    }
};

}  // namespace

CFileDialog::CFileDialog(BOOL open_file_dialog, const char* default_extension, const char* file_name, DWORD flags,
                         const char* filter, CWnd* parent, DWORD, BOOL)
    : CCommonDialog(parent), open_(open_file_dialog != FALSE), default_extension_(default_extension),
      file_name_(file_name), flags_(flags), filter_(filter)
{
}

INT_PTR CFileDialog::DoModal()
{
    platform::file_dialog_request request;
    request.owner = platform::dialog_owner(m_pParentWnd);
    request.open = open_;
    request.default_extension = default_extension_;
    // The leading dot is dropped so ".txt" and "txt" both end up appended as ".txt".
    if (request.default_extension.GetLength() > 0 && request.default_extension.GetAt(0) == '.')
        request.default_extension = request.default_extension.Mid(1);
    request.file_name = file_name_;
    request.flags = flags_;
    request.filters = parse_filter(filter_);
    CString chosen;
    // Focus is saved before the handler runs and restored whether or not it answered, over the
    // owner found by dialog_owner.
    const platform::saved_focus previous_focus = platform::save_focus();
    const bool answered = file_handler() && file_handler()(request, chosen);
    platform::restore_focus(previous_focus, request.owner);
    if (!answered || chosen.IsEmpty())
        return IDCANCEL;
    // The extension is added only when the file name part has no dot: with "txt", "/docs/report"
    // becomes "/docs/report.txt" while "/v1.2/report.md" stays as it is, since a dot in a folder
    // name does not count.
    const int name_start = last_separator(chosen) + 1;
    if (!request.default_extension.IsEmpty() && chosen.Mid(name_start).Find('.') < 0)
        chosen += "." + request.default_extension;
    path_ = chosen;
    return IDOK;
}

CString CFileDialog::GetFileName() const
{
    // For "/a/b.tar.gz" the name is "b.tar.gz", the extension "gz" and the title "b.tar"; a name
    // without a dot has an empty extension and is its own title.
    return path_.Mid(last_separator(path_) + 1);
}

CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

// A path with no slash has no folder; one whose only slash leads, such as "/x", is in "/".
CString CFileDialog::GetFolderPath() const
{
    const int separator = last_separator(path_);
    if (separator < 0)
        return CString();
    return separator == 0 ? CString("/") : path_.Left(separator);
}

LPITEMIDLIST SHBrowseForFolderA(BROWSEINFOA* info)
{
    if (!info)
        return nullptr;
    // The hidden popup gives the callback's BFFM_INITIALIZED handler a window to send its initial
    // selection to; whatever it records becomes the request's initial folder.
    folder_browser_window browser;
    browser.CreateEx(0, "folder_browser", info->lpszTitle, WS_POPUP, CRect(0, 0, 0, 0), info->hwndOwner, 0);
    if (info->lpfn)
        info->lpfn(browser.GetSafeHwnd(), BFFM_INITIALIZED, 0, info->lParam);
    platform::folder_dialog_request request;
    request.owner = platform::dialog_owner(info->hwndOwner);
    request.title = info->lpszTitle;
    request.initial_folder = browser.selection;
    request.flags = info->ulFlags;
    CString chosen;
    const platform::saved_focus previous_focus = platform::save_focus();
    const bool answered = folder_handler() && folder_handler()(request, chosen);
    // The browser window is destroyed before the focus is given back.
    browser.DestroyWindow();
    platform::restore_focus(previous_focus, request.owner);
    if (!answered)
        return nullptr;
    // The display name is the last path component, or the whole path when that component is empty,
    // as for "/", cut to MAX_PATH.
    if (info->pszDisplayName) {
        const CString name = chosen.Mid(chosen.ReverseFind('/') + 1);
        lstrcpynA(info->pszDisplayName, name.IsEmpty() ? chosen.GetString() : name.GetString(), MAX_PATH);
    }
    // The caller owns the returned list and frees it with CoTaskMemFree or ILFree.
    return new ITEMIDLIST{chosen};
}

BOOL SHGetPathFromIDListA(LPCITEMIDLIST item, char* path)
{
    if (!item || !path)
        return FALSE;
    // The buffer is emptied first, so a FALSE result still leaves a valid empty string.
    path[0] = '\0';
    // A longer path would not fit the caller's MAX_PATH buffer.
    if (item->path.IsEmpty() || item->path.GetLength() >= MAX_PATH)
        return FALSE;
    std::memcpy(path, item->path.GetString(), static_cast<size_t>(item->path.GetLength()) + 1);
    return TRUE;
}

void CoTaskMemFree(void* memory)
{
    delete static_cast<ITEMIDLIST*>(memory);
}

void ILFree(LPITEMIDLIST item)
{
    delete item;
}

namespace platform {

file_dialog_handler set_file_dialog_handler(file_dialog_handler handler)
{
    // The previous handler is handed back so a caller can reinstall it later.
    file_dialog_handler previous = std::move(file_handler());
    file_handler() = std::move(handler);
    return previous;
}

folder_dialog_handler set_folder_dialog_handler(folder_dialog_handler handler)
{
    folder_dialog_handler previous = std::move(folder_handler());
    folder_handler() = std::move(handler);
    return previous;
}

}  // namespace platform
