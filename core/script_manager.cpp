/*
 * Loads named script texts from an XML repository into a map of owned script objects, hands them
 * out raw or with `{?name}` placeholders filled in, and writes them back into the same document.
 * load walks every Scripts/Script element that has a name attribute and a Text child. The first
 * element for a name supplies the text, and Parameter children of every element with that name add
 * parameters. get_text and get_expanded_text look names up through find_script, and add_script
 * creates an empty entry. save rewrites each entry's Text inside the loaded document and writes
 * the file back, leaving elements with no entry untouched.
 */
#include "core/script_manager.h"

#include "core/utils/string_utils.h"

#include <boost/algorithm/string/replace.hpp>

#include <vector>

namespace {

using node = xml_distiller::node;

// True only for an element node whose name matches `name` in any ASCII letter case. Text, comment
// and other node types give false, which lets the Parameter walk in load skip them.
bool is_element(const node* candidate, const std::string& name)
{
    // The name is copied with its explicit size because the comparison takes std::string.
    return candidate->type() == rapidxml::node_element &&
           utils::string_utils::compare_no_case(std::string(candidate->name(), candidate->name_size()), name) == 0;
}

// The first attribute called `name` in any letter case; null when there is none.
const rapidxml::xml_attribute<char>* name_attribute(const node* element)
{
    for (auto* attribute = element->first_attribute(); attribute; attribute = attribute->next_attribute()) {
        if (utils::string_utils::compare_no_case(std::string(attribute->name(), attribute->name_size()), "name") == 0)
            return attribute;
    }
    return nullptr;
}

} // namespace

// Replaces every `{?name}` with that parameter's value, one parameter after another in map order.
// For example, "WHERE id = {?id}" with id set to "7" becomes "WHERE id = 7". A placeholder with no
// matching parameter stays in the text.
std::string script_manager::script::expanded_text() const
{
    std::string expanded = m_text;
    for (const auto& parameter : m_parameters)
        boost::algorithm::replace_all(expanded, "{?" + parameter.first + "}", parameter.second);
    return expanded;
}

bool script_manager::script::add_parameter(const std::string& name)
{
    // Each new name starts with an empty value. A name already present keeps its value, and the
    // call returns false.
    return m_parameters.emplace(name, std::string()).second;
}

bool script_manager::load(const std::string& file_name, std::string& error)
{
    if (!m_document.load(file_name)) {
        error = "Unable to load script repository " + utils::string_utils::shown_path(file_name);
        // A parse error says where the file is broken; the plain text stays for a missing file.
        if (m_document.malformed())
            error += ": " + m_document.last_error();
        return false;
    }
    std::vector<node*> elements;
    // Both filter strings are passed empty.
    m_document.select_nodes("Scripts/Script", elements, std::string(), std::string());
    for (node* element : elements) {
        const auto* name = name_attribute(element);
        const node* text_element = xml_distiller::find_child(element, "Text", std::string(), std::string(), false);
        // A Script without a name or a Text cannot be addressed or run; it is skipped.
        if (!name || !text_element)
            continue;
        const std::string script_name(name->value(), name->value_size());
        // Only the first Script element for a name sets the text. A later element with the same
        // name adds its parameters to that existing entry.
        auto known = m_scripts.find(script_name);
        if (known == m_scripts.end()) {
            const node* holder = xml_distiller::text_node(text_element);
            // A Text element with no text node gives an empty script rather than a skipped one.
            std::string text = holder ? std::string(holder->value(), holder->value_size()) : std::string();
            known = m_scripts.emplace(script_name, std::make_unique<script>(std::move(text))).first;
        }
        // Walks the siblings that follow the first Parameter child. is_element drops siblings of
        // other names or types, so Parameters need not sit next to each other. A Parameter without
        // a name attribute is ignored, and a repeated name is kept once by add_parameter.
        for (node* parameter = xml_distiller::find_child(element, "Parameter", std::string(), std::string(), false);
             parameter; parameter = parameter->next_sibling()) {
            if (!is_element(parameter, "Parameter"))
                continue;
            if (const auto* parameter_name = name_attribute(parameter))
                known->second->add_parameter(std::string(parameter_name->value(), parameter_name->value_size()));
        }
    }
    // Succeeds even when the file holds no usable Script element.
    return true;
}

bool script_manager::get_text(const std::string& name, std::string& text) const
{
    const script* found = find_script(name);
    if (!found)
        return false;
    text = found->text();
    return true;
}

bool script_manager::get_expanded_text(const std::string& name, std::string& sql) const
{
    const script* found = find_script(name);
    if (!found)
        return false;
    sql = found->expanded_text();
    return true;
}

script_manager::script* script_manager::add_script(const std::string& name)
{
    // A null placeholder is inserted first so that a taken name is detected without building a
    // script. For a taken name the call returns null, and otherwise it returns the new empty
    // script, which the map owns.
    auto inserted = m_scripts.emplace(name, nullptr);
    if (!inserted.second)
        return nullptr;
    inserted.first->second = std::make_unique<script>();
    return inserted.first->second.get();
}

script_manager::script* script_manager::find_script(const std::string& name) const
{
    const auto found = m_scripts.find(name);
    return found == m_scripts.end() ? nullptr : found->second.get();
}

bool script_manager::save()
{
    m_last_error.clear();
    // A file whose root is some other element gets no second root beside it: the file would no
    // longer load.
    const node* const scripts_root =
        xml_distiller::find_child(&m_document.document(), "Scripts", std::string(), std::string(), false);
    // The loop only runs when no Scripts root exists. In that case, any top-level element is a
    // foreign root and save stops. A document with no element at all gets a Scripts root appended
    // below.
    for (const node* top = m_document.document().first_node(); top && !scripts_root; top = top->next_sibling()) {
        if (top->type() == rapidxml::node_element) {
            m_last_error = utils::string_utils::shown_path(m_document.file_name())
                + " is not a scripts repository: its root element is " + std::string(top->name(), top->name_size());
            return false;
        }
    }
    for (const auto& entry : m_scripts) {
        const std::string& name = entry.first;
        const std::string text = entry.second->text();

        // The name is compared directly rather than spliced into a key path, so a name holding
        // "]" or "/" still finds its own element.
        node* element = nullptr;
        std::vector<node*> candidates;
        // The candidates are gathered again for each entry, so a Script appended for an earlier
        // entry is found as well.
        m_document.select_nodes("Scripts/Script", candidates, std::string(), std::string());
        for (node* candidate : candidates) {
            const auto* candidate_name = name_attribute(candidate);
            // Names match in any letter case, so an entry "orders" updates an element named
            // "Orders".
            if (candidate_name &&
                utils::string_utils::compare_no_case(
                    std::string(candidate_name->value(), candidate_name->value_size()), name) == 0) {
                element = candidate;
                break;
            }
        }

        node* text_element = nullptr;
        if (element) {
            text_element = xml_distiller::find_child(element, "Text", std::string(), std::string(), false);
        } else {
            node* root = xml_distiller::find_child(&m_document.document(), "Scripts", std::string(), std::string(),
                                                   false);
            if (!root)
                root = m_document.append_element(&m_document.document(), "Scripts");
            element = m_document.append_element(root, "Script");
            m_document.append_attribute(element, "name", name);
        }
        // An existing Script without Text, or a newly appended one, gets a Text element with an
        // empty CDATA child before set_text stores the script.
        if (!text_element) {
            text_element = m_document.append_element(element, "Text");
            text_element->append_node(m_document.document().allocate_node(rapidxml::node_cdata));
        }

        m_document.set_text(text_element, text);
    }
    // The document's own error text is kept in m_last_error for the caller.
    if (!m_document.save()) {
        m_last_error = m_document.last_error();
        return false;
    }
    return true;
}
