// CFormSetDlg: the forms of a form group.
#include "print/FormSetDlg.h"

#include "cover/model/HyosiTablSet.h"
#include "framework/core/Prompter.h"
#include "platform/db/DbException.h"
#include "print/model/FormDataSet.h"
#include "print/model/FormTblSet.h"
#include "widgets/DialogControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <set>

namespace print {

namespace {

// Edits the form names a group uses for each form type, and the editions that offer the group.
// OnInitDialog loads the names into m_rows, one entry per type; the three fields show the entry
// numbered m_shown, and ShowType swaps entries after keepShown has saved the fields. Form names
// reach the database only in Store, which OK runs. The position in this list is the type number
// used in the combo, in m_rows and in the Type column, so the order must not change.
const char* const kTypeNames[CFormSetDlg::kShownTypes] = {"見積書ﾌｫｰﾑ", "原価書ﾌｫｰﾑ", "見積書ﾌｫｰﾑ(簡易ﾓｰﾄﾞ)",
                                                          "原価書ﾌｫｰﾑ(簡易ﾓｰﾄﾞ)", "原本ﾌｫｰﾑ"};

// The print forms of the database by their base names (rows are "<name>_<paper>_<orientation>").
std::optional<std::string> chooseForm(estdata::RecordsetHost& host, const std::string& database,
                                      QWidget* parent)
{
    // The set merges the paper and orientation variants of a form into one entry and sorts the
    // names.
    std::set<std::string> names;
    try {
        cover::CHyosiTablSet forms(host);
        forms.SetReadOnly(true);
        forms.m_strFilter = "[Type] = 2";
        forms.OpenFile(database);
        for (; !forms.IsEOF(); forms.MoveNext()) {
            std::string name = forms.m_HyosiName;
            // Cuts the last two underscore parts: "My_Form_A4_1" becomes "My_Form_A4" and then
            // "My_Form". A name without an underscore stays whole.
            for (int cut = 0; cut < 2; ++cut)
                if (const auto pos = name.rfind('_'); pos != std::string::npos)
                    name.erase(pos);
            names.insert(name);
        }
    } catch (const platform::db::DbException& e) {
        host.messageBox(e.description(), "ﾌｫｰﾑ選択", framework::MB_OK | framework::MB_ICONERROR);
        return std::nullopt;
    }
    QStringList items;
    for (const std::string& n : names)
        items << QString::fromStdString(n);
    bool ok = false;
    // The list is not editable, so the user can pick just from the names found.
    const QString chosen = QInputDialog::getItem(parent, QStringLiteral("ﾌｫｰﾑ選択"), QStringLiteral("ﾌｫｰﾑ"),
                                                 items, 0, false, &ok);
    if (!ok)
        return std::nullopt;
    return chosen.toStdString();
}

} // namespace

// Builds the controls without touching the database; OnInitDialog fills them. An empty chooser
// means the built-in form list is used.
CFormSetDlg::CFormSetDlg(estdata::RecordsetHost& host, std::string database, long groupId,
                         std::string groupName, FormChooser chooser, QWidget* parent)
    : CDialogX(IDD, parent), m_host(host), m_database(std::move(database)), m_groupId(groupId),
      m_groupName(std::move(groupName)), m_choose(std::move(chooser))
{
    setWindowTitle(QStringLiteral("フォーム設定"));
    m_name = new QLineEdit(this);
    m_name->setReadOnly(true);
    m_name->setMaxLength(kNameLength);
    m_type = new QComboBox(this);
    for (const char* name : kTypeNames)
        m_type->addItem(QString::fromUtf8(name));
    m_def = new QLineEdit(this);
    m_allTop = new QLineEdit(this);
    m_top = new QLineEdit(this);
    for (QLineEdit* field : {m_def, m_allTop, m_top}) {
        field->setMaxLength(kNameLength);
        // Turns the input method off for the form name fields.
        field->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    dialogs::setControlId(m_name, 1518);
    dialogs::setControlId(m_type, 1519);
    dialogs::setControlId(m_def, 1520);
    dialogs::setControlId(m_allTop, 1432);
    dialogs::setControlId(m_top, 1517);
    auto* grid = new QGridLayout;
    grid->addWidget(dialogs::buddyLabel("ﾌｫｰﾑｸﾞﾙｰﾌﾟ名(&G)", m_name), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 2);
    grid->addWidget(dialogs::buddyLabel("ﾌｫｰﾑﾀｲﾌﾟ(&T)", m_type), 1, 0);
    grid->addWidget(m_type, 1, 1, 1, 2);
    struct Row
    {
        const char* label;
        QLineEdit* field;
        int button;
    };
    const Row rows[] = {{"標準ﾌｫｰﾑ(&D)", m_def, 1521},
                        {"大内訳先頭ﾌｫｰﾑ(&A)", m_allTop, 1522},
                        {"内訳先頭ﾌｫｰﾑ(&S)", m_top, 1704}};
    int r = 2;
    for (const Row& row : rows) {
        auto* pick = new QPushButton(QStringLiteral("参照"), this);
        dialogs::setControlId(pick, row.button);
        // The lambda outlives the local rows array, so it captures this pointer by value and not
        // the row.
        QLineEdit* field = row.field;
        connect(pick, &QPushButton::clicked, this, [this, field] { choose(field); });
        grid->addWidget(dialogs::buddyLabel(row.label, field), r, 0);
        grid->addWidget(field, r, 1);
        grid->addWidget(pick, r, 2);
        ++r;
    }
    auto* editions = new QGroupBox(QStringLiteral("使用システム"), this);
    m_normal = new QCheckBox(QStringLiteral("通常版用(&N)"), editions);
    m_lite = new QCheckBox(QStringLiteral("ライト版(&L)"), editions);
    dialogs::setControlId(m_normal, 1974);
    dialogs::setControlId(m_lite, 1975);
    auto* editionLayout = new QVBoxLayout(editions);
    editionLayout->addWidget(m_normal);
    editionLayout->addWidget(m_lite);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    dialogs::setControlId(ok, 1);
    dialogs::setControlId(cancel, 2);
    ok->setDefault(true);
    // The dialog closes only if Store succeeded; after an error it stays open with the entries
    // intact.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Store())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The activated signal comes from a user's choice and not from setCurrentIndex, so the call in
    // ShowType does not trigger it again.
    connect(m_type, &QComboBox::activated, this, [this](int index) { ShowType(index); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(editions);
    layout->addLayout(dialogs::buttonRow({ok, cancel}));
}

// Loads the edition marks and the form names of the group. After a database error the dialog still
// opens, with whatever was read up to then.
bool CFormSetDlg::OnInitDialog()
{
    CDialogX::OnInitDialog();
    m_name->setText(QString::fromStdString(m_groupName));
    try {
        CFormTblSet group(m_host);
        group.m_strFilter = "[FormSetID]=" + std::to_string(m_groupId);
        if (group.OpenFile(m_database) && !group.IsEOF()) {
            if (group.m_Type == 0) {
                // A group never edited is offered by the normal edition from now on.
                group.Edit();
                group.m_Type = 1;
                group.Update();
            }
            // Bit 1 stands for the normal edition and bit 2 for the lite one, so 3 ticks both
            // boxes.
            m_normal->setChecked(group.m_Type & 1);
            m_lite->setChecked(group.m_Type & 2);
        }
        CFormDataSet forms(m_host);
        // Restricts the recordset to this group, so the search by type below cannot land on
        // another group's row.
        forms.m_strFilter = "[FormSetTableID]=" + std::to_string(m_groupId);
        forms.OpenFile(m_database);
        // Reads kTypes types, whereas the combo and Store handle kShownTypes. A type without a row
        // leaves its m_rows entry as it was.
        for (int type = 0; type < kTypes; ++type)
            if (forms.FindFirst("[Type]=" + std::to_string(type)))
                m_rows[static_cast<std::size_t>(type)] = {forms.m_FormName_AllTop, forms.m_FormName_Top,
                                                          forms.m_FormName_Def};
    } catch (const platform::db::DbException& e) {
        m_host.messageBox(e.description(), "フォーム設定", framework::MB_OK | framework::MB_ICONERROR);
    }
    // The first type is put into the fields directly. ShowType would begin with keepShown and
    // overwrite the names just loaded into m_rows[0] with the still empty fields.
    m_shown = 0;
    m_type->setCurrentIndex(0);
    const Names& n = m_rows[0];
    m_allTop->setText(QString::fromStdString(n.allTop));
    m_top->setText(QString::fromStdString(n.top));
    m_def->setText(QString::fromStdString(n.def));
    return true;
}

// Saves the three fields to the entry of the type on display. It has to run before m_shown
// changes, or the names would land under the wrong type. The braces follow the member order of
// Names: allTop, top, def.
void CFormSetDlg::keepShown()
{
    m_rows[static_cast<std::size_t>(m_shown)] = {m_allTop->text().toStdString(), m_top->text().toStdString(),
                                                 m_def->text().toStdString()};
}

// Switches the fields to another type, keeping the edits of the present one in memory. An index
// outside the shown types, such as -1, is ignored; choosing the same type again saves and reloads
// the same names.
void CFormSetDlg::ShowType(int type)
{
    if (type < 0 || type >= kShownTypes)
        return;
    keepShown();
    m_shown = type;
    m_type->setCurrentIndex(type);
    const Names& n = m_rows[static_cast<std::size_t>(type)];
    m_allTop->setText(QString::fromStdString(n.allTop));
    m_top->setText(QString::fromStdString(n.top));
    m_def->setText(QString::fromStdString(n.def));
}

// Fills one name field from the injected chooser or the built-in list. The text stays in the field
// until keepShown collects it.
void CFormSetDlg::choose(QLineEdit* field)
{
    const std::optional<std::string> chosen =
        m_choose ? m_choose(m_database) : chooseForm(m_host, m_database, this);
    // No answer, whether from a cancel or a failed read, leaves the field's text as it is.
    if (chosen)
        field->setText(QString::fromStdString(chosen->substr(0, std::min<std::size_t>(chosen->size(), 255))));
}

// Writes one row per shown type and then the edition marks of the group. Returns false after a
// database error, which keeps the dialog open; on another OK, rows already stored are found again
// and edited, not added twice.
bool CFormSetDlg::Store()
{
    // Edits of the type on display exist only in the fields until now, so without this call they
    // would be missing from m_rows.
    keepShown();
    try {
        CFormDataSet forms(m_host);
        forms.m_strFilter = "[FormSetTableID]=" + std::to_string(m_groupId);
        forms.OpenFile(m_database);
        for (int type = 0; type < kShownTypes; ++type) {
            // With rows for types 0 and 1 only, those two are edited and the remaining shown types
            // are added, even where their names are empty.
            if (forms.FindFirst("[Type]=" + std::to_string(type)))
                forms.Edit();
            else
                forms.AddNew();
            const Names& n = m_rows[static_cast<std::size_t>(type)];
            // An added row needs the group ID and the type, since the group filter and the search
            // by type find it through them.
            forms.m_FormSetTableID = m_groupId;
            forms.m_Type = static_cast<short>(type);
            forms.m_FormName_AllTop = n.allTop;
            forms.m_FormName_Top = n.top;
            forms.m_FormName_Def = n.def;
            forms.Update();
        }
        forms.Close();
        CFormTblSet group(m_host);
        group.m_strFilter = "[FormSetID]=" + std::to_string(m_groupId);
        // If the group's row no longer exists, the edition marks are skipped and Store still
        // returns true.
        if (group.OpenFile(m_database) && !group.IsEOF()) {
            group.Edit();
            // The counterpart of the bit tests in OnInitDialog: lite alone gives 2, both boxes
            // give 3.
            group.m_Type =
                static_cast<short>((m_normal->isChecked() ? 1 : 0) + (m_lite->isChecked() ? 2 : 0));
            group.Update();
        }
    } catch (const platform::db::DbException& e) {
        m_host.messageBox(e.description(), "フォーム設定", framework::MB_OK | framework::MB_ICONERROR);
        return false;
    }
    return true;
}

} // namespace print
