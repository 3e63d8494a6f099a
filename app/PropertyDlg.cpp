/*
 * Builds and runs the settings property dialog. The dialog registers its own template the first
 * time one is constructed. Groups and properties are collected before the window exists, and
 * OnInitDialog hands them to the grid, so every Add call must come before DoModal. Each property
 * that stands for a setting is registered with its key; on OK, each modified, registered property
 * writes its value text to the store under that key. build_tool_options fills the groups with
 * values read through settings_keys, and run_tool_options shows the dialog modally and then saves
 * the store.
 */
#include "app/PropertyDlg.h"

#include "app/settings_keys.h"
#include "core/config/settings.h"
#include "core/db/sqlite_db.h"
#include "core/logger.h"
#include "core/utils/string_utils.h"
#include "platform/base/dialog_controls.h"

#include <utility>

namespace keys = settings_keys;

// The layout is in dialog units: a grid fills most of the window, above an OK and a Cancel button
// at the bottom right.
dialog_template property_dialog_template()
{
    dialog_template table;
    table.id = IDD_PROPERTIES;
    table.caption = "Properties";
    table.width = 311;
    table.height = 183;
    table.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    using kind = dialog_control_kind;
    table.controls = {
        {IDC_PROPERTY_GRID, kind::property_grid, "", 2, 2, 307, 163},
        {IDC_PROPERTIES_OK, kind::default_push_button, "OK", 203, 167, 50, 14},
        {IDC_PROPERTIES_CANCEL, kind::push_button, "Cancel", 257, 167, 50, 14},
    };
    return table;
}

// The template is registered once per id, and later dialogs reuse that first registration.
CPropertyDlg::CPropertyDlg(config::settings& store, CWnd* parent) : CDialogEx(IDD_PROPERTIES, parent), m_store(store)
{
    if (!platform::find_dialog_template(IDD_PROPERTIES))
        platform::register_dialog_template(property_dialog_template());
}

// Group names are unique: asking again for a known name returns its index and adds nothing.
// Indexes count from 0 in order of first request, so in build_tool_options "Configuration" is 0
// and "Directories" is 1.
std::uint32_t CPropertyDlg::AddGroup(const std::string& name)
{
    const auto known = m_group_indexes.find(name);
    if (known != m_group_indexes.end())
        return known->second;
    const auto index = static_cast<std::uint32_t>(m_groups.size());
    // The group is owned here until OnInitDialog hands it to the grid. m_groups keeps a plain
    // pointer to the same object for lookups and for OnOK.
    m_pending_groups.push_back(std::make_unique<CMFCPropertyGridProperty>(CString(name.c_str())));
    m_groups.push_back(m_pending_groups.back().get());
    m_group_indexes.emplace(name, index);
    return index;
}

// A negative or out-of-range index gives nullptr instead of failing.
CMFCPropertyGridProperty* CPropertyDlg::Group(int index) const
{
    return index >= 0 && index < GroupCount() ? m_groups[static_cast<std::size_t>(index)] : nullptr;
}

// An unknown group index returns nullptr, and the unique_ptr then drops the property. The index
// stored under "group/label" is the position the property is about to take, which is the sub-item
// count before it is added. A second property with the same path overwrites that entry.
CMFCPropertyGridProperty* CPropertyDlg::AddToGroup(std::uint32_t group, std::unique_ptr<CMFCPropertyGridProperty> property)
{
    CMFCPropertyGridProperty* parent = Group(static_cast<int>(group));
    if (!parent)
        return nullptr;
    CMFCPropertyGridProperty* added = property.get();
    const std::string path = std::string(parent->GetName().GetString()) + "/" + added->GetName().GetString();
    m_item_indexes[path] = static_cast<std::uint32_t>(parent->GetSubItemsCount());
    // release hands ownership to the group; added stays valid for the caller.
    parent->AddSubItem(property.release());
    added->Enable(TRUE);
    return added;
}

CMFCPropertyGridProperty* CPropertyDlg::AddTextProperty(std::uint32_t group, const std::string& label,
                                                        const std::string& value, const std::string& description)
{
    return AddToGroup(group, std::make_unique<CMFCPropertyGridProperty>(CString(label.c_str()), CString(value.c_str()),
                                                                        CString(description.c_str())));
}

CMFCPropertyGridProperty* CPropertyDlg::AddChoiceProperty(std::uint32_t group, const std::string& label,
                                                          const std::string& value,
                                                          const std::vector<std::string>& options,
                                                          const std::string& description)
{
    // A stored word in another letter case shows as the option it means.
    std::string shown = value;
    // The last option that matches wins. With no match, the stored text is shown as it is.
    for (const std::string& option : options)
        if (utils::string_utils::compare_no_case(option, value) == 0)
            shown = option;
    auto property = std::make_unique<CMFCPropertyGridProperty>(CString(label.c_str()), CString(shown.c_str()),
                                                               CString(description.c_str()));
    for (const std::string& option : options)
        property->AddOption(option.c_str());
    // The value can only be picked from the options, not typed.
    property->AllowEdit(FALSE);
    return AddToGroup(group, std::move(property));
}

CMFCPropertyGridProperty* CPropertyDlg::AddColourProperty(std::uint32_t group, const std::string& label, COLORREF value,
                                                          const std::string& description)
{
    // The colour property is given no palette (nullptr).
    return AddToGroup(group, std::make_unique<CMFCPropertyGridColorProperty>(CString(label.c_str()), value, nullptr,
                                                                             CString(description.c_str())));
}

// A null property, which is what an unknown group yields, is not recorded. Registering the same
// property again replaces its record.
void CPropertyDlg::RegisterProperty(const CMFCPropertyGridProperty* property, const property_record& record)
{
    if (property)
        m_records[property] = record;
}

// A property that was never registered gives nullptr, and OnOK then skips it as having no key.
const CPropertyDlg::property_record* CPropertyDlg::RecordOf(const CMFCPropertyGridProperty* property) const
{
    const auto found = m_records.find(property);
    return found == m_records.end() ? nullptr : &found->second;
}

// The pending groups are released to the grid here, so groups added after this point would never
// reach it. The WM_SIZE sends the grid its own current client size, so it sizes its contents to
// the area it already has.
BOOL CPropertyDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    if (m_grid) {
        for (auto& group : m_pending_groups)
            m_grid->AddProperty(group.release());
        m_pending_groups.clear();
        m_grid->EnableHeaderCtrl(TRUE, "Property", "Value");
        m_grid->EnableDescriptionArea(TRUE);
        m_grid->MarkModifiedProperties(TRUE);
        m_grid->EnableWindow(TRUE);
        m_grid->refresh_peer();
        CRect area;
        m_grid->GetClientRect(&area);
        m_grid->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(area.Width(), area.Height()));
    }
    return TRUE;
}

// CDialogEx::OnInitDialog calls DoDataExchange through UpdateData, so m_grid is set before the
// pending groups are moved. If the control is not a property grid, the dynamic_cast gives null and
// nothing is added.
void CPropertyDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialogEx::DoDataExchange(exchange);
    if (!m_grid)
        m_grid = dynamic_cast<CMFCPropertyGridCtrl*>(GetDlgItem(IDC_PROPERTY_GRID));
}

// Button clicks are routed here by hand. OK runs OnOK; Cancel ends with IDCANCEL and writes
// nothing. Any other command goes to the base class.
BOOL CPropertyDlg::OnCommand(WPARAM wparam, LPARAM lparam)
{
    if (HIWORD(wparam) == BN_CLICKED) {
        if (LOWORD(wparam) == IDC_PROPERTIES_OK) {
            OnOK();
            return TRUE;
        }
        if (LOWORD(wparam) == IDC_PROPERTIES_CANCEL) {
            EndDialog(IDCANCEL);
            return TRUE;
        }
    }
    return CDialogEx::OnCommand(wparam, lparam);
}

// Only properties that are both marked modified and registered are written. All the changed values
// are gathered first and set afterwards. The dialog ends with IDOK even when nothing changed, and
// the store is not saved here; run_tool_options does that.
void CPropertyDlg::OnOK()
{
    std::vector<std::pair<std::string, std::string>> changed;
    for (CMFCPropertyGridProperty* group : m_groups) {
        for (int index = 0; index < group->GetSubItemsCount(); ++index) {
            const CMFCPropertyGridProperty* property = group->GetSubItem(index);
            const property_record* record = RecordOf(property);
            if (!property->IsModified() || !record)
                continue;
            // A colour's value text is already its "red,green,blue".
            changed.emplace_back(record->key, property->GetValue().GetString());
        }
    }
    for (const auto& [key, value] : changed)
        m_store.set(key, value);
    EndDialog(IDOK);
}

namespace {

// Adds properties to the current group of a dialog and registers each one with its settings key.
// The value shown is read from the store.
struct option_builder {
    CPropertyDlg& dialog;
    config::settings& store;
    // Index of the group chosen by the last in(); 0 before any in().
    std::uint32_t group = 0;

    void in(const std::string& name) { group = dialog.AddGroup(name); }
    void record(CMFCPropertyGridProperty* property, const std::string& key, const std::string& label,
                const std::string& description)
    {
        const CMFCPropertyGridProperty* holder = dialog.Group(static_cast<int>(group));
        // The property was just appended, so its position is the group's count minus one; for
        // example, the third property of a group gets item 2. Without a group the item is 0.
        const auto item = static_cast<std::uint32_t>(holder ? holder->GetSubItemsCount() - 1 : 0);
        dialog.RegisterProperty(property, {group, item, key, label, description});
    }
    void text(const std::string& label, const std::string& key, const std::string& description)
    {
        record(dialog.AddTextProperty(group, label, keys::read_text(store, key), description), key, label, description);
    }
    // A missing or odd value shows as what the program takes it for.
    void choice(const std::string& label, const std::string& key, const std::vector<std::string>& options,
                const std::string& description)
    {
        // The key's declared form decides how its stored value is read. Switch keys are read as
        // Yes/No and on/off keys as On/Off. Any other key goes through read_choice with its
        // fallback, which is empty for a key find_key does not know.
        const keys::key_definition* definition = keys::find_key(key);
        std::string value;
        if (definition && definition->form == keys::key_form::switch_value)
            value = keys::read_switch(store, key) ? "Yes" : "No";
        else if (definition && definition->form == keys::key_form::on_off)
            value = keys::read_on_off(store, key) ? "On" : "Off";
        else
            value = keys::read_choice(store, key, options, definition ? definition->fallback : "");
        record(dialog.AddChoiceProperty(group, label, value, options, description), key, label, description);
    }
    void colour(const std::string& label, const std::string& key, const std::string& description)
    {
        record(dialog.AddColourProperty(group, label, keys::read_colour(store, key), description), key, label,
               description);
    }
};

}  // namespace

// Groups and rows appear in the order of these calls, and each row is recorded under the group of
// the in() before it.
void build_tool_options(CPropertyDlg& dialog, config::settings& store)
{
    const std::vector<std::string> yes_no = {"Yes", "No"};
    const std::vector<std::string> on_off = {"On", "Off"};
    option_builder add{dialog, store};

    add.in("Configuration");
    add.text("DB Schema", keys::db_schema, "Sets the SQLite database schema");
    add.text("Log Path", keys::log_path, "Sets the default log file path");
    add.choice("Log Enabled", keys::log_enabled, yes_no, "Enables file logging");
    add.text("Script Repository", keys::script_repo,
             "Sets the script repository path where system/custom sql scripts are stored");
    add.choice("Confirm Close", keys::confirm_close, yes_no, "Asks for confirm before closing the application");
    add.choice("Auto Load", keys::auto_load, yes_no, "Shows folder differences at startup");

    add.in("Directories");
    add.text("Main directory", keys::main_path, "Main directory to merge against a backup");
    add.text("Backup directory", keys::backup_path, "Backup directory to synchronise");

    add.in("Merge options");
    // Builds the shared description of the four comparison filters; for example, compared("file
    // size") describes the size filter.
    const auto compared = [](const std::string& what) {
        return "Sets (On/Off) whether " + what + " is taken into account when comparing files into the two directories";
    };
    add.choice("Different time", keys::filter_different_time, on_off, compared("file time"));
    add.choice("Different size", keys::filter_different_size, on_off, compared("file size"));
    add.choice("Missing main copy", keys::filter_missing_main, on_off,
               compared("the presence of a file in the Main directory"));
    add.choice("Missing backup copy", keys::filter_missing_backup, on_off,
               compared("the presence of a file in the Backup directory"));
    add.choice("On conflict", keys::on_conflict, keys::conflict_rule_choices(),
               "Sets how conflicts should be resolved when merging files manually");
    add.choice("Auto merge", keys::auto_merge, keys::auto_merge_choices(),
               "Sets how conflicts should be resolved when merging files automatically");

    add.in("Export");
    add.choice("Format", keys::export_format, keys::export_format_choices(), "Sets the export file format");
    // The file of the format current now; an empty or unknown format edits the CSV file.
    const std::string format = keys::read_choice(store, keys::export_format, keys::export_format_choices(), "CSV");
    // The key of this row follows the format read while the dialog is built. Changing Format in
    // the same dialog does not change which key this row edits.
    add.text("Output file", keys::export_file(format), "Path to output file to use on export data");

    add.in("Appearance");
    add.colour("Selected BG", keys::grid_selected_background, "Backgroud colour of selected cells");
    add.colour("Unselected BG", keys::grid_unselected_background, "Backgroud colour of unselected cells");
    add.colour("MockCopy BG", keys::grid_mock_copy_background, "Signals that Mock Copy mode is active");
    add.colour("Selected FG", keys::grid_selected_foreground, "Foregroud colour of selected cells");
    add.colour("Unselected BG", keys::grid_unselected_foreground, "Backgroud colour of unselected cells");
    // There is one width row per column heading, each stored under that heading's key.
    for (const std::string& heading : keys::column_headings())
        add.text(heading + " Width", keys::column_width(heading), "Width of column " + heading);
    add.colour("Better choice BG", keys::merge_better_background,
               "Background colour of better choice during manual merge");
    add.colour("Worse choice BG", keys::merge_worse_background, "Background colour of worse choice during manual merge");
    add.colour("Better choice FG", keys::merge_better_foreground,
               "Foreground colour of better choice during manual merge");
    add.colour("Worse choice FG", keys::merge_worse_foreground, "Foreground colour of worse choice during manual merge");
    add.choice("Cell hint", keys::cell_hint, yes_no, "Displays a hint when the mouse is over a cell");
    add.choice("Vertical scroll hint", keys::vertical_scroll_hint, yes_no,
               "Displays a hint when the mouse is dragging the vertical scrollbar");
    add.choice("Horizontal scroll hint", keys::horizontal_scroll_hint, yes_no,
               "Displays a hint when the mouse is dragging the horizontal scrollbar");

    add.in("Cache configuration");
    // The modes offered are the ones sqlite_db::modes lists.
    std::vector<std::string> modes;
    db::sqlite_db::modes(modes);
    add.choice("DB mode", keys::db_mode, modes, "Sets the SQLite cache mode");
}

// Returns true only when the user pressed OK and the save succeeded. Cancel returns false and
// writes nothing. The save uses save_settings when it is given and the store's own save otherwise.
// A failed save is logged as an error and returns false, while the new values stay set in the
// store.
bool run_tool_options(CWnd* parent, config::settings& store, logger& log, const std::function<bool()>& save_settings)
{
    CPropertyDlg dialog(store, parent);
    build_tool_options(dialog, store);
    if (dialog.DoModal() != IDOK)
        return false;
    const bool saved = save_settings ? save_settings() : store.save();
    if (!saved)
        log.enqueue("Unable to save settings into " + utils::string_utils::shown_path(store.file_name()),
                    logger::error);
    return saved;
}
