/*
 * Implements the shared settings behaviour and xml_parameters, which passes each call on to an
 * xml_distiller. Load stores the file name that reload reads again, and any set that changes a
 * value reaches the callback along with the old value.
 */
#include "core/config/settings.h"

#include <string>
#include <utility>

namespace config {

bool settings::reload()
{
    // Closes without saving, so values set since the last load are dropped.
    close(false);
    return load(m_file_name);
}

void settings::callback(const change_callback& on_change)
{
    m_callback = on_change;
}

bool settings::set(const std::string& key, int value)
{
    return set(key, std::to_string(value));
}

void settings::notify(const std::string& key, const std::string& new_value, const std::string& old_value) const
{
    if (m_callback)
        m_callback(key, new_value, old_value);
}

xml_parameters::~xml_parameters()
{
    m_document.clear();
}

const char* const xml_parameters::root_element = "Tarvoline";

bool xml_parameters::load(const std::string& file_name)
{
    if (m_file_name != file_name)
        m_file_name = file_name;
    if (!m_document.load(file_name))
        return false;
    const xml_distiller::node* root = m_document.document().first_node();
    // Skips declarations, comments and instructions before the root; a file with no element at all
    // is accepted.
    while (root != nullptr && root->type() != rapidxml::node_element)
        root = root->next_sibling();
    if (root != nullptr && std::string(root->name(), root->name_size()) != root_element) {
        // After reject the distiller refuses every save, so the foreign file is left as it was.
        m_document.reject("its root element is <" + std::string(root->name(), root->name_size()) + ">, not <"
                          + root_element + ">");
        return false;
    }
    return true;
}

bool xml_parameters::close(bool save)
{
    if (save)
        m_document.save();
    m_document.clear();
    return true;
}

bool xml_parameters::save()
{
    return m_document.save();
}

bool xml_parameters::get(const std::string& key, std::string& value, bool case_sensitive)
{
    return m_document.get(key, value, case_sensitive);
}

bool xml_parameters::set(const std::string& key, const std::string& value)
{
    std::string old_value;
    if (!m_document.set(key, value, old_value))
        return false;
    // A key created by this set has an empty old value, so setting it to empty calls no callback.
    if (value != old_value)
        notify(key, value, old_value);
    return true;
}

} // namespace config
