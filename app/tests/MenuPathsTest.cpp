// The ways to a command that the help documents and the program's own texts name are ways the program
// has. A text names a menu path as the names the user sees, each in square brackets, joined by "→"
// ("[ツール]→[工種別設定]", "[メニュー]→[編集モード]"; docs/main-window.md, "Texts that name a menu").
// Every such path is read out of the help documents (res/help/*.md) and out of every string literal of
// the program's sources, and followed through the menus as the user opens them: the menu bar's in its
// mode (with the tree, a list and a cover in front, each of which adds entries), the ribbon's tabs and
// its ファイル button in the ribbon mode, and the windows' own menus that their tooltips point to (the
// tree's right-click menu at a work type, the ledgers' "メニュー" buttons). The list of the menus in the
// help's section "メニュー" is checked the same way, and it names the menu bar's menus in their order.
#include "app/CommandIds.h"
#include "app/EstRibbonBar.h"
#include "app/MainFrame.h"
#include "app/TreeViewPane.h"
#include "app/tests/AppTestEnvironment.h"
#include "app/tests/CoverAppFixture.h"
#include "testsupport/PopupMenus.h"
#include "tree/EstTreeCtrl.h"
#include "tree/EstTreeView.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace covere2e;

// ---- Menus as the user sees them ----

// An entry of a menu (or a menu of the bar, a ribbon tab, a button with a menu) by its name, with the
// entries of the menu it opens.
struct MenuEntry
{
    QString name;
    std::vector<MenuEntry> entries;
};
using Menus = std::vector<MenuEntry>;

// The name of an entry as a text names it: without its access key, the key's text after a tab, the "&"
// marks and the dots of an entry that opens a dialog ("新規作成(&N)...\tCtrl+N" is "新規作成").
QString EntryName(QString text)
{
    text = text.section(QLatin1Char('\t'), 0, 0);
    static const QRegularExpression accessKey(QStringLiteral("\\(&[^)]\\)"));
    text.remove(accessKey);
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char('.')) || text.endsWith(QChar(0x2026)))
        text.chop(1);
    return text.trimmed();
}

// The visible entries of an open menu; a submenu is opened as the user's pointer opens it (its
// aboutToShow fills it first).
Menus EntriesOf(QMenu& menu)
{
    Menus entries;
    for (QAction* action : menu.actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        MenuEntry entry{EntryName(action->text()), {}};
        if (QMenu* sub = action->menu()) {
            emit sub->aboutToShow();
            entry.entries = EntriesOf(*sub);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The entries of the popup menu that a user's action opens (a menu that runs its own loop is read from
// inside it, then closed as Esc does).
Menus EntriesOfNextPopup(const std::function<void()>& open)
{
    Menus entries;
    bool seen = false;
    testsupport::WithNextPopup([&](QMenu& menu) {
        seen = true;
        entries = EntriesOf(menu);
    });
    open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen && !QApplication::activePopupWidget(); }))
        << "no menu opened";
    return entries;
}

void Merge(Menus& into, const Menus& more)
{
    for (const MenuEntry& entry : more) {
        const auto same =
            std::find_if(into.begin(), into.end(), [&](const MenuEntry& e) { return e.name == entry.name; });
        if (same == into.end())
            into.push_back(entry);
        else
            Merge(same->entries, entry.entries);
    }
}

// Whether the path leads from one of roots through entries of its names.
bool Leads(const Menus& roots, const QStringList& path)
{
    const Menus* level = &roots;
    for (const QString& name : path) {
        const auto found =
            std::find_if(level->begin(), level->end(), [&](const MenuEntry& e) { return e.name == name; });
        if (found == level->end())
            return false;
        level = &found->entries;
    }
    return true;
}

std::string Names(const Menus& menus)
{
    std::string names;
    for (const MenuEntry& e : menus)
        names += (names.empty() ? "\"" : ", \"") + e.name.toStdString() + "\"";
    return names;
}

// Where a path that does not lead stops: the names it found, then the entries it found none among.
std::string WhereItStops(const Menus& roots, const QStringList& path)
{
    const Menus* level = &roots;
    std::string way;
    for (const QString& name : path) {
        const auto found =
            std::find_if(level->begin(), level->end(), [&](const MenuEntry& e) { return e.name == name; });
        if (found == level->end())
            return "no \"" + name.toStdString() + "\" " +
                   (way.empty() ? "among " : "in " + way + ", which has ") + Names(*level);
        way += (way.empty() ? "" : " > ") + name.toStdString();
        level = &found->entries;
    }
    return "it leads";
}

// The menus of the menu bar, each opened by a click on its title and closed with Esc.
Menus MenuBarMenus(QMenuBar& bar)
{
    Menus menus;
    for (QAction* top : bar.actions()) {
        QMenu* menu = top->menu();
        if (!top->isVisible() || !menu)
            continue;
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(top).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); })) << top->text().toStdString();
        menus.push_back({EntryName(top->text()), EntriesOf(*menu)});
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); })) << top->text().toStdString();
    }
    return menus;
}

// The ribbon's ファイル button's menu and its tabs, each tab clicked and its buttons read (by the names
// they show; a button with a menu, 外観, with its entries).
Menus RibbonMenus(app::CEstRibbonBar& ribbon)
{
    Menus menus;
    menus.push_back({ribbon.categoryTitle(0), EntriesOfNextPopup([&] {
                         QTest::mouseClick(ribbon.applicationButton(), Qt::LeftButton);
                     })});
    auto* tabs = ribbon.findChild<QTabBar*>();
    auto* pages = ribbon.findChild<QStackedWidget*>();
    EXPECT_TRUE(tabs && pages);
    if (!tabs || !pages)
        return menus;
    for (int category = 1; category < ribbon.categoryCount(); ++category) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(category - 1).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return ribbon.activeCategory() == category; }))
            << ribbon.categoryTitle(category).toStdString();
        QWidget* page = pages->currentWidget();
        MenuEntry tab{ribbon.categoryTitle(category), {}};
        for (QToolButton* button : page->findChildren<QToolButton*>()) {
            if (!button->isVisibleTo(page))
                continue;
            MenuEntry entry{EntryName(button->text()), {}};
            if (QMenu* menu = button->menu()) {
                emit menu->aboutToShow();
                entry.entries = EntriesOf(*menu);
            }
            tab.entries.push_back(std::move(entry));
        }
        menus.push_back(std::move(tab));
    }
    return menus;
}

// The tooltip a widget shows at a point, as a pointer resting there asks for it.
QString ToolTipAt(QWidget* widget, const QPoint& at)
{
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
}

// ---- Paths in texts ----

// The name in balanced square brackets at text[from] ("[" there), and the place after it; none when
// the brackets do not close on the line.
std::optional<std::pair<QString, qsizetype>> BracketedName(const QString& text, qsizetype from)
{
    int depth = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n') || (c == QLatin1Char('\\') && text.mid(i, 2) == QStringLiteral("\\n")))
            return std::nullopt;
        if (c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char(']') && --depth == 0)
            return std::pair(text.mid(from + 1, i - from - 1), i + 1);
    }
    return std::nullopt;
}

// The names of the chain of bracketed names joined by "→" that starts at text[from].
QStringList ChainAt(const QString& text, qsizetype from, qsizetype* end = nullptr)
{
    QStringList names;
    qsizetype at = from;
    while (true) {
        const auto name = BracketedName(text, at);
        if (!name)
            break;
        names << name->first;
        at = name->second;
        if (!text.mid(at).startsWith(QStringLiteral("→[")))
            break;
        ++at;
    }
    if (end)
        *end = at;
    return names;
}

// A text's menu paths: every chain of two or more bracketed names; and, as a fault, every "メニューの["
// that starts no such chain (a menu's entry named without the menu it is in).
struct TextPaths
{
    std::vector<QStringList> paths;
    std::vector<QString> loose;
};

TextPaths PathsIn(const QString& text)
{
    TextPaths found;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] != QLatin1Char('[')) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        const QStringList chain = ChainAt(text, i, &end);
        if (chain.size() >= 2) {
            found.paths.push_back(chain);
            i = end;
        } else {
            ++i;
        }
    }
    const QString menuOf = QStringLiteral("メニューの[");
    for (qsizetype i = text.indexOf(menuOf); i >= 0; i = text.indexOf(menuOf, i + 1))
        if (ChainAt(text, i + menuOf.size() - 1).size() < 2)
            found.loose.push_back(text.mid(i, 24));
    return found;
}

QString Written(const QStringList& path)
{
    return QLatin1Char('[') + path.join(QStringLiteral("]→[")) + QLatin1Char(']');
}

// ---- Where the texts are ----

// A text and where it is written.
struct Text
{
    QString text;
    std::string where;
};

// The string literals of a C++ source with the line each begins on; adjacent literals are joined as the
// compiler joins them, escapes are left as written.
std::vector<Text> StringLiterals(const std::string& s, const std::string& file)
{
    std::vector<Text> literals;
    std::optional<std::pair<std::string, int>> pending;
    const auto flush = [&] {
        if (pending)
            literals.push_back(
                {QString::fromStdString(pending->first), file + ":" + std::to_string(pending->second)});
        pending.reset();
    };
    int line = 1;
    const auto lines = [&](std::size_t from, std::size_t to) {
        line += static_cast<int>(std::count(s.begin() + static_cast<std::ptrdiff_t>(from),
                                            s.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
    };
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (s.compare(i, 2, "//") == 0) {
            i = std::min(s.find('\n', i), s.size());
        } else if (s.compare(i, 2, "/*") == 0) {
            const std::size_t end = std::min(s.find("*/", i + 2), s.size() - 2) + 2;
            lines(i, end);
            i = end;
        } else if (c == '"') {
            const int startLine = line;
            std::string text;
            if (i > 0 && s[i - 1] == 'R') { // R"delimiter( ... )delimiter"
                const std::size_t open = s.find('(', i);
                const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
                const std::size_t end = s.find(close, open);
                text = s.substr(open + 1, end - open - 1);
                lines(i, end);
                i = end + close.size();
            } else {
                ++i;
                while (i < s.size() && s[i] != '"' && s[i] != '\n') {
                    if (s[i] == '\\' && i + 1 < s.size())
                        text += s[i++];
                    text += s[i++];
                }
                ++i;
            }
            if (!pending)
                pending.emplace(std::string(), startLine);
            pending->first += text;
        } else if (c == '\'') {
            flush();
            if (i > 0 && std::isalnum(static_cast<unsigned char>(s[i - 1]))) { // a digit separator
                ++i;
                continue;
            }
            ++i;
            while (i < s.size() && s[i] != '\'' && s[i] != '\n')
                i += s[i] == '\\' ? 2 : 1;
            ++i;
        } else {
            flush();
            ++i;
        }
    }
    flush();
    return literals;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The string literals of every source of the program: every .cpp and .h below the source folder but
// the tests, benchmarks, fuzzers, test kit, documents and build folders.
const std::vector<Text>& ProgramTexts()
{
    static const std::vector<Text> texts = [] {
        const fs::path root(QVX_SOURCE_DIR);
        const std::set<std::string> skipped = {"tests", "bench",   "fuzz",  "testsupport",
                                               "docs",  "scripts", "cmake", "res"};
        std::vector<fs::path> sources;
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
             ++it) {
            const std::string name = it->path().filename().string();
            if (it->is_directory()) {
                if (name.starts_with("build") || name.starts_with(".") || skipped.contains(name))
                    it.disable_recursion_pending();
            } else if (it->path().extension() == ".cpp" || it->path().extension() == ".h") {
                sources.push_back(it->path());
            }
        }
        std::sort(sources.begin(), sources.end());
        std::vector<Text> all;
        for (const fs::path& source : sources)
            for (Text& text : StringLiterals(ReadAll(source), fs::relative(source, root).string()))
                all.push_back(std::move(text));
        return all;
    }();
    return texts;
}

// The help documents' text, by document.
std::vector<Text> HelpTexts()
{
    std::vector<Text> texts;
    for (const char* name : {"res/help/qvx5_help.md", "res/help/guidebook.md"})
        texts.push_back({QString::fromStdString(ReadAll(fs::path(QVX_SOURCE_DIR) / name)), name});
    return texts;
}

// The paths of the help's list of the menus (its section "メニュー": "- **ファイル**：新規作成、…、
// ファイルの保守（見積書の最適化、…）、終了。"), each from its menu, and the menus it lists.
struct MenuList
{
    QStringList menus;
    std::vector<QStringList> paths;
};

MenuList ListedMenus(const QString& help)
{
    MenuList list;
    const qsizetype start = help.indexOf(QStringLiteral("\n## メニュー\n"));
    if (start < 0)
        return list;
    const qsizetype end = help.indexOf(QStringLiteral("\n## "), start + 1);
    static const QRegularExpression item(QStringLiteral("^- \\*\\*(.+)\\*\\*：(.+)。$"));
    for (const QString& line : help.mid(start, end - start).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = item.match(line);
        if (!m.hasMatch())
            continue;
        const QString menu = m.captured(1);
        list.menus << menu;
        QString name;
        QString submenu;
        const auto add = [&] {
            if (!name.isEmpty())
                list.paths.push_back(submenu.isEmpty() ? QStringList{menu, name}
                                                       : QStringList{menu, submenu, name});
            name.clear();
        };
        for (const QChar c : m.captured(2)) {
            if (c == QChar(0x3001)) { // 、
                add();
            } else if (c == QChar(0xFF08)) { // （
                submenu = name;
                name.clear();
            } else if (c == QChar(0xFF09)) { // ）
                add();
                submenu.clear();
            } else {
                name += c;
            }
        }
        add();
    }
    return list;
}

// ---- The test ----

class MenuPathsTest : public CoverAppTest
{
protected:
    app::CMainFrame& frame() const { return *m_app->GetMainFrame(); }

    // The program started with the estimate of the walk open in the tree pane, in the menu bar's mode
    // (toolBarOn 1) or the ribbon's, with the tooltips on.
    void startWithEstimate(int toolBarOn)
    {
        m_files = buildWalkFiles();
        m_withLedgers = true;
        start({}, {1400, 900},
              [](platform::Profile& profile) { profile.WriteProfileInt("SYSTEMDATA", "ShowToolTip", 1); });
        frame().SetRibbonMode(toolBarOn != 1); // as the settings sheet's OK applies "ToolBar_On"
        ASSERT_EQ(frame().IsRibbonMode(), toolBarOn != 1);
        frame().OpenDroppedFiles({m_files.estimate});
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree() != nullptr; }));
    }

    // The windows' own menus that their tooltips point to, each path of those tooltips checked
    // against its window's menus; the paths, as written.
    std::set<QString> ownMenuPaths()
    {
        std::set<QString> paths;
        const auto check = [&](const std::string& what, const QString& tip, const Menus& menus) {
            EXPECT_FALSE(tip.isEmpty()) << what << ": no tooltip";
            for (const QStringList& path : PathsIn(tip).paths) {
                EXPECT_TRUE(Leads(menus, path)) << what << "'s tooltip names " << Written(path).toStdString()
                                                << ": " << WhereItStops(menus, path);
                paths.insert(Written(path));
            }
        };

        // The tree's work type: its tooltip, its right-click menu.
        CEstTreeCtrl* ctrl = tree()->treeCtrl();
        tree::EstTreeModel& model = tree()->model();
        ctrl->expand(model.indexOf(model.topWorkType()));
        const QModelIndex workType = model.indexOf(model.FindTreeMap(m_files.built.id("仮設工事")));
        ctrl->scrollTo(workType);
        const QPoint at = ctrl->visualRect(workType).center();
        QTest::mouseClick(ctrl->viewport(), Qt::LeftButton, {}, at);
        const QString treeTip = ToolTipAt(ctrl->viewport(), at);
        const Menus treeMenu = EntriesOfNextPopup([&] { testsupport::RightClick(ctrl->viewport(), at); });
        check("the tree at a work type", treeTip, treeMenu);

        // The ledgers' panes: the tooltip of the "メニュー" button, the button's menu.
        for (QDockWidget* pane : {frame().unitPane(), frame().wordPane()}) {
            QToolButton* button = nullptr;
            for (QToolButton* b : pane->findChildren<QToolButton*>())
                if (b->text() == QStringLiteral("メニュー"))
                    button = b;
            const std::string what = pane->windowTitle().toStdString();
            EXPECT_TRUE(button) << what << ": no メニュー button";
            if (!button)
                continue;
            pane->raise(); // its tab in front, where the two panes share a place
            EXPECT_TRUE(QTest::qWaitFor([&] { return button->isVisible(); })) << what << ": not shown";
            const QString tip = ToolTipAt(button, button->rect().center());
            const Menus menu{{EntryName(button->text()),
                              EntriesOfNextPopup([&] { QTest::mouseClick(button, Qt::LeftButton); })}};
            check(what, tip, menu);
        }
        return paths;
    }

    WalkFiles m_files;
};

// Every path the help documents and the program's texts name leads through the menu bar (a menu, then
// its entries; a window's own menu for the paths its tooltip names), and the help's list of the menus
// lists the menu bar's menus with entries they have. A text that named a menu the bar does not have,
// "[設定]→[工種別設定]", was shown by the CSV and PDF output dialogs; the help listed a menu "行設定".
TEST_F(MenuPathsTest, HelpAndProgramTextsNameOnlyMenusAndEntriesTheProgramHas)
{
    startWithEstimate(1);
    // The menu bar as it is with the tree in front, with a list in the pane and with a cover window in
    // front: each adds its own entries (工種の印刷, 表紙の印刷).
    Menus bar = MenuBarMenus(*frame().menuBar());
    const std::set<QString> own = ownMenuPaths();
    EnterOnWorkType(tree(), m_files.built.id("仮設工事"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return frame().treePane().mode() == app::CTreeViewPane::DetailShown; }));
    Merge(bar, MenuBarMenus(*frame().menuBar()));
    frame().treePane().router().execute(app::ID_PANE_SHOW_TREE);
    ASSERT_TRUE(makeCover(QStringLiteral("本社表紙")));
    Merge(bar, MenuBarMenus(*frame().menuBar()));
    m_prompter.answer(framework::IDNO); // "保存の確認" at the end

    std::set<QString> menuNames;
    for (const MenuEntry& menu : bar)
        menuNames.insert(menu.name);
    const auto checkText = [&](const Text& text) {
        const TextPaths found = PathsIn(text.text);
        for (const QStringList& path : found.paths) {
            if (menuNames.contains(path.front()))
                EXPECT_TRUE(Leads(bar, path)) << text.where << " names " << Written(path).toStdString()
                                              << ": " << WhereItStops(bar, path);
            else
                EXPECT_TRUE(own.contains(Written(path)))
                    << text.where << " names " << Written(path).toStdString() << ": no menu of the menu bar ("
                    << Names(bar) << ") and none of the windows' own menus that the test looks at";
        }
        for (const QString& loose : found.loose)
            ADD_FAILURE() << text.where << " names a menu's entry without its menu: " << loose.toStdString();
    };

    std::size_t helpPaths = 0;
    for (const Text& help : HelpTexts()) {
        ASSERT_FALSE(help.text.isEmpty()) << help.where;
        checkText(help);
        helpPaths += PathsIn(help.text).paths.size();
    }
    EXPECT_GT(helpPaths, 10u);
    const MenuList list = ListedMenus(HelpTexts().front().text);
    QStringList barNames;
    for (const MenuEntry& menu : bar)
        barNames << menu.name;
    EXPECT_EQ(list.menus, barNames) << "the help's list of the menus";
    for (const QStringList& path : list.paths)
        EXPECT_TRUE(Leads(bar, path))
            << "the help's list of the menus names " << path.join(QStringLiteral(" > ")).toStdString()
            << ", which the menu bar does not have";

    std::size_t programPaths = 0;
    for (const Text& text : ProgramTexts()) {
        checkText(text);
        programPaths += PathsIn(text.text).paths.size();
    }
    EXPECT_GE(programPaths, 8u) << "the program's texts were not found";
}

// In the ribbon mode the menu bar's paths are the ribbon's: its ファイル button's menu, or a tab with a
// button of the entry's name. Every path of the program's texts that begins at a ribbon tab leads so.
TEST_F(MenuPathsTest, ProgramTextsLeadThroughTheRibbonToo)
{
    startWithEstimate(0);
    app::CEstRibbonBar* ribbon = frame().ribbonBar();
    ASSERT_TRUE(ribbon);
    const Menus menus = RibbonMenus(*ribbon);
    std::size_t checked = 0;
    for (const Text& text : ProgramTexts())
        for (const QStringList& path : PathsIn(text.text).paths) {
            const bool atTab = std::any_of(menus.begin(), menus.end(),
                                           [&](const MenuEntry& tab) { return tab.name == path.front(); });
            if (!atTab)
                continue; // a window's own menu: the menu bar's test follows it
            ++checked;
            EXPECT_TRUE(Leads(menus, path)) << text.where << " names " << Written(path).toStdString()
                                            << " (the ribbon): " << WhereItStops(menus, path);
        }
    EXPECT_GE(checked, 6u);
}

} // namespace
