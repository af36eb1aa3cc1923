// CKounokuSaveDlg: saving a caption set under a name.
#include "print/KounokuSaveDlg.h"

#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "platform/text/Cp932.h"
#include "platform/text/Format.h"
#include "print/model/FormKoumoku.h"
#include "widgets/DialogControls.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace print {

namespace {

// Half-width blanks and tabs are removed first, then full-width blanks. Two spaces, "A" and a
// full-width blank: the first loops leave "A" with the full-width blank, the last one leaves "A".
// Text of blanks alone ends up empty, which Save refuses.
std::string trimmed(std::string text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    text.erase(0, start);
    // Full-width blanks at either end go too.
    const std::string wide = "　";
    while (text.rfind(wide, 0) == 0)
        text.erase(0, wide.size());
    // The size test comes first, since with text shorter than the blank the unsigned subtraction
    // would wrap round.
    while (text.size() >= wide.size() && text.compare(text.size() - wide.size(), wide.size(), wide) == 0)
        text.erase(text.size() - wide.size());
    return text;
}

} // namespace

// The captions are the dialog's own copy, but the set and the prompter are held by reference and
// must outlive it.
CKounokuSaveDlg::CKounokuSaveDlg(CFormKoumoku& set, std::array<std::string, 8> captions,
                                 const std::string& proposed, framework::Prompter& prompter,
                                 bool showToolTips, QWidget* parent)
    : CDialogX(IDD, parent), m_set(set), m_captions(std::move(captions)), m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("明細項目名設定保存"));
    m_name = new QLineEdit(this);
    dialogs::setControlId(m_name, IDC_NAME);
    if (!proposed.empty() && proposed != CFormKoumoku::kStandardName)
        m_name->setText(QString::fromStdString(proposed));
    // textEdited fires for the user's typing only, so the setText inside does not call this again.
    // The text is written back only when it was cut, because setText moves the cursor to the end.
    connect(m_name, &QLineEdit::textEdited, this, [this] {
        const std::string typed = m_name->text().toStdString();
        const std::string kept = platform::cp932::left(typed, CFormKoumoku::kNameBytes);
        if (kept != typed)
            m_name->setText(QString::fromStdString(kept));
    });
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    ok->setDefault(true);
    dialogs::setControlId(ok, 1);
    dialogs::setControlId(cancel, 2);
    // The dialog closes only when Save succeeds; after a refusal, a No or a database error the
    // typed name stays for another try.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("保存名(&N)"), m_name);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(dialogs::buttonRow({ok, cancel}));
    dialogs::setToolTips(showToolTips, {{this, "明細項目名を保存する名前を設定"},
                                        {m_name, "明細項目名を保存する名前を入力します。"},
                                        {ok, "明細項目名を保存します。"},
                                        {cancel, "明細項目名の保存をキャンセルします。"}});
}

// Every check works on the trimmed name, which is also the one stored, so blanks around the
// standard name do not get it past the comparison.
bool CKounokuSaveDlg::Save()
{
    const std::string name = trimmed(m_name->text().toStdString());
    if (name.empty()) {
        m_prompter.MessageBox("保存名を入力してください", "", framework::MB_OK | framework::MB_ICONWARNING);
        return false;
    }
    if (name == CFormKoumoku::kStandardName) {
        m_prompter.MessageBox(
            platform::Format("保存名[%s]には保存できません、他の保存名で保存してくさい。", name.c_str()), "",
            framework::MB_OK | framework::MB_ICONERROR);
        return false;
    }
    try {
        // The lookup decides between changing and adding: Edit relies on FindName having moved to
        // the set it found.
        if (m_set.FindName(name)) {
            // Any answer but Yes leaves before Edit, so no change is pending on the set.
            if (m_prompter.MessageBox(
                    platform::Format("保存名[%s]で上書保存します、よろしいですか。", name.c_str()), "",
                    framework::MB_YESNO | framework::MB_ICONQUESTION) != framework::IDYES)
                return false;
            m_set.Edit();
            m_added = false;
        } else {
            m_set.AddNew();
            m_added = true;
        }
        // The fields are filled between Edit or AddNew and Update, which is what writes them.
        m_set.setCaptions(m_captions);
        m_set.m_KoumokuName = name;
        m_set.Update();
    } catch (const platform::db::DbException& e) {
        // Drops the started edit or addition, so that the next OK can begin a new one on the same
        // open set.
        m_set.CancelUpdate();
        m_prompter.MessageBox(e.description(), "", framework::MB_OK | framework::MB_ICONERROR);
        return false;
    }
    // Set only after Update went through. m_added changes earlier, so it means something only once
    // Save has returned true.
    m_saved = name;
    return true;
}

} // namespace print
