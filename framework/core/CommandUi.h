// The state an update handler gives a command's menu item or button: enabled, check mark, text.
#pragma once

#include <optional>
#include <string>

namespace framework {

// Only what a handler sets changes the item; an item whose handler sets nothing keeps its state.
class CommandUi
{
public:
    explicit CommandUi(int id) : m_id(id) {}

    int id() const { return m_id; }

    void enable(bool on = true) { m_enabled = on; }
    // 0 no mark, 1 checked, 2 indeterminate (shown as checked).
    void setCheck(int state = 1) { m_check = state; }
    void setRadio(bool on = true) { m_check = on ? 1 : 0; }
    // UTF-8 item text, with & before the mnemonic letter.
    void setText(const std::string& text) { m_text = text; }

    const std::optional<bool>& enabled() const { return m_enabled; }
    const std::optional<int>& check() const { return m_check; }
    const std::optional<std::string>& text() const { return m_text; }

private:
    int m_id;
    std::optional<bool> m_enabled;
    std::optional<int> m_check;
    std::optional<std::string> m_text;
};

} // namespace framework
