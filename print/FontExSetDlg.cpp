// CFontExSetDlg: the font details.
#include "print/FontExSetDlg.h"

#include "widgets/DialogControls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace print {

namespace {

// Shows the less common LOGFONT members in two spin boxes and six combos, and writes them back
// into the dialog's own copy of the font. Each combo is driven by a table of constant names and
// values: the constructor turns a member's value into a row through indexOf, and Apply turns the
// selected row back into a value. The combo number 0 to 5 links the tables, labels, initial
// values, control ids and Apply, so all of them must keep one order.
struct Choice
{
    const char* name;
    int value;
};

// Per combo: its entries in order; a value not in the table selects the last entry.
const std::vector<Choice>& choicesOf(int combo)
{
    // Built on the first call and shared afterwards, so the returned reference stays valid. The
    // index is not checked: combo must be 0 to 5.
    static const std::vector<Choice> tables[6] = {
        {{"ANSI_CHARSET", 0}, {"OEM_CHARSET", 255}, {"SYMBOL_CHARSET", 2}, {"SHIFTJIS_CHARSET", 128}},
        {{"OUT_CHARACTER_PRECIS", 2},
         {"OUT_DEFAULT_PRECIS", 0},
         {"OUT_STRING_PRECIS", 1},
         {"OUT_STROKE_PRECIS", 3}},
        {{"CLIP_CHARACTER_PRECIS", 1}, {"CLIP_DEFAULT_PRECIS", 0}, {"CLIP_STROKE_PRECIS", 2}},
        {{"DEFAULT_QUALITY", 0}, {"DRAFT_QUALITY", 1}, {"PROOF_QUALITY", 2}},
        {{"DEFAULT_PITCH", 0}, {"FIXED_PITCH", 1}, {"VARIABLE_PITCH", 2}},
        {{"FF_DECORATIVE", 80},
         {"FF_DONTCARE", 0},
         {"FF_MODERN", 48},
         {"FF_ROMAN", 16},
         {"FF_SCRIPT", 64},
         {"FF_SWISS", 32}},
    };
    return tables[combo];
}

int indexOf(int combo, int value)
{
    const std::vector<Choice>& table = choicesOf(combo);
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].value == value)
            return static_cast<int>(i);
    // For character set 1, which is not listed, this gives row 3, SHIFTJIS_CHARSET, and Apply
    // would then store 128.
    return static_cast<int>(table.size()) - 1;
}

} // namespace

CFontExSetDlg::CFontExSetDlg(platform::LogFont font, QWidget* parent)
    : CDialogX(IDD, parent), m_font(std::move(font))
{
    setWindowTitle(QStringLiteral("ﾌｫﾝﾄ詳細設定"));
    m_escapement = new QSpinBox(this);
    m_orientation = new QSpinBox(this);
    // Angles are in tenths of a degree, so 3600 is a full turn. The range must come before
    // setValue, since a new QSpinBox stops at 99 and would cut 900 down to that.
    for (QSpinBox* box : {m_escapement, m_orientation})
        box->setRange(-3600, 3600);
    dialogs::setControlId(m_escapement, 1215);
    dialogs::setControlId(m_orientation, 1216);
    m_escapement->setValue(m_font.escapement);
    m_orientation->setValue(m_font.orientation);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ﾌｫﾝﾄ角度"), m_escapement);
    form->addRow(QStringLiteral("文字列角度"), m_orientation);
    const char* labels[6] = {"文字ｾｯﾄ", "出力精度", "ｸﾘｯﾋﾟﾝｸﾞ精度", "出力品質", "ﾋﾟｯﾁ", "ﾌｧﾐﾘｰ"};
    // Pitch and family share one byte: 49 (0x31) splits into 1, FIXED_PITCH, and 48, FF_MODERN.
    const int values[6] = {m_font.charSet, m_font.outPrecision,         m_font.clipPrecision,
                           m_font.quality, m_font.pitchAndFamily & 0x3, m_font.pitchAndFamily & 0x70};
    for (int i = 0; i < 6; ++i) {
        auto* combo = new QComboBox(this);
        for (const Choice& c : choicesOf(i))
            combo->addItem(QString::fromUtf8(c.name));
        combo->setCurrentIndex(indexOf(i, values[i]));
        dialogs::setControlId(combo, kComboIds[static_cast<std::size_t>(i)]);
        m_combos[static_cast<std::size_t>(i)] = combo;
        form->addRow(QString::fromUtf8(labels[i]), combo);
    }
    auto* update = new QPushButton(QStringLiteral("更新"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    dialogs::setControlId(update, 1014);
    dialogs::setControlId(ok, 1);
    dialogs::setControlId(cancel, 2);
    ok->setDefault(true);
    connect(update, &QPushButton::clicked, this, [this] { Apply(); });
    // Apply runs before accept, so font() is already up to date when exec returns.
    connect(ok, &QPushButton::clicked, this, [this] {
        Apply();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(dialogs::buttonRow({ok, cancel}, {update}));
}

void CFontExSetDlg::Apply()
{
    // A combo without a selection has index -1, which is raised to 0 and so reads as its first
    // entry.
    const auto value = [this](int i) {
        return choicesOf(i)[static_cast<std::size_t>(
                                std::max(0, m_combos[static_cast<std::size_t>(i)]->currentIndex()))]
            .value;
    };
    m_font.escapement = m_escapement->value();
    m_font.orientation = m_orientation->value();
    m_font.charSet = static_cast<std::uint8_t>(value(0));
    m_font.outPrecision = static_cast<std::uint8_t>(value(1));
    m_font.clipPrecision = static_cast<std::uint8_t>(value(2));
    m_font.quality = static_cast<std::uint8_t>(value(3));
    // Joins the two halves again, for example 1 | 48 = 49. Bits outside the masks 0x3 and 0x70 are
    // not carried over.
    m_font.pitchAndFamily = static_cast<std::uint8_t>(value(4) | value(5));
}

} // namespace print
