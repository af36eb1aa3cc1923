// The buttons of the menu-bar mode's toolbars as the user arranged them: the standard toolbars and
// up to ten user-defined ones, kept as command-id lists and stored in the profile. Window-free.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {
class Profile;
}

namespace app {

// One toolbar. ids are command ids in button order, 0 = separator. A standard toolbar has
// userIndex -1 and its table's buttons in defaults; a user-defined toolbar has userIndex 0..9.
struct ToolbarEntry
{
    std::string key;  // the QToolBar's object name and the profile entry: "ToolBar<id>", "UserToolBar<n>"
    std::string name; // the window title
    int userIndex = -1;
    std::vector<int> ids;
    std::vector<int> defaults;
    bool isUser() const { return userIndex >= 0; }
};

// Positions are indices into one bar's ids; every operation given a bar or position out of range
// does nothing and reports failure (false or -1).
class ToolbarLayout
{
public:
    static constexpr int kMaxUserBars = 10;
    // Profile section of the stored layout: per bar an entry <key> with the ids as decimal numbers
    // separated by commas (0 = separator); user bars also "<key>Name". Standard bars that equal their
    // defaults are not stored.
    static constexpr const char* kSection = "MainFrameToolBars";

    // Adds a standard toolbar showing its defaults.
    void addStandard(std::string key, std::string name, std::vector<int> defaults);

    const std::vector<ToolbarEntry>& bars() const { return m_bars; }
    int barCount() const { return static_cast<int>(m_bars.size()); }
    const ToolbarEntry* bar(int index) const;
    int indexOfKey(const std::string& key) const;

    // Inserts id (0 = separator) before pos (-1 or past the end: at the end); the new position or -1.
    int insertButton(int barIndex, int pos, int id);
    bool removeButton(int barIndex, int pos);
    // Moves the button at pos by delta places (clamped to the bar); its new position or -1.
    int moveButton(int barIndex, int pos, int delta);

    // Adds an empty user toolbar on the lowest free index n, named "ユーザー定義<n+1>"; the bar's
    // index, or -1 when all ten exist.
    int createUserBar();
    // Renames a user toolbar; false for a standard bar or an empty name.
    bool renameUserBar(int barIndex, const std::string& name);
    // Removes a user toolbar; false for a standard bar.
    bool deleteUserBar(int barIndex);
    // Gives a standard toolbar its defaults again; false for a user bar.
    bool resetBar(int barIndex);

    // Replaces the standard bars' buttons and the user bars by what the profile holds. Ids for which
    // known(id) is false, and text that is no number, are skipped; a missing entry leaves the defaults.
    void load(const platform::Profile& profile, const std::function<bool(int)>& known);
    // Replaces the stored layout with this one.
    void save(platform::Profile& profile) const;

    static std::string formatIds(const std::vector<int>& ids);
    static std::vector<int> parseIds(const std::string& text, const std::function<bool(int)>& known);

private:
    std::vector<int>* idsOf(int barIndex);
    std::vector<ToolbarEntry> m_bars;
};

} // namespace app
