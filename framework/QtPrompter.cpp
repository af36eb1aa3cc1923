// The Prompter users see: a QMessageBox with the Windows button sets and Japanese button texts.
#include "framework/QtPrompter.h"

#include "framework/WholeDialogTitles.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>
#include <utility>

namespace framework {
namespace {

struct ButtonLook
{
    const char* text;
    QMessageBox::ButtonRole role;
};

ButtonLook lookOf(int id)
{
    switch (id) {
    case IDOK:
        return {"OK", QMessageBox::AcceptRole};
    case IDCANCEL:
        return {"ｷｬﾝｾﾙ", QMessageBox::RejectRole};
    case IDABORT:
        return {"中止(&A)", QMessageBox::RejectRole};
    case IDRETRY:
        return {"再試行(&R)", QMessageBox::AcceptRole};
    case IDIGNORE:
        return {"無視(&I)", QMessageBox::AcceptRole};
    case IDYES:
        return {"はい(&Y)", QMessageBox::YesRole};
    default:
        return {"いいえ(&N)", QMessageBox::NoRole};
    }
}

QMessageBox::Icon iconOf(unsigned flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// What a character is to the line breaking of a box's text.
enum class Script { Other, Kana, Word }; // Kana: hiragana; Word: kanji and katakana (half-width too)

Script scriptOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x3041 && u <= 0x309F)
        return Script::Kana;
    if ((u >= 0x30A0 && u <= 0x30FF) || (u >= 0x31F0 && u <= 0x31FF) || (u >= 0xFF66 && u <= 0xFF9F) ||
        (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) ||
        u == 0x3005 || u == 0x3006)
        return Script::Word;
    return Script::Other;
}

constexpr char16_t kWordJoiner = 0x2060;

// Qt sizes a box for its title in the box's own font and 50 pixels more; the window manager draws the
// title as it shows it (after it, the application's display name where there is one) in its own,
// larger and bold, beside the window's icon and its buttons, so a box with a short text showed its
// title cut ("標…"). The box lays itself out again at every show and resize, so its width comes from an
// empty row of its grid as wide as such a title bar needs.
void KeepTitleWhole(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const int needed = TitleBarWidth(box);
    if (!grid || needed <= 0)
        return;
    grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0,
                  1, std::max(1, grid->columnCount()));
}

} // namespace

QString PlainBoxText(const QString& shown)
{
    return QString(shown).remove(QChar(kWordJoiner));
}

QString KeepPhrasesTogether(const QString& text)
{
    QString shown;
    shown.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0) {
            const Script before = scriptOf(text[i - 1]);
            const Script after = scriptOf(text[i]);
            if (before != Script::Other && after != Script::Other &&
                !(before == Script::Kana && after == Script::Word))
                shown += QChar(kWordJoiner);
        }
        shown += text[i];
    }
    return shown;
}

QtPrompter::QtPrompter(std::function<QWidget*()> parentOf, std::string defaultCaption)
    : m_parentOf(std::move(parentOf)), m_defaultCaption(std::move(defaultCaption))
{
    if (!m_parentOf) {
        m_parentOf = []() -> QWidget* {
            QWidget* modal = QApplication::activeModalWidget();
            QWidget* window = modal ? modal : QApplication::activeWindow();
            // A splash, popup or tooltip goes by itself at any moment (a timer deletes the splash):
            // a box it owned would go with it while it is being answered.
            if (window) {
                const Qt::WindowType type = window->windowType();
                if (type == Qt::SplashScreen || type == Qt::Popup || type == Qt::ToolTip)
                    return nullptr;
            }
            return window;
        };
    }
}

int QtPrompter::MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    // On the heap and watched: should its parent go while it is open, the box goes with it and the
    // answer is the one Escape would give.
    QPointer<QMessageBox> box = new QMessageBox(m_parentOf());
    box->setWindowModality(Qt::ApplicationModal);
    const std::string& title = caption.empty() ? m_defaultCaption : caption;
    box->setWindowTitle(title.empty() ? QGuiApplication::applicationDisplayName()
                                      : QString::fromStdString(title));
    box->setText(KeepPhrasesTogether(QString::fromStdString(text)));
    box->setTextFormat(Qt::PlainText);
    box->setIcon(iconOf(flags));

    const PrompterButtons ids = prompterButtons(flags);
    QPushButton* buttons[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < ids.count; ++i) {
        const ButtonLook look = lookOf(ids.ids[i]);
        buttons[i] = box->addButton(QString::fromUtf8(look.text), look.role);
    }
    int defaultIndex = static_cast<int>((flags & MB_DEFMASK) >> 8);
    if (defaultIndex >= ids.count)
        defaultIndex = 0;
    box->setDefaultButton(buttons[defaultIndex]);
    // Escape and the close box answer Cancel where there is one, OK on a lone OK button.
    if (ids.contains(IDCANCEL)) {
        for (int i = 0; i < ids.count; ++i)
            if (ids.ids[i] == IDCANCEL)
                box->setEscapeButton(buttons[i]);
    } else if (ids.count == 1) {
        box->setEscapeButton(buttons[0]);
    }

    KeepTitleWhole(*box);
    box->exec();
    int answer = ids.contains(IDCANCEL) ? IDCANCEL : ids.ids[ids.count - 1];
    if (box) {
        QAbstractButton* clicked = box->clickedButton();
        for (int i = 0; i < ids.count; ++i)
            if (clicked == buttons[i])
                answer = ids.ids[i];
        delete box.data();
    }
    return answer;
}

} // namespace framework
