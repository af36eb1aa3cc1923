// Menus, toolbars and icons made from the main window's tables.
#include "app/MainFrameFactory.h"

#include "framework/CommandActions.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QIconEngine>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolBar>
#include <functional>
#include <optional>
#include <utility>

namespace app {

namespace {

// An icon made the first time it is drawn or asked for a pixmap: the main window has a few hundred
// commands, most of which never show their icon in a session (menus not opened, bars hidden), and
// drawing every glyph up front was a fifth of the start-up. Each call answers as the made icon's own
// engine would for the size asked (device pixel ratio 1: the caller has scaled the size already).
class LazyIconEngine : public QIconEngine
{
public:
    explicit LazyIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPaintDevice* device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return pixmap(size, mode, state).size();
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new LazyIconEngine(*this); }
    QString key() const override { return QStringLiteral("qvx-lazy"); }

private:
    const QIcon& icon()
    {
        if (!m_icon)
            m_icon = m_make();
        return *m_icon;
    }

    std::function<QIcon()> m_make;
    std::optional<QIcon> m_icon;
};

QIcon styleIcon(const std::string& name)
{
    static const std::pair<const char*, QStyle::StandardPixmap> kIcons[] = {
        {"new", QStyle::SP_FileIcon},
        {"open", QStyle::SP_DialogOpenButton},
        {"save", QStyle::SP_DialogSaveButton},
        {"close", QStyle::SP_DialogCloseButton},
        {"undo", QStyle::SP_ArrowBack},
        {"up", QStyle::SP_ArrowUp},
        {"down", QStyle::SP_ArrowDown},
        {"help", QStyle::SP_DialogHelpButton},
        {"about", QStyle::SP_MessageBoxInformation},
        {"calc", QStyle::SP_ComputerIcon},
        {"settings", QStyle::SP_FileDialogDetailedView},
    };
    for (const auto& [key, pixmap] : kIcons)
        if (name == key)
            return QIcon(
                new LazyIconEngine([pixmap] { return QApplication::style()->standardIcon(pixmap); }));
    return {};
}

// A glyph of one or two characters on a soft square: the bars stay compact without image resources.
QIcon glyphIcon(const QString& text)
{
    QIcon icon;
    for (const int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0.5, 0.5, size - 1.0, size - 1.0);
        p.setPen(QColor(70, 100, 150));
        p.setBrush(QColor(226, 236, 250));
        p.drawRoundedRect(box, size / 6.0, size / 6.0);
        QFont font = QApplication::font();
        font.setPixelSize(text.size() > 1 ? size * 9 / 20 : size * 2 / 3);
        p.setFont(font);
        p.setPen(QColor(30, 50, 90));
        p.drawText(box, Qt::AlignCenter, text);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon MakeCommandIcon(const std::string& name)
{
    if (name.empty())
        return {};
    if (name.starts_with("sp:"))
        return styleIcon(name.substr(3));
    return QIcon(new LazyIconEngine([text = QString::fromStdString(name)] { return glyphIcon(text); }));
}

void AddMainCommands(framework::CommandActions& actions)
{
    actions.setIconResolver(&MakeCommandIcon);
    // A cover window's print takes the estimate print's key while a cover window leads
    // (CMainFrame::applyWindowKeys).
    for (const std::vector<MainCommand>* table : {&MainCommandTable(), &CoverWindowCommands()})
        for (const MainCommand& c : *table) {
            QAction* action = actions.add({c.id, c.text, c.shortcut, c.icon, c.button});
            if (c.button && *c.button)
                action->setIconText(QString::fromUtf8(c.button));
            action->setStatusTip(action->toolTip());
        }
}

void BuildMenu(QMenu* menu, const std::vector<MenuNode>& nodes, framework::CommandActions& actions,
               const DynamicMenuFill& fillDynamic)
{
    actions.watchMenu(menu);
    for (const MenuNode& node : nodes) {
        if (node.dynamic) {
            QAction* marker = menu->addAction(QString());
            marker->setObjectName(QStringLiteral("dynamic:") + QString::fromUtf8(node.dynamic));
            marker->setVisible(false);
            const std::string kind = node.dynamic;
            QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, marker, kind, fillDynamic] {
                if (fillDynamic)
                    fillDynamic(menu, marker, kind);
            });
        } else if (node.id != 0) {
            if (QAction* action = actions.action(node.id))
                menu->addAction(action);
        } else if (node.title) {
            QMenu* sub = menu->addMenu(QString::fromUtf8(node.title));
            BuildMenu(sub, node.children, actions, fillDynamic);
        } else {
            menu->addSeparator();
        }
    }
}

QString NumberedMenuText(int index, const QString& name)
{
    QString shown = name;
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const int number = index + 1;
    if (number < 10)
        return QStringLiteral("&%1 %2").arg(number).arg(shown);
    if (number == 10)
        return QStringLiteral("1&0 %1").arg(shown);
    return QStringLiteral("%1 %2").arg(number).arg(shown);
}

void FillToolBar(QToolBar* bar, const std::vector<int>& ids, framework::CommandActions& actions)
{
    for (const int id : ids) {
        if (id == 0)
            bar->addSeparator();
        else if (QAction* action = actions.action(id))
            bar->addAction(action);
    }
}

} // namespace app
