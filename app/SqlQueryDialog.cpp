/*
 * Provides a modal dialog for editing, saving and applying query scripts kept in a script
 * repository. The constructor registers the control layout once, and OnInitDialog fills the two
 * list boxes from the dialog's own name lists. Picking a script copies its name and text into the
 * edit fields. Save checks the name and statement, writes the script into the repository, saves
 * the repository and records the name. Run applies each recorded name through m_apply and then
 * closes the dialog.
 */
#include "app/SqlQueryDialog.h"

#include "core/fs/file_archive.h"
#include "core/script_manager.h"
#include "core/utils/string_utils.h"
#include "platform/base/dialog_controls.h"
#include "platform/base/modal.h"

#include <exception>

// Lays out the dialog in dialog units: the fields and scripts lists on the left, the name and
// multi-line text edits on the right, and the four buttons along the bottom.
dialog_template sql_query_dialog_template()
{
    dialog_template table;
    table.id = IDD_SQL_QUERY;
    table.caption = "Query interface";
    table.width = 316;
    table.height = 183;
    table.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    using kind = dialog_control_kind;
    table.controls = {
        {IDC_QUERY_FIELDS_LABEL, kind::static_text, "Available fields", 6, 6, 68, 8},
        {IDC_QUERY_FIELDS, kind::list_box, "", 2, 18, 75, 77},
        {IDC_QUERY_SCRIPTS_LABEL, kind::static_text, "Scripts repository", 6, 97, 57, 8},
        {IDC_QUERY_SCRIPTS, kind::list_box, "", 2, 109, 75, 72},
        {IDC_QUERY_LABEL, kind::static_text, "Query", 82, 6, 76, 8},
        {IDC_QUERY_NAME, kind::edit, "", 79, 17, 235, 14},
        {IDC_QUERY_TEXT, kind::edit, "", 79, 34, 235, 132, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL},
        {IDC_QUERY_CLEAR, kind::push_button, "Clear", 142, 168, 42, 14},
        {IDC_QUERY_SAVE, kind::push_button, "Save", 186, 168, 42, 14},
        {IDC_QUERY_CLOSE, kind::push_button, "Close", 230, 168, 42, 14},
        {IDC_QUERY_RUN, kind::push_button, "Run", 273, 168, 42, 14},
    };
    return table;
}

CSqlQueryDialog::CSqlQueryDialog(CWnd* parent) : CDialogEx(IDD_SQL_QUERY, parent)
{
    // The template is registered only when none with this id exists yet, so later dialogs reuse
    // the first registration.
    if (!platform::find_dialog_template(IDD_SQL_QUERY))
        platform::register_dialog_template(sql_query_dialog_template());
}

BOOL CSqlQueryDialog::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    for (const std::string& name : m_script_names)
        m_scripts.AddString(name.c_str());
    for (const std::string& name : m_field_names)
        m_fields.AddString(name.c_str());
    return TRUE;
}

void CSqlQueryDialog::DoDataExchange(CDataExchange* exchange)
{
    CDialogEx::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_QUERY_FIELDS, m_fields);
    DDX_Control(exchange, IDC_QUERY_SCRIPTS, m_scripts);
    DDX_Control(exchange, IDC_QUERY_TEXT, m_text);
    DDX_Control(exchange, IDC_QUERY_NAME, m_name);
}

BOOL CSqlQueryDialog::OnCommand(WPARAM wparam, LPARAM lparam)
{
    // The control id is in the low word of wparam and the notification code in the high word;
    // unhandled pairs go to the base class.
    const int id = LOWORD(wparam);
    const UINT code = HIWORD(wparam);
    if (id == IDC_QUERY_SCRIPTS && code == LBN_SELCHANGE) {
        OnScriptSelected();
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_QUERY_CLEAR: OnClear(); return TRUE;
        case IDC_QUERY_SAVE: OnSave(); return TRUE;
        // Close ends with IDCANCEL without applying anything, but scripts already saved stay saved
        // in the repository.
        case IDC_QUERY_CLOSE: EndDialog(IDCANCEL); return TRUE;
        case IDC_QUERY_RUN: OnRun(); return TRUE;
        default: break;
        }
    }
    return CDialogEx::OnCommand(wparam, lparam);
}

void CSqlQueryDialog::OnScriptSelected()
{
    const int selected = m_scripts.GetCurSel();
    // If nothing is selected (-1) or there is no repository, both edit fields are left as they
    // are.
    if (selected < 0 || !m_repository)
        return;
    CString name;
    m_scripts.GetText(selected, name);
    m_name.SetWindowText(name);
    std::string text;
    m_repository->get_text(name.GetString(), text);
    // The edit keeps the repository's own "\n" line ends: they are the native ones here.
    m_text.SetWindowText(text.c_str());
}

void CSqlQueryDialog::OnClear()
{
    m_name.SetWindowText("");
    m_text.SetWindowText("");
}

void CSqlQueryDialog::OnSave()
{
    if (!m_repository)
        return;
    CString typed;
    m_name.GetWindowText(typed);
    std::string name = typed.GetString();
    // Trimming both ends stores "  q1 " as "q1", and a name made only of spaces counts as empty.
    utils::string_utils::trim_left(name);
    utils::string_utils::trim_right(name);
    if (name.empty()) {
        AfxMessageBox("Enter a name for the query script.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString body;
    m_text.GetWindowText(body);
    const std::string text = body.GetString();
    // Text that fs::holds_statement rejects is refused before the repository is looked up or
    // changed.
    if (!fs::holds_statement(text)) {
        AfxMessageBox(("Query script " + name + " has no SQL statement to save.").c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const auto known = m_repository->scripts().find(name);
    script_manager::script* script = nullptr;
    // Overwriting asks first; any answer but Yes leaves the repository and the fields untouched.
    if (known != m_repository->scripts().end()) {
        const std::string question = "Query script " + name + " exists. Overwrite?";
        if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // A name typed in another letter case is the same script, kept under its own name.
        name = known->first;
        script = known->second.get();
    } else {
        script = m_repository->add_script(name);
    }
    // If add_script gives no script, nothing is written, saved or listed.
    if (!script)
        return;
    script->set_text(text);
    // When the save fails, the script's text is already set in memory, but the name is neither
    // listed nor recorded, so Run does not apply it.
    if (!m_repository->save()) {
        if (m_report_error)
            m_report_error("Unable to save query script " + name + " into "
                           + utils::string_utils::shown_path(m_repository->document().file_name()) + ": "
                           + m_repository->document().last_error());
        return;
    }
    int listed = -1;
    // The list is searched without regard to letter case, so a script saved again is selected
    // rather than listed twice; only a new name is appended.
    for (int index = 0; index < m_scripts.GetCount() && listed < 0; ++index) {
        CString entry;
        m_scripts.GetText(index, entry);
        if (utils::string_utils::compare_no_case(entry.GetString(), name) == 0)
            listed = index;
    }
    if (listed < 0)
        listed = m_scripts.AddString(name.c_str());
    m_scripts.SetCurSel(listed);
    // A name saved twice is recorded twice, and Run then applies it twice.
    m_saved.push_back(name);
}

void CSqlQueryDialog::OnRun()
{
    std::exception_ptr failure;
    // Each text is read again from the repository, so the last saved version is applied; names it
    // no longer finds are skipped.
    for (const std::string& name : m_saved) {
        std::string text;
        if (!m_repository || !m_repository->get_text(name, text))
            continue;
        // A throwing apply does not stop the rest. Only the first exception is kept, and it is
        // rethrown after the list is cleared and the dialog has ended.
        try {
            if (m_apply)
                m_apply(name, text);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    m_saved.clear();
    EndDialog(IDOK);
    if (failure)
        std::rethrow_exception(failure);
}
